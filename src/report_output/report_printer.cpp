#include <algorithm>

#include "platform/printer.h"
#include "report_output/report_output.h"
#include "report_output/report_reader.h"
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

} // namespace

std::string PrinterJobBytes(const std::string& name, int pageLength, const std::string& condensed,
                            const std::string& normal, const std::string& pageBreak) {
    ReportFileReader report(name);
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
    OpenWindow(9, 20, 6, 40, 2, 79, true);
    WindowText(2, "Printing Report", 79);
    WindowText(3, name, 79);

    std::string target = WithoutBlanks(device);
    if (target.empty()) target = "LPT1";
    if (pageLength < 1) pageLength = DefaultPageLength;

    std::string job;
    try {
        job = PrinterJobBytes(name, pageLength, OrDefault(condensed, DefaultCondensed),
                              OrDefault(normal, DefaultNormal),
                              OrDefault(pageBreak, DefaultPageBreak));
    } catch (...) {
        CloseWindow();
        throw;
    }
    std::string problem = SendPrintJob(target, job);
    CloseWindow();
    if (!problem.empty()) ShowWarning(problem.substr(0, WarningWidth));
}

} // namespace oak
