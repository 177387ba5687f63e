// The count screens and their editors on the headless screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daily/bread_counts.h"
#include "fixtures/fixtures.h"
#include "shell/main_menu.h"
#include "support/program_screen.h"
#include "tables/bread_types.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using fixtures::BreadCount;
using fixtures::CountWork;

class CountScreensTest : public test::ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (HasFatalFailure()) return;
        clock->now = {2026, 12, 22, 18, 0, 0, 0};
    }
    // Opens the editor on the selected line, types a count and accepts.
    void EnterCount(const std::string& whole) {
        screen.Press(Key::Enter);
        screen.Keys(whole);
        screen.Press(Key::AltO);
    }
    // Adds an entry: the drop-down is opened and moved down `down` breads from
    // where it starts, then the count is typed and accepted.
    void AddEntry(int down, const std::string& whole, const std::string& hundredths = "") {
        screen.Press(Key::Ins);
        if (down > 0) {
            screen.Press(Key::Space);
            for (int i = 0; i < down; ++i)
                screen.Press(Key::Down);
            screen.Press(Key::Enter); // takes the bread and goes on to the count
        } else {
            screen.Press(Key::Tab);
        }
        screen.Keys(whole);
        if (!hundredths.empty()) {
            screen.Keys(".");
            screen.Keys(hundredths);
        }
        screen.Press(Key::AltO);
    }
};

TEST_F(CountScreensTest, EachScreenHasItsTitleAndHelpTopicsAndEditor) {
    struct Case {
        int command;
        std::string title;
        std::string editorTitle;
        std::vector<int> topics; // the screen's, then its editor's
    };
    const std::vector<Case> cases = {
        {701, "Starting Counts Maintenance", "Edit a Starting Count", {418, 419}},
        {702, "Baked Count Maintenance", "Edit a Baked Count", {410, 411}},
        {703, "Throw - Out Count Maintenance", "Edit a Throw -Out Count", {412, 413}},
        {704, "Free Count Maintenance", "Edit a Free Count", {414, 415}},
        {705, "Ending Counts Maintenance", "Edit an Ending Count", {416, 417}},
    };
    fixtures::WriteBreadTypes(store.Path(), {{3, "Rye"}});
    std::vector<int> topics;
    Dialogs().HelpHook = [&topics](int topic) { topics.push_back(topic); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        topics.clear();
        // Enter on the list edits a per-bread count; Ins adds an entry.
        const bool perBread = c.command == 701 || c.command == 705;
        screen.Press(Key::F1, perBread ? Key::Enter : Key::Ins, Key::F1, Key::AltC, Key::AltX);
        MainMenu().Actions.Screens.at(c.command)();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_TRUE(screen.Showed(c.title));
        EXPECT_TRUE(screen.Showed(c.editorTitle));
        EXPECT_EQ(topics, c.topics);
        EXPECT_EQ(WindowCount(), 0);
        MainMenu().PendingCommand = 0;
    }
}

TEST_F(CountScreensTest, PerBreadCountsGoDownTheListEditedOrNot) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}, {7, "Rye"}});
    EnterCount("5");                         // White, then on to Wheat
    screen.Press(Key::Enter, Key::AltC);     // Wheat cancelled, then on to Rye
    EnterCount("7");                         // Rye: the last line stays selected
    screen.Press(Key::Enter, Key::CtrlHome); // Rye again
    screen.Keys("12.");
    screen.Keys("35");
    screen.Press(Key::AltO, Key::AltX);
    RunCountsScreen(CountKind::Starting);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read("BREAD/Start.~MP"),
              fixtures::BreadCountBytes({{1, 500}, {2, 0}, {7, 1235}}));
    EXPECT_TRUE(screen.Showed("Edit a Starting Count"));
    EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
}

