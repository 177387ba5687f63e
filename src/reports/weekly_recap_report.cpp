/*
 * Gathers all of the week's figures first and only then opens the report and writes it section by
 * section. The sales recap works on the full week; the later sections take the eight columns
 * derived from it, or just the week's column. The heading result from PutRecapStart is carried
 * through to the summary.
 */
#include "reports/weekly_recap_report.h"

#include <memory>

#include "pos/employees_and_time_cards.h"
#include "report_output/report_writer.h"
#include "reports/weekly_recap_gathering.h"
#include "reports/weekly_recap_layout.h"
#include "tables/inventory_items.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

void WeeklyRecapReport(std::int32_t weekEnd) {
    ReportWriterState& writer = ReportWriter();
    writer.ReportTextName = "Oakleaf";
    writer.ReportWidth = WeeklyRecapWidth;
    ShowBusy("Building Report...");
    // The journals are summed alongside while the tables and the inventory are read.
    WeekJournals journals(weekEnd);
    const auto lookups = std::make_unique<WeekLookups>(LoadWeekLookups());
    const std::int64_t usageCost = GatherMeatAndCheese(weekEnd);
    auto week = std::make_unique<WeekFigures>();
    GatherWeek(*week, journals, *lookups);

    std::string name = ReportFileName;
    ReportOpen(name);
    const bool headed = PutRecapStart();
    PutSalesRecap(*week, *lookups, headed);
    // Must come before week is released, since every later section reads these columns instead.
    const WeekColumnFigures columns = ColumnsOf(*week);
    PutDepositRecap(columns);
    PutBreadCounts(columns);
    // The day figures are all the rest of the report needs.
    week.reset();

    // Index WeekDays is the last of the WeekDays + 1 columns, the week's totals.
    PutMeatAndCheese(usageCost, columns[WeekDays]);
    InventoryItemsData().Reset();

    PutStatistics(columns);
    PutLabour(columns);
    PutRecapSummary(columns[WeekDays], usageCost, TimeCards().WeekLabourCost, weekEnd, headed);
    PutRecapEnd();
    CloseWindow();
}

} // namespace oak
