/*
 * Exercises the table code from its parts up to a whole screen: numbered lines, fields at fixed
 * columns, fixed-length record files, the list dialog with its editor, and the printed listing.
 * The text of a line is the data, so loaders format records into columns and savers read the
 * columns back. The dialog tests queue their keys first and then make one blocking call that
 * consumes them, after which they compare lines, logged edits, saves and screens. Menu, report and
 * store settings are shared between tests, so the fixtures and tests reset or overwrite what they
 * depend on.
 */
#include "tables/table_maintenance.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/listing_report.h"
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

// A column is its first position, counted from 1, and its width. Put writes from the left and cuts
// the end, PutRight writes against the right edge and cuts the front: in three places 1234 becomes
// 234. A line that is too short counts as filled up with blanks, in writing and in reading.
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

// Numbers at fixed columns go in and out through the number pictures, so no screen cuts
// digits by hand.
TEST(LineColumnTest, NumbersAndHundredthsInAndOutOfColumns) {
    const LineColumn plu{20, 4};
    const LineColumn quantity{25, 7};
    struct Case {
        std::string label;
        std::string line;
        std::int32_t number, hundredths;
    };
    // Both readings use the same four columns, 20 to 23. Halves round away from zero, so 12.5 is
    // 13 and -3.5 is -4 as whole numbers, while .346 is 34.6 hundredths and becomes 35. Text that
    // does not begin with a number, or a line that ends before the column, gives 0.
    const std::vector<Case> cases = {
        {"whole number", std::string(19, 'x') + "  12", 12, 1200},
        {"two decimals", std::string(19, 'x') + "12.5", 13, 1250},
        {"negative", std::string(19, 'x') + "-3.5", -4, -350},
        {"rounded to the hundredth", std::string(19, 'x') + ".346", 0, 35},
        {"no number", std::string(19, 'x') + "ab12", 0, 0},
        {"short line", "xx", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(plu.Number(c.line), c.number);
        EXPECT_EQ(plu.Hundredths(c.line), c.hundredths);
    }

    // A line built from numbers and read back.
    std::string line(31, ' ');
    EXPECT_TRUE(plu.PutNumber(line, 40, Pictures::D4));
    EXPECT_TRUE(quantity.PutHundredths(line, 1250, Pictures::Qty4));
    EXPECT_EQ(line.substr(17), "    40   12.50");
    EXPECT_EQ(plu.Number(line), 40);
    EXPECT_EQ(quantity.Hundredths(line), 1250);
    EXPECT_TRUE(quantity.PutHundredths(line, -99999, Pictures::Qty4));
    EXPECT_EQ(quantity.Text(line), "-999.99");
    EXPECT_EQ(quantity.Hundredths(line), -99999);
    // A value the picture cannot hold is reported; the column keeps the line's width.
    EXPECT_FALSE(quantity.PutHundredths(line, 1000000, Pictures::Qty4));
    EXPECT_FALSE(plu.PutNumber(line, 12345, Pictures::D4));
    EXPECT_EQ(line.size(), 31u);
}

// Rounding works on the size of the number, so -1.256 gives -126, not -125, and -0.004 gives 0.
// Reading stops at the first character that is no part of a number: 3x counts as 3.00, but abc has
// no leading number and gives 0, the same as empty text. A caller cannot tell a typed 0 from
// nonsense by the result.
TEST(LineColumnTest, TypedTextAsHundredths) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"12.346", 1235}, {"12.5", 1250}, {" 7 ", 700}, {"-0.004", 0},
        {"-1.256", -126}, {"abc", 0},     {"", 0},      {"3x", 300},
    };
    for (const auto& [text, hundredths] : cases)
        EXPECT_EQ(TextHundredths(text), hundredths) << text;
}

class TableFilesTest : public ::testing::Test {
protected:
    test::TempStore store;
};