TEST_F(CountScreensTest, PerBreadScreenShowsTheFileAndWritesOnlyWhenChanged) {
    fixtures::WriteBreadTypes(store.Path(), {{2, "Wheat"}, {5, "Sourdough"}});
    const std::string before =
        fixtures::WriteCountWork(store.Path(), CountWork::End, {{5, 1250}, {9, 300}, {2, 75}});
    screen.Press(Key::Enter, Key::AltC, Key::AltX);
    RunCountsScreen(CountKind::Ending);
    EXPECT_TRUE(screen.Showed(CountLine("Wheat", 2, 75)));
    EXPECT_TRUE(screen.Showed(CountLine("Sourdough", 5, 1250)));
    EXPECT_EQ(store.Read("BREAD/End.~MP"), before);

    // Without a file, leaving unchanged writes none.
    store.Remove("BREAD/End.~MP");
    screen.Press(Key::AltX);
    RunCountsScreen(CountKind::Ending);
    EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
}

// The screens take the postings' lock to read their file; where the bread folder
// cannot be written (no lock can be made there) the counts are still shown.
TEST_F(CountScreensTest, CountsInABreadFolderThatCannotBeWrittenAreStillShown) {
    fixtures::WriteBreadTypes(store.Path(), {{2, "Wheat"}});
    const std::string before = fixtures::WriteCountWork(store.Path(), CountWork::End, {{2, 75}});
    {
        const test::ReadOnlyFolder readOnly(store, "BREAD");
        screen.Press(Key::AltX);
        RunCountsScreen(CountKind::Ending);
    }
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed(CountLine("Wheat", 2, 75)));
    EXPECT_EQ(store.Read("BREAD/End.~MP"), before);
    EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
}

TEST_F(CountScreensTest, EndingCountsPostedFromTheScreensMenuBarLeaveNoEndingFile) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {4, "Honey Oat"}});
    fixtures::WriteCountWork(store.Path(), CountWork::Start, {{1, 1200}, {4, 800}});
    fixtures::WriteCountWork(store.Path(), CountWork::Baked, {{1, 600}});
    EnterCount("9");
    EnterCount("3");
    // Alt-B opens the Bread menu; Up wraps to its last item, Post Bread Counts.
    screen.Press(Key::AltB, Key::Up, Key::Enter);
    screen.Press(Key::AltP, Key::Space); // post today, close the notice
    RunCountsScreen(CountKind::Ending);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Posting procedure complete."));
    EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
    EXPECT_FALSE(store.Exists("BREAD/Baked.~MP"));
    EXPECT_EQ(store.Read("BREAD/261222.BRD"), fixtures::PostedCountBytes(fixtures::PostedRecords({
                                                  {1, 1200, 600, 0, 0, 900},
                                                  {4, 800, 0, 0, 0, 300},
                                              })));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 900}, {4, 300}}));
}

TEST_F(CountScreensTest, EntriesAreAddedEditedAndDeletedInTheirOrder) {
    fixtures::WriteBreadTypes(store.Path(), {{3, "Rye"}, {5, "Sourdough"}, {8, "Bagel"}});
    AddEntry(0, "10");     // starts on Rye, the first bread in use
    AddEntry(2, "5", "5"); // Bagel
    AddEntry(1, "2");      // Sourdough
    // Enter edits the selected (first) entry: Tab to its count.
    screen.Press(Key::Enter, Key::Tab);
    screen.Keys("11");
    screen.Press(Key::AltO);
    // Down to the Bagel entry, delete it without a question.
    screen.Press(Key::Down, Key::Del);
    screen.Press(Key::AltX);
    RunEntryCountsScreen(EntryKind::Baked);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read("BREAD/Baked.~MP"), fixtures::BreadCountBytes({{3, 1100}, {5, 200}}));
}

TEST_F(CountScreensTest, AnEntryOfABreadOutOfUseKeepsItsNumberWhenItsCountIsEdited) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}});
    fixtures::WriteCountWork(store.Path(), CountWork::Free, {{6, 100}});
    screen.Press(Key::Enter, Key::Tab);
    screen.Keys("4");
    screen.Press(Key::AltO, Key::AltX);
    RunEntryCountsScreen(EntryKind::Free);
    EXPECT_EQ(store.Read("BREAD/Free.~MP"), fixtures::BreadCountBytes({{6, 400}}));
}

