// The three-way merge of a table's lines: as read (base), as this screen has
// them (mine) and as another workstation saved them (theirs).

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/table_maintenance.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

using Lines = std::vector<std::string>;

// Appends each line in turn to a table cleared to `room` slots. The default of 10 is more than any
// list in the merge cases needs, so only the test about room passes another value.
TableLines TableOf(const Lines& lines, int room = 10) {
    TableLines table;
    table.Clear(room);
    for (const std::string& line : lines)
        table.Append(line);
    return table;
}

// Takes just the first Count entries: Lines is as long as the table's room, so comparing it whole
// would bring the unused slots into the result.
Lines LinesOf(const TableLines& table) {
    return Lines(table.Lines.begin(), table.Lines.begin() + table.Count);
}

// One merge with everything expected of it: the resulting lines and the exact questions put to the
// user on the way. An empty `answers` together with an empty `asked` means the merge has to settle
// the case without a question.
struct Case {
    const char* label;
    // The same order as the table arguments of MergeTables. All three have one type, so a swapped
    // pair would still compile and only show up as a wrong merge.
    Lines base, mine, theirs;
    std::deque<bool> answers; // keep mine?, one per question
    Lines merged;
    // One pair per question, in the order asked. An empty list on one side means that side no
    // longer has the record, as in {{}, {"BB  2"}}, where theirs deleted what mine edited.
    std::vector<std::pair<Lines, Lines>> asked; // theirs, mine
};

// Merges each case with a callback that plays the user: it notes what it was asked and replies
// from the scripted answers. The checks are non-fatal, so one failing case doesn't stop those
// after it.
void RunCases(const TableMerge& merge, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Adds the label to any failure message in this pass, since the cases share the same
        // EXPECT lines.
        SCOPED_TRACE(c.label);
        // A copy, because the cases are const and the callback uses the answers up from the front.
        std::deque<bool> answers = c.answers;
        std::vector<std::pair<Lines, Lines>> asked;
        const TableLines merged =
            MergeTables(merge, TableOf(c.base), TableOf(c.mine), TableOf(c.theirs),
                        [&](const Lines& theirs, const Lines& mine) {
                            asked.emplace_back(theirs, mine);
                            // ADD_FAILURE doesn't stop the test, so the callback has to return
                            // here itself; going on would call front() on an empty deque. The
                            // value returned only lets the merge finish.
                            if (answers.empty()) {
                                ADD_FAILURE() << "a question too many";
                                return true;
                            }
                            const bool keep = answers.front();
                            answers.pop_front();
                            return keep;
                        });
        EXPECT_EQ(LinesOf(merged), c.merged);
        // Also catches a question that was never asked: no answer is then missing, but `asked`
        // comes out shorter than expected.
        EXPECT_EQ(asked, c.asked);
    }
}

// Bread-type-like lines: name, number in columns 5-6.
TEST(TableMerge, ByPositionEachLineIsItsOwnRecord) {
    TableMerge merge;
    // Line n of base, mine and theirs is compared as one record, so lines are never matched across
    // positions.
    merge.Identity = RecordIdentity::ByPosition;
    const Lines base = {"aa 1", "bb 2", "cc 3"};
    RunCases(merge, {
                        {"only theirs changed",
                         base,
                         base,
                         {"aa 1", "XX 2", "cc 3"},
                         {},
                         {"aa 1", "XX 2", "cc 3"},
                         {}},
                        {"different lines changed",
                         base,
                         {"MM 1", "bb 2", "cc 3"},
                         {"aa 1", "bb 2", "TT 3"},
                         {},
                         {"MM 1", "bb 2", "TT 3"},
                         {}},
                        {"the same change on both",
                         base,
                         {"SS 1", "bb 2", "cc 3"},
                         {"SS 1", "bb 2", "cc 3"},
                         {},
                         {"SS 1", "bb 2", "cc 3"},
                         {}},
                        {"the same line, mine kept",
                         base,
                         {"MM 1", "bb 2", "M3 3"},
                         {"TT 1", "bb 2", "cc 3"},
                         {true},
                         {"MM 1", "bb 2", "M3 3"},
                         {{{"TT 1"}, {"MM 1"}}}},
                        {"the same line, theirs kept",
                         base,
                         {"MM 1", "bb 2", "M3 3"},
                         {"TT 1", "bb 2", "cc 3"},
                         {false},
                         {"TT 1", "bb 2", "M3 3"},
                         {{{"TT 1"}, {"MM 1"}}}},
                    });
}

