/*
 * Turns the words of the source format into the numbers and code page 437 bytes of the resource
 * file, and back again for writing sources. SplitWords does the first step on a line, and
 * ParseNumber, ParseColour and ParseKey then read the meaning of the words it returns. Lookup
 * tables serve both directions, so a name and its number are kept in one place. Reading functions
 * report failure by an empty optional, or by false with an error text, and nothing here keeps
 * state between calls.
 */
#include "rescomp/source_words.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"
#include "toolkit/entry_fields.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {

namespace {

// The position in the array is the colour number, so the order must not change: ColourNumber
// returns the index and ColourText uses it to pick the name.
const std::array<const char*, 16> ColourNamesByNumber = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light gray",    "dark gray", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

struct NamedKey {
    const char* name;
    int code;
};

// Both directions take the first match. If two names shared a code, ParseKey would accept both and
// KeyText would write the earlier one.
const NamedKey KeyNames[] = {
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Enter", Key::Enter},
    {"Esc", Key::Esc},
    {"Ctrl-Backspace", Key::CtrlBackspace},
    {"Ctrl-Enter", Key::CtrlEnter},
    {"Space", Key::Space},
    {"Shift-Tab", Key::ShiftTab},
    {"Ctrl-Up", Key::CtrlUp},
    {"Ctrl-Down", Key::CtrlDown},
    {"Ctrl-Ins", Key::CtrlIns},
    {"Ctrl-Del", Key::CtrlDel},
    {"Ctrl-Tab", Key::CtrlTab},
    {"Alt-Tab", Key::AltTab},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"Home", Key::Home},
    {"Up", Key::Up},
    {"PgUp", Key::PgUp},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"End", Key::End},
    {"Down", Key::Down},
    {"PgDn", Key::PgDn},
    {"Ins", Key::Ins},
    {"Del", Key::Del},
    {"Ctrl-F7", Key::CtrlF7},
    {"Ctrl-F8", Key::CtrlF8},
    {"Ctrl-End", Key::CtrlEnd},
    {"Ctrl-PgDn", Key::CtrlPgDn},
    {"Ctrl-Home", Key::CtrlHome},
    {"Ctrl-PgUp", Key::CtrlPgUp},
    {"Alt-Q", Key::AltQ},
    {"Alt-W", Key::AltW},
    {"Alt-E", Key::AltE},
    {"Alt-R", Key::AltR},
    {"Alt-T", Key::AltT},
    {"Alt-Y", Key::AltY},
    {"Alt-U", Key::AltU},
    {"Alt-I", Key::AltI},
    {"Alt-O", Key::AltO},
    {"Alt-P", Key::AltP},
    {"Alt-A", Key::AltA},
    {"Alt-S", Key::AltS},
    {"Alt-D", Key::AltD},
    {"Alt-F", Key::AltF},
    {"Alt-G", Key::AltG},
    {"Alt-H", Key::AltH},
    {"Alt-J", Key::AltJ},
    {"Alt-K", Key::AltK},
    {"Alt-L", Key::AltL},
    {"Alt-Z", Key::AltZ},
    {"Alt-X", Key::AltX},
    {"Alt-C", Key::AltC},
    {"Alt-V", Key::AltV},
    {"Alt-B", Key::AltB},
    {"Alt-N", Key::AltN},
    {"Alt-M", Key::AltM},
};

struct NamedNumber {
    const char* name;
    int number;
};

// The words here and in EntryModeWords must be in lower case, because NumberOf lowers the word it
// looks for but not the table's.
const NamedNumber FieldKindWords[] = {
    {"label", FieldKind::Label},       {"group", FieldKind::GroupFrame},
    {"button", FieldKind::PushButton}, {"entry", FieldKind::EntryField},
    {"dropdown", FieldKind::DropDown}, {"listbox", FieldKind::ListBox},
    {"checkbox", FieldKind::CheckBox}, {"radio", FieldKind::RadioButton},
    {"custom", FieldKind::CustomArea},
};

