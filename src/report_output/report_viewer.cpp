/*
 * Shows a report full screen and lets the keys move a view of 80 columns and 23 lines over it.
 * ViewReport keeps the view's top left corner in top and left, both counted from 1. Each turn of
 * its loop draws the text, the markers and the read-out from them, takes a key and moves them. The
 * limits applied at the end of the turn let the key cases step past the edges without checks of
 * their own.
 */
#include <algorithm>

#include "report_output/report_output.h"
#include "report_output/report_reader.h"
#include "storage/number_pictures.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int ShownLines = 23; // screen rows 2 to 24
constexpr int PageStep = 22;   // one line of the previous page stays in view
constexpr int FirstTextRow = 2;
constexpr int BottomRow = 25;

// Marker characters of the top and bottom lines.
constexpr char UpMarker = 30, DownMarker = 31, LeftMarker = 17, RightMarker = 16;
// Arrow characters of the key help.
const std::string ArrowLeft(1, 27), ArrowRight(1, 26), ArrowUp(1, 24), ArrowDown(1, 25);

// Positions on the top and bottom lines.
constexpr int VerticalMarkerCol = 1;
constexpr int SidewaysMarkerCol = 12;
constexpr int ReadOutCol = 59;

// 30 blanks, the 19-character title and 31 blanks fill the 80-column row.
std::string TopLine() {
    return std::string(30, ' ') + "** Report Viewer **" + std::string(31, ' ');
}

// The eleven leading blanks leave room for the 8-character marker drawn at column 1.
std::string BottomLine(bool wide) {
    if (wide)
        return std::string(11, ' ') + ArrowLeft + ArrowRight + ArrowUp + ArrowDown +
               " PgUp PgDn Home End  (Ctrl " + ArrowLeft + ArrowRight + ") - " +
               "Move around report   Esc - Exits";
    return std::string(11, ' ') + ArrowUp + ArrowDown + " PgUp PgDn Home End - " +
           "Move around report                Esc - Exits";
}

std::string Marker(char marker) {
    return std::string(1, marker) + " MORE " + std::string(1, marker);
}

// Eight characters in every case, so that a new marker wipes out the one before.
std::string SidewaysMarker(bool moreLeft, bool moreRight) {
    if (!moreLeft && !moreRight) return std::string(8, ' ');
    return std::string(1, moreLeft ? LeftMarker : ' ') + " MORE " +
           std::string(1, moreRight ? RightMarker : ' ');
}

} // namespace

void ViewReport(const std::string& name, int frameAttr, int textAttr) {
    ViewReport(ReportFileReader(name), frameAttr, textAttr);
}

void ViewReport(const ReportFileReader& report, int frameAttr, int textAttr) {
    const int width = report.Width();
    // A 132-wide report can start at column 53 at most, which shows columns 53 to 132; for a width
    // up to 80, left stays 1.
    const int maxLeft = std::max(1, width - 79);
    const int lines = static_cast<int>(std::min<std::int64_t>(report.Lines(), 32767));
    OpenWindow(1, 1, 25, 80, 0, textAttr, false);

    SetTextAttr(frameAttr);
    PrintAt(1, 1, TopLine());
    PrintAt(BottomRow, 1, BottomLine(width > 80));

    int top = 1;
    int left = 1;
    for (;;) {
        std::string page = report.ReadLines(top, ShownLines);
        SetTextAttr(textAttr);
        for (int i = 0; i < ShownLines; ++i) {
            std::string shown;
            // With width 132, left 53 and i 2, start is 264 + 52 = 316 and lineEnd is 396, which
            // gives 80 characters. The lineEnd bound keeps a line narrower than the screen from
            // running on into the next one.
            std::size_t start = static_cast<std::size_t>(i) * width + (left - 1);
            std::size_t lineEnd = static_cast<std::size_t>(i + 1) * width;
            if (start < page.size() && start < lineEnd)
                shown = page.substr(start, std::min<std::size_t>(80, lineEnd - start));
            // Padding to the full row clears what the previous page left there, also on rows below
            // the report's last line.
            shown.resize(80, ' ');
            PrintAt(FirstTextRow + i, 1, shown);
        }

        SetTextAttr(frameAttr);
        PrintAt(1, VerticalMarkerCol, top > 1 ? Marker(UpMarker) : std::string(8, ' '));
        PrintAt(1, SidewaysMarkerCol, SidewaysMarker(left > 1, left < width - 79));
        // The last text row shows line top + 22: of 100 lines, top 78 already shows the final one,
        // so the marker goes.
        PrintAt(BottomRow, VerticalMarkerCol,
                top < lines - (ShownLines - 1) ? Marker(DownMarker) : std::string(8, ' '));
        PrintAt(1, ReadOutCol,
                "Line: " + FormatPicture(top, Pictures::D3) +
                    "  Col: " + FormatPicture(left, Pictures::D3));

        int key = GetKey();
        if (key == Key::Esc) break;
        switch (key) {
        case Key::Up:
            --top;
            break;
        case Key::Down:
            ++top;
            break;
        case Key::PgUp:
            top -= PageStep;
            break;
        case Key::PgDn:
            top += PageStep;
            break;
        case Key::Home:
        case Key::CtrlPgUp:
            top = 1;
            break;
        case Key::End:
        case Key::CtrlPgDn:
            top = lines - PageStep;
            break;
        case Key::Left:
            --left;
            break;
        case Key::Right:
            ++left;
            break;
        case Key::CtrlLeft:
            left = 1;
            break;
        case Key::CtrlRight:
            left = width - 79;
            break;
        default:
            break;
        }
        // The lower limit must come second: a 10-line report gives lines - 22 = -12 here, which
        // the next line raises to 1.
        top = std::min(top, lines - PageStep);
        top = std::max(top, 1);
        left = std::max(left, 1);
        left = std::min(left, maxLeft);
    }
    CloseWindow();
}

} // namespace oak