// Sales-group-like lines: the group number in columns 4-5 is the key; a list
// may hold a group twice.
TEST(TableMerge, ByKeyRecordsAreMatchedByTheirKeyWhereverTheyStand) {
    TableMerge merge;
    merge.Identity = RecordIdentity::ByKey;
    // For "aa  1" this gives " 1", the padding blank included. substr throws std::out_of_range
    // when a line has fewer than three characters, so the test lines are all five long.
    merge.Key = [](const std::string& line) { return line.substr(3, 2); };
    const Lines base = {"aa  1", "bb  2", "cc  3"};
    // The result follows the order of theirs: with theirs at 3, 2, 1 and an edit of 2 in mine, the
    // merge is "cc  3", "BB  2", "aa  1". Records that theirs doesn't have go to the end, whether
    // added here ("mm  7" after "tt  8") or kept against a deletion ("BB  2" after "cc  3"). A
    // repeated key is paired by occurrence: base has group 1 twice and mine once, so the second
    // one counts as deleted here and drops out, while the first stays.
    RunCases(merge, {
                        {"both added, theirs first",
                         base,
                         {"aa  1", "bb  2", "cc  3", "mm  7"},
                         {"aa  1", "bb  2", "cc  3", "tt  8"},
                         {},
                         {"aa  1", "bb  2", "cc  3", "tt  8", "mm  7"},
                         {}},
                        {"mine deleted, theirs edited another",
                         base,
                         {"aa  1", "cc  3"},
                         {"aa  1", "bb  2", "CC  3"},
                         {},
                         {"aa  1", "CC  3"},
                         {}},
                        {"theirs deleted, mine left it",
                         base,
                         base,
                         {"bb  2", "cc  3"},
                         {},
                         {"bb  2", "cc  3"},
                         {}},
                        {"theirs reordered, mine edited",
                         base,
                         {"aa  1", "BB  2", "cc  3"},
                         {"cc  3", "bb  2", "aa  1"},
                         {},
                         {"cc  3", "BB  2", "aa  1"},
                         {}},
                        {"both deleted the same",
                         base,
                         {"aa  1", "cc  3"},
                         {"aa  1", "cc  3"},
                         {},
                         {"aa  1", "cc  3"},
                         {}},
                        {"mine edited what theirs deleted, kept",
                         base,
                         {"aa  1", "BB  2", "cc  3"},
                         {"aa  1", "cc  3"},
                         {true},
                         {"aa  1", "cc  3", "BB  2"},
                         {{{}, {"BB  2"}}}},
                        {"mine deleted what theirs edited, theirs kept",
                         base,
                         {"aa  1", "cc  3"},
                         {"aa  1", "BB  2", "cc  3"},
                         {false},
                         {"aa  1", "BB  2", "cc  3"},
                         {{{"BB  2"}, {}}}},
                        {"both added the same key differently",
                         base,
                         {"aa  1", "bb  2", "cc  3", "mm  9"},
                         {"aa  1", "bb  2", "cc  3", "tt  9"},
                         {false},
                         {"aa  1", "bb  2", "cc  3", "tt  9"},
                         {{{"tt  9"}, {"mm  9"}}}},
                        {"a group listed twice, one taken out here",
                         {"aa  1", "bb  2", "aa  1"},
                         {"bb  2", "aa  1"},
                         {"aa  1", "bb  2", "aa  1", "cc  3"},
                         {},
                         {"aa  1", "bb  2", "cc  3"},
                         {}},
                    });
}

