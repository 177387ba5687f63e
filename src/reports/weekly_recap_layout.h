#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "reports/weekly_recap_gathering.h"

namespace oak {

// The weekly recap report's lines on the 136-column report canvas. Figure lines start at
// column 11 with a label and eight cells (days 1 to 7, then the week), each cell a
// number of 8 characters, the cells 12 columns apart.

constexpr int WeeklyRecapWidth = 136;
constexpr int WeekColumns = WeekDays + 1;

// The columns of the report: days 1 to 7, then the week's totals.
using WeekColumnFigures = std::array<DayFigures, WeekColumns>;
WeekColumnFigures ColumnsOf(const WeekFigures& week);

// The derived figures of a column.
std::int64_t TotalCash(const DayFigures& d);      // cents
std::int64_t CashSales(const DayFigures& d);      // cents
std::int64_t CashOverShort(const DayFigures& d);  // cents
std::int64_t TotalBread(const DayFigures& d);     // hundredths
std::int64_t ActualBread(const DayFigures& d);    // hundredths
std::int64_t BreadUsed(const DayFigures& d);      // hundredths
std::int64_t BreadOverShort(const DayFigures& d); // hundredths of a bread
std::int64_t AverageTicket(const DayFigures& d);  // cents
std::int64_t HeftierPercent(const DayFigures& d); // hundredths of a percent
std::int64_t BreadFactor(const DayFigures& d);    // cents per bread
std::int64_t GrossFactor(const DayFigures& d);    // cents per bread
std::int64_t Productivity(const DayFigures& d);   // hundredths of a unit per hour

// The week's meat and cheese factor (hundredths of a percent) and adjusted net sales.
std::int64_t MeatCheeseFactor(std::int64_t usageCost, const DayFigures& week);
std::int64_t AdjustedNetSales(const DayFigures& week);

// The last component of the current directory, cut or padded to 8 characters.
std::string StoreName();

// The report's opening lines: a blank line and the store's heading lines. True when a
// heading line was written.
bool PutRecapStart();
void PutSalesRecap(const WeekFigures& week, const WeekLookups& lookups, bool headed);
void PutDepositRecap(const WeekColumnFigures& columns);
void PutBreadCounts(const WeekColumnFigures& columns);
// The meat and cheese items of the inventory table with the week's usage cost.
void PutMeatAndCheese(std::int64_t usageCost, const DayFigures& week);
void PutStatistics(const WeekColumnFigures& columns);
void PutLabour(const WeekColumnFigures& columns);
// The summary block at the top of the page, written last. labourCost in hundredths of a
// cent.
void PutRecapSummary(const DayFigures& week, std::int64_t usageCost, std::int64_t labourCost,
                     std::int32_t weekEnd, bool headed);
// The printing date and time below the last line, then the end of the report.
void PutRecapEnd();

} // namespace oak
