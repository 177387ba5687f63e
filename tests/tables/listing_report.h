#pragma once

// The bytes a table listing must give, worked out line by line from the
// listing's layout (not through the report writer): the store header lines
// that are not blank, the title and its underline, the printed-on line, the
// column heading and its underline, every table line centred, a closing blank
// line. Lines are 80 characters.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/dates.h"
#include "support/headless_screen.h"
#include "toolkit/keys.h"

namespace oak::test {

inline std::string CentredLine(const std::string& text) {
    std::string line(80, ' ');
    const int column = static_cast<int>((80 - static_cast<int>(text.size())) / 2.0 + 1);
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return line;
}

struct ListingLayout {
    std::vector<std::string> storeHeader; // as configured, blank ones included
    std::string title;
    std::string titleUnderline;
    std::string heading;
    std::string headingUnderline;
    std::vector<std::string> lines; // the table lines as the listing prints them
};

inline std::vector<std::string> ExpectedListingLines(const ListingLayout& layout,
                                                     const std::string& today6,
                                                     const std::string& time) {
    const std::string blank(80, ' ');
    std::vector<std::string> out = {blank, blank};
    bool header = false;
    for (const std::string& line : layout.storeHeader) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        out.push_back(CentredLine(line.substr(0, line.find_last_not_of(' ') + 1)));
        header = true;
    }
    if (header) out.push_back(blank);
    out.push_back(blank);
    out.push_back(CentredLine(layout.title));
    out.push_back(CentredLine(layout.titleUnderline));
    out.push_back(blank);
    out.push_back(
        CentredLine("Report Printed on: " + FormatLongDate(today6) + "   " + FormatTime12(time)));
    out.push_back(blank);
    out.push_back(blank);
    out.push_back(CentredLine(layout.heading));
    out.push_back(CentredLine(layout.headingUnderline));
    for (const std::string& line : layout.lines)
        out.push_back(CentredLine(line));
    out.push_back(blank);
    return out;
}

// The keys that take a table screen's listing through the output dialog:
// Alt-R opens the Reports menu, whose last item is Table Listing; Print, To
// File as exportName, View and back, Close; then Alt-C leaves the screen.
inline void PressListingPrintedExportedAndViewed(HeadlessScreen& screen,
                                                 const std::string& exportName) {
    screen.Press(Key::AltR, Key::Up, Key::Enter);
    screen.Keys("p");
    screen.Keys("f");
    screen.Press(Key::CtrlHome);
    screen.Keys(exportName);
    screen.Press(Key::AltO);
    screen.Keys("v");
    screen.Press(Key::Esc);
    screen.Keys("c");
    screen.Press(Key::AltC);
}

// Checks the screen of every key wait that shows the report viewer: its rows
// from the second on are the listing's lines. False when none showed it.
inline bool ViewerShowedListing(const HeadlessScreen& screen,
                                const std::vector<std::string>& expected) {
    bool viewed = false;
    for (const std::string& shown : screen.Presenter().ScreensAtKeyWaits()) {
        if (shown.find("** Report Viewer **") == std::string::npos) continue;
        const std::vector<std::string> rows = RowsOfScreen(shown);
        for (std::size_t n = 0; n < expected.size(); ++n)
            EXPECT_EQ(rows[n + 1], expected[n]) << n;
        viewed = true;
    }
    return viewed;
}

// The lines of a report file, 80 characters each, without their trailing blanks.
inline std::vector<std::string> TrimmedReportLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + 80 <= bytes.size(); at += 80) {
        std::string line = bytes.substr(at, 80);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

// text centred on an 80-column line, without the blanks after it.
inline std::string CentredText(const std::string& text) {
    return std::string((80 - text.size()) / 2, ' ') + text;
}

inline std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + end;
    return bytes;
}

// The export form: every line without its trailing blanks, CR LF after each.
inline std::string ExportedText(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        const std::size_t end = line.find_last_not_of(' ');
        bytes += (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\r\n";
    }
    return bytes;
}

} // namespace oak::test