// Loading cuts the file into three-byte records, passes them to a function that makes a line, and
// stops at three records; a missing file takes the same path and gives an empty table. Saving runs
// the opposite function over the lines in use and replaces the file, so nothing of a longer old
// one is left.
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

// A list of item numbers shown with the names of an inventory: numbers no longer in the
// inventory are skipped and gone after the next save; a number listed twice stays twice.
TEST_F(TableFilesTest, LoadersSkipRecordsThatGiveNoLine) {
    const LineColumn name{1, 16};
    const LineColumn item{17, 5};
    const std::map<int, std::string> inventory = {{12, "Ham"}, {300, "Swiss"}};
    store.Write("DATA/L.DAT", Int16Bytes(12) + Int16Bytes(99) + Int16Bytes(300) + Int16Bytes(12) +
                                  std::string(1, '\x01'));
    TableLines table;
    LoadFixedRecords(
        "DATA\\L.DAT", 2, 10,
        [&](std::string_view record) -> std::optional<std::string> {
            // Returning nullopt is how a loader leaves a record out. The line gets both the name
            // and the number, since the number in columns 17 to 21 is what the save below reads
            // back; the name is for show.
            const auto found = inventory.find(GetInt16(record, 0));
            if (found == inventory.end()) return std::nullopt;
            std::string line;
            name.Put(line, found->second);
            item.PutNumber(line, found->first, Pictures::D5);
            return line;
        },
        table);
    ASSERT_EQ(table.Count, 3);
    EXPECT_EQ(table.Line(1), "Ham                12");
    EXPECT_EQ(table.Line(2), "Swiss             300");
    EXPECT_EQ(table.Line(3), "Ham                12");
    SaveFixedRecords("DATA\\L.DAT", table, [&](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(item.Number(line)));
    });
    EXPECT_EQ(store.Read("DATA/L.DAT"), Int16Bytes(12) + Int16Bytes(300) + Int16Bytes(12));
}

// Per-bread counts: a line per bread in use, filled from the records; the last record of
// a bread counts, records of other breads and a short last record are dropped.
TEST_F(TableFilesTest, RecordsLoadOntoLinesByKeyTheLastOfAKeyCounting) {
    const LineColumn bread{23, 2};
    const LineColumn count{27, 7};
    auto record = [](int b, int hundredths) {
        return Int16Bytes(static_cast<std::int16_t>(b)) + Int32Bytes(hundredths);
    };
    TableLines table;
    table.Clear(20);
    table.Append("Rye                    2     0.00");
    table.Append("Wheat                  5     0.00");
    table.Changed = true;
    // Bread 5 comes twice and ends at 2.50, not at the sum 3.50; bread 9 has no line. The last
    // record has four of its six bytes, and had it counted, Rye would not show 0.50.
    store.Write("BREAD/C.~MP", record(5, 100) + record(9, 300) + record(2, 50) + record(5, 250) +
                                   record(2, 1).substr(0, 4));
    // The first function gives a record's key as text, in the same two-place form the line's key
    // column holds: a blank and then 2 for bread 2. The second changes the matching line in place.
    // Lines without a record keep what they had, so the caller puts 0.00 in beforehand.
    LoadRecordsOntoLines(
        "BREAD\\C.~MP", 6, 20, bread,
        [](std::string_view r) { return FormatPicture(GetInt16(r, 0), Pictures::D2); },
        [&](std::string& line, std::string_view r) {
            count.PutHundredths(line, GetInt32(r, 2), Pictures::Qty4);
        },
        table);
    EXPECT_FALSE(table.Changed);
    ASSERT_EQ(table.Count, 2);
    EXPECT_EQ(table.Line(1), "Rye                    2     0.50");
    EXPECT_EQ(table.Line(2), "Wheat                  5     2.50");

    // With the file gone neither function has an effect: the second would have overwritten Rye's
    // line, whose key 2 the first one hands out. What the lines held before stays.
    store.Remove("BREAD/C.~MP");
    LoadRecordsOntoLines(
        "BREAD\\C.~MP", 6, 20, bread, [](std::string_view) { return std::string(" 2"); },
        [](std::string& line, std::string_view) { line = "changed"; }, table);
    EXPECT_EQ(table.Line(1), "Rye                    2     0.50");
}

