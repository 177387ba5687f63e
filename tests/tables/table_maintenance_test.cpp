#include "tables/table_maintenance.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_output/report_writer.h"
#include "shell/config.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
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
        {"short last record dropped", true, "aaabb", {"[aaa]"}},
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

dialog "E-T2.DLG"
  title  "Second Editor"
  at     6 20
  size   12 40
  scheme oak
  dropdown id=1 at=2,3 size=6,20
  entry    id=2 at=4,3 width=4
  entry    id=3 at=6,3 width=8
  button   id=9998 at=9,4 width=10 text="|OK" key=Alt-K
  button   id=9999 at=9,20 width=10 text="|Cancel" key=Alt-N
end
)";

class MaintenanceScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenMenu().Reset();
        ASSERT_TRUE(test::OpenTestResources({"schemes.res.txt", "reports.res.txt"}, ScreenSources));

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
    definition.Listing = TableListing("Test Listing", "", "");
    definition.Listing->Totals = [&](const TableLines&) { ++listings; };
    definition.PostEntries = [&](TableLines&) { ++posts; };
    // The listing's output dialog is closed by the Alt-C after the second F10.
    screen.Press(Key::F10, Key::F10, Key::AltC, Key::F10, Key::AltD, Key::F10);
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
    definition.Prepare = [&](ListDialog& list) { preparedTopic = list.Header.HelpTopic; };
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunMaintenanceScreen(definition, table); }));
    EXPECT_NE(screen.Find("Other Title").first, 0);
    EXPECT_EQ(screen.Find("Test Table").first, 0);
    EXPECT_EQ(preparedTopic, 77);
}

TEST_F(MaintenanceScreenTest, WithoutTheMenuBarMenuKeysStayInTheDialog) {
    int handed = 0;
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int, int& result) {
        ++handed;
        result = 9999;
    };
    definition.MenuBar = false;
    screen.Press(Key::F10, Key::AltD, Key::F10, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(saves.size(), 1u);
}

// The count screens: what was entered is saved before the menu runs its command, and a
// close right after it (posting has emptied the work files) writes nothing again.
TEST_F(MaintenanceScreenTest, BeforeMenuKeyStepSavesChangesBeforeTheMenuRuns) {
    std::vector<std::size_t> savesSeenByMenu;
    std::vector<int> answers = {0, 0, 9999};
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int, int& result) {
        savesSeenByMenu.push_back(saves.size());
        result = answers[savesSeenByMenu.size() - 1];
    };
    definition.BeforeMenuKey = SaveChangesNow;
    // A delete, the menu (saves), the menu again (nothing new), then the menu closes.
    screen.Press(Key::AltD, Key::F10, Key::F10, Key::F10);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(savesSeenByMenu, (std::vector<std::size_t>{1, 1, 1}));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0][0], "two");
    EXPECT_FALSE(table.Changed);

    // A change after the last menu key is still saved on close.
    saves.clear();
    savesSeenByMenu.clear();
    answers = {0};
    screen.Press(Key::F10, Key::AltD, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(savesSeenByMenu, (std::vector<std::size_t>{0}));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0][0], "three");
}

