#include "report_output/report_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/dos_files.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "runtime/settings.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "storage/sequential_text.h"
#include "toolkit/field_text.h"

namespace oak {

namespace {

// Classic "bad file number": a put or close with no report file open.
constexpr int BadFileNumber = 52;

std::int64_t LineOffset(int line, int width) {
    return static_cast<std::int64_t>(line - 1) * width;
}

int OpenHandle(const char* where) {
    int handle = ReportWriter().FileHandle;
    if (handle < 0) throw RunTimeError(BadFileNumber, where);
    return handle;
}

// The numeric value of the two characters after a "{", as the reports write
// counts ("9}", "34"); read like every other number text, so blanks, tabs and line
// feeds before the digits are passed over.
int RepeatCount(std::string_view text, std::size_t from) {
    const std::string_view count = text.substr(from, 2);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The reports' own counts ("9}", "34") need no number reading.
    if (count.size() == 2 && isDigit(count[0])) {
        if (isDigit(count[1])) return (count[0] - '0') * 10 + (count[1] - '0');
        if (count[1] == '}') return count[0] - '0';
    }
    return static_cast<int>(NumericValue(count));
}

// Appends text to out with its repeat groups expanded (see ExpandRepeats).
void AppendExpanded(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    std::size_t i = 0;
    while (i < text.size()) {
        // Ordinary characters up to the next "{" go in one piece.
        const std::size_t brace = std::min(text.find('{', i), text.size());
        out.append(text.substr(i, brace - i));
        i = brace;
        if (i == text.size()) break;
        const std::size_t close = text.find('}', i + 1);
        const int count =
            close == std::string_view::npos || out.size() == start ? 0 : RepeatCount(text, i + 1);
        if (count < 1) {
            out += '{';
            ++i;
            continue;
        }
        out.append(static_cast<std::size_t>(count - 1), out.back());
        i = close + 1;
    }
}

} // namespace

void ReportWriterState::Reset() {
    if (FileHandle >= 0) dos::Close(FileHandle);
    *this = ReportWriterState{};
}

ReportWriterState& ReportWriter() {
    return ProgramState<ReportWriterState>();
}

std::string ReportBaseName(const std::string& name) {
    return name.substr(0, name.find('.'));
}

ReportFileError::ReportFileError(const std::string& reason)
    : std::runtime_error("report file: " + reason), Reason(reason) {}

void ReportOpen(std::string& name) {
    ReportWriterState& w = ReportWriter();
    // The new report is built in the last one's storage, which this open lets go anyway:
    // the canvas does not grow again from nothing line by line.
    std::string storage = w.Finished ? std::move(w.Finished->Bytes) : std::move(w.Canvas);
    ReportAbandon();
    w.Finished.reset();
    storage.clear();
    w.Canvas = std::move(storage);
    name = ReportBaseName(name);
    std::string fileName = name + ".RP";
    // Opened as it is, not deleted and created again: a new file would not be the one
    // whose lock another workstation's build holds. It is not emptied here either: the
    // report is written over it and the rest cut off when the report closes, which
    // spares the file system the write-out that emptying a file starts.
    dos::OpenRequest request;
    request.access = dos::Access::ReadWrite;
    request.sharing = dos::Sharing::DenyAll;
    request.create = true;
    int handle = -1;
    bool gaveUp = false;
    const int err = OpenWithLockWait(fileName, request, handle, gaveUp);
    if (gaveUp) throw ReportFileError(fileName + " is in use on another workstation");
    if (err != dos::Err::None)
        throw ReportFileError(fileName + ": " + std::strerror(dos::LastOpenErrno()));
    w.FileHandle = handle;
    w.Fresh = true;
    if (w.ReportWidth == 0) w.ReportWidth = 80;
}

void ReportPut(int row, int column, std::string_view rawText) {
    ReportWriterState& w = ReportWriter();
    OpenHandle("ReportPut");
    if (w.Fresh) {
        w.CurrentLine = 1;
        w.CurrentColumn = 1;
        w.LineCount = 0;
        w.Canvas.clear();
        w.Fresh = false;
    }
    const int width = w.ReportWidth;
    std::string expanded;
    std::string_view text = rawText;
    if (text.find('{') != std::string_view::npos) {
        expanded.reserve(text.size());
        AppendExpanded(expanded, text);
        text = expanded;
    }

    int line = row >= 1 ? row : w.CurrentLine + w.ReportRowStep * std::abs(row);
    line = std::max(line, 1); // a relative move above the first line stays on it
    int col = column >= 1 ? column : w.CurrentColumn + std::abs(column);
    if (col == ReportCentred) {
        col = (width - static_cast<int>(text.size())) / 2 + 1;
        if (static_cast<int>(text.size()) > width) col = 1; // wider than the page
    }
    col = std::min(col, width);
    text = text.substr(0, static_cast<std::size_t>(width + 1 - col));

    if (w.LineCount < line) {
        w.Canvas.resize(static_cast<std::size_t>(LineOffset(line + 1, width)), ' ');
        w.LineCount = line;
    }
    w.Canvas.replace(static_cast<std::size_t>(LineOffset(line, width) + col - 1), text.size(),
                     text);
    w.CurrentLine = line;
    w.CurrentColumn = static_cast<std::int16_t>(col + static_cast<int>(text.size()));
}

void ReportFinish() {
    ReportPut(-1, 1, " ");
    if (ManagerConfig().FormFeedAtEnd != 0) ReportPut(-1, 1, std::string(1, '\f'));
    ReportClose();
}

void ReportClose() {
    ReportWriterState& w = ReportWriter();
    const int handle = OpenHandle("ReportClose");
    try {
        // The file has been held since the report was opened.
        dos::Seek(handle, 0);
        if (!w.Canvas.empty()) dos::Write(handle, w.Canvas);
        // Cut off what is left of a longer report; a file already as long as this one
        // (the same report built again) is spared the cut, which costs the file system
        // more than the write.
        if (dos::Size(handle) != static_cast<std::int64_t>(w.Canvas.size())) dos::Write(handle, "");
    } catch (const dos::DosIoError& error) {
        ReportAbandon();
        const std::string what = error.what();
        throw ReportFileError(ReportFileName + ": " + what.substr(what.find(": ") + 2));
    }
    dos::Close(handle);
    w.FileHandle = -1;
    w.Finished = ReportCopy{std::move(w.Canvas)};
    w.Canvas.clear();
}

void ReportAbandon() {
    ReportWriterState& w = ReportWriter();
    if (w.FileHandle >= 0) {
        // A report given up leaves its file empty, as one that was never written; the
        // file is closed whether or not that succeeds.
        try {
            dos::Seek(w.FileHandle, 0);
            dos::Write(w.FileHandle, "");
        } catch (const dos::DosIoError&) {
        }
        dos::Close(w.FileHandle);
    }
    w.FileHandle = -1;
    w.Finished.reset();
    w.Canvas.clear();
}

std::string ExpandRepeats(const std::string& text) {
    // Most texts (a report's figures) hold no group at all.
    if (text.find('{') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    AppendExpanded(out, text);
    return out;
}

void PutReportHeading(const std::string& title, const std::string& underline) {
    ReportPut(-1, 1, " ");
    bool anyHeader = false;
    for (const std::string& header : ManagerConfig().StoreHeader) {
        std::string line = fieldtext::TrimRight(header);
        if (line.empty()) continue;
        ReportPut(-1, ReportCentred, line);
        anyHeader = true;
    }
    if (anyHeader) ReportPut(-1, 1, " ");
    ReportPut(-2, ReportCentred, title);
    ReportPut(-1, ReportCentred, underline);
    ReportPut(-2, ReportCentred,
              "Report Printed on: " + FormatLongDate(SystemDateText()) + "   " +
                  FormatTime12(SystemTimeText()));
}

} // namespace oak