// Tables that are not lines (a PLU-indexed quantity array) walk the whole records.
TEST_F(TableFilesTest, WholeRecordsWalkedInFileOrder) {
    std::vector<std::int32_t> quantities(2000, 0);
    auto fill = [&](std::string_view r) {
        const int plu = GetInt16(r, 0);
        // The array has 2000 places so that a PLU is its own index; place 0 stays unused. The
        // number comes from a file, so it is checked before it is used as an index. Storing over
        // the earlier value makes the last record of a PLU win: 12 ends at 75.
        if (plu >= 1 && plu <= 1999) quantities[plu] = GetInt32(r, 2);
    };
    store.Write("DATA/Q.DAT", Int16Bytes(12) + Int32Bytes(50) + Int16Bytes(40) + Int32Bytes(7) +
                                  Int16Bytes(12) + Int32Bytes(75) + Int16Bytes(41) + Int32Bytes(9) +
                                  "\x05");
    ReadFixedRecords("DATA\\Q.DAT", 6, 3, fill);
    EXPECT_EQ(quantities[12], 75);
    EXPECT_EQ(quantities[40], 7);
    EXPECT_EQ(quantities[41], 0); // past the most records read
    int calls = 0;
    ReadFixedRecords("DATA\\NONE.DAT", 6, 3, [&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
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

// Three lines in a table limited to four, shown by the list dialog above. The hooks of the screen
// definition write down what they are given; a test swaps single hooks, queues keys, runs the
// screen and reads those logs.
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
        // The line and the mode are logged before the editor opens, so a cancelled edit shows up
        // as well. The editor's result 0 means accepted; the screen takes true as the order to
        // store the line, and false leaves the table as it was.
        definition.Edit = [this](std::string& line, bool adding) {
            edits.push_back((adding ? "add:" : "edit:") + line);
            EditorHooks editor;
            editor.DialogName = "E-T.DLG";
            editor.Fill = [&line](DialogHeader&, std::vector<DialogField>& fields) {
                fields[FindField(fields, 1) - 1].Text = line;
            };
            editor.Build = [&line](const std::vector<DialogField>& fields) {
                const std::string text = fields[FindField(fields, 1) - 1].Text;
                // Trailing blanks of the field are cut off. For a field of blanks find_last_not_of
                // gives npos, and npos plus one is 0, so the line becomes empty.
                line = text.substr(0, text.find_last_not_of(' ') + 1);
            };
            return RunTableEditor(editor) == 0;
        };
        definition.Save = [this](const TableLines& saved) { saves.push_back(saved.Lines); };
    }
    // Tests hang functions on the shared menu that refer to their own local variables. Those are
    // gone once the test body ends, so the menu must let go of the functions here.
    void TearDown() override { ScreenMenu().Reset(); }

    std::vector<std::string> Lines() const {
        return std::vector<std::string>(table.Lines.begin(), table.Lines.begin() + table.Count);
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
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
    // The list starts on its first line, so one Down leads to the second. Ins and Del reach Add
    // and Delete through the zero-width labels that carry the same ids, and Enter on the list
    // stands for Edit. After Ctrl-Home the typed text replaces the old one: three becomes 3. A
    // cancelled add and a button without a hook leave the table unchanged, so closing writes
    // nothing.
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
        // The save on close leaves the flag set, unlike SaveChangesNow, which clears it. A caller
        // that reuses the table sees it still marked as changed.
        EXPECT_EQ(table.Changed, c.saved);
        ASSERT_EQ(saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(saves[0], table.Lines);
        }
        EXPECT_EQ(WindowCount(), 0);
    }
}

// The table is full with four, so Alt-A does not even open the editor. With no lines, Edit and
// Delete have nothing to act on, and the empty save log shows that such a Delete does not mark the
// table as changed.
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
    // Deleting the first line leaves the selection on number 1, now two; deleting the last moves
    // it up to the new last line, also two. With no lines left Alt-E opens no editor, so the log
    // stays empty.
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
        // No close key is queued. The run stops when the keys are used up, with the dialog still
        // on the screen, so that the drawn list can be searched. The open windows are closed by
        // hand below, or the next case would start with them.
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
    // With this hook the edited copy is not put over the line; the hook gets the line in the table
    // and the accepted text and does the joining itself. Here x and one become x|one, which needs
    // the old text still in place when the hook runs.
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
    // What the menu answers to the four F10 in turn: 0 does nothing, 201 prints the listing, 202
    // posts the entries and 9999 closes the screen.
    std::vector<int> answers = {0, 201, 202, 9999};
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int key, int& result) {
        // Logged first, because the length of the log picks the answer; a fifth menu key would
        // read past the end of the answers.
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
        // Would close the screen at the first F10 if the menu were asked. The delete after it
        // could then not happen, so the two lines left show that the key went by without effect.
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
    // The delete is written before the first menu call. That save clears the change flag, so the
    // next two calls and the close through the menu find nothing to write.
    EXPECT_EQ(savesSeenByMenu, (std::vector<std::size_t>{1, 1, 1}));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0][0], "two");
    EXPECT_FALSE(table.Changed);

    // A change after the last menu key is still saved on close.
    saves.clear();
    savesSeenByMenu.clear();
    answers = {0};
    // No change is pending at F10, so the menu sees no save. The delete comes after it, with no
    // further menu key, and is left to the save on close.
    screen.Press(Key::F10, Key::AltD, Key::AltC);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(savesSeenByMenu, (std::vector<std::size_t>{0}));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0][0], "three");
}

