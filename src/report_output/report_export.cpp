#include <cstdint>

#include "platform/dos_files.h"
#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "runtime/safe_divide.h"
#include "storage/data_files.h"
#include "toolkit/field_text.h"
#include "toolkit/message_boxes.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

namespace {

constexpr int ExportNameLength = 30;
const std::string CharactersDropped = " ,/;?*";

// True when name can be created or written. A name the user typed into a folder
// that does not exist, or onto a file or disk that may not be written, would
// otherwise end the program in the access layer or keep it retrying there. The
// probe takes no lock, so a file another program holds open still passes and is
// left to the access layer's retry.
bool CanCreate(const std::string& name) {
    dos::OpenRequest request;
    request.access = dos::Access::Write;
    request.create = true;
    int handle = -1;
    int err = dos::Open(name, request, handle);
    if (err != dos::Err::None) return false;
    dos::Close(handle);
    return true;
}

// True when name is the report file itself under another spelling: writing it
// would wait forever for the report's own lock, and would empty the report.
bool IsTheReportFile(const std::string& name) {
    return dos::SameFile(name, ReportFileName);
}

} // namespace

std::string CleanExportName(const std::string& typed) {
    std::string name;
    for (char c : typed)
        if (CharactersDropped.find(c) == std::string::npos) name += c;
    return name;
}

void ExportReportText() {
    std::string typed = ReportWriter().ReportTextName + ".TXT";
    std::int16_t unused = 0;
    AskText(ExportNameLength, "Report to Text File:", typed, unused, false);
    std::string name = CleanExportName(typed);
    if (name.empty() || name.front() == '.') return;
    if (IsTheReportFile(name)) {
        ShowWarning("The report cannot be saved over itself");
        return;
    }

    if (FileExists(name)) {
        int answer = 0;
        AskYesNo(name + " Already exists!", "Overwrite?", answer);
        if (answer == 0) return;
    }
    if (!CanCreate(name)) {
        ShowWarning("Cannot create " + name);
        return;
    }

    const int width = ReportWriter().ReportWidth > 0 ? ReportWriter().ReportWidth : 80;
    int report = OpenDataFile(ReportFileName, "B");
    int text = OpenDataFile(name, "O");
    std::int64_t lines = 0;
    Divide(FileLength(report), width, lines);
    SeekFile(report, 0);
    std::string out;
    for (std::int64_t i = 0; i < lines; ++i)
        out += fieldtext::TrimRight(ReadBytes(report, static_cast<std::size_t>(width))) + "\r\n";
    WriteBytes(text, out);
    CloseDataFile(text);
    CloseDataFile(report);
}

} // namespace oak
