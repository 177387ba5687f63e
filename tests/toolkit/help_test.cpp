#include "toolkit/help.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

// Characters col .. col + length - 1 of a UTF-8 screen line.
std::string Columns(const std::string& line, int col, int length) {
    std::string out;
    int at = 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10, so only other bytes begin a new column. A
        // frame character of three bytes thus counts as one column, where a plain substr would
        // count three and could split it.
        const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        if (starts && i > 0) ++at;
        if (at >= col + length) break;
        if (at >= col) out += line[i];
    }
    return out;
}

// Titles starting with "!" sort before the toolkit's own topics, "~" after.
std::string TestHelpSource() {
    // Topics 704, 706 and 705 stand here in an order that differs from that of their titles, so a
    // list left in source order would fail the sorting test.
    std::ostringstream source;
    source << "help \"Oakleaf.HLP\"\n"
              "topic 701 \"!Alpha\"\n= Alpha text\n"
              "topic 702 \"!Beta\"\n= Beta text\n"
              "topic 703 \"!Gamma\"\n= Gamma text\n"
              "topic 704 \"~Last\"\n= Last text\n"
              "topic 706 \"!Short hot\"\n= |Hot| word\n"
              "topic 705 \"!Long\"\n";
    for (int i = 1; i <= 30; ++i)
        source << "= Line " << (i < 10 ? "0" : "") << i << "\n";
    source << "end\n";
    return source.str();
}

class Help : public test::HeadlessScreenTest {
protected:
    test::TempStore store;
    test::ScopedTestClock clock;
    DialogHeader dialog;
    std::vector<DialogField> fields;
    int areaRow = 0, areaCol = 0, areaRows = 0;

    void SetUp() override {
        Dialogs().Reset();
        Dialogs().HelpHook = ShowHelp; // as start-up installs it
        ListFields().Reset();
        screen.Presenter().KeepScreensAtKeyWaits();
        ASSERT_TRUE(test::OpenTestResources(test::ToolkitSources, TestHelpSource()));
        LoadHelpResource("Oakleaf.HLP", "Oakleaf Help");
        LoadDialog("Do-Help.DLG", dialog, fields);
        const DialogField& area = fields[FindField(fields, 500) - 1];
        areaRow = dialog.Row + area.Row;
        areaCol = dialog.Col + area.Col;
        areaRows = area.Height;
    }
    void TearDown() override { Dialogs().Reset(); }

    const std::vector<std::string>& Waits() const { return screen.Presenter().ScreensAtKeyWaits(); }
    // Line row of the screen at key wait i (UTF-8).
    std::string LineAtWait(std::size_t i, int row) const {
        // A wait that never happened makes at() throw, which fails the test instead of reading
        // past the end.
        std::istringstream lines(Waits().at(i));
        std::string line;
        for (int r = 1; r <= row; ++r)
            std::getline(lines, line);
        return line;
    }
    // The start of text area row r (1-based) at key wait i.
    std::string AreaAtWait(std::size_t i, int r = 1, int length = 11) const {
        // Blanks up to length are part of the result, so expected texts carry trailing spaces.
        return Columns(LineAtWait(i, areaRow + r - 1), areaCol, length);
    }
    std::vector<std::string> FirstAreaLines() const {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < Waits().size(); ++i)
            shown.push_back(AreaAtWait(i));
        return shown;
    }
};