// Lines of a period another workstation may close while the screen is open (the day's
// counts): edits made in a period that closed meanwhile are dropped with a warning,
// never written into the next one; the file is read and written while the period is
// held.
TEST_F(MaintenanceScreenTest, EditsOfAPeriodClosedMeanwhileAreDroppedWithAWarning) {
    const std::string file = "DATA\\T.DAT";
    auto records = [](const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += PadRight(line, 5);
        return bytes;
    };
    struct Case {
        std::string label;
        bool closedMeanwhile;
        std::optional<std::vector<std::string>> fileLeft; // by the other workstation
        bool viaMenu;                                     // saved before a menu key
        std::optional<std::vector<std::string>> fileAfter;
        std::vector<std::string> linesAfter;
    };
    // Without a value, fileLeft is unused while the period is open and means a removed file once
    // it has closed. In the closed cases the file and the table must end with just what the other
    // workstation left, ONE in neither, and a removed file must not come back.
    const std::vector<Case> cases = {
        {"still open", false, std::nullopt, false, {{"ONE", "two"}}, {"ONE", "two"}},
        {"closed, the file rewritten", true, {{"next"}}, false, {{"next"}}, {"next"}},
        {"closed, the file removed", true, std::nullopt, false, std::nullopt, {}},
        {"closed, saved for the menu", true, {{"next"}}, true, {{"next"}}, {"next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The screen takes its lines from this file as it opens, not from SetUp: the last case
        // starts with the table the one before left empty and still finds a line to edit.
        store.Write("DATA/T.DAT", records({"one", "two"}));
        std::string period = "day 1";
        bool held = false;
        int unheldFileUses = 0;
        TablePeriod day;
        // Marks the time in which the step runs. Reload and Save look at the mark and count a use
        // of the file outside it, and the count must end at 0.
        day.Hold = [&](const std::function<void()>& step) {
            held = true;
            step();
            held = false;
        };
        // A different text here than when the lines were read means the period has closed; the
        // editor step below turns day 1 into day 2.
        day.Current = [&] { return period; };
        day.ClosedLine1 = "That day is over:";
        day.ClosedLine2 = "changes dropped!";
        definition.Merge =
            TableMerge{.Identity = RecordIdentity::ByPosition,
                       .Key = {},
                       .File = file,
                       .Reload =
                           [&](TableLines& lines) {
                               if (!held) ++unheldFileUses;
                               LoadFixedRecords(
                                   file, 5, 4,
                                   [](std::string_view record) -> std::optional<std::string> {
                                       const std::string text(record);
                                       return text.substr(0, text.find_last_not_of(' ') + 1);
                                   },
                                   lines);
                           },
                       .Period = day};
        definition.Save = [&](const TableLines& saved) {
            if (!held) ++unheldFileUses;
            SaveFixedRecords(file, saved,
                             [](const std::string& line) { return PadRight(line, 5); });
        };
        // A copy, because the hook is wrapped below with references to variables of this loop
        // round. Putting the copy back after the run keeps the next case from wrapping, and
        // calling, a function whose variables are gone.
        const auto edit = definition.Edit;
        definition.Edit = [&](std::string& line, bool adding) {
            // The editor runs first and the period changes after it, so the edit was begun in day
            // 1 and would be saved in day 2.
            const bool accepted = edit(line, adding);
            if (c.closedMeanwhile) {
                period = "day 2";
                if (c.fileLeft)
                    store.Write("DATA/T.DAT", records(*c.fileLeft));
                else
                    store.Remove("DATA/T.DAT");
            }
            return accepted;
        };
        ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
        ScreenMenu().Handle = [](int, int& result) { result = 0; };
        definition.BeforeMenuKey = SaveChangesNow;

        // The presenter keeps the screens of earlier cases too. Searching from this count on keeps
        // a warning shown before from passing as one of this case.
        const std::size_t seen = screen.Presenter().ScreensAtKeyWaits().size();
        screen.Press(Key::AltE, Key::CtrlHome);
        screen.Keys("ONE");
        screen.Press(Key::AltK);
        screen.Press(c.viaMenu ? Key::F10 : Key::AltC);  // the save
        if (c.closedMeanwhile) screen.Press(Key::Space); // the warning
        if (c.viaMenu) screen.Press(Key::AltC);
        RunMaintenanceScreen(definition, table);
        definition.Edit = edit;

        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(unheldFileUses, 0);
        EXPECT_EQ(Lines(), c.linesAfter);
        EXPECT_EQ(store.Exists("DATA/T.DAT"), c.fileAfter.has_value());
        if (c.fileAfter) {
            EXPECT_EQ(store.Read("DATA/T.DAT"), records(*c.fileAfter));
        }
        const std::vector<std::string>& shown = screen.Presenter().ScreensAtKeyWaits();
        EXPECT_EQ(std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(seen), shown.end(),
                              [](const std::string& screenShown) {
                                  return screenShown.find("That day is over:") !=
                                             std::string::npos &&
                                         screenShown.find("changes dropped!") != std::string::npos;
                              }),
                  c.closedMeanwhile);
    }
}

// The count screens: after every edit, accepted or not, the selection moves down one
// line and stays on the last.
TEST_F(MaintenanceScreenTest, AfterEditStepRunsForAcceptedAndCancelledEdits) {
    std::vector<bool> afterEdits;
    // The step is told whether the edit was accepted and hands that to SelectNextLine. The line
    // three is edited twice because the selection has nowhere to go from the last line; four edits
    // give four calls, and the add gives none.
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
            // Clear also resets the change flag, yet the emptied list must be written. The screen
            // therefore has to mark the table after the hook returns, not before.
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

// Data kept beside the lines (a screen's records) follows them through LineChanged.
TEST_F(MaintenanceScreenTest, LineChangedReportsEveryAcceptedAddEditAndDelete) {
    std::vector<std::string> changes;
    // Called after the change: Count already includes the added line and already lacks the deleted
    // one, while the number of a delete is the place the line had. Records kept in step with the
    // lines drop number 2 of their own four when told of deleted 2 of 3.
    definition.LineChanged = [&](ListDialog& list, LineChange change, int n) {
        const char* what = change == LineChange::Added    ? "added "
                           : change == LineChange::Edited ? "edited "
                                                          : "deleted ";
        changes.push_back(what + std::to_string(n) + " of " + std::to_string(list.Table.Count));
    };
    screen.Press(Key::AltA);
    screen.Keys("four");
    screen.Press(Key::AltK);            // added as line 4
    screen.Press(Key::AltA, Key::AltN); // cancelled: nothing
    screen.Press(Key::Down, Key::AltE, Key::CtrlHome);
    screen.Keys("TWO");
    screen.Press(Key::AltK);            // line 2 edited
    screen.Press(Key::AltE, Key::AltN); // cancelled: nothing
    screen.Press(Key::AltD, Key::AltC); // line 2 deleted
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(changes,
              (std::vector<std::string>{"added 4 of 4", "edited 2 of 4", "deleted 2 of 3"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "three", "four"}));
}

// The selection was on the last line; after the posting it names a line that is left.
TEST_F(MaintenanceScreenTest, APostingLeavesTheSelectionOnALineItLeft) {
    int asked = 0;
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int, int& result) { result = ++asked == 1 ? 202 : 9999; };
    definition.PostEntries = [](TableLines& posted) {
        posted.Clear(4);
        posted.Append("left");
    };
    screen.Press(Key::End, Key::F10, Key::AltE, Key::AltN, Key::F10);
    RunMaintenanceScreen(definition, table);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(edits, (std::vector<std::string>{"edit:left"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"left"}));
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
        // Asked by the field's id for the items and their number. The blank second item is kept in
        // the list, and SkipBlankItems decides whether it can be chosen.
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
                // The field's text was changed from outside the dialog's own typing, so it has to
                // be drawn again to show 31.
                header.State = DialogRun::Redraw;
            }
        };
        // Asked before the editor closes on OK: false keeps it open, and Current, a position and
        // not an id, moves the focus to the amount. An amount that reads as 0 is refused, so an
        // empty field and mere letters are too.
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
    // Gamma is item 3 although the blank before it was hidden, so hiding does not renumber the
    // items. The typed 45 became 31 on leaving the field, and 12.346 is 1235 hundredths.
    EXPECT_EQ(built, (std::vector<std::string>{"3", "31", "1235"}));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(TableEditorTest, BlankItemsAreOfferedWithoutSkipAndCancelBuildsNothing) {
    editor.SkipBlankItems = false;
    // Now Down stops at the blank item, whose number is 2. The 1 goes into the amount, since the
    // accept check would refuse an empty one.
    screen.Press(Key::Space, Key::Down, Key::Enter, Key::Tab);
    screen.Keys("1");
    screen.Press(Key::AltK);
    EXPECT_EQ(RunTableEditor(editor), 0);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0], "2");

    built.clear();
    screen.Press(Key::AltN);
    // Cancelling gives -1 without asking the accept check, whose count stays at 1, and without
    // building a line.
    EXPECT_EQ(RunTableEditor(editor), -1);
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(checks, 1);
}

