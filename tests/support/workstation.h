#pragma once

// Another workstation for tests: the real program in a child process of its
// own over the test's store (the current directory), driven by a key script
// on a headless screen. The script may hold pauses: the child stops there,
// before reading the next key, until the test lets it go on, so that a test
// sets the order in which two workstations open, save and leave a screen.
//
//   oak::test::Workstation a, b;
//   a.Press(Key::Left, Key::Left, Key::Enter);  // open a screen
//   a.Pause();                                  // ... and wait there
//   a.Press(...);
//   a.Start(); b.Start();
//   ASSERT_TRUE(a.WaitPaused()); ASSERT_TRUE(b.WaitPaused());
//   a.Continue(); EXPECT_EQ(a.Finish(), 0);     // a saves and leaves first
//   b.Continue(); EXPECT_EQ(b.Finish(), 0);
//   EXPECT_TRUE(b.Showed("..."));
//
// The child's state is the parent's as it stood at Start (the clock, the
// environment, the resource file beside the test program).

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace oak::test {

class Workstation {
public:
    Workstation();
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // The key script, built before Start.
    void Keys(const std::string& typed);
    void Press(std::initializer_list<int> codes);
    template <typename... Codes> void Press(Codes... codes) { Press({static_cast<int>(codes)...}); }
    void Pause();

    // Forks the child, which runs the program over the script.
    void Start();
    // Waits until the child stands at its next pause; false when it ended first.
    bool WaitPaused();
    // Lets a paused child go on.
    void Continue();
    // Waits for the child's end: 0 when the program ended normally with every
    // key used; 1 its own non-zero result, 2 keys left, 3 the script ran out,
    // 4 an exception, -1 a child that did not end normally.
    int Finish();

    // What the child's screen showed at its key waits (after Finish).
    const std::vector<std::string>& Screens() const { return screens_; }
    bool Showed(const std::string& text) const;

private:
    std::vector<KeyEvent> script_;
    int pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string screensFile_;
    std::vector<std::string> screens_;
};

// From the Reports menu, where the program starts: menusLeft menus to the left,
// itemsDown items down that menu (less than 0: up, wrapping round to its last
// items), and Enter.
void OpenMenuItem(Workstation& station, int menusLeft, int itemsDown);

} // namespace oak::test