TEST_F(Help, OpensOnTheTopicAskedForAndCloses) {
    Press(Key::AltC);
    ShowHelp(702);
    ASSERT_EQ(Waits().size(), 1u);
    EXPECT_EQ(AreaAtWait(0), "Beta text  ");
    EXPECT_NE(Waits()[0].find("Oakleaf Help"), std::string::npos);
    EXPECT_NE(Waits()[0].find("!Beta"), std::string::npos);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(Help, EscClosesHelpFromTheTextAndFromTheButtons) {
    // The two Tabs take the focus from the text to the buttons before Esc is pressed.
    for (const std::vector<int>& keys :
         {std::vector<int>{Key::Esc}, std::vector<int>{Key::Tab, Key::Tab, Key::Esc}}) {
        screen.Presenter().ClearScript();
        for (int key : keys)
            Press(key);
        ShowHelp(702);
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
}

// Next stores the topic it leaves, so the history grows to Alpha, Beta. Back takes Beta, then
// Alpha; the third Back finds nothing and Alpha stays. AltC adds no screen of its own: the sixth
// is the one on which it is read.
TEST_F(Help, BackRetracesTheTopicsSeenAndStopsAtTheFirst) {
    Press(Key::AltN, Key::AltN, Key::AltK, Key::AltK, Key::AltK, Key::AltC);
    ShowHelp(701);
    EXPECT_EQ(FirstAreaLines(),
              (std::vector<std::string>{"Alpha text ", "Beta text  ", "Gamma text ", "Beta text  ",
                                        "Alpha text ", "Alpha text "}));
}

// After the first Back the history holds only Alpha, and Next adds Beta again. Had Back stored
// Gamma, a later Back would return to Gamma instead of reaching Alpha.
TEST_F(Help, ATopicReachedWithBackIsNotAddedToTheHistoryAgain) {
    // Alpha, Beta, Gamma; back to Beta; Next to Gamma; back, back, back.
    Press(Key::AltN, Key::AltN, Key::AltK, Key::AltN, Key::AltK, Key::AltK, Key::AltK, Key::AltC);
    ShowHelp(701);
    EXPECT_EQ(FirstAreaLines(), (std::vector<std::string>{
                                    "Alpha text ", "Beta text  ", "Gamma text ", "Beta text  ",
                                    "Gamma text ", "Beta text  ", "Alpha text ", "Alpha text "}));
}

TEST_F(Help, PreviousOnTheFirstAndNextOnTheLastTopicChangeNothing) {
    struct Case {
        int topic;
        int key;
        std::string shown;
    };
    for (const Case& c : {Case{701, Key::AltP, "Alpha text "}, Case{704, Key::AltN, "Last text  "},
                          Case{702, Key::AltP, "Alpha text "}}) {
        screen.Presenter().ClearScript();
        // Screens of earlier cases stay in the list, so this case's three start at this index: the
        // opening, the result of the step and the result of Back.
        const std::size_t before = Waits().size();
        Press(c.key, Key::AltK, Key::AltC);
        ShowHelp(c.topic);
        ASSERT_EQ(Waits().size(), before + 3);
        EXPECT_EQ(AreaAtWait(before + 1), c.shown) << c.topic;
        // The history holds the topic only when the step changed it.
        const std::string afterBack = AreaAtWait(before + 2);
        EXPECT_EQ(afterBack, c.topic == 702 ? "Beta text  " : c.shown) << c.topic;
    }
}

TEST_F(Help, TopicsAreSortedByTitle) {
    // From the first topic, Next walks the titles in character-code order,
    // not in the order of the topics in the help entry.
    for (int i = 0; i < 4; ++i)
        Press(Key::AltN);
    Press(Key::AltC);
    ShowHelp(701);
    EXPECT_EQ(FirstAreaLines(),
              (std::vector<std::string>{"Alpha text ", "Beta text  ", "Gamma text ", "Line 01    ",
                                        " Hot  word "}));
}

TEST_F(Help, ATitleChosenInTheListIsShown) {
    Press(Key::AltO);
    // Typing in the title list searches it, and "!G" is enough to reach "!Gamma".
    Keys("!G");
    Press(Key::Enter, Key::AltC);
    ShowHelp(701);
    ASSERT_FALSE(Waits().empty());
    // The waits inside the list are not counted. The last wait is the one at which AltC is read,
    // with the chosen topic on screen.
    EXPECT_EQ(AreaAtWait(Waits().size() - 1), "Gamma text ");
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(Help, TheTextAreaScrollsWithTheKeys) {
    Press(Key::Down, Key::PgDn, Key::CtrlPgDn, Key::Down, Key::CtrlPgUp, Key::Up, Key::PgUp,
          Key::PgDn, Key::AltC);
    ShowHelp(705);
    // A page step keeps one row of the old page in view.
    const int step = areaRows - 1;
    const int last = 30 - areaRows + 1;
    auto line = [](int n) {
        // Seven characters and four blanks make the 11 columns that AreaAtWait returns.
        return std::string("Line ") + (n < 10 ? "0" : "") + std::to_string(n) + "    ";
    };
    EXPECT_EQ(FirstAreaLines(),
              (std::vector<std::string>{line(1), line(2), line(2 + step), line(last), line(last),
                                        line(1), line(1), line(1), line(1 + step)}));
    // On the last page the last line is on the area's last row.
    EXPECT_EQ(AreaAtWait(3, areaRows), line(30));
}

// For a text shorter than the area, the first line of a last page would come out below 1, so it
// has to be held at 1.
TEST_F(Help, CtrlPgDnOnAShortTextKeepsItsFirstLineAtTheTop) {
    Press(Key::CtrlPgDn, Key::AltC);
    ShowHelp(702);
    ASSERT_EQ(Waits().size(), 2u);
    EXPECT_EQ(AreaAtWait(1), "Beta text  ");
    EXPECT_EQ(AreaAtWait(1, 2), std::string(11, ' '));
}

TEST_F(Help, BarsSwitchToTheHighlightAndShowAsSpaces) {
    Press(Key::AltC);
    ShowHelp(706);
    const HeadlessPresenter& shown = screen.Presenter();
    const std::string text = "|Hot| word";
    const std::string expected = " Hot  word";
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        // The opening bar at 0 is already highlighted and the closing bar at 4 is already plain: a
        // bar switches the colour before its own space is drawn.
        const bool hot = i >= 0 && i <= 3;
        EXPECT_EQ(shown.ShownChar(areaRow, areaCol + i), expected[static_cast<std::size_t>(i)])
            << i;
        EXPECT_EQ(shown.ShownAttr(areaRow, areaCol + i), hot ? dialog.HotAttr : dialog.TextAttr)
            << i;
    }
    // With equal colours the loop above would prove nothing.
    EXPECT_NE(dialog.HotAttr, dialog.TextAttr);
}

// The first AltC closes only the upper help, which brings Alpha back; the second closes the lower
// one.
TEST_F(Help, F1InsideHelpOpensHelpOnHelpOnTop) {
    Press(Key::F1, Key::AltC, Key::AltC);
    ShowHelp(701);
    ASSERT_EQ(Waits().size(), 3u);
    EXPECT_EQ(AreaAtWait(0), "Alpha text ");
    EXPECT_EQ(AreaAtWait(1), "Help shows ");
    EXPECT_EQ(AreaAtWait(2), "Alpha text ");
    EXPECT_EQ(WindowCount(), 0);
}

// Help needs two free places on the stack: with capacity 10 it opens over 8 windows but not over
// 9.
TEST_F(Help, IsRefusedWithABeepWhenTheWindowStackHasNoRoomForIt) {
    struct Case {
        int capacity;
        int open;
        bool refused;
    };
    for (const Case& c : {Case{10, 9, true}, Case{10, 8, false}, Case{10, 10, true},
                          Case{5, 4, true}, Case{5, 3, false}}) {
        // A refused call reads no key and leaves its AltC in the script, which would upset the key
        // count of the next case.
        screen.Presenter().ClearScript();
        // Starts the stack afresh, so windows opened for the previous case no longer count.
        InitWindowStack(c.capacity);
        for (int i = 0; i < c.open; ++i)
            OpenWindow(1, 1, 3, 10, 0, 0x07, false);
        const int bells = screen.Presenter().Bells();
        Press(Key::AltC);
        ShowHelp(701);
        EXPECT_EQ(screen.Presenter().Bells() - bells, c.refused ? 1 : 0)
            << c.capacity << "/" << c.open;
        EXPECT_EQ(screen.KeysLeft(), c.refused ? 1u : 0u) << c.capacity << "/" << c.open;
        EXPECT_EQ(WindowCount(), c.open) << c.capacity << "/" << c.open;
    }
}

struct MissingCase {
    // Becomes part of the test name, so it must be unique and contain only letters, digits or
    // underscores.
    std::string name;
    int topic;
    std::string text;
};

class MissingTopic : public Help, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTopic, ShowsTheNoHelpBoxForOneKey) {
    const MissingCase& c = GetParam();
    // The second Enter must remain unread, which shows that the box closes on one key.
    Press(Key::Enter, Key::Enter);
    ShowHelp(c.topic);
    EXPECT_EQ(screen.KeysLeft(), 1u);
    EXPECT_EQ(WindowCount(), 0);
    ASSERT_EQ(Waits().size(), 1u);
    const HeadlessPresenter& shown = screen.Presenter();
    // The box covers rows 11 to 13 and columns 20 to 59. These two are its top left and bottom
    // right corners; column 60, checked below, lies just outside.
    EXPECT_EQ(shown.ShownChar(11, 20), 209);
    EXPECT_EQ(shown.ShownChar(13, 59), 213);
    EXPECT_EQ(shown.ShownAttr(12, 21), 0x4F);
    EXPECT_EQ(shown.ShownAttr(12, 60), 0x08);
    // Centres the text in the 40 columns of the box. The message for 123 has 33 characters, so (40
    // - 33) / 2 = 3 and it starts in column 23.
    const int col = 20 + (40 - static_cast<int>(c.text.size())) / 2;
    EXPECT_EQ(Columns(LineAtWait(0, 12), col, static_cast<int>(c.text.size())), c.text);
}

// The number has a sign place: blank for 123 and 0, taken by the minus for -5, so no space follows
// the colon there.
INSTANTIATE_TEST_SUITE_P(
    Ids, MissingTopic,
    ::testing::Values(MissingCase{"Positive", 123, "No Help defined for Topic ID: 123"},
                      MissingCase{"Negative", -5, "No Help defined for Topic ID:-5"},
                      MissingCase{"Zero", 0, "No Help defined for Topic ID: 0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Help, WithoutAHelpEntryEveryTopicIsMissing) {
    // SetUp has loaded topic 701, so the entry is removed from the shared resources before help is
    // asked for.
    Resources().HelpResourceName.clear();
    Resources().HelpTopicCount = 0;
    Press(Key::Enter);
    ShowHelp(701);
    ASSERT_EQ(Waits().size(), 1u);
    EXPECT_NE(Waits()[0].find("No Help defined for Topic ID: 701"), std::string::npos);
    EXPECT_EQ(WindowCount(), 0);
}

// ---- Topic texts --------------------------------------------------------------------

std::string TopicAt(int offset, int length, const std::string& text) {
    // Builds an entry with filler up to offset, a two-byte length with the low byte first, then
    // the text. 500 is stored as 244 and 1, since 244 + 1 * 256 = 500. The length is given apart
    // from the text so that the two can disagree.
    std::string entry(static_cast<std::size_t>(offset), 'x');
    entry += static_cast<char>(length & 0xFF);
    entry += static_cast<char>((length >> 8) & 0xFF);
    return entry + text;
}

// 61 characters need a second line, while 120 fill exactly two and add no empty third. A length
// beyond the entry is cut to what is there, and an offset outside it gives no lines.
TEST(HelpTopicText, IsCutIntoLinesOfSixtyColumns) {
    struct Case {
        std::string name;
        std::string entry;
        std::int32_t offset;
        int lines;
        std::string lastLine;
    };
    const std::string sixty(60, 'a');
    const std::vector<Case> cases = {
        {"SixtyOne", TopicAt(10, 61, sixty + "b"), 10, 2, "b" + std::string(59, ' ')},
        {"ExactlyTwoLines", TopicAt(4, 120, sixty + std::string(60, 'c')), 4, 2,
         std::string(60, 'c')},
        {"Empty", TopicAt(4, 0, ""), 4, 0, ""},
        {"LengthPastTheEntryIsCut", TopicAt(0, 500, "short"), 0, 1, "short" + std::string(55, ' ')},
        {"OffsetPastTheEntry", TopicAt(0, 5, "abcde"), 400, 0, ""},
        {"NegativeOffset", TopicAt(0, 5, "abcde"), -3, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Starts at a value no case expects, so a call that leaves the count unset is noticed,
        // even where 0 lines are due.
        int lineCount = -1;
        LoadHelpTopic(c.entry, c.offset, lines, lineCount);
        EXPECT_EQ(lineCount, c.lines) << c.name;
        // Lines are numbered from 1 and element 0 is unused, hence one element more than lines. An
        // empty topic still has that element.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines) + 1) << c.name;
        // Without lines there is nothing to compare, and for the offsets 400 and -3 the substr on
        // the entry would throw.
        if (c.lines > 0) {
            EXPECT_EQ(lines[1].substr(0, 1),
                      c.entry.substr(static_cast<std::size_t>(c.offset) + 2, 1))
                << c.name;
            EXPECT_EQ(lines.back(), c.lastLine) << c.name;
        }
        // Short lines are filled with blanks to the full width, the last one included.
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 60u) << c.name;
    }
}

} // namespace
} // namespace oak
