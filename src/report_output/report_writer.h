#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace oak {

// The report file: a page canvas of fixed-width lines with no line ends.
// Line n (from 1) holds bytes (n - 1) * ReportWidth .. n * ReportWidth - 1;
// every byte a report has not written is a blank. The file does not record
// its width: readers use the ReportWidth in force. The canvas is built in memory
// while the file is held, and written to the file in one piece when the report
// is closed.

// The one report file every report builds into.
inline const std::string ReportFileName = "REPORTS\\Report.RP";

// Column value of ReportPut that centres the text on the line.
constexpr int ReportCentred = 999;

// A finished report as the output dialog views, prints and saves it: the bytes of the
// report file, taken as its build ended, while the build still held the file. Another
// workstation's next build of the report file cannot change it.
struct ReportCopy {
    std::string Bytes;
};

// The report file could not be opened or written (a full disk, a lock another
// workstation held that the user did not wait out): the report is abandoned.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(const std::string& reason);
    std::string Reason;
};

// Writer state, program-wide: one report is built at a time.
struct ReportWriterState {
    std::int16_t ReportWidth = 0;       // characters per line; ReportOpen sets 80 when 0
    int FileHandle = -1;                // the open report file, -1 when closed
    std::int32_t CurrentLine = 0;       // line of the last put (32 bits: long reports)
    std::int16_t CurrentColumn = 0;     // column just after the text of the last put
    std::int32_t LineCount = 0;         // lines the canvas holds
    std::string Canvas;                 // the report's bytes so far
    bool Fresh = false;                 // the next put starts from line 1, column 1
    std::int16_t ReportRowStep = 1;     // -1 makes relative rows count upwards
    std::string ReportTextName;         // base name offered when the report is saved as text
    std::optional<ReportCopy> Finished; // the last report built, until the next ReportOpen
    // Closes an open report file and returns to the program-start values.
    void Reset();
};
ReportWriterState& ReportWriter();

// Cuts name at its first "." (the caller's variable changes), opens name + ".RP"
// (created when missing) with an exclusive lock, waiting out another workstation's
// build as the access layer waits out a lock, and empties it; sets ReportWidth to 80
// when it is 0. The lock is held until ReportClose, so two builds never mix.
// ReportFileError when the file cannot be had.
void ReportOpen(std::string& name);

// Places text (after ExpandRepeats) on the canvas.
// row >= 1: that line; otherwise the line of the last put + ReportRowStep * |row|.
// column >= 1: that column; otherwise the column after the last put + |column|.
// Column 999 centres the text; a column past ReportWidth becomes ReportWidth and the
// text is cut at the right edge. The file grows by blank lines as needed. An empty text
// only moves the cursor (and extends the file).
void ReportPut(int row, int column, std::string_view text);

// Ends the report: a blank line, a form-feed line when FormFeedAtEnd is set, then
// closes the file.
void ReportFinish();
// Writes the canvas to the report file, keeps it as the finished report's copy and
// closes the file (used by ReportFinish); ReportFileError when the write fails.
void ReportClose();
// Closes the report file of a build that failed, keeping no copy.
void ReportAbandon();

// Expands the repeat groups of a report text: "c{nn}" stands for nn copies of c
// (only the two characters after "{" are read; the group ends at the next "}").
// A "{" that does not open such a group (nothing before it, a count below 1, no
// closing "}") is kept as an ordinary character, so texts from the store's tables
// that contain braces come out as typed.
std::string ExpandRepeats(const std::string& text);

// The heading every report starts with, right after ReportOpen: a blank line, the
// store header lines of the configuration (centred), the title and its underline
// (centred), and "Report Printed on: " with the date and time of the clock.
void PutReportHeading(const std::string& title, const std::string& underline);

// The base name of a report file name: everything from its first "." dropped.
std::string ReportBaseName(const std::string& name);

} // namespace oak
