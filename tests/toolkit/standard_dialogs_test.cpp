/*
 * Drives the blocking questions AskYesNo, AskText, AskDate and AskDateRange with scripted keys on
 * a headless screen. A test queues its keys first, makes the call, then looks at the arguments
 * passed by reference, the screens kept at key waits and the number of windows left open. A dialog
 * that still wants a key when the script is empty ends in ScriptExhausted, which is how a test
 * proves that it stayed open. The date dialogs take their choices from the names of empty journal
 * files in a temporary store. The last group feeds dialog entries that lack records and expects
 * the program's fatal ending.
 */
#include "toolkit/standard_dialogs.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_builder.h"
#include "platform/headless_presenter.h"
#include "runtime/errors.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/dialogs.h"
#include "toolkit/entry_fields.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

class StandardDialogs : public test::HeadlessScreenTest {
protected:
    // Each test has its own store, so a test that writes no journals really sees empty date lists.
    test::TempStore store;
    test::ScopedTestClock clock;

    void SetUp() override {
        // These three are reached through functions and are not members of the fixture, so
        // whatever an earlier test left in them would carry over into this one.
        Dialogs().Reset();
        ListFields().Reset();
        EntryFields().Reset();
        // Waits() depends on this: the tests read the screens kept at key waits to see titles,
        // focus and columns.
        screen.Presenter().KeepScreensAtKeyWaits();
        // A fatal failure in SetUp makes googletest skip the test body, so no dialog is asked for
        // without its resources.
        ASSERT_TRUE(test::OpenTestResources(test::ToolkitSources));
    }
    // The F1 test stores a HelpHook that refers to a local vector, so the dialog state must not
    // live on after the test.
    void TearDown() override { Dialogs().Reset(); }

    // Dates are six digits, year first: "240105" becomes REPORTS/240105.JOU. The files stay empty
    // because the dialogs under test are checked on file names and dates, not on journal contents.
    void Journals(const std::vector<std::string>& dates) {
        for (const std::string& date : dates)
            store.Write("REPORTS/" + date + ".JOU", "");
    }
    // This is the presenter's own growing list, not a copy. A test that makes several calls notes
    // the size before each one and reads from that index on.
    const std::vector<std::string>& Waits() const { return screen.Presenter().ScreensAtKeyWaits(); }
};

// The column of a text on the line of the screen (as shown at a key wait)
// that contains it, -1 when absent.
int ColumnOn(const std::string& screenText, const std::string& line, const std::string& what) {
    // The first match in the whole screen decides the row, so the line text must not occur higher
    // up on the screen.
    std::size_t start = screenText.find(line);
    if (start == std::string::npos) return -1;
    start = screenText.rfind('\n', start);
    // No line break before the match means the top row, which starts at offset 0; otherwise the
    // row starts one past the break.
    start = start == std::string::npos ? 0 : start + 1;
    const std::size_t end = screenText.find('\n', start);
    // On a last row without a line break, end is npos; the length is then far too large and substr
    // cuts it to what is left.
    const std::string row = screenText.substr(start, end - start);
    const std::size_t at = row.find(what);
    if (at == std::string::npos) return -1;
    // Count UTF-8 characters before it.
    int col = 1;
    for (std::size_t i = 0; i < at; ++i) {
        // Continuation bytes have the form 10xxxxxx and take no column of their own. With a
        // three-byte frame character and a blank before the text, the text is at byte 4, but only
        // two characters are counted, giving column 3.
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
    }
    return col;
}

// ---- AskYesNo -----------------------------------------------------------------------

struct YesNoCase {
    // Used as the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    std::string name;
    // On the way in, 0 puts the focus on Yes and -1 puts it on No. On the way out the meaning is
    // turned round: -1 is the answer yes and 0 is no.
    int answerIn;
    std::vector<int> keys;
    int answerOut;
};

