#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace oak {

// One key as the keyboard reports it: a character, or an extended key that
// has a scan code only (the toolkit turns it into 115 + scan code).
struct KeyEvent {
    bool extended = false;
    int code = 0;      // character code 0-255, or the scan code when extended
    bool ctrl = false; // Ctrl was held, where the terminal tells (8, 9, 13)
    bool operator==(const KeyEvent&) const = default;
};

inline KeyEvent CharKey(int code, bool ctrl = false) {
    return {false, code, ctrl};
}
inline KeyEvent ScanKey(int scan) {
    return {true, scan, false};
}

enum class CursorLook { Hidden, Overwrite, Insert };

// Everything a presenter shows: the 80 x 25 video memory (character and
// attribute bytes, row by row), the cursor and the character codes whose
// glyphs the program has redefined.
struct Frame {
    const std::uint8_t* video = nullptr;
    int cursorRow = 1;
    int cursorCol = 1;
    CursorLook cursor = CursorLook::Hidden;
    std::bitset<256> redefined;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows the frame, sending only what changed since the last call.
    virtual void Present(const Frame& frame) = 0;
    // Waits for the next key (blocking, no polling).
    virtual KeyEvent ReadKey() = 0;
    // Waits milliseconds, or less when Esc is typed meanwhile: true then, and the Esc is
    // taken. Other keys typed meanwhile stay for ReadKey. (The default only waits.)
    virtual bool EscapeWithin(int milliseconds);
    virtual void Bell() = 0;
    virtual void Tone(int hertz, int milliseconds) = 0;
    // Gives the terminal back as it was found. A later Present or ReadKey
    // takes it again.
    virtual void Shutdown() = 0;
};

// The presenter in use. When none is installed, the terminal presenter is
// started here, on the first flush or key wait.
Presenter& ActivePresenter();
// Replaces the active presenter (tests install the headless one); the
// previous one is shut down.
void InstallPresenter(std::unique_ptr<Presenter> presenter);
// Shuts the active presenter down and forgets it.
void ShutdownPresenter();
// Gives the terminal back as it was found, keeping the presenter (the screen
// reset at the end of the program).
void RestoreTerminal();

// Raised by a presenter that cannot start (no terminal to talk to).
class PresenterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace oak
