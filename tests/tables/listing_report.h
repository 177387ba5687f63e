#pragma once

// The bytes a table listing must give, worked out line by line from the
// listing's layout (not through the report writer): the store header lines
// that are not blank, the title and its underline, the printed-on line, the
// column heading and its underline, every table line centred, a closing blank
// line. Lines are 80 characters.

#include <string>
#include <vector>

#include "storage/dates.h"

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