class AskYesNoKeys : public StandardDialogs, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(AskYesNoKeys, AnswersFromTheKeyScript) {
    const YesNoCase& c = GetParam();
    for (int key : c.keys)
        Press(key);
    int answer = c.answerIn;
    AskYesNo("REPORT.TXT Already exists!", "Overwrite?", answer);
    EXPECT_EQ(answer, c.answerOut);
    // A dialog that closed too early would leave keys in the script, even if the answer happened
    // to be right.
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(WindowCount(), 0);
}

// The cases with -1 going in start on the No button, which shows that Enter follows the focus
// while the letter keys and Esc do not. In OtherKeysAreIgnored, 'q' and F5 must neither close the
// dialog nor change the answer, since the 'y' after them still has to be consumed.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoKeys,
    ::testing::Values(YesNoCase{"EscAnswersNo", 0, {Key::Esc}, 0},
                      YesNoCase{"LowerYAnswersYes", 0, {'y'}, -1},
                      YesNoCase{"UpperYAnswersYes", 0, {'Y'}, -1},
                      YesNoCase{"LowerNAnswersNo", 0, {'n'}, 0},
                      YesNoCase{"EnterPressesTheFirstButton", 0, {Key::Enter}, -1},
                      YesNoCase{"EnterPressesTheSecondButtonWhenAsked", -1, {Key::Enter}, 0},
                      YesNoCase{"YFromTheSecondButtonStillAnswersYes", -1, {'y'}, -1},
                      YesNoCase{"EscFromTheSecondButtonAnswersNo", -1, {Key::Esc}, 0},
                      YesNoCase{"TabThenEnterAnswersNo", 0, {Key::Tab, Key::Enter}, 0},
                      YesNoCase{"OtherKeysAreIgnored", 0, {'q', Key::F5, 'y'}, -1},
                      YesNoCase{"AltNPressesNo", 0, {Key::AltN}, 0}),
    [](const auto& info) { return info.param.name; });

// Runs the question once per starting button and reads the focus from the screen. Esc is there
// just to end each call; the answer is not checked here.
TEST_F(StandardDialogs, AskYesNoShowsBothLinesAndStartsOnTheButtonAsked) {
    for (int answerIn : {0, -1}) {
        screen.Presenter().ClearScript();
        // Screens of the previous round may still be in the list, so this index marks the first
        // one that belongs to the coming call.
        const std::size_t before = Waits().size();
        Press(Key::Esc);
        int answer = answerIn;
        AskYesNo("Line one of the question", "and line two", answer);
        ASSERT_GT(Waits().size(), before);
        const std::string& first = Waits()[before];
        EXPECT_NE(first.find("Line one of the question"), std::string::npos);
        EXPECT_NE(first.find("and line two"), std::string::npos);
        // The focused button carries the pointers (characters 16 and 17).
        const int pointer = ColumnOn(first, "Yes", "\u25BA");
        // Both buttons are on one row, so the row found by "Yes" also gives the column of "No". A
        // pointer left of Yes means Yes has the focus; one between Yes and No means No has it.
        const int yes = ColumnOn(first, "Yes", "Yes");
        const int no = ColumnOn(first, "Yes", "No");
        // An absent pointer gives -1, which would pass the "less than" checks below without
        // showing anything.
        ASSERT_GT(pointer, 0);
        if (answerIn == 0) {
            EXPECT_LT(pointer, yes) << first;
        } else {
            EXPECT_GT(pointer, yes) << first;
            EXPECT_LT(pointer, no) << first;
        }
    }
}

// ---- AskText ------------------------------------------------------------------------

TEST_F(StandardDialogs, AskTextTreatsEscLikeEnter) {
    // Esc leaves the field for the button; a second Esc presses the button.
    Keys("X");
    Press(Key::Esc, Key::Esc);
    std::string text = "REPORT.TXT";
    std::int16_t number = 0;
    AskText(30, "Report to Text File:", text, number, false);
    // The X lands behind the ten characters already there, and 19 blanks fill the result up to the
    // field length of 30.
    EXPECT_EQ(text, "REPORT.TXTX" + std::string(19, ' '));
    EXPECT_EQ(WindowCount(), 0);
}

