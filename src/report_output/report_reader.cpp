#include "report_output/report_reader.h"

#include "platform/dos_files.h"
#include "report_output/report_writer.h"
#include "runtime/safe_divide.h"

namespace oak {

ReportFileReader::ReportFileReader(const std::string& name) {
    if (ReportWriter().ReportWidth > 0) width_ = ReportWriter().ReportWidth;
    std::string fileName = ReportBaseName(name) + ".RP";
    dos::OpenRequest request;
    request.access = dos::Access::Read;
    int err = dos::Open(fileName, request, handle_);
    if (err != dos::Err::None) throw dos::DosIoError(err, fileName);
    Divide(dos::Size(handle_), width_, lines_);
}

ReportFileReader::~ReportFileReader() {
    if (handle_ >= 0) dos::Close(handle_);
}

std::string ReportFileReader::ReadLines(std::int64_t first, int count) {
    dos::Seek(handle_, (first - 1) * width_);
    return dos::Read(handle_, static_cast<std::size_t>(count) * width_);
}

} // namespace oak
