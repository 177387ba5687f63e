#pragma once

#include <cstdint>
#include <string>

#include "report_output/report_writer.h"

namespace oak {

// The lines of a report with the ReportWidth in force (80 before any report was
// opened): of a finished report's copy, or of the report file name + ".RP" (name's
// extension dropped), read whole under a shared lock, after waiting out a build that
// holds it. A file that cannot be opened is a run-time error.
class ReportFileReader {
public:
    explicit ReportFileReader(const std::string& name);
    explicit ReportFileReader(const ReportCopy& copy);

    int Width() const { return width_; }
    // Whole lines the report holds.
    std::int64_t Lines() const { return lines_; }
    // count lines from line first (1-based) as one string, fewer at the end.
    std::string ReadLines(std::int64_t first, int count) const;
    // The report as a copy of its own.
    ReportCopy Copy() const { return {bytes_}; }

private:
    void Measure();

    std::string bytes_;
    int width_ = 80;
    std::int64_t lines_ = 0;
};

} // namespace oak