// Checks several ways to the button, all with the same starting text. The result comes back padded
// with blanks to the length asked for, and the number argument keeps its 7 because the last
// argument selects text.
TEST_F(StandardDialogs, AskTextReturnsTheEditedTextOnTheButton) {
    struct Case {
        std::string name;
        std::string typed;
        std::vector<int> keys;
        std::string text; // before padding to 12
    };
    // The last case shows the full field: "SALES.TXT" has 9 characters, so 1, 2 and 3 fill places
    // 10 to 12. Then 4 replaces the 3 and 5 replaces the 4, which leaves "SALES.TXT125".
    for (const Case& c : {
             Case{"TypedThenEnterTwice", "S", {Key::Enter, Key::Enter}, "SALES.TXTS"},
             Case{"ButtonHotKeyFromTheField", "S", {Key::AltO}, "SALES.TXTS"},
             Case{"ClearedAndRetyped", "", {Key::CtrlHome, 'N', 'E', 'W', Key::AltO}, "NEW"},
             Case{"EscThenTheHotKey", "", {Key::Backspace, Key::Esc, Key::AltO}, "SALES.TX"},
             Case{"PastTheEndOverwritesTheLastPlace", "12345", {Key::AltO}, "SALES.TXT125"},
         }) {
        screen.Presenter().ClearScript();
        Keys(c.typed);
        for (int key : c.keys)
            Press(key);
        std::string text = "SALES.TXT";
        std::int16_t number = 7;
        AskText(12, "File name:", text, number, false);
        // An expected text must not be longer than 12, or the unsigned subtraction wraps and the
        // padding string cannot be built.
        EXPECT_EQ(text, c.text + std::string(12 - c.text.size(), ' ')) << c.name;
        EXPECT_EQ(number, 7) << c.name;
        EXPECT_EQ(screen.KeysLeft(), 0u) << c.name;
        EXPECT_EQ(WindowCount(), 0) << c.name;
    }
}

TEST_F(StandardDialogs, AskTextDoesNotCloseOnASingleEsc) {
    Keys("X");
    Press(Key::Esc);
    std::string text = "REPORT.TXT";
    std::int16_t number = 0;
    // Esc moves the focus to the button, and the dialog then waits for a key the script no longer
    // has.
    EXPECT_THROW(AskText(30, "Report to Text File:", text, number, false), ScriptExhausted);
    // The X was typed into the field, yet the caller's string is unchanged: an edit reaches it
    // when the dialog ends normally, not while typing.
    EXPECT_EQ(text, "REPORT.TXT");
    // The last wait shows the dialog still open with the title.
    ASSERT_FALSE(Waits().empty());
    EXPECT_NE(Waits().back().find("Report to Text File:"), std::string::npos);
}

TEST_F(StandardDialogs, AskTextCentresTheFieldForItsLength) {
    struct Case {
        int maxLen;
        std::string initial;
    };
    // A length beyond what the field record holds is taken as 38, one below 1 as 1.
    for (const Case& c : {Case{30, "NAME"}, Case{10, "AB"}, Case{5, "Z"}, Case{60, "LONG"},
                          Case{0, "Q"}, Case{-3, "Q"}}) {
        // Repeats the limits the dialog applies, so that the expected columns and padding follow
        // the length really used: 60 becomes 38, and both 0 and -3 become 1.
        const int maxLen = std::clamp(c.maxLen, 1, 38);
        screen.Presenter().ClearScript();
        const std::size_t before = Waits().size();
        Press(Key::Enter, Key::Enter);
        std::string text = c.initial;
        std::int16_t number = 0;
        AskText(c.maxLen, "Title", text, number, false);
        ASSERT_GT(Waits().size(), before);
        // The dialog's entry field starts at column 3 of a window at column 18;
        // the field moves right by half of what it leaves of 40 columns.
        const int open = ColumnOn(Waits()[before], c.initial, "[");
        const int close = ColumnOn(Waits()[before], c.initial, "]");
        // The division rounds down. Length 30 leaves 10, so the bracket is at 21 + 5 = 26; length
        // 5 leaves 35, so it is at 21 + 17 = 38; length 60 counts as 38 and gives 22.
        EXPECT_EQ(open, 18 + 3 + (40 - maxLen) / 2) << c.maxLen;
        // The closing bracket follows directly after the places of the field: for length 30 it
        // stands at 26 + 31 = 57.
        EXPECT_EQ(close, open + maxLen + 1) << c.maxLen;
        EXPECT_EQ(text, c.initial + std::string(maxLen - c.initial.size(), ' '));
    }
}

