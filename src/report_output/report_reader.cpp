/*
 * Holds a whole report in memory and serves it as fixed-width lines, so the file is closed again
 * before the first line is asked for. Both constructors fill bytes_ and then call Measure, which
 * sets the width and line count that ReadLines relies on.
 */
#include "report_output/report_reader.h"

#include "platform/dos_files.h"
#include "runtime/safe_divide.h"
#include "storage/data_files.h"

namespace oak {

ReportFileReader::ReportFileReader(const std::string& name) {
    std::string fileName = ReportBaseName(name) + ".RP";
    dos::OpenRequest request;
    request.access = dos::Access::Read;
    request.sharing = dos::Sharing::DenyWrite;
    int handle = -1;
    bool gaveUp = false;
    const int err = OpenWithLockWait(fileName, request, handle, gaveUp);
    if (err != dos::Err::None) throw dos::DosIoError(err, fileName);
    // Closes the handle on leaving the constructor, also when Size or Read throws.
    struct Closer {
        int handle;
        ~Closer() { dos::Close(handle); }
    } closer{handle};
    bytes_ = dos::Read(handle, static_cast<std::size_t>(dos::Size(handle)));
    Measure();
}

ReportFileReader::ReportFileReader(const ReportCopy& copy) : bytes_(copy.Bytes) {
    Measure();
}

void ReportFileReader::Measure() {
    if (ReportWriter().ReportWidth > 0) width_ = ReportWriter().ReportWidth;
    Divide(static_cast<std::int64_t>(bytes_.size()), width_, lines_);
    // Only whole lines are the report's.
    bytes_.resize(static_cast<std::size_t>(lines_) * static_cast<std::size_t>(width_));
}

std::string ReportFileReader::ReadLines(std::int64_t first, int count) const {
    if (first < 1 || first > lines_ || count <= 0) return std::string();
    const auto start = static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(width_);
    return bytes_.substr(start, static_cast<std::size_t>(count) * static_cast<std::size_t>(width_));
}

} // namespace oak
