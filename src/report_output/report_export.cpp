/*
 * Saves a report as a plain text file under a name the user types. The name is cleaned first, and
 * the checks that follow work on the cleaned name; each can end the export before the report text
 * is written. Only then is the text built in memory and written in one call. A failed write comes
 * back as a reason in words, which the interactive path shows as a warning.
 */
#include <cstdint>

#include "platform/dos_files.h"
#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "storage/data_files.h"
#include "storage/store_files.h"
#include "toolkit/field_text.h"
#include "toolkit/message_boxes.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

namespace {

constexpr int ExportNameLength = 30;
// Backslash, colon and dot are not in the list, so a typed drive, folder or extension survives the
// cleaning.
const std::string CharactersDropped = " ,/;?*";

// True when name is the report file itself under another spelling: writing it
// would wait forever for the report's own lock, and would empty the report.
bool IsTheReportFile(const std::string& name) {
    return dos::SameFile(name, ReportFileName);
}

} // namespace

bool CanCreateFile(const std::string& name) {
    dos::OpenRequest request;
    request.access = dos::Access::Write;
    request.create = true;
    int handle = -1;
    int err = dos::Open(name, request, handle);
    if (err != dos::Err::None) return false;
    dos::Close(handle);
    return true;
}

// Keeps the other characters in order: "my rep,1.txt" becomes "myrep1.txt".
std::string CleanExportName(const std::string& typed) {
    std::string name;
    for (char c : typed)
        if (CharactersDropped.find(c) == std::string::npos) name += c;
    return name;
}

void ExportReportText() {
    ExportReportText(ReportFileReader(ReportFileName));
}

void ExportReportText(const ReportFileReader& report) {
    std::string typed = ReportWriter().ReportTextName + ".TXT";
    std::int16_t unused = 0;
    AskText(ExportNameLength, "Report to Text File:", typed, unused, false);
    std::string name = CleanExportName(typed);
    // An empty ReportTextName left unedited gives ".TXT", which ends here without a message.
    if (name.empty() || name.front() == '.') return;
    if (IsTheReportFile(name)) {
        ShowWarning("The report cannot be saved over itself");
        return;
    }
    if (IsStoreFileName(name)) {
        ShowWarning(name + " is a store file: not saved");
        return;
    }

    // Must come before CanCreateFile, whose open asks for creation: a new name could otherwise be
    // taken for an existing file.
    if (FileExists(name)) {
        int answer = 0;
        AskYesNo(name + " Already exists!", "Overwrite?", answer);
        if (answer == 0) return;
    }
    if (!CanCreateFile(name)) {
        ShowWarning("Cannot create " + name);
        return;
    }

    const std::string problem = WriteReportText(report, name);
    if (!problem.empty()) ShowWarning2(name + " not saved:", problem);
}

std::string ReportTextBytes(const ReportFileReader& report) {
    std::string out;
    // Report lines count from 1, so the last one is Lines() itself.
    for (std::int64_t i = 1; i <= report.Lines(); ++i)
        out += fieldtext::TrimRight(report.ReadLines(i, 1)) + "\r\n";
    return out;
}

std::string WriteReportText(const ReportFileReader& report, const std::string& name) {
    // Built before the file is opened, so a report that cannot be read leaves an existing file
    // untouched.
    const std::string out = ReportTextBytes(report);
    const int text = OpenDataFile(name, "O");
    try {
        WriteBytes(text, out);
    } catch (const dos::DosIoError& error) {
        // Half a report is no report: the partial file goes.
        CloseDataFile(text);
        DeleteFiles(name);
        const std::string what = error.what();
        return what.substr(what.find(": ") + 2);
    }
    CloseDataFile(text);
    return "";
}

} // namespace oak
