#include "tables/table_maintenance.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_output/report_writer.h"
#include "shell/config.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

TEST(TableLinesTest, AppendRemoveAndClear) {
    TableLines table;
    table.Clear(4);
    EXPECT_EQ(table.Lines.size(), 4u);
    for (const char* line : {"a", "b", "c"})
        table.Append(line);
    table.Changed = true;
    table.Remove(1);
    EXPECT_EQ(table.Count, 2);
    EXPECT_EQ(table.Lines, (std::vector<std::string>{"b", "c", "", ""}));
    table.Remove(3); // past the end: nothing
    table.Remove(0);
    EXPECT_EQ(table.Count, 2);
    table.Remove(2);
    EXPECT_EQ(table.Lines, (std::vector<std::string>{"b", "", "", ""}));
    for (const char* line : {"x", "y", "z", "w"})
        table.Append(line);
    EXPECT_EQ(table.Count, 5);
    EXPECT_EQ(table.Line(5), "w");
    table.Clear(2);
    EXPECT_EQ(table.Count, 0);
    EXPECT_FALSE(table.Changed);
    EXPECT_EQ(table.Lines, (std::vector<std::string>{"", ""}));
}

TEST(LineColumnTest, FieldsAtFixedColumns) {
    const LineColumn name{1, 6};
    const LineColumn number{8, 3};
    std::string line;
    name.Put(line, "Rye");
    number.PutRight(line, "7");
    EXPECT_EQ(line, "Rye      7");
    name.Put(line, "Pumpernickel");
    number.PutRight(line, "1234");
    EXPECT_EQ(line, "Pumper 234");
    EXPECT_EQ(name.Text(line), "Pumper");
    EXPECT_EQ(number.Trimmed("abcdefg  5 "), "5");
    EXPECT_EQ(number.Text("short"), "   ");
    EXPECT_EQ(number.Trimmed("short"), "");
}

class TableFilesTest : public ::testing::Test {
protected:
    test::TempStore store;
};

TEST_F(TableFilesTest, FixedRecordsLoadAsLinesAndSaveWhole) {
    auto toLine = [](std::string_view record) { return "[" + std::string(record) + "]"; };
    auto toRecord = [](const std::string& line) { return line.substr(1, line.size() - 2); };
    struct Case {
        std::string label;
        bool exists;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"missing", false, "", {}},
        {"empty", true, "", {}},
        {"whole records", true, "aaabbb", {"[aaa]", "[bbb]"}},
        {"short last record", true, "aaabb", {"[aaa]", "[bb]"}},
        {"more than the limit", true, "aaabbbcccddd", {"[aaa]", "[bbb]", "[ccc]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove("DATA/T.DAT");
        if (c.exists) store.Write("DATA/T.DAT", c.bytes);
        TableLines table;
        table.Changed = true;
        LoadFixedRecords("DATA\\T.DAT", 3, 3, toLine, table);
        ASSERT_EQ(table.Count, static_cast<int>(c.lines.size()));
        for (int n = 1; n <= table.Count; ++n)
            EXPECT_EQ(table.Line(n), c.lines[n - 1]);
        EXPECT_FALSE(table.Changed);
    }
    store.Write("DATA/T.DAT", "a much longer old file");
    TableLines table;
    table.Clear(3);
    table.Append("[xyz]");
    table.Append("[uvw]");
    SaveFixedRecords("DATA\\T.DAT", table, toRecord);
    EXPECT_EQ(store.Read("DATA/T.DAT"), "xyzuvw");
}

// A list screen with every button of the pattern and a one-field editor.
const char* const ScreenSources = R"(
dialog "T-List.DLG"
  title  "Test Table"
  at     3 10
  size   16 50
  scheme oak
  listbox  id=100 at=2,3 size=12,30 text="Lines"
  button   id=101 at=2,36 width=10 text="|Add" key=Alt-A
  button   id=102 at=4,36 width=10 text="|Edit" key=Alt-E
  button   id=103 at=6,36 width=10 text="|Delete" key=Alt-D
  button   id=104 at=8,36 width=10 text="|Other" key=Alt-O
  button   id=9999 at=12,36 width=10 text="|Close" key=Alt-C
  label    id=101 at=1,1 width=0 key=Ins
  label    id=102 at=1,1 width=0 key=Ctrl-Tab
  label    id=103 at=1,1 width=0 key=Del
end

dialog "E-T.DLG"
  title  "Test Editor"
  at     8 20
  size   7 36
  scheme oak
  entry    id=1 at=2,3 width=12
  button   id=9998 at=4,4 width=10 text="|OK" key=Alt-K
  button   id=9999 at=4,20 width=10 text="|Cancel" key=Alt-N
end
)";

class MaintenanceScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenMenu().Reset();
        ASSERT_TRUE(test::OpenTestResources({"schemes.res.txt"}, ScreenSources));

        table.Clear(4);
        table.Append("one");
        table.Append("two");
        table.Append("three");

        definition.DialogName = "T-List.DLG";
        definition.ListId = 100;
        definition.Limit = 4;
        definition.AddButton = 101;
        definition.EditButton = 102;
        definition.DeleteButton = 103;
        definition.Edit = [this](std::string& line, bool adding) {
            edits.push_back((adding ? "add:" : "edit:") + line);
            EditorHooks editor;
            editor.DialogName = "E-T.DLG";
            editor.Fill = [&line](DialogHeader&, std::vector<DialogField>& fields) {
                fields[FindField(fields, 1) - 1].Text = line;
            };
            editor.Build = [&line](const std::vector<DialogField>& fields) {
                const std::string text = fields[FindField(fields, 1) - 1].Text;
                line = text.substr(0, text.find_last_not_of(' ') + 1);
            };
            return RunTableEditor(editor) == 0;
        };
        definition.Save = [this](const TableLines& saved) { saves.push_back(saved.Lines); };
    }
    void TearDown() override { ScreenMenu().Reset(); }

    std::vector<std::string> Lines() const {
        return std::vector<std::string>(table.Lines.begin(), table.Lines.begin() + table.Count);
    }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
    TableLines table;
    MaintenanceScreen definition;
    std::vector<std::string> edits;
    std::vector<std::vector<std::string>> saves;
};

