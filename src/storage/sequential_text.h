#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace oak {

// The numeric value of text, the way the program converts text to numbers everywhere:
// blanks, tabs and line feeds are ignored, then an optional sign, digits, an optional
// decimal part and an exponent (E or D). The value ends at the first character that does
// not fit; text that is not a number gives 0.
double NumericValue(std::string_view text);
// NumericValue rounded to the nearest integer (halves away from zero), limited to the
// int32 range.
std::int32_t RoundedValue(std::string_view text);
// value rounded the same way.
std::int32_t RoundedNumber(double value);

// Reads the sequential text format from a file opened through the access layer (mode
// "I"): records are lines (CR LF, a lone CR or a lone LF ends one) of comma-separated
// fields. A byte 26 (Ctrl-Z) or the physical end ends the file. Reading past the end
// gives 0 or empty text.
class SequentialReader {
public:
    // Reads a file opened through the access layer.
    explicit SequentialReader(int fileNo);
    // Reads a file opened directly with the platform services (no sharing rules), as the
    // few files outside the access layer are.
    static SequentialReader ForHandle(int handle);

    // True at the physical end or in front of a Ctrl-Z.
    bool AtEnd();
    // A numeric field: leading blanks and line ends skipped, the field ends at a comma,
    // a blank or the end of the line.
    double ReadNumber();
    // A text field: leading blanks skipped; "quoted" text runs to the closing quote
    // (commas included), other text to the next comma or line end with trailing blanks
    // removed. Line feeds and tabs inside are dropped.
    std::string ReadText();
    // The rest of the current line, without its line end.
    std::string ReadLine();
    // Back to the start of the file (the reader's: a file it holds whole is not read
    // again, and its handle's position stays where it is).
    void Rewind();

private:
    int Peek(); // next byte, or -1 at the end (Ctrl-Z counts as the end)
    int Take(); // as Peek, and moves past it
    void SkipBlanks();
    void EndField(); // after a field: up to and including the next comma or line end
    bool TakeLineEnd();
    SequentialReader(std::function<std::string(std::size_t)> read, std::function<void()> rewind);
    std::function<std::string(std::size_t)> read_;
    std::function<void()> rewind_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool physicalEnd_ = false;
    bool readBefore_ = false; // a read took place since the start
    bool wholeFile_ = false;  // buffer_ holds the whole file, read in one go
};

// Writes records of the sequential text format (modes "O" and "A"): fields separated by
// commas, text in double quotes, each record ended by CR LF.
class SequentialWriter {
public:
    explicit SequentialWriter(int fileNo);
    SequentialWriter& Number(double value);
    SequentialWriter& Text(std::string_view value);
    void EndRecord();
    // One line of plain text followed by CR LF.
    void WriteLine(std::string_view line);

private:
    void Separate();
    int fileNo_;
    std::string record_;
    bool fieldWritten_ = false;
};

// The text form of a number in written records: integers without a decimal point,
// others in the shortest form that reads back the same.
std::string NumberText(double value);

} // namespace oak