// The count screens: after every edit, accepted or not, the selection moves down one
// line and stays on the last.
TEST_F(MaintenanceScreenTest, AfterEditStepRunsForAcceptedAndCancelledEdits) {
    std::vector<bool> afterEdits;
    definition.AfterEdit = [&](ListDialog& list, bool accepted) {
        afterEdits.push_back(accepted);
        SelectNextLine(list, accepted);
    };
    screen.Press(Key::AltE, Key::CtrlHome);
    screen.Keys("ONE");
    screen.Press(Key::AltK);                                             // accepted: on to line 2
    screen.Press(Key::AltE, Key::AltN);                                  // cancelled: on to line 3
    screen.Press(Key::AltE, Key::AltN);                                  // last line: stays
    screen.Press(Key::AltE, Key::AltN, Key::AltA, Key::AltN, Key::AltC); // no step after an add
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(edits, (std::vector<std::string>{"edit:one", "edit:two", "edit:three", "edit:three",
                                               "add:"}));
    EXPECT_EQ(afterEdits, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ONE", "two", "three"}));
}

TEST_F(MaintenanceScreenTest, OtherButtonSeesTheSelectedLineAndTheDialogGoesOn) {
    std::vector<int> pressed;
    definition.OtherButton = [&](int id, ListDialog& list) {
        pressed.push_back(id);
        const int n = list.Selected();
        ASSERT_GE(n, 1);
        list.Table.Line(n) += "!";
        list.Table.Changed = true;
        list.Select(n - 1);
    };
    screen.Press(Key::End, Key::AltO, Key::AltO, Key::AltE, Key::AltN, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(pressed, (std::vector<int>{104, 104}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two!", "three!"}));
    EXPECT_EQ(edits, (std::vector<std::string>{"edit:one"}));
    EXPECT_EQ(saves.size(), 1u);
}

// Listing and posting have nothing to do with an empty table; a posting leaves the table
// changed, so that what it left (the emptied list) is written on close.
TEST_F(MaintenanceScreenTest, ListingAndPostingOnlyWhileTheTableHasLines) {
    struct Case {
        std::string label;
        int answer;
        bool empty;
        int listings, posts;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"listing", 201, false, 1, 0, false},
        {"listing of an empty table", 201, true, 0, 0, false},
        {"posting", 202, false, 0, 1, true},
        {"posting of an empty table", 202, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        table.Clear(4);
        if (!c.empty) table.Append("one");
        saves.clear();
        store.Remove("REPORTS/Report.RP");
        int listings = 0, posts = 0, asked = 0;
        ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
        ScreenMenu().Handle = [&](int, int& result) { result = ++asked == 1 ? c.answer : 9999; };
        definition.Listing = TableListing("Test Listing", "Line", "----");
        definition.Listing->Totals = [&](const TableLines&) { ++listings; };
        definition.PostEntries = [&](TableLines& posted) {
            ++posts;
            posted.Clear(4);
        };
        screen.Press(Key::F10);
        if (c.listings > 0) screen.Press(Key::AltC); // closes the output dialog
        screen.Press(Key::F10);
        RunMaintenanceScreen(definition, table);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(listings, c.listings);
        EXPECT_EQ(store.Exists("REPORTS/Report.RP"), c.listings > 0);
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(table.Count, 0);
        }
    }
}

// An editor with a drop-down of items (blank items hidden), a field checked when it is
// left, and an accept check that keeps the editor open.
class TableEditorTest : public MaintenanceScreenTest {
protected:
    void SetUp() override {
        MaintenanceScreenTest::SetUp();
        editor.DialogName = "E-T2.DLG";
        editor.Title = "Kind Editor";
        editor.HelpTopic = 55;
        editor.SkipBlankItems = true;
        editor.DropDownItems = [this](int id, std::vector<std::string>& items, int& count) {
            asked.push_back(id);
            items = {"Alpha", "", "Gamma", "Delta"};
            count = 4;
        };
        editor.FieldLeft = [this](int id, DialogHeader& header, std::vector<DialogField>& fields) {
            left.push_back(id);
            if (id != 2) return;
            // A day above 31 becomes 31, as the date fields do.
            if (RoundedValue(FieldText(fields, 2)) > 31) {
                SetFieldText(fields, 2, "31");
                header.State = DialogRun::Redraw;
            }
        };
        editor.CheckAccept = [this](DialogHeader& header, std::vector<DialogField>& fields) {
            ++checks;
            topic = header.HelpTopic;
            if (TextHundredths(FieldText(fields, 3)) != 0) return true;
            header.Current = static_cast<std::uint8_t>(FindField(fields, 3));
            return false;
        };
        editor.Build = [this](const std::vector<DialogField>& fields) {
            built = {std::to_string(FieldValue(fields, 1)), FieldText(fields, 2),
                     std::to_string(TextHundredths(FieldText(fields, 3)))};
        };
    }

    EditorHooks editor;
    std::vector<int> asked, left;
    int checks = 0, topic = 0;
    std::vector<std::string> built;
};

TEST_F(TableEditorTest, HooksFillTheDropDownCheckLeftFieldsAndGuardTheAccept) {
    // Space opens the drop-down; Down passes the blank item 2 and lands on Gamma.
    screen.Press(Key::Space, Key::Down, Key::Enter);
    screen.Keys("45");
    screen.Press(Key::Tab, Key::AltK); // refused: no amount; the focus goes to field 3
    screen.Keys("12.346");
    screen.Press(Key::AltK);
    EXPECT_EQ(RunTableEditor(editor), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], 1);
    EXPECT_NE(std::find(left.begin(), left.end(), 2), left.end());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(topic, 55);
    EXPECT_EQ(built, (std::vector<std::string>{"3", "31", "1235"}));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(TableEditorTest, BlankItemsAreOfferedWithoutSkipAndCancelBuildsNothing) {
    editor.SkipBlankItems = false;
    screen.Press(Key::Space, Key::Down, Key::Enter, Key::Tab);
    screen.Keys("1");
    screen.Press(Key::AltK);
    EXPECT_EQ(RunTableEditor(editor), 0);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0], "2");

    built.clear();
    screen.Press(Key::AltN);
    EXPECT_EQ(RunTableEditor(editor), -1);
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(checks, 1);
}

TEST_F(TableEditorTest, TitleOfTheKindIsShown) {
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunTableEditor(editor); }));
    EXPECT_NE(screen.Find("Kind Editor").first, 0);
    EXPECT_EQ(screen.Find("Second Editor").first, 0);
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
    TableListing listing("Meat Sales Groups", "No.  Name", "---  ----");
    listing.Totals = [](const TableLines&) { ReportPut(-2, ReportCentred, "Total 2"); };
    BuildTableListing(listing, table);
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