// With the last argument true the number is edited and the text is left alone. The first digit
// typed replaces the old value, so 42 and a 7 give 7 and not 427. Five places leave room for
// 99999, which is more than 16 bits hold and comes back as 32767.
TEST_F(StandardDialogs, AskTextEditsAWholeNumber) {
    struct Case {
        std::string name;
        std::int16_t in;
        std::string typed;
        std::int16_t out;
    };
    for (const Case& c :
         {Case{"FirstDigitReplaces", 42, "7", 7}, Case{"Digits", 0, "123", 123},
          Case{"Untouched", 42, "", 42}, Case{"TooLargeIsKeptInRange", 0, "99999", 32767}}) {
        screen.Presenter().ClearScript();
        Keys(c.typed);
        Press(Key::Enter, Key::Enter);
        std::string text = "unchanged";
        std::int16_t number = c.in;
        AskText(5, "Copies:", text, number, true);
        EXPECT_EQ(number, c.out) << c.name;
        EXPECT_EQ(text, "unchanged") << c.name;
    }
}

// ---- AskDate ------------------------------------------------------------------------

TEST_F(StandardDialogs, AskDateEnterInTheListMovesOnInsteadOfChoosing) {
    Journals({"240105", "240106", "240107"});
    Press(Key::Enter);
    // Neither -5 nor 7 is a result the dialog gives, so finding them afterwards proves that
    // nothing was written before the dialog ended.
    std::int32_t date = -5;
    int cancelled = 7;
    EXPECT_THROW(AskDate(".JOU", date, cancelled), ScriptExhausted);
    EXPECT_EQ(date, -5);
    EXPECT_EQ(cancelled, 7);
    // The second wait has the focus on the OK button.
    ASSERT_EQ(Waits().size(), 2u);
    // While the list has the focus, no button shows a pointer.
    EXPECT_EQ(Waits()[0].find("\u25BA"), std::string::npos);
    const int pointer = ColumnOn(Waits()[1], "OK", "\u25BA");
    EXPECT_GT(pointer, 0);
    EXPECT_LT(pointer, ColumnOn(Waits()[1], "OK", "OK"));
}

// The list opens on the newest day, so Enter twice gives 240107, one Up gives 240106 and Home
// gives 231230. The first Enter leaves the list and the second presses OK. A cancel reports -1 and
// does not touch the date.
TEST_F(StandardDialogs, AskDateReturnsTheChosenDay) {
    struct Case {
        std::string name;
        std::vector<int> keys;
        std::int32_t date;
        int cancelled;
    };
    const std::vector<Case> cases = {
        {"NewestByDefault", {Key::Enter, Key::Enter}, 240107, 0},
        {"OneUp", {Key::Up, Key::Enter, Key::Enter}, 240106, 0},
        {"HomeIsTheOldest", {Key::Home, Key::AltO}, 231230, 0},
        {"CancelButton", {Key::Up, Key::AltC}, 99, -1},
        {"EscCancels", {Key::Up, Key::Esc}, 99, -1},
        {"TabToTheButton", {Key::Up, Key::Tab, Key::Enter}, 240106, 0},
    };
    Journals({"231230", "240105", "240106", "240107"});
    for (const Case& c : cases) {
        screen.Presenter().ClearScript();
        for (int key : c.keys)
            Press(key);
        // This 99 must survive both ways of cancelling, while the 5 has to be replaced in every
        // case.
        std::int32_t date = 99;
        int cancelled = 5;
        AskDate(".JOU", date, cancelled);
        EXPECT_EQ(date, c.date) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        EXPECT_EQ(WindowCount(), 0) << c.name;
    }
}

