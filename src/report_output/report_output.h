#pragma once

#include <functional>
#include <string>

#include "report_output/report_reader.h"

namespace oak {

// Showing, printing and saving the report file built by the report writer.
// Every operation reads the file with the ReportWidth in force.

// Runs build, which writes a report from ReportOpen to ReportFinish. When the report
// file cannot be written (a full disk), the report is abandoned, the windows the build
// opened are closed, ReportWidth goes back to 80 as the output dialog would leave it, and
// a warning says why: false then, and nothing else changed.
bool BuildReport(const std::function<void()>& build);

// Runs the "Reports.DLG" output dialog until the user leaves it: view, print or
// save the report as often as wanted. It works on the copy the last build took
// (ReportWriter().Finished), or on a copy of the report file read as it opens. fromDate and toDate
// are texts starting with a YYMMDD date, or empty (the dialog then keeps its own text for the date
// line). On leaving, ReportWidth goes back to 80.
void ReportOutputDialog(const std::string& title, const std::string& fromDate,
                        const std::string& toDate);

// Full-screen viewer of name + ".RP" (name's extension dropped) until Esc.
// frameAttr colours the top and bottom lines, textAttr the report.
void ViewReport(const std::string& name, int frameAttr, int textAttr);
void ViewReport(const ReportFileReader& report, int frameAttr, int textAttr);

// Viewer attributes the output dialog uses: black on white and bright white on
// bright blue.
constexpr int ViewerFrameAttr = 240;
constexpr int ViewerTextAttr = 159;

// Copies the report to the printer device: condensed before and normal after a
// report wider than 80 columns, each line with CR LF, pageBreak after every
// pageLength lines. Empty codes become 15, 18 and 12; an empty device "LPT1"; a
// pageLength below 1 becomes 50 (and stays so for the caller). A printer that
// cannot take the job is reported in a warning box, and so is a device name that is
// one of the store's own files (it would overwrite it). The "Printing Report" box,
// with the name, shows before the device is opened.
void PrintReport(const std::string& name, int& pageLength, const std::string& device,
                 const std::string& condensed, const std::string& normal,
                 const std::string& pageBreak);
void PrintReport(const ReportFileReader& report, const std::string& name, int& pageLength,
                 const std::string& device, const std::string& condensed, const std::string& normal,
                 const std::string& pageBreak);

// What PrintReport does without its box and warnings: the job sent to the device
// (defaults applied as there). Returns why the report was not printed (a printer that
// cannot take the job, a device that is one of the store's files), "" when the job was
// handed over.
std::string SendReportToPrinter(const ReportFileReader& report, int& pageLength,
                                const std::string& device, const std::string& condensed,
                                const std::string& normal, const std::string& pageBreak);

// The output dialog's print without a screen: the report to the printer with the
// configuration's device, page length and codes. Returns why it was not printed, ""
// when the job was handed over.
std::string PrintReportQuietly(const ReportFileReader& report);

// The bytes PrintReport sends for the report file name + ".RP" with the codes as
// given (no defaults applied).
std::string PrinterJobBytes(const std::string& name, int pageLength, const std::string& condensed,
                            const std::string& normal, const std::string& pageBreak);
std::string PrinterJobBytes(const ReportFileReader& report, int pageLength,
                            const std::string& condensed, const std::string& normal,
                            const std::string& pageBreak);

// Asks for a text file name (ReportTextName + ".TXT" offered), cleans it and writes
// the report there, each line without trailing blanks and ended by CR LF. An
// existing file is overwritten only when the user agrees; a name that is one of the
// store's own files is refused with a warning. A write that fails (a full disk) is a
// warning, and the partial file is removed.
void ExportReportText();
void ExportReportText(const ReportFileReader& report);

// The text export of a report: each line without trailing blanks, ended by CR LF.
std::string ReportTextBytes(const ReportFileReader& report);
// Writes the text export to name (a DOS path, created or emptied), as the export does
// once the name is settled. Returns why it was not saved (a write that failed, whose
// partial file is removed), "" when it was.
std::string WriteReportText(const ReportFileReader& report, const std::string& name);

// True when name can be created or written. A name typed into a folder that does not
// exist, or onto a file or disk that may not be written, would otherwise end the program
// in the access layer or keep it retrying there. The probe takes no lock, so a file
// another program holds open still passes and is left to the access layer's retry.
bool CanCreateFile(const std::string& name);

// The name typed for the export with blanks, ",", "/", ";", "?" and "*" removed.
std::string CleanExportName(const std::string& typed);

// The bytes of a control-code list such as "27,15": blanks removed, items split at
// commas, each rounded to a byte; items of 256 or more (or below 0) are skipped, an
// empty item gives byte 0.
std::string ControlCodeBytes(const std::string& text);

} // namespace oak