TEST_F(CountScreensTest, DeletingTheOnlyEntryWritesAnEmptyFile) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}});
    fixtures::WriteCountWork(store.Path(), CountWork::Baked, {{1, 100}});
    screen.Press(Key::Del, Key::Del, Key::AltX); // the second Del finds no entry
    RunEntryCountsScreen(EntryKind::Baked);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(store.Exists("BREAD/Baked.~MP"));
    EXPECT_EQ(store.Read("BREAD/Baked.~MP"), "");
}

TEST_F(CountScreensTest, FourHundredEntriesAreTheMost) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}});
    fixtures::WriteCountWork(store.Path(), CountWork::ThrowOut,
                             std::vector<BreadCount>(399, {1, 100}));
    AddEntry(0, "2");                  // the 400th
    screen.Press(Key::Ins, Key::AltX); // a 401st: no editor opens
    RunEntryCountsScreen(EntryKind::ThrownOut);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    std::vector<BreadCount> expected(399, {1, 100});
    expected.push_back({1, 200});
    EXPECT_EQ(store.Read("BREAD/T-Out.~MP"), fixtures::BreadCountBytes(expected));
}

TEST_F(CountScreensTest, EntriesEnteredSoFarAreSavedBeforeAMenuCommand) {
    fixtures::WriteBreadTypes(store.Path(), {{2, "Wheat"}});
    AddEntry(0, "3");
    std::string savedAtMenu;
    const auto handle = ScreenMenu().Handle;
    ScreenMenu().Handle = [&](int key, int& result) {
        savedAtMenu = store.Read("BREAD/Free.~MP");
        handle(key, result);
    };
    screen.Press(Key::F10, Key::Esc, Key::AltX);
    RunEntryCountsScreen(EntryKind::Free);
    EXPECT_EQ(savedAtMenu, fixtures::BreadCountBytes({{2, 300}}));
    EXPECT_EQ(store.Read("BREAD/Free.~MP"), savedAtMenu);
}

// An editor whose count field is wider than a display line can hold.
const std::string WideCountEditor = R"(
dialog "E-Count2.DLG"
  title  "Wide"
  at     centre
  size   10 46
  scheme oak
  dropdown id=1 at=2,15 size=14,26 key=Alt-N
  entry    id=2 at=4,15 width=11 mode=decimal text="     0.00" key=Alt-U
  button   id=9998 at=7,9  width=11 text="|OK" key=Alt-O
  button   id=9999 at=7,26 width=11 text="|Cancel" key=Alt-C
end
help "Oakleaf.HLP"
topic 411 "Baked"
  Baked.
topic 413 "Thrown out"
  Thrown out.
topic 415 "Free"
  Free.
end
)";

TEST_F(CountScreensTest, ACountTheLineCannotHoldIsRefusedAndTheCountStaysInFocus) {
    ASSERT_TRUE(test::OpenTestResources(test::ToolkitSources, WideCountEditor));
    fixtures::WriteBreadTypes(store.Path(), {{4, "Rye"}});
    LoadBreadTypes();
    // 10000 is refused; the warning closes and the count is typed again.
    screen.Press(Key::Tab);
    screen.Keys("10000");
    screen.Press(Key::AltO, Key::Space);
    screen.Keys("9999");
    screen.Press(Key::AltO);
    std::string line;
    int result = 1;
    EditEntryCount(line, -1, EntryKind::Baked, result);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("-999.99 and 9999.99!"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(line, CountLine("Rye", 4, 999900));
}

TEST_F(CountScreensTest, WithNoBreadInUseAnEntryCannotBeAccepted) {
    screen.Press(Key::AltO, Key::Space, Key::AltC);
    std::string line;
    int result = 0;
    EditEntryCount(line, -1, EntryKind::Baked, result);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Choose a bread type first!"));
    EXPECT_EQ(result, -1);
}

} // namespace
} // namespace oak
