#pragma once

// The headless screen for tests: no terminal, keys from a script, the screen
// read back as text and attributes.
//
//   #include "support/headless_screen.h"
//
//   TEST_F(oak::test::HeadlessScreenTest, Something) {  // or own a HeadlessScreen
//       Keys("abc");                        // typed characters (CP437 bytes)
//       Press(oak::Key::F10, oak::Key::Down);  // GetKey codes, any number
//       PressCtrl('\r');                    // Ctrl-Enter: GetKey gives 30
//       RunTheCodeUnderTest();              // its GetKey calls take the script
//       EXPECT_EQ(TextAt(1, 1, 6), "Hello ");   // cells as UTF-8 ("┌──┐" reads as it looks)
//       EXPECT_EQ(ScreenLine(1), ...);          // a whole row, 80 cells, UTF-8
//       EXPECT_EQ(AttrAt(1, 1), 0x9F);
//       EXPECT_TRUE(ScreenText().find("Strike a key") != std::string::npos);
//   }
//
// When the script runs out, the next key wait throws oak::ScriptExhausted, so a
// program that keeps asking for keys ends the test instead of hanging; use
// EXPECT_THROW(..., oak::ScriptExhausted) or RunUntilScriptEnds(...).
// ScreenLine/ScreenText/AttrAt read the video memory (what the next flush shows);
// Presenter() gives the headless presenter itself (what was last shown, bytes
// sent, bells, tones, the screen at the last key wait and the number of waits).
// ResetScreen, the program's last step, blanks the video memory: after a whole
// run, read what was shown from Presenter().ScreenAtLastKeyWait() or
// Presenter().ShownLine(row). Only the current screen and the last key wait's
// are kept; a test that reads the screen of every key wait owns a
// HeadlessScreen screen{KeyWaitScreens::Every} (or calls
// Presenter().KeepScreensAtKeyWaits() first), then reads
// Presenter().ScreensAtKeyWaits().
// Constructing a HeadlessScreen resets the screen, the window stack and the
// keyboard state and installs a fresh headless presenter; destroying it
// removes the presenter again.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak::test {

// The keyboard event that makes GetKey return code (1-255): codes 28-30 are
// Ctrl with Backspace, Tab and Enter; the moved codes (Ctrl-Up, Ctrl-Down,
// Ctrl-Ins, Ctrl-Del, Ctrl-Tab, Alt-Tab) their high scan codes; every other
// code from 130 up the extended key 115 + scan (F1 174, Up 187, and Ctrl-F7
// and Ctrl-F8 with their effect); lower codes are typed characters.
KeyEvent EventForKeyCode(int code);

// What the headless screen keeps of past key waits (see Presenter().ScreensAtKeyWaits()).
enum class KeyWaitScreens { LastOnly, Every };

class HeadlessScreen {
public:
    explicit HeadlessScreen(KeyWaitScreens kept = KeyWaitScreens::LastOnly);
    ~HeadlessScreen();
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    // Typed characters, one key each (a '"' is typed too; GetKey drops it).
    void Keys(const std::string& typed);
    // Keys given as GetKey codes.
    void Press(std::initializer_list<int> codes);
    template <typename... Codes> void Press(Codes... codes) { Press({static_cast<int>(codes)...}); }
    // A character typed with Ctrl held (8, 9 and 13 give 28, 29, 30).
    void PressCtrl(int character);
    // A raw keyboard event (e.g. an extended key with a scan code > 140).
    void Event(const KeyEvent& event);
    std::size_t KeysLeft() const;

    // The screen as it is in video memory.
    std::string ScreenLine(int row) const; // UTF-8, 80 characters
    std::string ScreenText() const;        // 25 lines joined by '\n'
    std::string RawLine(int row) const;    // CP437 bytes, 80 characters
    // length cells from (row, col) as UTF-8.
    std::string TextAt(int row, int col, int length) const;
    int CharAt(int row, int col) const;
    int AttrAt(int row, int col) const;
    // Position of the first occurrence of UTF-8 text on the screen, {0, 0} when absent.
    std::pair<int, int> Find(const std::string& utf8) const;

    // The screens of past key waits (kept with KeyWaitScreens::Every): the index
    // of the first one from index from on that shows text, -1 when none does.
    int KeyWaitShowing(const std::string& text, int from = 0) const;
    // True when the screen of some key wait showed text.
    bool Showed(const std::string& text) const { return KeyWaitShowing(text) >= 0; }

    HeadlessPresenter& Presenter() const { return *presenter_; }

private:
    HeadlessPresenter* presenter_;
};

// The rows of a screen as ScreenText or a key wait gives it.
std::vector<std::string> RowsOfScreen(const std::string& screen);

// Runs body and returns true when it ended because the key script ran out.
bool RunUntilScriptEnds(const std::function<void()>& body);

// A gtest fixture owning a HeadlessScreen, with its helpers at hand.
class HeadlessScreenTest : public ::testing::Test {
protected:
    HeadlessScreen screen;
    void Keys(const std::string& typed) { screen.Keys(typed); }
    template <typename... Codes> void Press(Codes... codes) { screen.Press(codes...); }
    void PressCtrl(int character) { screen.PressCtrl(character); }
    std::string ScreenLine(int row) const { return screen.ScreenLine(row); }
    std::string ScreenText() const { return screen.ScreenText(); }
    std::string TextAt(int row, int col, int length) const {
        return screen.TextAt(row, col, length);
    }
    int AttrAt(int row, int col) const { return screen.AttrAt(row, col); }
    int CharAt(int row, int col) const { return screen.CharAt(row, col); }
};

} // namespace oak::test
