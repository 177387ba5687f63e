/*
 * Reads and writes text files of comma-separated fields. The reader fetches chunks through a
 * callback, and its field and line methods move forward only by Peek and Take, which therefore
 * decide alone where the text ends. Number fields are cut out as tokens first and converted by
 * NumericValue, which accepts loose spellings. The writer gathers fields in a pending record that
 * reaches the file at EndRecord.
 */
#include "storage/sequential_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/dos_files.h"
#include "storage/data_files.h"

namespace oak {

namespace {

constexpr int CtrlZ = 26;
constexpr std::size_t ReadChunk = 4096;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// For a number text ([-]digits[.digits][e[+-]digits], not all zeros) that no double
// holds: true when its magnitude is too large rather than too small.
bool TooLargeForDouble(std::string_view number) {
    std::size_t i = number[0] == '-' ? 1 : 0;
    // The decimal order of the first significant digit: 1 for 1-9, 0 for .1-.9, ...
    long long order = 0;
    bool significant = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (number[i] != '0') significant = true;
        if (significant) ++order;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (significant) continue;
            if (number[i] != '0')
                significant = true;
            else
                --order;
        }
    }
    long long exponent = 0;
    if (i < number.size() && number[i] == 'e') {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        // The cap keeps a very long exponent from overflowing while its sign still decides the
        // result.
        constexpr long long Saturated = 1'000'000'000;
        for (; i < number.size() && IsDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), Saturated);
        if (negative) exponent = -exponent;
    }
    // A number of order n is below 10^n and at least a tenth of it. So 1e400 gives 1 + 400, too
    // large, while 0.001e-400 gives -2 - 400, too small.
    return order + exponent > 0;
}

} // namespace

