/*
 * Queues keys on a headless screen and checks which codes GetKey returns, in which order. Keys
 * come from two sources: the scripted keyboard (Keys, Press, PressCtrl, screen.Event) and
 * StuffKeys, whose text is read first. Both feed the shared Keyboard() state, which also holds the
 * macro being recorded. A script that runs dry makes GetKey throw ScriptExhausted, so an expected
 * throw shows that nothing was left to deliver.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "support/headless_screen.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

using test::HeadlessScreenTest;

// A key lost on the way makes a later GetKey throw ScriptExhausted, so a short script fails the
// test instead of hanging it.
std::vector<int> ReadKeys(int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(GetKey());
    return codes;
}

TEST_F(HeadlessScreenTest, ExtendedKeysGive115PlusTheScanCode) {
    struct Case {
        int scan;
        int code;
    };
    const Case cases[] = {
        {15, Key::ShiftTab},   {16, Key::AltQ},      {25, Key::AltP},      {30, Key::AltA},
        {38, Key::AltL},       {44, Key::AltZ},      {50, Key::AltM},      {59, Key::F1},
        {68, Key::F10},        {71, Key::Home},      {72, Key::Up},        {73, Key::PgUp},
        {75, Key::Left},       {77, Key::Right},     {79, Key::End},       {80, Key::Down},
        {81, Key::PgDn},       {82, Key::Ins},       {83, Key::Del},       {117, Key::CtrlEnd},
        {118, Key::CtrlPgDn},  {119, Key::CtrlHome}, {132, Key::CtrlPgUp}, {115, Key::CtrlLeft},
        {116, Key::CtrlRight},
    };
    // The events are queued before the first read, so the second loop checks the order of delivery
    // as well as the codes.
    for (const auto& c : cases)
        screen.Event(ScanKey(c.scan));
    for (const auto& c : cases)
        EXPECT_EQ(GetKey(), c.code) << "scan " << c.scan;
}

TEST_F(HeadlessScreenTest, HighScanCodesMoveToFreeCodesOrAreDropped) {
    struct Case {
        int scan;
        int code; // 0: dropped
    };
    // Scan 140 is the last that fits a byte under the plain rule: 140 + 115 = 255. From 141 on the
    // sum would pass 255, so those keys need a code of their own or are dropped.
    const Case cases[] = {
        {141, Key::CtrlUp},
        {142, 0},
        {144, 0},
        {145, Key::CtrlDown},
        {146, Key::CtrlIns},
        {147, Key::CtrlDel},
        {148, Key::CtrlTab},
        {149, 0},
        {152, 0},
        {165, Key::AltTab},
        {166, 0},
        {140, 255},
    };
    for (const auto& c : cases) {
        screen.Event(ScanKey(c.scan));
        // The '!' is a sentinel. A dropped key yields no code, so the first read already gives
        // '!'; after a delivered key it must be read too, or it would spill into the next case.
        screen.Keys("!");
        int first = GetKey();
        if (c.code == 0) {
            EXPECT_EQ(first, '!') << "scan " << c.scan << " should be dropped";
        } else {
            EXPECT_EQ(first, c.code) << "scan " << c.scan;
            EXPECT_EQ(GetKey(), '!');
        }
    }
}

TEST_F(HeadlessScreenTest, TheDoubleQuoteIsNeverDelivered) {
    Keys("a\"b");
    StuffKeys("\"c");
    // Stuffed text is read before the script, hence 'c' first. Three reads use up both sources,
    // which the throw after them confirms for the two quotes.
    EXPECT_EQ(ReadKeys(3), (std::vector<int>{'c', 'a', 'b'}));
    EXPECT_THROW(GetKey(), ScriptExhausted);
}

TEST_F(HeadlessScreenTest, CtrlWithBackspaceTabAndEnterGivesTheirOwnCodesOnlyFromTheKeyboard) {
    PressCtrl(8);
    PressCtrl(9);
    PressCtrl(13);
    PressCtrl('a');
    Keys("\b\t\r");
    EXPECT_EQ(ReadKeys(7), (std::vector<int>{Key::CtrlBackspace, Key::CtrlTab9, Key::CtrlEnter, 'a',
                                             Key::Backspace, Key::Tab, Key::Enter}));
    // The same three bytes, when stuffed, come back as plain 8, 9 and 13.
    StuffKeys("\b\t\r");
    EXPECT_EQ(ReadKeys(3), (std::vector<int>{8, 9, 13}));
}

TEST_F(HeadlessScreenTest, StuffedKeysComeFirstAndEachStuffingGoesInFront) {
    Keys("z");
    StuffKeys("ab");
    StuffKeys("c");
    // The last stuffing is read first, but the letters within one stuffing keep their order: "ab"
    // and then "c" give c, a, b, and only then the typed z.
    EXPECT_EQ(ReadKeys(4), (std::vector<int>{'c', 'a', 'b', 'z'}));
    EXPECT_TRUE(Keyboard().StuffedKeys.empty());
}

TEST_F(HeadlessScreenTest, StuffedKeysAreTakenAsCodesNotAsExtendedKeys) {
    // These codes lie above 127, for example F1 = 59 + 115 = 174, so they must survive the trip
    // through char and come back positive.
    StuffKeys(std::string(1, static_cast<char>(Key::CtrlF7)) + static_cast<char>(Key::F1));
    EXPECT_EQ(ReadKeys(2), (std::vector<int>{Key::CtrlF7, Key::F1}));
    EXPECT_FALSE(Keyboard().MacroRecording);
}

TEST_F(HeadlessScreenTest, MacroRecordingAndReplay) {
    Press(Key::CtrlF7);
    Keys("ab");
    Press(Key::Down, Key::CtrlF7, Key::CtrlF8);
    Keys("q");
    // Ctrl-F7 is swallowed and starts the recording. The three reads stop short of the second
    // Ctrl-F7, so recording is still on afterwards.
    EXPECT_EQ(ReadKeys(3), (std::vector<int>{'a', 'b', Key::Down}));
    EXPECT_TRUE(Keyboard().MacroRecording);
    // The second Ctrl-F7 stops, Ctrl-F8 replays; neither is delivered.
    EXPECT_EQ(ReadKeys(4), (std::vector<int>{'a', 'b', Key::Down, 'q'}));
    EXPECT_FALSE(Keyboard().MacroRecording);
    EXPECT_EQ(Keyboard().RecordedMacro, std::string("ab") + static_cast<char>(Key::Down));
    // Up when starting, down when stopping.
    const auto& tones = screen.Presenter().Tones();
    // Two tones at each switch make four. The assertion ends the test before the indexing below
    // could run past a shorter list.
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_LT(tones[0].hertz, tones[1].hertz);
    EXPECT_GT(tones[2].hertz, tones[3].hertz);
    EXPECT_EQ(tones[0].hertz, tones[3].hertz);
    EXPECT_EQ(tones[1].hertz, tones[2].hertz);
}

TEST_F(HeadlessScreenTest, ReplayIsRefusedWhileRecording) {
    Press(Key::CtrlF7);
    Keys("x");
    // The first Ctrl-F7 here ends the recording of "x", the second begins a new one, and Ctrl-F8
    // then arrives while recording is on.
    Press(Key::CtrlF7, Key::CtrlF7, Key::CtrlF8);
    Keys("y");
    EXPECT_EQ(GetKey(), 'x');
    // Recording starts again (empty) and Ctrl-F8 now does nothing.
    EXPECT_EQ(GetKey(), 'y');
    EXPECT_TRUE(Keyboard().MacroRecording);
    // Holding "y" and not "xy" shows that the restart emptied the old macro.
    EXPECT_EQ(Keyboard().RecordedMacro, "y");
}

TEST_F(HeadlessScreenTest, StuffedKeysAreRecordedWhileRecording) {
    Press(Key::CtrlF7);
    Keys("k");
    EXPECT_EQ(GetKey(), 'k');
    StuffKeys("s\"t");
    EXPECT_EQ(ReadKeys(2), (std::vector<int>{'s', 't'}));
    // The quote is filtered out before recording, so it is missing here just as it is from the
    // keys read.
    EXPECT_EQ(Keyboard().RecordedMacro, "kst");
}

TEST_F(HeadlessScreenTest, CtrlF8WithNothingRecordedWaitsForTheNextKey) {
    Press(Key::CtrlF8);
    Keys("n");
    EXPECT_EQ(GetKey(), 'n');
}

TEST_F(HeadlessScreenTest, KeyWaitShowsTheScreenFirst) {
    // Drawing alone presents nothing here; it is the wait in GetKey that must bring these five
    // cells to the presenter.
    FillRect(1, 1, 1, 5, 'W', 0x1F);
    Keys("k");
    EXPECT_EQ(GetKey(), 'k');
    ASSERT_EQ(screen.Presenter().KeyWaits(), 1);
    EXPECT_EQ(screen.Presenter().ScreenAtLastKeyWait().substr(0, 6), "WWWWW ");
    EXPECT_EQ(screen.Presenter().ShownAttr(1, 1), 0x1F);
}

TEST_F(HeadlessScreenTest, ScriptHelpersProduceTheCodesTheyName) {
    Press(Key::F10, Key::AltX, Key::CtrlUp, Key::CtrlTab, Key::AltTab, Key::CtrlEnter, Key::Esc,
          Key::CtrlPgUp);
    EXPECT_EQ(ReadKeys(8),
              (std::vector<int>{Key::F10, Key::AltX, Key::CtrlUp, Key::CtrlTab, Key::AltTab,
                                Key::CtrlEnter, Key::Esc, Key::CtrlPgUp}));
    // With the eight keys read, one more GetKey has to hit the end of the script, which the helper
    // reports as true.
    EXPECT_TRUE(test::RunUntilScriptEnds([] { GetKey(); }));
}

} // namespace
} // namespace oak