TEST_F(TableEditorTest, TitleOfTheKindIsShown) {
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunTableEditor(editor); }));
    EXPECT_NE(screen.Find("Kind Editor").first, 0);
    EXPECT_EQ(screen.Find("Second Editor").first, 0);
}

// Compares the report by its text file, with lines counted from 0. The report writer is shared, so
// it is reset on both sides of a test to keep one report's state out of the next.
class TableListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportWriter().Reset();
        ASSERT_TRUE(OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES"));
    }
    void TearDown() override { ReportWriter().Reset(); }

    std::vector<std::string> ReportLines() const {
        return test::TrimmedReportLines(store.Read("REPORTS/Report.RP"));
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(TableListingTest, HeadingColumnsAndLinesCentredInTableOrder) {
    // The blank entries of the store header take no room: the two filled ones come out on
    // neighbouring lines.
    ManagerConfig().StoreHeader = {"Oak Store 12", "", "Main Street", ""};
    TableLines table;
    table.Clear(2);
    table.Append("  1  Turkey");
    table.Append("  2  Ham");
    const int windows = WindowCount();
    TableListing listing("Meat Sales Groups", "No.  Name", "---  ----");
    // The -2 puts the total two lines below the last table line, at index 17 after 15.
    listing.Totals = [](const TableLines&) { ReportPut(-2, ReportCentred, "Total 2"); };
    BuildTableListing(listing, table);
    EXPECT_EQ(WindowCount(), windows);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], test::CentredText("Oak Store 12"));
    EXPECT_EQ(lines[3], test::CentredText("Main Street"));
    EXPECT_EQ(lines[6], test::CentredText("Meat Sales Groups"));
    EXPECT_EQ(lines[7], test::CentredText(std::string(34, '-')));
    EXPECT_NE(lines[9].find("Report Printed on: "), std::string::npos);
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[12], test::CentredText("No.  Name"));
    EXPECT_EQ(lines[13], test::CentredText("---  ----"));
    EXPECT_EQ(lines[14], test::CentredText("  1  Turkey"));
    EXPECT_EQ(lines[15], test::CentredText("  2  Ham"));
    EXPECT_EQ(lines[17], test::CentredText("Total 2"));
}

