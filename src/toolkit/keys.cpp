/*
 * Turns the presenter's key events into one-byte codes and delivers them through GetKey, which
 * empties the queue of stuffed keys before it reads the keyboard. The shared KeyboardState holds
 * that queue and the macro. A replay puts the recorded codes into the queue, so they reach the
 * program by the same path as other stuffed keys.
 */
#include "toolkit/keys.h"

#include "platform/presenter.h"
#include "runtime/program_state.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

constexpr int ExtendedBase = 115;
constexpr int DoubleQuote = 34;

// The recording tones: the second higher when recording starts, lower when it stops.
constexpr int LowTone = 440;
constexpr int HighTone = 880;
constexpr int ToneLength = 60;

void ToggleRecording() {
    auto& keyboard = Keyboard();
    if (!keyboard.MacroRecording) {
        keyboard.MacroRecording = true;
        keyboard.RecordedMacro.clear();
        Tone(LowTone, ToneLength);
        Tone(HighTone, ToneLength);
    } else {
        keyboard.MacroRecording = false;
        Tone(HighTone, ToneLength);
        Tone(LowTone, ToneLength);
    }
}

// The code of an extended key, or 0 when the key is dropped.
int ExtendedCode(int scan) {
    // F1 has scan code 59 and becomes 174. A sum above 255 does not fit a one-byte key string, so
    // a few such keys are moved to lower codes and the rest are dropped.
    int code = ExtendedBase + scan;
    if (code == 256) return Key::CtrlUp;
    if (code >= 260 && code <= 263) return Key::CtrlDown + (code - 260);
    if (code == 280) return Key::AltTab;
    if (code > 255) return 0;
    if (code == Key::CtrlF7) {
        ToggleRecording();
        return 0;
    }
    if (code == Key::CtrlF8) {
        // Replay is ignored while recording, so a macro cannot take itself in.
        if (!Keyboard().MacroRecording) StuffKeys(Keyboard().RecordedMacro);
        return 0;
    }
    return code;
}

// The code of a character key, or 0 when it is dropped.
int CharacterCode(int code, bool ctrl, bool fromQueue) {
    // Queued bytes are final codes already, so Ctrl is not applied to them.
    if (ctrl && !fromQueue) {
        if (code == Key::Backspace) return Key::CtrlBackspace;
        if (code == Key::Tab) return Key::CtrlTab9;
        if (code == Key::Enter) return Key::CtrlEnter;
    }
    if (code == DoubleQuote || code <= 0 || code > 255) return 0;
    return code;
}

} // namespace

KeyboardState& Keyboard() {
    return ProgramState<KeyboardState>();
}

int GetKey() {
    auto& keyboard = Keyboard();
    while (true) {
        int code;
        if (!keyboard.StuffedKeys.empty()) {
            int queued = static_cast<unsigned char>(keyboard.StuffedKeys.front());
            keyboard.StuffedKeys.erase(0, 1);
            code = CharacterCode(queued, false, true);
        } else {
            RefreshScreen();
            KeyEvent key = ActivePresenter().ReadKey();
            code = key.extended ? ExtendedCode(key.code) : CharacterCode(key.code, key.ctrl, false);
        }
        if (code == 0) continue;
        if (keyboard.MacroRecording) keyboard.RecordedMacro += static_cast<char>(code);
        return code;
    }
}

bool EscapeTypedWithin(int milliseconds) {
    // Stuffed keys are not looked at: an Esc waiting in the queue does not end the wait.
    RefreshScreen();
    return ActivePresenter().EscapeWithin(milliseconds);
}

void StuffKeys(const std::string& keys) {
    // Later calls go first: stuffing "ab" and then "c" is read as c, a, b.
    Keyboard().StuffedKeys.insert(0, keys);
}

} // namespace oak
