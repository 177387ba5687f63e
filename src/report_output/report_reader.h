#pragma once

#include <cstdint>
#include <string>

namespace oak {

// A report file opened for reading its lines with the ReportWidth in force (80
// before any report was opened), closed again when the reader goes. Opening name + ".RP" drops
// name's extension first; a file that cannot be opened is a run-time error.
class ReportFileReader {
public:
    explicit ReportFileReader(const std::string& name);
    ~ReportFileReader();
    ReportFileReader(const ReportFileReader&) = delete;
    ReportFileReader& operator=(const ReportFileReader&) = delete;

    int Width() const { return width_; }
    // Whole lines the file holds.
    std::int64_t Lines() const { return lines_; }
    // count lines from line first (1-based) as one string, fewer at the end.
    std::string ReadLines(std::int64_t first, int count);

private:
    int handle_ = -1;
    int width_ = 80;
    std::int64_t lines_ = 0;
};

} // namespace oak
