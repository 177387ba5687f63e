#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/presenter.h"

namespace oak {

// One thing the terminal library hands over: a character (a Unicode code
// point, or one byte of a sequence it did not recognise) or a key code it
// decoded, given by its key name ("KEY_UP", "KEY_F(7)", "kUP5").
struct TermInput {
    bool keyCode = false;
    int value = 0;    // the character, or the library's key code
    std::string name; // the key name when keyCode
};

inline TermInput TermChar(int ch) {
    return {false, ch, {}};
}
inline TermInput TermKey(std::string name) {
    return {true, 0, std::move(name)};
}

// Turns terminal input into PC keys. Escape sequences the library leaves
// undecoded are parsed here to their end, decoded when known and dropped
// otherwise. An Esc is held until the next input shows what it starts: Idle()
// says that nothing more arrived within the short escape wait. A typed character
// that the fields do not take (a code page 437 code outside 32 to 127, or none)
// never becomes a key: it is dropped, and TakeRefused tells that one was.
class KeyDecoder {
public:
    void Feed(const TermInput& input, std::vector<KeyEvent>& out);
    // True when a character was dropped since the last call.
    bool TakeRefused();
    void Idle(std::vector<KeyEvent>& out);
    // True while an Esc or an unfinished sequence waits for more input.
    bool Pending() const { return state_ != State::Ground; }
    // True while inside a sequence (after "Esc [" or "Esc O"): its remaining
    // bytes are on their way, while after a lone Esc they may never come.
    bool InSequence() const {
        return state_ == State::Csi || state_ == State::Ss3 || state_ == State::CsiBracket;
    }

private:
    enum class State { Ground, Esc, Csi, Ss3, CsiBracket };
    void Decode(const TermInput& input, std::vector<KeyEvent>& out);
    void Ground(const TermInput& input, std::vector<KeyEvent>& out);
    void AfterEsc(const TermInput& input, std::vector<KeyEvent>& out);
    void FinishCsi(int final, std::vector<KeyEvent>& out);
    void FinishSs3(int final, std::vector<KeyEvent>& out);

    State state_ = State::Ground;
    std::string params_;
    bool refused_ = false;
};

// The key a library key name stands for, if any.
std::optional<KeyEvent> DecodeKeyName(const std::string& name);

// Decodes raw UTF-8 bytes as one burst of input followed by a pause; refused, when
// given, says whether a character was dropped.
std::vector<KeyEvent> DecodeBytes(const std::string& bytes, bool* refused = nullptr);

} // namespace oak