TEST_F(MaintenanceScreenTest, ButtonsAddEditAndDeleteLinesAndCloseSaves) {
    struct Case {
        std::string label;
        std::vector<int> keys; // before Close
        std::string typed;     // typed into the editor after the keys
        std::vector<int> after;
        std::vector<std::string> lines;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"close at once", {}, "", {}, {"one", "two", "three"}, false},
        {"add", {Key::AltA}, "four", {Key::AltK}, {"one", "two", "three", "four"}, true},
        {"add cancelled", {Key::AltA}, "four", {Key::AltN}, {"one", "two", "three"}, false},
        {"edit the second",
         {Key::Down, Key::AltE, Key::CtrlHome},
         "TWO",
         {Key::AltK},
         {"one", "TWO", "three"},
         true},
        {"delete the first", {Key::AltD}, "", {}, {"two", "three"}, true},
        {"delete the last", {Key::End, Key::AltD}, "", {}, {"one", "two"}, true},
        {"Ins adds", {Key::Ins}, "new", {Key::AltK}, {"one", "two", "three", "new"}, true},
        {"Enter edits",
         {Key::Down, Key::Down, Key::Enter, Key::CtrlHome},
         "3",
         {Key::AltK},
         {"one", "two", "3"},
         true},
        {"Del deletes", {Key::Down, Key::Del}, "", {}, {"one", "three"}, true},
        {"other buttons do nothing", {Key::AltO}, "", {}, {"one", "two", "three"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TableLines fresh;
        fresh.Clear(4);
        for (const char* line : {"one", "two", "three"})
            fresh.Append(line);
        table = fresh;
        saves.clear();
        for (int key : c.keys)
            screen.Press(key);
        screen.Keys(c.typed);
        for (int key : c.after)
            screen.Press(key);
        screen.Press(Key::AltC);
        RunMaintenanceScreen(definition, table);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(table.Changed, c.saved);
        ASSERT_EQ(saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(saves[0], table.Lines);
        }
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MaintenanceScreenTest, AddStopsAtTheLimitAndEditAndDeleteNeedALine) {
    table.Append("four");
    screen.Press(Key::AltA, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(table.Count, 4);

    table.Clear(4);
    screen.Press(Key::AltE, Key::AltD, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(saves.empty());
}

TEST_F(MaintenanceScreenTest, EditorGetsACopyOfTheSelectedLine) {
    screen.Press(Key::Down, Key::Down, Key::AltE, Key::AltN, Key::AltA, Key::AltN, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(edits, (std::vector<std::string>{"edit:three", "add:"}));
}

TEST_F(MaintenanceScreenTest, DeleteRedrawsTheListAndKeepsTheSelectionOnALine) {
    struct Case {
        std::string label;
        std::vector<int> keys; // ending with the edit button, whose editor is cancelled
        std::vector<std::string> edits;
        std::vector<std::string> shown, gone;
    };
    const std::vector<Case> cases = {
        {"first line", {Key::AltD, Key::AltE}, {"edit:two"}, {"two", "three"}, {"one"}},
        {"last line", {Key::End, Key::AltD, Key::AltE}, {"edit:two"}, {"one", "two"}, {"three"}},
        {"every line",
         {Key::AltD, Key::AltD, Key::AltD, Key::AltE},
         {},
         {},
         {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        table.Clear(4);
        for (const char* line : {"one", "two", "three"})
            table.Append(line);
        edits.clear();
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltN);
        EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunMaintenanceScreen(definition, table); }));
        EXPECT_EQ(edits, c.edits);
        for (const std::string& text : c.shown)
            EXPECT_NE(screen.Find(text).first, 0) << text;
        for (const std::string& text : c.gone)
            EXPECT_EQ(screen.Find(text).first, 0) << text;
        while (WindowCount() > 0)
            CloseWindow();
    }
}

// After a button the focus is back on the list: the Enter that the Item menu's Edit
// sends then edits the selected line instead of pressing the button once more.
TEST_F(MaintenanceScreenTest, AfterAButtonEnterEditsTheSelectedLine) {
    struct Case {
        std::string label;
        int button;
        std::vector<std::string> edits;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"after delete", Key::AltD, {"edit:two"}, {"two", "three"}},
        {"after a cancelled add", Key::AltA, {"add:", "edit:one"}, {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        table.Clear(4);
        for (const char* line : {"one", "two", "three"})
            table.Append(line);
        edits.clear();
        screen.Press(c.button);
        if (c.button == Key::AltA) screen.Press(Key::AltN);
        screen.Press(Key::Enter, Key::AltN, Key::AltC);
        RunMaintenanceScreen(definition, table);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(edits, c.edits);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(MaintenanceScreenTest, AddedLineIsSelectedWhenTheScreenSaysSo) {
    definition.SelectAddedLine = true;
    screen.Press(Key::AltA);
    screen.Keys("four");
    screen.Press(Key::AltK, Key::AltE, Key::AltN, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(edits, (std::vector<std::string>{"add:", "edit:four"}));
}

TEST_F(MaintenanceScreenTest, AcceptedEditGoesThroughApplyEdit) {
    definition.ApplyEdit = [](std::string& selected, const std::string& edited) {
        selected = edited + "|" + selected;
    };
    screen.Press(Key::AltE, Key::CtrlHome);
    screen.Keys("x");
    screen.Press(Key::AltK, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(table.Line(1), "x|one");
}

TEST_F(MaintenanceScreenTest, MenuKeysGoToTheMenuAndItsAnswerIsActedOn) {
    std::vector<int> handed;
    std::vector<int> answers = {0, 201, 202, 9999};
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int key, int& result) {
        handed.push_back(key);
        result = answers[handed.size() - 1];
    };
    int listings = 0, posts = 0;
    definition.PrintListing = [&](const TableLines&) { ++listings; };
    definition.PostEntries = [&](TableLines&) { ++posts; };
    screen.Press(Key::F10, Key::F10, Key::F10, Key::AltD, Key::F10);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(handed, (std::vector<int>{Key::F10, Key::F10, Key::F10, Key::F10}));
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(posts, 1);
    // Closing through the menu saves like any close.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MaintenanceScreenTest, TitleAndHelpTopicCanBeSetByTheScreen) {
    definition.Title = "Other Title";
    definition.HelpTopic = 77;
    int preparedTopic = 0;
    definition.Prepare = [&](DialogHeader& header, std::vector<DialogField>&) {
        preparedTopic = header.HelpTopic;
    };
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunMaintenanceScreen(definition, table); }));
    EXPECT_NE(screen.Find("Other Title").first, 0);
    EXPECT_EQ(screen.Find("Test Table").first, 0);
    EXPECT_EQ(preparedTopic, 77);
}

class TableListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportWriter().Reset();
        ASSERT_TRUE(OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES"));
    }
    void TearDown() override { ReportWriter().Reset(); }

    std::vector<std::string> ReportLines() const {
        const std::string bytes = store.Read("REPORTS/Report.RP");
        std::vector<std::string> lines;
        for (std::size_t at = 0; at + 80 <= bytes.size(); at += 80) {
            std::string line = bytes.substr(at, 80);
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }
    static std::string Centred(const std::string& text) {
        return std::string((80 - text.size()) / 2, ' ') + text;
    }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(TableListingTest, HeadingColumnsAndLinesCentredInTableOrder) {
    ManagerConfig().StoreHeader = {"Oak Store 12", "", "Main Street", ""};
    TableLines table;
    table.Clear(2);
    table.Append("  1  Turkey");
    table.Append("  2  Ham");
    const int windows = WindowCount();
    BuildTableListing("Meat Sales Groups", "No.  Name", "---  ----", table,
                      [] { ReportPut(-2, ReportCentred, "Total 2"); });
    EXPECT_EQ(WindowCount(), windows);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], Centred("Oak Store 12"));
    EXPECT_EQ(lines[3], Centred("Main Street"));
    EXPECT_EQ(lines[6], Centred("Meat Sales Groups"));
    EXPECT_EQ(lines[7], Centred(std::string(34, '-')));
    EXPECT_NE(lines[9].find("Report Printed on: "), std::string::npos);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[12], Centred("No.  Name"));
    EXPECT_EQ(lines[13], Centred("---  ----"));
    EXPECT_EQ(lines[14], Centred("  1  Turkey"));
    EXPECT_EQ(lines[15], Centred("  2  Ham"));
    EXPECT_EQ(lines[17], Centred("Total 2"));
}

} // namespace
} // namespace oak