// A listing with its own title underline, a line that rearranges the table's columns,
// and an output dialog titled apart from the report.
TEST_F(TableListingTest, OwnUnderlineRearrangedLinesAndOutputTitle) {
    ManagerConfig().StoreHeader = {"", "", "", ""};
    const LineColumn name{1, 16};
    const LineColumn item{17, 5};
    TableLines table;
    table.Clear(2);
    table.Append("Ham                12");
    table.Append("Swiss             300");
    TableListing listing("Meat and Cheese Inventory Items", "Description         #",
                         std::string(25, '-'));
    listing.TitleUnderline = "-{37}";
    listing.OutputTitle = "Meat & Cheese Inventory Items";
    // The name in 16 places, two blanks, the number in five. This shifts the number two places to
    // the right in the report, while the table's own lines stay as they were.
    listing.FormatLine = [&](const std::string& line) {
        return name.Text(line) + "  " + item.Text(line);
    };
    // The report is written before the output dialog waits for a key, so the file can be read
    // although the dialog is still open.
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { PrintTableListing(listing, table); }));
    EXPECT_NE(screen.Find("Meat & Cheese Inventory Items").first, 0);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[3], test::CentredText("Meat and Cheese Inventory Items"));
    EXPECT_EQ(lines[4], test::CentredText(std::string(37, '-')));
    EXPECT_EQ(lines[9], test::CentredText("Description         #"));
    EXPECT_EQ(lines[10], test::CentredText(std::string(25, '-')));
    EXPECT_EQ(lines[11], test::CentredText("Ham                  12"));
    EXPECT_EQ(lines[12], test::CentredText("Swiss               300"));
    while (WindowCount() > 0)
        CloseWindow();

    // Without an output title the dialog shows the report's title.
    listing.OutputTitle.clear();
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { PrintTableListing(listing, table); }));
    EXPECT_NE(screen.Find("Meat and Cheese Inventory Items").first, 0);
}

