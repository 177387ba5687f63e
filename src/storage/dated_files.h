#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/data_files.h"

namespace oak {

// The journal days on offer in the date dialogs: names(1..count) the journal file names
// (such as "240105.JOU") of the newest journals in REPORTS, oldest first, and
// display(i) their texts ("Jan 05, 2024 - Fri"). The capacity is the upper bound of
// names (names.size() - 1, element 0 unused); display is sized to match names.
void ListDatedFiles(std::vector<std::string>& display, std::vector<std::string>& names, int& count);

// The date number after d: day 32 goes to the 1st of the next month, month 13 to
// January of the next year, and 991231 wraps to 101 (000101). Numbers that are no
// calendar day (240230) are stepped through too.
std::int32_t NextDateNumber(std::int32_t d);

// Calls visit for every date number from first to last (NextDateNumber steps, so
// numbers that are no calendar day are visited too), comparing with the century
// rule; nothing when first is after last. The walk ends at last, and also when a
// step would go back in time (791231 steps to 800101, which is 1980), so that
// it always ends.
void ForEachDateNumber(std::int32_t first, std::int32_t last,
                       const std::function<void(std::int32_t)>& visit);

// The files in folder ("REPORTS\\") named by a date and extension (".JOU"), such as
// 240105.JOU, from one search of the folder (FileNameList).
class DatedFileList {
public:
    DatedFileList(const std::string& folder, const std::string& extension);
    bool Has(const std::string& date6) const;
    bool Has(std::int32_t dateNumber) const;

private:
    std::string extension_;
    FileNameList names_;
};

// ForEachDateNumber, visiting only the dates that list holds.
void ForEachListedDate(const DatedFileList& list, std::int32_t first, std::int32_t last,
                       const std::function<void(std::int32_t)>& visit);

} // namespace oak