TEST_F(StandardDialogs, AskDateListsTheJournalDaysNewestLast) {
    // Written out of date order on purpose: the December day comes last here but must be listed
    // first.
    Journals({"240105", "240107", "231231"});
    Press(Key::AltC);
    std::int32_t date = 0;
    int cancelled = 0;
    AskDate(".JOU", date, cancelled);
    ASSERT_EQ(Waits().size(), 1u);
    const std::string& shown = Waits()[0];
    const std::size_t first = shown.find("Dec 31, 2023 - Sun");
    const std::size_t second = shown.find("Jan 05, 2024 - Fri");
    const std::size_t third = shown.find("Jan 07, 2024 - Sun");
    ASSERT_NE(first, std::string::npos) << shown;
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    // The screen text runs from top to bottom, so a smaller offset means a higher row.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(StandardDialogs, AskDateWithoutJournalsReturnsDateZero) {
    Press(Key::AltO);
    // Both start values differ from the expected ones, so the zeros must come from the call.
    // Accepting an empty list is not a cancel; a caller recognises it by the date 0.
    std::int32_t date = 240101;
    int cancelled = -1;
    AskDate(".JOU", date, cancelled);
    EXPECT_EQ(date, 0);
    EXPECT_EQ(cancelled, 0);
}

// ---- AskDateRange -------------------------------------------------------------------

struct RangeCase {
    std::string name;
    std::vector<int> keys;
    // Indexes into the returned names, counted from 1 for the oldest day, so with the five
    // journals of this test 5 is the newest.
    int from;
    int to;
    // -1 after the cancel button or Esc, otherwise 0. The indexes are set in both cases.
    int cancelled;
};

class AskDateRangeKeys : public StandardDialogs, public ::testing::WithParamInterface<RangeCase> {};

// Focus starts on the "from" drop-down; Space opens its pop-up, Enter takes
// the item and moves on to the "to" drop-down.
TEST_P(AskDateRangeKeys, ReturnsTheChosenIndexes) {
    const RangeCase& c = GetParam();
    Journals({"240101", "240102", "240103", "240104", "240105"});
    for (int key : c.keys)
        Press(key);
    // Start values that no case expects, so a result left unset would show up.
    int cancelled = 9, fromIdx = -1, toIdx = -1;
    std::vector<std::string> names;
    AskDateRange(cancelled, 5, fromIdx, toIdx, names, ".JOU");
    EXPECT_EQ(fromIdx, c.from);
    EXPECT_EQ(toIdx, c.to);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // The caller passes an empty vector and the dialog sizes it. This has to be a fatal check
    // because the lines below index into it. Journal names start at index 1 and the entries behind
    // the last one stay empty.
    ASSERT_EQ(names.size(), 731u);
    EXPECT_EQ(names[1], "240101.JOU");
    EXPECT_EQ(names[5], "240105.JOU");
    EXPECT_EQ(names[6], "");
}