// The header's example, run: a list of sales groups with its editor, file and listing.
class HeaderExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::OpenProgramResources());
        ManagerConfig().StoreHeader = {"", "", "", ""};
    }
    void TearDown() override { ScreenMenu().Reset(); }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
};

constexpr LineColumn GroupNumber{16, 2};
// A group's number is its index in this list and its drop-down item is one higher: Beef is group 3
// and item 4. Taking out the blank would renumber the groups behind it, and with them the meaning
// of the numbers in a saved file.
const std::vector<std::string> GroupItems = {"None", "", "Turkey", "Beef"};

// Touches the line it is handed when the editor is accepted, since Build is not run on a cancel.
// The result tells the screen whether to store it.
bool EditGroup(std::string& line, bool adding) {
    EditorHooks editor;
    editor.DialogName = "E-SGroup.DLG";
    editor.SkipBlankItems = true;
    editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        items = GroupItems;
        count = static_cast<int>(items.size());
    };
    editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        if (!adding) SetFieldValue(fields, 1, 1 + GroupNumber.Number(line));
    };
    editor.Build = [&](const std::vector<DialogField>& fields) {
        const int v = FieldValue(fields, 1);
        // The name is padded to 15 so that the number falls in columns 16 and 17. An item number
        // outside 1 to 4 would index past the list.
        line = PadRight(GroupItems[v - 1], 15);
        GroupNumber.PutNumber(line, v - 1, Pictures::D2);
    };
    return RunTableEditor(editor) == 0;
}