const NamedNumber EntryModeWords[] = {
    {"text", EntryMode::Text},       {"upper", EntryMode::UpperCase},
    {"digits", EntryMode::Digits},   {"number", EntryMode::WholeNumber},
    {"decimal", EntryMode::Decimal},
};

// Taking the array by reference lets the compiler work out N, so a table can grow without a
// separate count.
template <std::size_t N>
std::optional<int> NumberOf(const NamedNumber (&table)[N], const std::string& word) {
    for (const NamedNumber& entry : table)
        if (Lower(word) == entry.name) return entry.number;
    return std::nullopt;
}

// An empty result means no word is known for the number; FieldKindText tests for that to fall back
// on the number.
template <std::size_t N> std::string WordOf(const NamedNumber (&table)[N], int number) {
    for (const NamedNumber& entry : table)
        if (entry.number == number) return entry.name;
    return "";
}

// Makes spellings comparable by dropping case, spaces, hyphens and underscores: "Light-Gray" and
// "light gray" both become "lightgray".
std::string Squeeze(const std::string& text) {
    std::string out;
    for (char c : Lower(text))
        if (c != ' ' && c != '-' && c != '_') out.push_back(c);
    return out;
}

// Accepts the words joined with spaces, a trailing one included, since Squeeze removes them. An
// empty string matches no colour.
std::optional<int> ColourNumber(const std::string& joined) {
    const std::string key = Squeeze(joined);
    for (std::size_t i = 0; i < ColourNamesByNumber.size(); ++i)
        if (Squeeze(ColourNamesByNumber[i]) == key) return static_cast<int>(i);
    // The table spells these two with "gray"; the British spelling is accepted on input, while
    // ColourText writes the table's.
    if (key == "lightgrey") return 7;
    if (key == "darkgrey") return 8;
    return std::nullopt;
}

// Also serves decimal numbers: ParseNumber rejects a digit that is not below its base.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one UTF-8 character at i; -1 for a malformed sequence.
long NextCodePoint(const std::string& text, std::size_t& i) {
    // The caller must make sure that i is inside the text. The cast keeps bytes from 0x80 up from
    // turning negative where char is signed.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many bytes follow. One from 0x80 to 0xBF can only continue a
    // character, so it is an error here.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return -1;
    // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9 this gives 3, and the loop then makes 3 * 64 + 0x29 = 0xE9.
    long code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The text may end in the middle of a character, so the bound is checked before each byte.
        if (i >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

} // namespace

std::optional<int> FieldKindOf(const std::string& word) {
    return NumberOf(FieldKindWords, word);
}

std::string FieldKindWord(int kind) {
    return WordOf(FieldKindWords, kind);
}

std::string FieldKindText(int kind) {
    const std::string word = FieldKindWord(kind);
    return word.empty() ? "kind " + std::to_string(kind) : word;
}

std::optional<int> EntryModeOf(const std::string& word) {
    return NumberOf(EntryModeWords, word);
}

std::string EntryModeWord(int mode) {
    return WordOf(EntryModeWords, mode);
}

// Changes ASCII letters only and ignores the locale, so code page bytes from 128 up pass through
// untouched.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Strips spaces and tabs but no line ends; a text of blanks alone becomes empty.
std::string TrimRight(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(0, end);
}

std::string Trim(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return TrimRight(text.substr(start));
}

// Clears bytes before reading, so input and output must be different strings. On failure bytes
// holds what was converted up to the bad character.
bool Utf8ToBytes(const std::string& utf8, std::string& bytes, std::string& error) {
    bytes.clear();
    // The loop has no step of its own, because NextCodePoint moves i past the character it reads.
    for (std::size_t i = 0; i < utf8.size();) {
        const long code = NextCodePoint(utf8, i);
        if (code < 0) {
            error = "text is not valid UTF-8";
            return false;
        }
        // Tabs and line ends are refused too. A quoted text can still hold such bytes through \x,
        // which SplitWords adds without passing them through here.
        if (code < 32 || code == 127) {
            error = "control character in text";
            return false;
        }
        const int byte = UnicodeToCp437(static_cast<char32_t>(code));
        if (byte < 0) {
            std::string shown;
            AppendUtf8(shown, static_cast<char32_t>(code));
            error = "character '" + shown + "' is not in the PC character set";
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return true;
}

// Codes 32 to 126 are the same in both encodings. The rest, control codes included, go through the
// code page table, unlike in QuoteText, which writes control codes as escapes.
std::string BytesToUtf8(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code < 127)
            out.push_back(c);
        else
            AppendUtf8(out, Cp437ToUnicode(code));
    }
    return out;
}

// Uses just the escapes that SplitWords understands, so a written text can be read back. Byte 10,
// for instance, comes out as \x0A.
std::string QuoteText(const std::string& bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (code >= 32 && code < 127) {
            out.push_back(c);
        } else if (code >= 128) {
            AppendUtf8(out, Cp437ToUnicode(code));
        } else {
            // Room for the backslash, the x, two digits and the closing zero. Only codes below 128
            // get here, so two digits are enough.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            out += hex;
        }
    }
    return out + "\"";
}

