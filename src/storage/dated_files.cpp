/*
 * Lists the files named by a date and steps through YYMMDD date numbers without a full calendar.
 * The file list comes from one search made beforehand; the walk over dates then asks that list
 * about each number, so days without a file are passed over.
 */
#include "storage/dated_files.h"

#include "runtime/directory_names.h"
#include "storage/dates.h"

namespace oak {

void ListDatedFiles(std::vector<std::string>& display, std::vector<std::string>& names,
                    int& count) {
    ListNewestFiles(ReportsDir + "??????" + ".JOU", names, count);
    display.assign(names.size(), std::string());
    for (int i = 1; i <= count; ++i) {
        auto& name = names[static_cast<std::size_t>(i)];
        // Drops the century, so "20240105.JOU" becomes "240105.JOU" and its first six characters
        // are the date.
        name.erase(0, 2);
        const std::string d = name.substr(0, 6);
        display[static_cast<std::size_t>(i)] = FormatLongDate(d) + " - " + WeekdayName(d);
    }
}

std::int32_t NextDateNumber(std::int32_t d) {
    // Stepped wide: the number of a damaged name can lie at the top of the int32 range.
    std::int64_t next = std::int64_t{d} + 1;
    // The day carry must come first, as it can cause the month carry: 991232 becomes 991301, then
    // 1000101, and the remainder leaves 101.
    if (next % 100 == 32) next += 69;
    if (next % 10000 == 1301) next += 8800;
    return static_cast<std::int32_t>(next % 1000000);
}

void ForEachDateNumber(std::int32_t first, std::int32_t last,
                       const std::function<void(std::int32_t)>& visit) {
    const std::string lastText = DateNumberText(last);
    for (std::int32_t d = first; DateNotAfter(d, lastText);) {
        visit(d);
        if (d == last) return;
        const std::int32_t next = NextDateNumber(d);
        // Without this test a wrap past 791231 could keep the loop running below last.
        if (DateNotAfter(next, DateNumberText(d))) return;
        d = next;
    }
}

DatedFileList::DatedFileList(const std::string& folder, const std::string& extension)
    : extension_(extension), names_(folder + "??????" + extension) {}

bool DatedFileList::Has(const std::string& date6) const {
    return date6.size() == 6 && names_.Has(date6 + extension_);
}

bool DatedFileList::Has(std::int32_t dateNumber) const {
    return Has(DateNumberText(dateNumber));
}

void ForEachListedDate(const DatedFileList& list, std::int32_t first, std::int32_t last,
                       const std::function<void(std::int32_t)>& visit) {
    ForEachDateNumber(first, last, [&](std::int32_t d) {
        if (list.Has(d)) visit(d);
    });
}

} // namespace oak