TEST_F(HeaderExampleTest, GroupsScreenAddsSavesAndLists) {
    TableLines table;
    table.Clear(100);
    table.Append(PadRight("None", 15) + " 0");
    int menuCalls = 0;
    ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
    ScreenMenu().Handle = [&](int, int& result) { result = ++menuCalls == 1 ? 201 : 9999; };

    MaintenanceScreen screen;
    screen.DialogName = "SGroups.DLG";
    screen.ListId = 100;
    screen.Title = "Meat Sales Maintenance";
    screen.HelpTopic = 200;
    screen.Limit = 100;
    screen.AddButton = 1;
    screen.EditButton = 2;
    screen.DeleteButton = 3;
    screen.SelectAddedLine = true;
    screen.Edit = [](std::string& line, bool adding) { return EditGroup(line, adding); };
    screen.Save = [](const TableLines& table) {
        SaveFixedRecords("DATA\\MGroups.DAT", table, [](const std::string& line) {
            return Int16Bytes(static_cast<std::int16_t>(GroupNumber.Number(line)));
        });
    };
    screen.Listing =
        TableListing("Meat Sales Groups Report", "Group Name       #", std::string(24, '-'));
    screen.Listing->OutputTitle = "Sales Groups Report";

    // Add Beef (the blank item is not offered: two Downs from None), edit the added
    // line (selected) to Turkey, list, close the output dialog, close through the menu.
    this->screen.Press(Key::AltA, Key::Space, Key::Down, Key::Down, Key::Enter, Key::AltO);
    // Up from Beef, item 4, leads to Turkey, item 3 and so group 2. Alt-E reaches Beef because the
    // added line is selected; otherwise it would open None.
    this->screen.Press(Key::AltE, Key::Space, Key::Up, Key::Enter, Key::AltO);
    this->screen.Press(Key::F10, Key::AltC, Key::F10);
    bool outputShown = false;
    RunMaintenanceScreen(screen, table);
    // The output dialog is closed by the time the run returns, so it is looked for in the screens
    // kept at the key waits.
    for (const std::string& shown : this->screen.Presenter().ScreensAtKeyWaits())
        outputShown = outputShown || shown.find("Sales Groups Report") != std::string::npos;
    EXPECT_TRUE(outputShown);
    EXPECT_EQ(this->screen.KeysLeft(), 0u);
    ASSERT_EQ(table.Count, 2);
    EXPECT_EQ(table.Line(2), "Turkey          2");
    EXPECT_EQ(store.Read("DATA/MGroups.DAT"), Int16Bytes(0) + Int16Bytes(2));
    const std::string report = store.Read("REPORTS/Report.RP");
    EXPECT_NE(report.find("Meat Sales Groups Report"), std::string::npos);
    EXPECT_NE(report.find("Turkey          2"), std::string::npos);
}

} // namespace
} // namespace oak
