#pragma once

// The bread usage reports: per bread type in use, what the counts say was
// used against what the sales say should have been used.
//
// The unposted report takes its counts from the day's work files, the bread
// usage report from the posted count files of a range of journal days, with a
// list of the days whose start count of a bread differs from the ending count
// posted for the journal day before. Both take their sales from the journals
// of the range and build into the report file.

#include <cstdint>
#include <string>
#include <vector>

#include "pos/bread_day.h"

namespace oak {

// A start count that differs from the previous journal day's ending count.
struct BreadVariance {
    std::string PreviousDate; // YYMMDD of the journal day before
    std::string Date;         // YYMMDD of the day
    int Bread = 0;
    std::int32_t PreviousEnding = 0; // hundredths; 0 when that day posted none
    std::int32_t Start = 0;          // hundredths
};

// names: the journal file names of the date dialog ("240105.JOU"), index 1 to
// count; first and second index into it, in either order.
void UnpostedBreadUsageReport(int first, int second, const std::vector<std::string>& names);
// Puts first and second in order (the earlier index in first) and builds the report.
void BreadUsageReport(int& first, int& second, const std::vector<std::string>& names);

// The counts of the posted range names[first..second] (first <= second) into
// BreadDay, which the caller has cleared: the start counts of the first day,
// the ending counts of the last, the baked, thrown-out and free counts of
// every day. Returns the start-count variances in the order found. Each
// posted count file is read once, its first 100 records only; records of a
// bread outside 1 to 20 are ignored.
std::vector<BreadVariance> ReadPostedRange(int first, int second,
                                           const std::vector<std::string>& names);

// Where a block goes after a right-column block, or a left-column block whose
// next bread is not in use.
enum class BlockColumnRule {
    BackToLeft,       // always the left column
    LeftOnlyWhenNext, // the left column when the next bread is in use, else the same column
};

// The two-column bread blocks of the breads in use of BreadTypes, from
// BreadDay, at the report writer's cursor.
void PutBreadBlocks(BlockColumnRule rule);
// The variance section; nothing at all without variances.
void PutVariances(const std::vector<BreadVariance>& variances);

} // namespace oak