// Walks the line once with i. A word ends at a blank outside quotes, so title="Bread Types" is one
// word with the name title. On failure, words keeps those finished before the error.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    auto blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };
    while (i < line.size()) {
        if (blank(i)) {
            ++i;
            continue;
        }
        // Tested only where a word begins, so a '#' inside a word such as a#b is kept.
        if (line[i] == '#') break;
        Word word;
        std::string raw;
        bool sawValue = false;
        while (i < line.size() && !blank(i)) {
            const char c = line[i];
            // Only the first '=' splits, and only after some text and before any quote: a=b=c
            // gives the name a and the value b=c, while =x stays a plain word.
            if (c == '=' && !raw.empty() && !sawValue && !word.quoted) {
                word.name = raw;
                raw.clear();
                sawValue = true;
                ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                const char quote = c;
                ++i;
                // Quoted text is gathered separately as UTF-8, so that it can be converted in
                // pieces around \x bytes, which are already in the code page.
                std::string utf8;
                bool closed = false;
                while (i < line.size()) {
                    const char q = line[i];
                    if (q == quote) {
                        closed = true;
                        ++i;
                        break;
                    }
                    // A backslash that ends the line is taken as plain text, and the missing
                    // closing quote is then reported.
                    if (q == '\\' && i + 1 < line.size()) {
                        const char e = line[i + 1];
                        if (e == 'x' || e == 'X') {
                            // A digit beyond the end of the line counts as -1, so a cut-off escape
                            // gives the same error as a wrong digit.
                            const int hi = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
                            const int lo = i + 3 < line.size() ? HexDigit(line[i + 3]) : -1;
                            if (hi < 0 || lo < 0) {
                                error = "\\x needs two hex digits";
                                return false;
                            }
                            // The text before the escape is converted and added first to keep the
                            // order. The byte then goes straight to raw: \x1B adds 1 * 16 + 11 =
                            // 27.
                            std::string bytesSoFar;
                            if (!Utf8ToBytes(utf8, bytesSoFar, error)) return false;
                            raw += bytesSoFar;
                            raw.push_back(static_cast<char>(hi * 16 + lo));
                            utf8.clear();
                            i += 4;
                            continue;
                        }
                        if (e != '"' && e != '\\' && e != '\'') {
                            error = std::string("unknown escape \\") + e;
                            return false;
                        }
                        utf8.push_back(e);
                        i += 2;
                        continue;
                    }
                    utf8.push_back(q);
                    ++i;
                }
                if (!closed) {
                    error = "text without its closing quote";
                    return false;
                }
                std::string bytes;
                if (!Utf8ToBytes(utf8, bytes, error)) return false;
                raw += bytes;
                // Set for an empty text too, so "" still yields a word. It also stops a later '='
                // from splitting and skips the conversion at the end of the word, since raw
                // already holds code page bytes.
                word.quoted = true;
                continue;
            }
            raw.push_back(c);
            ++i;
        }
        if (!word.quoted) {
            // A separate string is needed because Utf8ToBytes clears its output before it reads
            // its input.
            std::string bytes;
            if (!Utf8ToBytes(raw, bytes, error)) return false;
            raw = bytes;
        }
        word.value = raw;
        words.push_back(word);
    }
    return true;
}