// Entry-list-like lines, in the order entered, no key.
TEST(TableMerge, ByOrderStretchesBetweenUnchangedLinesMerge) {
    TableMerge merge;
    // With no key and no fixed positions, lines that are unchanged on both sides serve as the
    // anchors, and what lies between two anchors is merged as a unit.
    merge.Identity = RecordIdentity::ByOrder;
    const Lines base = {"e1", "e2", "e3", "e4"};
    // A deletion made on both sides is applied once, but an addition made on both sides is kept
    // twice, since two equal entries can both be real: "x" and "x" give two lines. Additions at
    // the same place raise no question either; theirs come first, then mine. A question comes up
    // only where both sides touched the same base entry in different ways, as with "T2" against
    // "M2", while "T4" in that case is taken without one.
    RunCases(merge, {
                        {"changes at different places",
                         base,
                         {"M1", "e2", "e3", "e4"},
                         {"e1", "e2", "e3", "T4"},
                         {},
                         {"M1", "e2", "e3", "T4"},
                         {}},
                        {"mine posted all, theirs added one",
                         base,
                         {},
                         {"e1", "e2", "e3", "e4", "t5"},
                         {},
                         {"t5"},
                         {}},
                        {"both added at the end: theirs, then mine",
                         base,
                         {"e1", "e2", "e3", "e4", "m5"},
                         {"e1", "e2", "e3", "e4", "t5"},
                         {},
                         {"e1", "e2", "e3", "e4", "t5", "m5"},
                         {}},
                        {"both added the same entry: each kept",
                         base,
                         {"e1", "e2", "e3", "e4", "x"},
                         {"e1", "e2", "e3", "e4", "x"},
                         {},
                         {"e1", "e2", "e3", "e4", "x", "x"},
                         {}},
                        {"mine deleted one, theirs inserted elsewhere",
                         base,
                         {"e1", "e3", "e4"},
                         {"e1", "e2", "e3", "t", "e4"},
                         {},
                         {"e1", "e3", "t", "e4"},
                         {}},
                        {"both deleted the same",
                         base,
                         {"e1", "e3", "e4"},
                         {"e1", "e3", "e4"},
                         {},
                         {"e1", "e3", "e4"},
                         {}},
                        {"both edited the same entry, mine kept",
                         base,
                         {"e1", "M2", "e3", "e4"},
                         {"e1", "T2", "e3", "T4"},
                         {true},
                         {"e1", "M2", "e3", "T4"},
                         {{{"T2"}, {"M2"}}}},
                        {"mine edited what theirs deleted, theirs kept",
                         base,
                         {"e1", "M2", "e3", "e4"},
                         {"e1", "e3", "e4"},
                         {false},
                         {"e1", "e3", "e4"},
                         {{{}, {"M2"}}}},
                        {"theirs emptied, mine added",
                         base,
                         {"e1", "e2", "e3", "e4", "m5"},
                         {},
                         {},
                         {"m5"},
                         {}},
                    });
}

TEST(TableMerge, TheResultKeepsTheRoomOfMineAndItsChangedMark) {
    TableMerge merge;
    merge.Identity = RecordIdentity::ByPosition;
    // The room of 20 differs from the 10 of the other two tables, so the size check below can tell
    // whose room the result took.
    TableLines mine = TableOf({"b"}, 20);
    mine.Changed = true;
    // Base and theirs are both "a", so the "b" of mine is the only change and the callback must
    // not run.
    const TableLines merged =
        MergeTables(merge, TableOf({"a"}), mine, TableOf({"a"}), [](const Lines&, const Lines&) {
            ADD_FAILURE() << "nothing to ask";
            return true;
        });
    // Lines.size() is the room, not the number of lines in use; just one of the 20 slots is filled
    // here.
    EXPECT_EQ(merged.Lines.size(), 20u);
    EXPECT_TRUE(merged.Changed);
    EXPECT_EQ(LinesOf(merged), Lines{"b"});
}

TEST(TableMerge, TheQuestionShowsBothVersionsAndYesKeepsMine) {
    struct Case {
        const char* label;
        int key;
        Lines theirs, mine;
        bool keepMine;
        std::string line1, line2;
    };
    // The expected texts show how a version is put into words: runs of blanks shrink to one and
    // leading blanks go, no lines at all reads "(removed)", and several lines show the first and
    // the number of the rest, so "a", "b", "c" becomes "a and 2 more".
    const Case cases[] = {
        {"yes",
         'y',
         {"Sourdough             1"},
         {"Rye                   1"},
         true,
         "Another workstation: Sourdough 1",
         "Keep yours, Rye 1?"},
        {"no", 'n', {"Sourdough             1"}, {"Rye                   1"}, false, "", ""},
        {"removed there",
         'y',
         {},
         {"  Rye 1"},
         true,
         "Another workstation: (removed)",
         "Keep yours, Rye 1?"},
        {"a stretch of lines",
         'n',
         {"a", "b", "c"},
         {},
         false,
         "Another workstation: a and 2 more",
         "Keep yours, (removed)?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new screen and store for each case, so that keys and recorded screens of one case
        // can't reach the next.
        test::HeadlessScreen screen{test::KeyWaitScreens::Every};
        test::TempStore store;
        // A failed ASSERT returns from the whole test, so the remaining cases are skipped too.
        ASSERT_TRUE(test::OpenTestResources(test::ToolkitSources));
        // Queued before the call, because AskKeepMine waits for the key and returns only once it
        // has the answer.
        screen.Press(c.key);
        EXPECT_EQ(AskKeepMine(c.theirs, c.mine), c.keepMine);
        // The one key has been used up, so the answer came from it.
        EXPECT_EQ(screen.KeysLeft(), 0u);
        // The screen as it stood at the first wait for a key, that is, with the question showing.
        // at() throws if there was no wait.
        const std::string shown = screen.Presenter().ScreensAtKeyWaits().at(0);
        // Looks for the text anywhere on the screen, so its position is left open; a failure
        // prints the whole screen.
        EXPECT_NE(shown.find(c.line1), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.line2), std::string::npos) << shown;
    }
}

} // namespace
} // namespace oak
