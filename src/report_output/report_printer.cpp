#include <algorithm>

#include "platform/printer.h"
#include "report_output/report_output.h"
#include "report_output/report_reader.h"
#include "storage/store_files.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr char DefaultCondensed = 15;
constexpr char DefaultNormal = 18;
constexpr char DefaultPageBreak = 12;
constexpr int DefaultPageLength = 50;
// Longest message the warning box shows on the 80-column screen.
constexpr std::size_t WarningWidth = 70;

std::string WithoutBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

std::string OrDefault(const std::string& codes, char fallback) {
    return codes.empty() ? std::string(1, fallback) : codes;
}

// The device a job goes to: blanks removed, "LPT1" for none; a pageLength below 1
// becomes 50 (and stays so for the caller). storeFile names the device when it is one
// of the store's own files, which a job would overwrite.
std::string JobTarget(const std::string& device, int& pageLength, std::string& storeFile) {
    std::string target = WithoutBlanks(device);
    if (target.empty()) target = "LPT1";
    if (pageLength < 1) pageLength = DefaultPageLength;
    const std::string path = target.back() == ':' ? target.substr(0, target.size() - 1) : target;
    if (PrinterTargetFor(target) == PrinterTarget::Path && IsStoreFileName(path)) storeFile = path;
    return target;
}

// Sends the report to target with the codes (empty ones as their defaults); returns the
// printer's problem, "" when the job was handed over.
std::string SendJob(const ReportFileReader& report, const std::string& target, int pageLength,
                    const std::string& condensed, const std::string& normal,
                    const std::string& pageBreak) {
    const std::string job =
        PrinterJobBytes(report, pageLength, OrDefault(condensed, DefaultCondensed),
                        OrDefault(normal, DefaultNormal), OrDefault(pageBreak, DefaultPageBreak));
    return SendPrintJob(target, job);
}

} // namespace

std::string PrinterJobBytes(const std::string& name, int pageLength, const std::string& condensed,
                            const std::string& normal, const std::string& pageBreak) {
    return PrinterJobBytes(ReportFileReader(name), pageLength, condensed, normal, pageBreak);
}

std::string PrinterJobBytes(const ReportFileReader& report, int pageLength,
                            const std::string& condensed, const std::string& normal,
                            const std::string& pageBreak) {
    const bool wide = report.Width() > 80;
    std::string job;
    if (wide) job += condensed;
    int count = 0;
    for (std::int64_t i = 1; i <= report.Lines(); ++i) {
        job += report.ReadLines(i, 1);
        job += "\r\n";
        if (++count == pageLength) {
            job += pageBreak;
            count = 0;
        }
    }
    if (wide) job += normal;
    return job;
}

void PrintReport(const std::string& name, int& pageLength, const std::string& device,
                 const std::string& condensed, const std::string& normal,
                 const std::string& pageBreak) {
    PrintReport(ReportFileReader(name), name, pageLength, device, condensed, normal, pageBreak);
}

void PrintReport(const ReportFileReader& report, const std::string& name, int& pageLength,
                 const std::string& device, const std::string& condensed, const std::string& normal,
                 const std::string& pageBreak) {
    std::string storeFile;
    const std::string target = JobTarget(device, pageLength, storeFile);
    if (!storeFile.empty()) {
        ShowWarning2(("Printer " + storeFile).substr(0, WarningWidth),
                     "is a store file: not printed");
        return;
    }

    OpenWindow(9, 20, 6, 40, 2, 79, true);
    WindowText(2, "Printing Report", 79);
    WindowText(3, name, 79);
    // Shown before the device is opened, which may take a while.
    RefreshScreen();
    const std::string problem = SendJob(report, target, pageLength, condensed, normal, pageBreak);
    CloseWindow();
    if (!problem.empty()) ShowWarning(problem.substr(0, WarningWidth));
}

std::string SendReportToPrinter(const ReportFileReader& report, int& pageLength,
                                const std::string& device, const std::string& condensed,
                                const std::string& normal, const std::string& pageBreak) {
    std::string storeFile;
    const std::string target = JobTarget(device, pageLength, storeFile);
    if (!storeFile.empty()) return "printer " + storeFile + " is a store file: not printed";
    return SendJob(report, target, pageLength, condensed, normal, pageBreak);
}

} // namespace oak