// In ToFollowsOnlyOncePerCall, choosing 4 as "from" pulls "to" along to 4; going back with Alt+F
// and choosing 1 then leaves "to" at 4. FromAfterToIsReturnedAsChosen gives 5 and 1: the dialog
// neither swaps nor refuses a reversed range, so that is left to the caller.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskDateRangeKeys,
    ::testing::Values(
        RangeCase{"BothNewestByDefault", {Key::AltK}, 5, 5, 0},
        RangeCase{"Cancelled", {Key::AltC}, 5, 5, -1},
        RangeCase{"EscCancels", {Key::Esc}, 5, 5, -1},
        RangeCase{"EscInThePopUpOnlyClosesIt", {' ', Key::Up, Key::Esc, Key::AltK}, 5, 5, 0},
        RangeCase{"ToFollowsTheChosenFrom",
                  {' ', Key::Up, Key::Up, Key::Up, Key::Enter, Key::AltK},
                  2,
                  2,
                  0},
        RangeCase{"ToCanStillBeMovedAfterFollowing",
                  {' ', Key::Home, Key::Enter, ' ', Key::Down, Key::Down, Key::Enter, Key::AltK},
                  1,
                  3,
                  0},
        RangeCase{"ToFollowsOnlyOncePerCall",
                  {' ', Key::Up, Key::Enter, Key::AltF, ' ', Key::Home, Key::Enter, Key::AltK},
                  1,
                  4,
                  0},
        RangeCase{"ToChosenAloneLeavesFromOnTheNewest",
                  {Key::Tab, ' ', Key::Up, Key::Enter, Key::AltK},
                  5,
                  4,
                  0},
        RangeCase{"FromAfterToIsReturnedAsChosen",
                  {Key::Tab, ' ', Key::Home, Key::Enter, Key::AltK},
                  5,
                  1,
                  0}),
    [](const auto& info) { return info.param.name; });

// The "to" list follows the first choice of "from" once, and that single use must be renewed for
// the next call. If it were not, the second round would return 3 and 5 instead of 3 and 3.
TEST_F(StandardDialogs, AskDateRangeLetsTheToListFollowOnceInEveryCall) {
    Journals({"240101", "240102", "240103", "240104", "240105"});
    for (int call = 1; call <= 2; ++call) {
        screen.Presenter().ClearScript();
        Press(' ', Key::Up, Key::Up, Key::Enter, Key::AltK);
        int cancelled = 9, fromIdx = -1, toIdx = -1;
        std::vector<std::string> names;
        AskDateRange(cancelled, 5, fromIdx, toIdx, names, ".JOU");
        EXPECT_EQ(fromIdx, 3) << call;
        EXPECT_EQ(toIdx, 3) << call;
        EXPECT_EQ(cancelled, 0) << call;
    }
}

TEST_F(StandardDialogs, AskDateRangeWithoutJournalsGivesIndexesZero) {
    Press(Key::AltK);
    int cancelled = 9, fromIdx = -1, toIdx = -1;
    std::vector<std::string> names;
    AskDateRange(cancelled, 5, fromIdx, toIdx, names, ".JOU");
    EXPECT_EQ(cancelled, 0);
    // Index 0 stands for no journal, as the first real one would have index 1.
    EXPECT_EQ(fromIdx, 0);
    EXPECT_EQ(toIdx, 0);
}

TEST_F(StandardDialogs, AskDateRangeF1ShowsTheCallersHelpTopic) {
    Journals({"240101"});
    std::vector<int> topics;
    // The hook replaces the display of help with a record of the topic number, which is the second
    // argument of AskDateRange.
    Dialogs().HelpHook = [&](int topic) { topics.push_back(topic); };
    // F1 must leave the dialog open, as Alt+C is still needed to end it.
    Press(Key::F1, Key::AltC);
    int cancelled = 0, fromIdx = 0, toIdx = 0;
    std::vector<std::string> names;
    AskDateRange(cancelled, 432, fromIdx, toIdx, names, ".JOU");
    EXPECT_EQ(topics, std::vector<int>{432});
    EXPECT_EQ(cancelled, -1);
}

// ---- Incomplete entries ------------------------------------------------------------

