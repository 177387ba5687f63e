#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace oak {

// Raised by a key wait when the headless key script has run out, so that a
// test whose program keeps asking for keys ends instead of hanging.
class ScriptExhausted : public std::runtime_error {
public:
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

struct ToneRecord {
    int hertz = 0;
    int milliseconds = 0;
    bool operator==(const ToneRecord&) const = default;
};

// A screen without a terminal: keys come from a script, and what would be
// shown is kept as cells that tests read back. Only the current screen is
// kept, so memory stays flat over a script of any length; the screens of past
// key waits are kept from KeepScreensAtKeyWaits() on.
class HeadlessPresenter : public Presenter {
public:
    HeadlessPresenter();

    void Present(const Frame& frame) override;
    KeyEvent ReadKey() override;
    // An Esc at the head of the script is taken at once; otherwise the clock waits.
    bool EscapeWithin(int milliseconds) override;
    void Bell() override { ++bells_; }
    void Tone(int hertz, int milliseconds) override { tones_.push_back({hertz, milliseconds}); }
    void Shutdown() override { shutdowns_++; }

    // The key script.
    void QueueKey(const KeyEvent& key) { script_.push_back(key); }
    std::size_t KeysLeft() const { return script_.size(); }
    void ClearScript() { script_.clear(); }

    // What is shown: the cells as last presented.
    int ShownChar(int row, int col) const;
    int ShownAttr(int row, int col) const;
    // One row as UTF-8 (code page 437 decoded, 80 characters).
    std::string ShownLine(int row) const;
    const Frame& LastFrame() const { return last_; }

    // Output accounting: cells that changed and the bytes a terminal would
    // have been sent for them (cursor moves, colour changes and characters).
    long CellsSent() const { return cellsSent_; }
    long BytesSent() const { return bytesSent_; }
    int Presents() const { return presents_; }
    void ResetCounters();

    // Key waits so far.
    long KeyWaits() const { return keyWaits_; }
    // The screen as it stood at the last key wait ("" before the first), 25 lines
    // joined by '\n'.
    std::string ScreenAtLastKeyWait() const;
    // From now on the screen of each key wait is kept for ScreensAtKeyWaits().
    void KeepScreensAtKeyWaits() { keepScreens_ = true; }
    // The screen as it stood at each key wait since KeepScreensAtKeyWaits(), 25
    // lines joined by '\n'. Asking without having kept them is a fault of the test
    // (std::logic_error), not an empty history.
    const std::vector<std::string>& ScreensAtKeyWaits() const;
    // The screen as shown now, 25 lines joined by '\n'.
    std::string ShownText() const;

    int Bells() const { return bells_; }
    const std::vector<ToneRecord>& Tones() const { return tones_; }
    int Shutdowns() const { return shutdowns_; }

private:
    std::array<std::uint8_t, 4000> shown_{};
    Frame last_;
    bool presented_ = false;
    std::deque<KeyEvent> script_;
    long cellsSent_ = 0;
    long bytesSent_ = 0;
    int presents_ = 0;
    long keyWaits_ = 0;
    std::array<std::uint8_t, 4000> atLastWait_{};
    bool keepScreens_ = false;
    int bells_ = 0;
    int shutdowns_ = 0;
    std::vector<ToneRecord> tones_;
    std::vector<std::string> atKeyWaits_;
};

} // namespace oak