// Takes an optional sign, then decimal or 0x digits, and the whole text must fit: "-0x10" gives
// -16, while "12a" gives nothing.
std::optional<long> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" is read as decimal and fails at
    // the x.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches a sign that stands alone.
    if (i >= text.size()) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0 || d >= base) return std::nullopt;
        value = value * base + d;
        if (value > 0x7FFFFFFFL) return std::nullopt;
    }
    return negative ? -value : value;
}

// A single word is a number from 0 to 255 or a defined name; several words must have the form
// "foreground on background". Names are looked up in lower case, so the keys of named must be
// stored that way.
std::optional<int> ParseColour(const std::vector<std::string>& words, const ColourNames& named) {
    if (words.empty()) return std::nullopt;
    if (words.size() == 1) {
        if (auto number = ParseNumber(words[0]); number && *number >= 0 && *number <= 255)
            return static_cast<int>(*number);
        if (auto it = named.find(Lower(words[0])); it != named.end()) return it->second;
        return std::nullopt;
    }
    std::string foreground, background;
    bool sawOn = false;
    for (const std::string& word : words) {
        // Only the first "on" divides the two colours. A second one joins the background, which
        // then matches no colour.
        if (Lower(word) == "on" && !sawOn) {
            sawOn = true;
            continue;
        }
        (sawOn ? background : foreground) += word + " ";
    }
    if (!sawOn) return std::nullopt;
    const auto fg = ColourNumber(foreground);
    const auto bg = ColourNumber(background);
    if (!fg || !bg) return std::nullopt;
    // Bits 0-3 hold the foreground, 4-6 the lower part of the background and bit 7 its bright
    // half. White on blue is 15 | 1 << 4 = 0x1F; black on yellow (14) is 6 << 4 | 0x80 = 0xE0.
    return *fg | ((*bg & 7) << 4) | (*bg >= 8 ? 0x80 : 0);
}

std::string ColourText(int attr) {
    const int fg = attr & 0x0F;
    // Puts bit 7 back as the 8 of the background number: 0xE0 gives 6 | 8 = 14, yellow. Both
    // indexes stay within 0 to 15 for whatever attr is passed.
    const int bg = ((attr >> 4) & 7) | ((attr & 0x80) ? 8 : 0);
    return std::string(ColourNamesByNumber[fg]) + " on " + ColourNamesByNumber[bg];
}

std::optional<int> ParseKey(const std::string& text, bool quoted) {
    if (quoted) {
        // The text is in code page bytes, so one character is one byte. A zero byte is refused
        // because code 0 stands for no key.
        if (text.size() != 1 || text[0] == 0) return std::nullopt;
        return static_cast<unsigned char>(text[0]);
    }
    if (Lower(text) == "none") return 0;
    for (const NamedKey& key : KeyNames)
        if (Lower(key.name) == Lower(text)) return key.code;
    // Comes after the names and reads a bare digit as a key code: 5 means code 5, while a quoted
    // '5' means the character, code 53.
    if (auto number = ParseNumber(text); number && *number >= 0 && *number <= 255)
        return static_cast<int>(*number);
    return std::nullopt;
}

std::string KeyText(int code) {
    if (code == 0) return "none";
    for (const NamedKey& key : KeyNames)
        if (key.code == code) return key.name;
    // The quote and the backslash would need escaping inside quotes, so they are written as the
    // numbers 39 and 92, which ParseKey also reads.
    if (code > 32 && code < 127 && code != '\'' && code != '\\')
        return std::string("'") + static_cast<char>(code) + "'";
    return std::to_string(code);
}

} // namespace oak::rescomp
