/*
 * Turns terminal input into PC key events: plain characters, key names from the terminal library,
 * and escape sequences taken apart byte by byte. KeyDecoder::Feed passes each input to Decode, a
 * state machine whose state_ and params_ carry an unfinished sequence from one call to the next;
 * FinishCsi and FinishSs3 map the completed sequence to a key. The helper functions keep no state
 * and share the same scan code tables, so a key gives the same event whether it arrives by name or
 * as a sequence. The caller has to call Idle when input pauses, or a lone Esc stays held until the
 * next input.
 */
#include "platform/terminal_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"

namespace oak {
namespace {

constexpr int Esc = 27;

// Modifier bits as terminals encode them (parameter value - 1).
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;

// PC scan codes of the Tab key with Shift, Ctrl and Alt.
constexpr int ShiftTabScan = 15;
constexpr int CtrlTabScan = 148;
constexpr int AltTabScan = 165;

// A key with distinct PC scan codes alone, with Shift, with Ctrl and with Alt.
struct ScanSet {
    int plain, shift, ctrl, alt;
};

enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };

// Shift repeats the plain code for these keys, so Shift-Up and Up give the same event.
ScanSet ScansOf(Named key) {
    switch (key) {
    case Named::Up:
        return {72, 72, 141, 152};
    case Named::Down:
        return {80, 80, 145, 160};
    case Named::Left:
        return {75, 75, 115, 155};
    case Named::Right:
        return {77, 77, 116, 157};
    case Named::Home:
        return {71, 71, 119, 151};
    case Named::End:
        return {79, 79, 117, 159};
    case Named::PgUp:
        return {73, 73, 132, 153};
    case Named::PgDn:
        return {81, 81, 118, 161};
    case Named::Ins:
        return {82, 82, 146, 162};
    case Named::Del:
        break;
    }
    return {83, 83, 147, 163};
}

// F1 to F10 have consecutive codes in each set, while F11 and F12 have codes of their own. F3
// gives 61, 86, 96 and 106. n has to be 1 to 12, which the callers ensure.
ScanSet FunctionScans(int n) {
    if (n == 11) return {133, 135, 137, 139};
    if (n == 12) return {134, 136, 138, 140};
    return {58 + n, 83 + n, 93 + n, 103 + n};
}

// A scan code can express one modifier only, so Ctrl wins over Alt and Alt over Shift: mods 5
// (Ctrl and Shift) gives the Ctrl code.
KeyEvent WithMods(const ScanSet& scans, int mods) {
    if (mods & CtrlBit) return ScanKey(scans.ctrl);
    if (mods & AltBit) return ScanKey(scans.alt);
    if (mods & ShiftBit) return ScanKey(scans.shift);
    return ScanKey(scans.plain);
}

// PC scan codes of the letter keys, for Alt with a letter.
int LetterScan(int letter) {
    // In alphabetical order: 'c' has index 2 and gives 46. The index is valid for ASCII letters
    // only, which AltWith checks first.
    static const std::array<int, 26> scans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return scans[static_cast<std::size_t>(std::tolower(letter) - 'a')];
}

// Alt with a character key; nothing for keys that have no Alt code on a PC.
std::optional<KeyEvent> AltWith(int ch) {
    // The range test comes first because isalpha is not defined for code points beyond a byte.
    if (ch < 128 && std::isalpha(ch)) return ScanKey(LetterScan(ch));
    // The digits 1 to 9 are consecutive, so '3' gives 122; 0 follows 9 and has its own case.
    if (ch >= '1' && ch <= '9') return ScanKey(120 + ch - '1');
    switch (ch) {
    case '0':
        return ScanKey(129);
    case '-':
        return ScanKey(130);
    case '=':
        return ScanKey(131);
    case '\t':
        return ScanKey(AltTabScan);
    case '\r':
        return ScanKey(28);
    case 8:
    case 127:
        return ScanKey(14);
    default:
        return std::nullopt;
    }
}

// What a typed character that cannot be a key decodes to: the decoder drops it and
// tells (the presenter rings the bell).
constexpr int RefusedCode = -1;
// It travels through the decoder like an ordinary event, which keeps a refused character apart
// from input that merely means nothing; Feed takes it out again.
const KeyEvent Refused{false, RefusedCode, false};

// A typed character: Backspace arrives as DEL (127), so a plain 8 is
// Ctrl-Backspace; control characters are the keys they are on a PC keyboard.
// Any other character must be one the fields take, 32 to 127 in code page 437:
// the codes above are the extended keys, and a letter such as "é" (130 there)
// would press one of them.
std::optional<KeyEvent> Typed(int ch) {
    if (ch == 127) return CharKey(8);
    if (ch == 8) return CharKey(8, true);
    // Zero and negative values are dropped silently, without counting as refused.
    if (ch <= 0) return std::nullopt;
    if (ch < 128) return CharKey(ch);
    int code = UnicodeToCp437(static_cast<char32_t>(ch));
    if (code < 32 || code > 127) return Refused;
    return CharKey(code);
}

// A character key with modifiers, as the extended keyboard reports send it
// (Esc [ code ; mods u and Esc [ 27 ; mods ; code ~).
std::optional<KeyEvent> CharWithMods(int ch, int mods) {
    bool ctrl = mods & CtrlBit;
    bool alt = mods & AltBit;
    bool shift = mods & ShiftBit;
    switch (ch) {
    case '\t':
        // Ctrl-Tab is the PC's extended key, the code that lists and dialogs
        // take as Ctrl-Tab.
        if (ctrl) return ScanKey(CtrlTabScan);
        if (alt) return AltWith(ch);
        if (shift) return ScanKey(ShiftTabScan);
        return CharKey(ch);
    case '\r':
    case 8:
    case 127: {
        // Both Backspace codes become 8. The modifiers are explicit here, so an 8 without Ctrl is
        // a plain Backspace, unlike in Typed.
        int base = ch == 127 ? 8 : ch;
        if (ctrl) return CharKey(base, true);
        if (alt) return AltWith(ch);
        return CharKey(base);
    }
    case Esc:
        return CharKey(Esc);
    default:
        break;
    }
    // For character keys Alt is tested before Ctrl, so Ctrl-Alt-A gives Alt-A, the reverse of the
    // order in WithMods.
    if (alt) return AltWith(ch);
    // The low five bits of the capital are the control code: 'c' becomes 'C' (67), then 3. Ctrl
    // with a non-letter goes on as the character itself.
    if (ctrl && ch < 128 && std::isalpha(ch)) return CharKey(std::toupper(ch) & 0x1F);
    // A report may carry the unshifted letter, so Shift is applied here. Other characters are left
    // alone, since what Shift makes of them depends on the keyboard layout.
    if (shift && ch < 128 && std::islower(ch)) ch = std::toupper(ch);
    return Typed(ch);
}

// The numeric parameters of a sequence; sub-parameters after ':' are skipped
// and overlong numbers are capped.
std::vector<int> Params(const std::string& text) {
    // Capping after each digit keeps value * 10 + 9 well within an int, however many digits
    // arrive.
    constexpr int Cap = 1000000;
    // There is at least one value even for empty text, so callers may read element 0 unchecked.
    // "1;5" gives 1 and 5, ";5" gives 0 and 5, and "27;5:1;9" gives 27, 5 and 9.
    std::vector<int> values(1, 0);
    bool sub = false;
    for (char c : text) {
        if (c == ';') {
            values.push_back(0);
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (!sub && std::isdigit(static_cast<unsigned char>(c))) {
            int& value = values.back();
            value = std::min(Cap, value * 10 + (c - '0'));
        }
    }
    return values;
}

// Terminals send the modifier bits plus one, so 5 means 4, Ctrl. A missing or zero parameter means
// no modifiers.
int ModsOf(const std::vector<int>& params, std::size_t index) {
    if (index >= params.size() || params[index] < 1) return 0;
    return params[index] - 1;
}

// Handles the keys sent as Esc [ n ~. Home and End have two numbers each because terminals differ
// in which they send.
std::optional<KeyEvent> TildeKey(int n, int mods) {
    switch (n) {
    case 1:
    case 7:
        return WithMods(ScansOf(Named::Home), mods);
    case 2:
        return WithMods(ScansOf(Named::Ins), mods);
    case 3:
        return WithMods(ScansOf(Named::Del), mods);
    case 4:
    case 8:
        return WithMods(ScansOf(Named::End), mods);
    case 5:
        return WithMods(ScansOf(Named::PgUp), mods);
    case 6:
        return WithMods(ScansOf(Named::PgDn), mods);
    default:
        break;
    }
    // The position gives the function key, as the numbering skips 16 and 22: 17 is at index 5 and
    // means F6.
    static const std::array<int, 12> functionNumbers = {11, 12, 13, 14, 15, 17,
                                                        18, 19, 20, 21, 23, 24};
    for (std::size_t i = 0; i < functionNumbers.size(); ++i)
        if (functionNumbers[i] == n) return WithMods(FunctionScans(static_cast<int>(i) + 1), mods);
    return std::nullopt;
}

// Serves both Esc [ and Esc O sequences, which share these final letters; P to S are F1 to F4.
std::optional<KeyEvent> LetterKey(int final, int mods) {
    switch (final) {
    case 'A':
        return WithMods(ScansOf(Named::Up), mods);
    case 'B':
        return WithMods(ScansOf(Named::Down), mods);
    case 'C':
        return WithMods(ScansOf(Named::Right), mods);
    case 'D':
        return WithMods(ScansOf(Named::Left), mods);
    case 'H':
        return WithMods(ScansOf(Named::Home), mods);
    case 'F':
        return WithMods(ScansOf(Named::End), mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return WithMods(FunctionScans(final - 'P' + 1), mods);
    default:
        return std::nullopt;
    }
}

void Emit(const std::optional<KeyEvent>& key, std::vector<KeyEvent>& out) {
    if (key) out.push_back(*key);
}

} // namespace

// Tries the fixed names first, then the numbered function keys, then the extended names; a name
// that fits none of them gives no key.
std::optional<KeyEvent> DecodeKeyName(const std::string& name) {
    struct Plain {
        const char* name;
        Named key;
        int mods;
    };
    static const Plain plain[] = {
        {"KEY_UP", Named::Up, 0},
        {"KEY_DOWN", Named::Down, 0},
        {"KEY_LEFT", Named::Left, 0},
        {"KEY_RIGHT", Named::Right, 0},
        {"KEY_HOME", Named::Home, 0},
        {"KEY_END", Named::End, 0},
        {"KEY_PPAGE", Named::PgUp, 0},
        {"KEY_NPAGE", Named::PgDn, 0},
        {"KEY_IC", Named::Ins, 0},
        {"KEY_DC", Named::Del, 0},
        {"KEY_FIND", Named::Home, 0},
        {"KEY_SELECT", Named::End, 0},
        {"KEY_A1", Named::Home, 0},
        {"KEY_A3", Named::PgUp, 0},
        {"KEY_C1", Named::End, 0},
        {"KEY_C3", Named::PgDn, 0},
        {"KEY_SR", Named::Up, ShiftBit},
        {"KEY_SF", Named::Down, ShiftBit},
        {"KEY_SLEFT", Named::Left, ShiftBit},
        {"KEY_SRIGHT", Named::Right, ShiftBit},
        {"KEY_SHOME", Named::Home, ShiftBit},
        {"KEY_SEND", Named::End, ShiftBit},
        {"KEY_SPREVIOUS", Named::PgUp, ShiftBit},
        {"KEY_SNEXT", Named::PgDn, ShiftBit},
        {"KEY_SIC", Named::Ins, ShiftBit},
        {"KEY_SDC", Named::Del, ShiftBit},
    };
    for (const auto& entry : plain)
        if (name == entry.name) return WithMods(ScansOf(entry.key), entry.mods);
    if (name == "KEY_BTAB") return ScanKey(ShiftTabScan);
    if (name == "KEY_BACKSPACE") return CharKey(8);
    if (name == "KEY_ENTER") return CharKey(13);
    if (name.rfind("KEY_F(", 0) == 0) {
        // The offset skips "KEY_F(", and atoi stops at the closing bracket.
        int n = std::atoi(name.c_str() + 6);
        if (n < 1 || n > 63) return std::nullopt;
        // Shifted function keys are numbered on in groups of twelve: KEY_F(29) has (29 - 1) % 12 +
        // 1 = 5 and (29 - 1) / 12 = 2, so it is Ctrl-F5. The limit of 63 keeps the group index at
        // 5 or below.
        static const std::array<int, 6> groupMods = {
            0, ShiftBit, CtrlBit, CtrlBit | ShiftBit, AltBit, AltBit | ShiftBit};
        return WithMods(FunctionScans((n - 1) % 12 + 1),
                        groupMods[static_cast<std::size_t>((n - 1) / 12)]);
    }
    // Extended names with a modifier digit: kUP5 is Ctrl-Up, kDC3 Alt-Del.
    struct Extended {
        const char* prefix;
        Named key;
    };
    static const Extended extended[] = {
        {"kUP", Named::Up},    {"kDN", Named::Down}, {"kLFT", Named::Left}, {"kRIT", Named::Right},
        {"kHOM", Named::Home}, {"kEND", Named::End}, {"kPRV", Named::PgUp}, {"kNXT", Named::PgDn},
        {"kIC", Named::Ins},   {"kDC", Named::Del},
    };
    for (const auto& entry : extended) {
        std::string prefix = entry.prefix;
        if (name.rfind(prefix, 0) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // The bare name, such as kUP, is the Shift form.
        if (rest.empty()) return WithMods(ScansOf(entry.key), ShiftBit);
        // The digit is the modifier parameter as terminals send it, bits plus one, so 2 is Shift
        // and 8 is all three modifiers.
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8')
            return WithMods(ScansOf(entry.key), rest[0] - '1');
        return std::nullopt;
    }
    return std::nullopt;
}

void KeyDecoder::Feed(const TermInput& input, std::vector<KeyEvent>& out) {
    // Only events added by this call are searched; what the caller already had in out stays
    // untouched.
    const std::size_t before = out.size();
    Decode(input, out);
    // The order of the remaining keys is kept.
    const auto refused =
        std::remove(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), Refused);
    if (refused != out.end()) {
        refused_ = true;
        out.erase(refused, out.end());
    }
}

bool KeyDecoder::TakeRefused() {
    const bool refused = refused_;
    // Reading clears the flag, so several characters refused between two calls are reported once.
    refused_ = false;
    return refused;
}

void KeyDecoder::Decode(const TermInput& input, std::vector<KeyEvent>& out) {
    switch (state_) {
    case State::Ground:
        Ground(input, out);
        return;
    case State::Esc:
        AfterEsc(input, out);
        return;
    case State::Csi:
    case State::CsiBracket:
    case State::Ss3:
        break;
    }
    // Inside a sequence: anything but a sequence byte ends it unfinished.
    if (input.keyCode || input.value < 0x20 || input.value > 0x7E) {
        state_ = State::Ground;
        Ground(input, out);
        return;
    }
    int ch = input.value;
    // The Linux console sends F1 to F5 as Esc [ [ A to E. One byte ends this form, whether it is
    // known or not.
    if (state_ == State::CsiBracket) {
        state_ = State::Ground;
        if (ch >= 'A' && ch <= 'E') out.push_back(WithMods(FunctionScans(ch - 'A' + 1), 0));
        return;
    }
    if (state_ == State::Ss3) {
        // Some terminals put the modifier between the O and the final letter, as in Esc O 5 P for
        // Ctrl-F1.
        if (ch >= '0' && ch <= '9') {
            params_ += static_cast<char>(ch);
            return;
        }
        state_ = State::Ground;
        FinishSs3(ch, out);
        return;
    }
    // Only a '[' directly after Esc [ opens the console form; after parameters it counts as a
    // final byte.
    if (ch == '[' && params_.empty()) {
        state_ = State::CsiBracket;
        return;
    }
    if (ch >= 0x20 && ch <= 0x3F) {
        // Bytes past 32 are not stored but still consumed, so an overlong sequence runs to its
        // final byte instead of spilling out as typed characters.
        if (params_.size() < 32) params_ += static_cast<char>(ch);
        return;
    }
    state_ = State::Ground;
    FinishCsi(ch, out);
}

// The pause settles what was held: a lone Esc is the Esc key, and Esc O with nothing after it is
// Alt-O. Other unfinished sequences are dropped.
void KeyDecoder::Idle(std::vector<KeyEvent>& out) {
    if (state_ == State::Esc)
        out.push_back(CharKey(Esc));
    else if (state_ == State::Ss3 && params_.empty())
        Emit(AltWith('O'), out);
    state_ = State::Ground;
    params_.clear();
}

void KeyDecoder::Ground(const TermInput& input, std::vector<KeyEvent>& out) {
    if (input.keyCode) {
        Emit(DecodeKeyName(input.name), out);
        return;
    }
    if (input.value == Esc) {
        state_ = State::Esc;
        return;
    }
    Emit(Typed(input.value), out);
}

void KeyDecoder::AfterEsc(const TermInput& input, std::vector<KeyEvent>& out) {
    // A decoded key cannot continue a sequence, so the held Esc was a key of its own and is
    // delivered ahead of this one.
    if (input.keyCode) {
        out.push_back(CharKey(Esc));
        state_ = State::Ground;
        Ground(input, out);
        return;
    }
    params_.clear();
    switch (input.value) {
    case '[':
        state_ = State::Csi;
        return;
    case 'O':
        state_ = State::Ss3;
        return;
    case Esc:
        // The first Esc is delivered, and state_ stays at Esc because the second may start a
        // sequence.
        out.push_back(CharKey(Esc));
        return;
    default:
        state_ = State::Ground;
        // Terminals send Alt with a key as Esc and the character; a character without an Alt code
        // gives nothing.
        Emit(AltWith(input.value), out);
        return;
    }
}

void KeyDecoder::FinishCsi(int final, std::vector<KeyEvent>& out) {
    std::vector<int> params = Params(params_);
    // A first byte such as '?' or '<' marks a private sequence, which is not a key. It has to be
    // read before params_ is cleared.
    bool privateMarker = !params_.empty() && (params_[0] < '0' || params_[0] > ';');
    params_.clear();
    if (privateMarker) return;
    switch (final) {
    case '~':
        // In this form the modifiers come before the character: Esc [ 27 ; 5 ; 13 ~ is code 13
        // with mods 4, Ctrl-Enter.
        if (params[0] == 27 && params.size() >= 3)
            Emit(CharWithMods(params[2], ModsOf(params, 1)), out);
        else
            Emit(TildeKey(params[0], ModsOf(params, 1)), out);
        return;
    case 'u':
        // Here the character comes first: Esc [ 9 ; 5 u is Ctrl-Tab.
        Emit(CharWithMods(params[0], ModsOf(params, 1)), out);
        return;
    case 'Z':
        out.push_back(ScanKey(ShiftTabScan));
        return;
    default:
        // Esc [ 1 ; mods letter; other first parameters are reports (cursor position).
        if (params[0] <= 1) Emit(LetterKey(final, ModsOf(params, 1)), out);
        return;
    }
}

void KeyDecoder::FinishSs3(int final, std::vector<KeyEvent>& out) {
    // Only digits are collected in this state, so there is one parameter; a 0 gives -1, which is
    // treated as no modifiers below.
    int mods = params_.empty() ? 0 : Params(params_)[0] - 1;
    params_.clear();
    // The keypad's Enter in application mode.
    if (final == 'M') {
        out.push_back(CharKey(13));
        return;
    }
    Emit(LetterKey(final, mods < 0 ? 0 : mods), out);
}

std::vector<KeyEvent> DecodeBytes(const std::string& bytes, bool* refused) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80
        // to 0xBF) is taken alone, by its own value.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1F is 3, and (3 << 6) | 29
        // hex makes 233, "é".
        int ch = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < bytes.size(); ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        decoder.Feed(TermChar(ch), out);
    }
    // The end of the bytes counts as the pause, so a trailing Esc comes out as a key.
    decoder.Idle(out);
    if (refused != nullptr) *refused = decoder.TakeRefused();
    return out;
}

} // namespace oak
