#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The words of the resource source format: texts, numbers, colours, keys.
namespace oak::rescomp {

// One word of a statement line: a bare word, a quoted text, or name=value.
struct Word {
    std::string name;  // before '=', empty for a word without one
    std::string value; // CP437 bytes, quotes and escapes resolved
    bool quoted = false;
};

// Splits a statement line into words (a '#' word starts a comment). Returns
// false and sets error for an unclosed quote, a bad escape or a character
// outside code page 437.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error);

// UTF-8 text to code page 437 bytes; false (with error) for a character the
// code page lacks or a control character.
bool Utf8ToBytes(const std::string& utf8, std::string& bytes, std::string& error);
// Code page 437 bytes as UTF-8, for free text (help and list bodies).
std::string BytesToUtf8(const std::string& bytes);
// A quoted text: printable ASCII as is, '"' and '\' escaped, code page
// characters 128-255 as UTF-8, control bytes as \xNN.
std::string QuoteText(const std::string& bytes);

std::optional<long> ParseNumber(const std::string& text);

// "white on blue", a number, or a name defined with `colour`.
using ColourNames = std::map<std::string, int>;
std::optional<int> ParseColour(const std::vector<std::string>& words, const ColourNames& named);
std::string ColourText(int attr);

// "Alt-A", "F1", "Enter", 'Y', a key code, or "none".
std::optional<int> ParseKey(const std::string& text, bool quoted);
std::string KeyText(int code);

// Field kinds and entry-field modes by their source words ("listbox",
// "decimal"). The word of a kind or mode without one is empty.
std::optional<int> FieldKindOf(const std::string& word);
std::string FieldKindWord(int kind);
// The word, or "kind N" for a kind without one (for messages).
std::string FieldKindText(int kind);
std::optional<int> EntryModeOf(const std::string& word);
std::string EntryModeWord(int mode);

std::string Lower(std::string text);
std::string Upper(std::string text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

} // namespace oak::rescomp