// Converts the longest leading part that reads as a number: "12abc" gives 12, and "1 234" gives
// 1234 because blanks are removed first. The text is rebuilt in the form from_chars accepts, which
// allows no leading plus and no D exponent.
double NumericValue(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') compact += c;
    }
    std::string number;
    std::size_t i = 0;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
        if (compact[i] == '-') number += '-';
        ++i;
    }
    bool digits = false;
    while (i < compact.size() && IsDigit(compact[i])) {
        number += compact[i++];
        digits = true;
    }
    if (i < compact.size() && compact[i] == '.') {
        number += compact[i++];
        while (i < compact.size() && IsDigit(compact[i])) {
            number += compact[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < compact.size() &&
        (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) {
            exponent += compact[j++];
        }
        // An exponent letter counts only when digits follow: "5E" stays 5, while "1D3" becomes
        // "1e3".
        if (j < compact.size() && IsDigit(compact[j])) {
            while (j < compact.size() && IsDigit(compact[j]))
                exponent += compact[j++];
            number += exponent;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; only a number too large saturates.
        if (!TooLargeForDouble(number)) return 0.0;
        return number[0] == '-' ? -std::numeric_limits<double>::max()
                                : std::numeric_limits<double>::max();
    }
    return result.ec == std::errc() ? value : 0.0;
}

std::int32_t RoundedValue(std::string_view text) {
    return RoundedNumber(NumericValue(text));
}

// Rounds halves away from zero, so -2.5 gives -3. NaN and values beyond the range are settled
// before the cast, whose result would be undefined for them.
std::int32_t RoundedNumber(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= double(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= double(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return std::int32_t(rounded);
}

// The read callback must return the full count until the data ends, because Peek takes a shorter
// result as the end. After rewind is called, the next read must start at the first byte.
SequentialReader::SequentialReader(std::function<std::string(std::size_t)> read,
                                   std::function<void()> rewind)
    : read_(std::move(read)), rewind_(std::move(rewind)) {}

SequentialReader::SequentialReader(int fileNo)
    : SequentialReader([fileNo](std::size_t count) { return ReadBytes(fileNo, count); },
                       [fileNo] { SeekFile(fileNo, 0); }) {}

SequentialReader SequentialReader::ForHandle(int handle) {
    return SequentialReader([handle](std::size_t count) { return dos::Read(handle, count); },
                            [handle] { dos::Seek(handle, 0); });
}

// Gives the next byte without consuming it, or -1 at the end. A Ctrl-Z is left in place, so the
// end is reported again on each call until Rewind.
int SequentialReader::Peek() {
    if (pos_ >= buffer_.size()) {
        if (physicalEnd_) return -1;
        buffer_ = read_(ReadChunk);
        pos_ = 0;
        // A read comes back short only at the end: no read after it would find more.
        physicalEnd_ = buffer_.size() < ReadChunk;
        // Holds only if the very first read came back short; after a later one the buffer has just
        // the tail of the file.
        wholeFile_ = physicalEnd_ && !readBefore_;
        readBefore_ = true;
        if (buffer_.empty()) return -1;
    }
    // Unsigned, so that byte 255 is not mistaken for the -1 of the end.
    const int c = std::uint8_t(buffer_[pos_]);
    return c == CtrlZ ? -1 : c;
}

int SequentialReader::Take() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
}

bool SequentialReader::AtEnd() {
    return Peek() < 0;
}

void SequentialReader::SkipBlanks() {
    while (Peek() == ' ')
        Take();
}

// Takes one line end at most, with CR LF counted as one, so a blank line after it remains.
bool SequentialReader::TakeLineEnd() {
    const int c = Peek();
    if (c == '\r') {
        Take();
        if (Peek() == '\n') Take();
        return true;
    }
    if (c == '\n') {
        Take();
        return true;
    }
    return false;
}

// Skips what is left of a field, such as xyz in "AB"xyz,5, then takes a single separator. The next
// field starts at 5.
void SequentialReader::EndField() {
    for (int c = Peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = Peek())
        Take();
    if (Peek() == ',') {
        Take();
    } else {
        TakeLineEnd();
    }
}

// Line ends ahead of the number are skipped, so blank lines do not count as fields. An empty field
// gives 0, as does the end of the text, which only AtEnd tells apart.
double SequentialReader::ReadNumber() {
    for (int c = Peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = Peek())
        Take();
    std::string token;
    for (int c = Peek(); c >= 0 && c != ',' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
         c = Peek()) {
        token += char(Take());
    }
    // In "12 ,5" the comma belongs to 12; left behind, it would read as an extra 0.
    SkipBlanks();
    if (Peek() == ',') {
        Take();
    } else {
        TakeLineEnd();
    }
    return NumericValue(token);
}

std::string SequentialReader::ReadText() {
    SkipBlanks();
    std::string text;
    if (Peek() == '"') {
        Take();
        // A CR also stops the text, so a missing closing quote cannot swallow the following
        // record.
        for (int c = Peek(); c >= 0 && c != '"' && c != '\r'; c = Peek()) {
            Take();
            if (c != '\n' && c != '\t') text += char(c);
        }
        if (Peek() == '"') Take();
        EndField();
        return text;
    }
    for (int c = Peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = Peek()) {
        Take();
        if (c != '\t') text += char(c);
    }
    // Only unquoted text loses its trailing blanks; quoted text has returned above with its blanks
    // kept.
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    EndField();
    return text;
}

std::string SequentialReader::ReadLine() {
    std::string line;
    for (int c = Peek(); c >= 0 && c != '\r' && c != '\n'; c = Peek())
        line += char(Take());
    TakeLineEnd();
    return line;
}

void SequentialReader::Rewind() {
    pos_ = 0;
    // A file that came in one read is read again from the buffer.
    if (wholeFile_) return;
    rewind_();
    buffer_.clear();
    physicalEnd_ = false;
    readBefore_ = false;
}

std::string NumberText(double value) {
    if (value == 0.0) return "0";
    // The bound is tested before the cast, keeping it within long long. Larger numbers and
    // fractions get the shortest text that reads back as the same double.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

SequentialWriter::SequentialWriter(int fileNo) : fileNo_(fileNo) {}

// Puts the comma before each field except the first, giving 1,"A" with none at the end.
void SequentialWriter::Separate() {
    if (fieldWritten_) record_ += ',';
    fieldWritten_ = true;
}

SequentialWriter& SequentialWriter::Number(double value) {
    Separate();
    record_ += NumberText(value);
    return *this;
}

SequentialWriter& SequentialWriter::Text(std::string_view value) {
    Separate();
    record_ += '"';
    record_ += value;
    record_ += '"';
    return *this;
}

// Writes the record in one call and resets the state for the next; with no fields it writes an
// empty line.
void SequentialWriter::EndRecord() {
    record_ += "\r\n";
    WriteBytes(fileNo_, record_);
    record_.clear();
    fieldWritten_ = false;
}

// Bypasses the pending record, so a line written between fields lands in the file ahead of them.
void SequentialWriter::WriteLine(std::string_view line) {
    WriteBytes(fileNo_, std::string(line) + "\r\n");
}

} // namespace oak