struct IncompleteCase {
    std::string name;
    // Names the resource entry to write and also picks the dialog function to call in the test.
    std::string entry;
    std::vector<std::pair<int, int>> fields; // kind and id of each record
};

class IncompleteEntry : public StandardDialogs,
                        public ::testing::WithParamInterface<IncompleteCase> {};

// An entry without the records the dialog relies on ends the program like a
// missing one, before anything is shown.
TEST_P(IncompleteEntry, IsAMissingDialogResource) {
    const IncompleteCase& c = GetParam();
    test::DialogBuilder dialog(5, 10, 10, 40);
    int row = 1;
    for (const auto& [kind, id] : c.fields)
        dialog.Add(kind, row++, 2, 20, "Field", id);
    // An entry is the header followed directly by its field records, in the order of the case.
    std::string data = EncodeDialogHeader(dialog.header);
    for (const DialogField& field : dialog.fields)
        data += EncodeDialogField(field);
    // SetUp has already opened the full toolkit resources, so the incomplete entry has to be found
    // ahead of the one with the same name there.
    ASSERT_TRUE(
        OpenResourceFile(test::WriteResourceFile(store.Path() / "PART.RES", c.entry, data)));
    // With a journal present, the date dialogs have something to list, so the failure can only
    // come from the entry.
    Journals({"240101"});
    Fatal().Reset();
    Press(Key::Enter);

    std::string text;
    std::int16_t number = 0;
    int answer = 0, cancelled = 0, fromIdx = 0, toIdx = 0;
    std::int32_t date = 0;
    std::vector<std::string> names;
    // The calls refer to the locals above and run only when picked. A case whose entry is not in
    // this map would end in the exception of at() instead of reaching a dialog.
    const std::map<std::string, std::function<void()>> ask = {
        {"E-TEXT.DLG", [&] { AskText(10, "Title", text, number, false); }},
        {"YESNO.DLG", [&] { AskYesNo("one", "two", answer); }},
        {"DATE.DLG", [&] { AskDate(".JOU", date, cancelled); }},
        {"DATES.DLG", [&] { AskDateRange(cancelled, 0, fromIdx, toIdx, names, ".JOU"); }},
    };
    EXPECT_THROW(ask.at(c.entry)(), ProgramEnd);
    EXPECT_EQ(Fatal().FatalMessage, "Missing Dialog Resource!");
    // The entry has to be rejected before a window is opened, since the exception leaves no dialog
    // code to close it.
    EXPECT_EQ(WindowCount(), 0);
    // The fatal state is shared by the whole program, so the message must not reach the next test.
    Fatal().Reset();
}

using FieldKind::EntryField, FieldKind::Label, FieldKind::ListBox, FieldKind::DropDown,
    FieldKind::PushButton;

// What counts is the kind and id of the records, not how many there are: DATE.DLG with list 500
// and button 9999 is still refused because button 9998 is not there.
INSTANTIATE_TEST_SUITE_P(
    Entries, IncompleteEntry,
    ::testing::Values(
        IncompleteCase{"TextWithoutFields", "E-TEXT.DLG", {}},
        IncompleteCase{"TextWithoutItsButton", "E-TEXT.DLG", {{EntryField, 1}}},
        IncompleteCase{"QuestionWithOneLine", "YESNO.DLG", {{Label, 0}}},
        IncompleteCase{
            "QuestionWithoutTheYesButton", "YESNO.DLG", {{Label, 0}, {Label, 0}, {PushButton, 2}}},
        IncompleteCase{"DateWithoutItsList", "DATE.DLG", {{PushButton, 9998}, {PushButton, 9999}}},
        IncompleteCase{
            "DateWithoutTheAcceptButton", "DATE.DLG", {{ListBox, 500}, {PushButton, 9999}}},
        IncompleteCase{"RangeWithoutTheToList",
                       "DATES.DLG",
                       {{DropDown, 500}, {PushButton, 9998}, {PushButton, 9999}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace oak
