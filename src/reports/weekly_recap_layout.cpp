/*
 * Lays out the weekly recap as fixed-column text, from the figures already gathered for the week.
 * ColumnsOf turns the week into eight columns, seven days and their total, and one small function
 * per figure is applied to each column, so a ratio in the last column is worked out from the
 * week's sums. LineText builds a line and ReportPut places it at the report writer's cursor, which
 * the sections share. PutRecapStart comes first, because its result picks the starting rows of the
 * sales recap and the summary. PutRecapEnd comes last, because it finishes the report.
 */
#include "reports/weekly_recap_layout.h"

#include <string_view>

#include "platform/dos_files.h"
#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "storage/number_pictures.h"
#include "tables/inventory_items.h"

namespace oak {

namespace {

constexpr int FigureColumn = 11;
// The figure lines start in column 11 and most sections use labels of 25 characters, so the first
// cell starts at 11 + 25 = 36, under the first date. A label of another length would push its
// whole row out from under the headings.
constexpr int DatesColumn = 36;
constexpr int DayNamesColumn = 19;
// For the sections whose labels are 26 characters wide: their first cell starts in column 37 and
// the day name two columns further in, as in the other sections, where the cell starts at 36 and
// the name at 38.
constexpr int ShortDayNamesColumn = 39;
// Each pair of rows belongs to one section. The Headed row is further down and is used when
// PutRecapStart printed at least one store header line.
constexpr int SalesRecapRowHeaded = 12;
constexpr int SalesRecapRow = 8;
constexpr int SummaryRowHeaded = 8;
constexpr int SummaryRow = 2;
constexpr int LabelWidth26 = 26;
constexpr int GroupNameWidth = 15;

// The separators are all four characters wide, so money, count and percent rows keep the same
// column step. The dollar sign belongs to the cell after it, which is why a money label ends in
// its own dollar sign.
constexpr std::string_view MoneySeparator = "   $";
constexpr std::string_view CountSeparator = "    ";
constexpr std::string_view PercentSeparator = "%   ";
constexpr std::string_view Rule = "-{99}-{19}";

using Figure = std::int64_t (*)(const DayFigures&);

// A figure in hundredths as a picture shows it; a cell of the figure lines by default.
struct Hundredths {
    // Cents count as hundredths of a dollar, so money and quantities share this type. Having a
    // type apart from Number lets operator<< pick the exact integer formatting.
    std::int64_t value;
    std::string_view picture = Pictures::Money5;
};

// A number as a picture shows it.
struct Number {
    double value;
    std::string_view picture;
};

// A report line built piece by piece, the figures formatted in place.
class LineText {
public:
    LineText() { text_.reserve(WeeklyRecapWidth); }
    // The operators are members so that a chain can start on a temporary LineText, as the summary
    // lines do.
    LineText& operator<<(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    LineText& operator<<(Hundredths figure) {
        AppendHundredths(text_, figure.value, figure.picture);
        return *this;
    }
    LineText& operator<<(Number number) {
        AppendPicture(text_, number.value, number.picture);
        return *this;
    }
    // The reference points into this object. With a temporary LineText it is valid until the end
    // of the full expression, long enough for a ReportPut call but not for keeping.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// label + the eight cells of figure, separated by separator, with after at the end.
LineText FigureText(std::string_view label, const WeekColumnFigures& columns, Figure figure,
                    std::string_view separator, std::string_view after = {}) {
    // Starts the row that PutFigure and the percent row print. The separator goes between cells
    // and not after the last one, so a sign that follows its cell needs the after argument to
    // close the row.
    LineText text;
    text << label;
    for (int c = 0; c < WeekColumns; ++c) {
        if (c > 0) text << separator;
        text << Hundredths{figure(columns[static_cast<std::size_t>(c)])};
    }
    text << after;
    return text;
}

void PutFigure(std::string_view label, const WeekColumnFigures& columns, Figure figure,
               std::string_view separator) {
    ReportPut(-1, FigureColumn, FigureText(label, columns, figure, separator).Text());
}

// The lambdas given as figure must stay without captures, since they are converted to the plain
// function pointer type Figure.
void PutMoney(std::string_view label, const WeekColumnFigures& columns, Figure figure) {
    PutFigure(label, columns, figure, MoneySeparator);
}

void PutCount(std::string_view label, const WeekColumnFigures& columns, Figure figure) {
    PutFigure(label, columns, figure, CountSeparator);
}

void PutTitle(std::string_view title, std::string_view dashes) {
    ReportPut(-2, ReportCentred, title);
    ReportPut(-1, ReportCentred, dashes);
}

void PutRule() {
    ReportPut(-1, FigureColumn, Rule);
}

void PutDates(const WeekColumnFigures& columns) {
    LineText text;
    for (int k = 0; k < WeekDays; ++k) {
        if (k > 0) text << "    ";
        // A day the week lacks holds eight blanks here, so the dates after it stay over their own
        // columns.
        text << columns[static_cast<std::size_t>(k)].dateText;
    }
    ReportPut(-1, DatesColumn, text.Text());
}

// before, the day names of the columns, then after.
void PutDayNames(int row, int column, std::string_view before, const WeekColumnFigures& columns,
                 std::string_view after = {}) {
    LineText text;
    text << before;
    for (int k = 0; k < WeekDays; ++k) {
        // A three-letter name and nine blanks take 12 columns, the same step as an eight-character
        // date and its four blanks.
        if (k > 0) text << " {9}";
        text << columns[static_cast<std::size_t>(k)].dayName;
    }
    // The last name and seven blanks bring the text after them to the start of the eighth cell,
    // where the totals stand.
    text << " {7}" << after;
    ReportPut(row, column, text.Text());
}

// The group's name in 15 columns: its name from the till, or its number.
void PutGroupLabel(LineText& text, const WeekLookups& lookups, int g) {
    const std::string& name = lookups.groupNames[static_cast<std::size_t>(g)];
    // Both forms fill 15 columns, the number form as 8 characters, 2 digits and 5 blanks, so that
    // the group lines match the 25-character labels of the sum lines below them.
    if (!name.empty())
        text << PadRight(name, GroupNameWidth);
    else
        text << "Group # " << Number{static_cast<double>(g), Pictures::D2} << "     ";
}

void PutGroupLines(const WeekLookups& lookups, const std::array<bool, WeekGroups>& used,
                   const std::array<std::array<std::int64_t, WeekDays + 1>, WeekGroups>& sales) {
    for (int g = 0; g < WeekGroups; ++g) {
        // The flag decides and not the amount: a meat group that was sold and refunded to zero
        // still gets its line.
        if (!used[static_cast<std::size_t>(g)]) continue;
        const auto& row = sales[static_cast<std::size_t>(g)];
        LineText text;
        text << "(+)  ";
        PutGroupLabel(text, lookups, g);
        text << "    $";
        for (int k = 1; k <= WeekDays; ++k)
            text << Hundredths{row[static_cast<std::size_t>(k)]} << MoneySeparator;
        // Index 0 holds the week's sum, so it is written after days 1 to 7 to land in the totals
        // column.
        text << Hundredths{row[0]};
        ReportPut(-1, FigureColumn, text.Text());
    }
}

std::string Padded26(const std::string& label) {
    return PadRight(label, LabelWidth26);
}

// hundredths / 100 to a whole number, halves away from zero: what a number picture shows
// of an exact value with more decimals than it has.
std::int64_t PictureRounded(std::int64_t hundredths) {
    // Working on the magnitude treats both signs alike: -250 gives -3, just as 250 gives 3. Adding
    // 50 to -250 directly would give -2.
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    // A price of 349 cents times a usage of 1250 hundredths is 436250, which gives 4363, or
    // $43.63. RoundedRatio takes a half to the even neighbour and would give 4362, so the two are
    // not interchangeable.
    const std::int64_t whole = (magnitude + 50) / 100;
    return hundredths < 0 ? -whole : whole;
}

} // namespace

// Days 1 to 7 of the week move to columns 0 to 6 and the total takes column 7. Days beyond
// dayCount keep blank names and zero figures, so a short week still fills its columns. The total
// has no date or day name.
WeekColumnFigures ColumnsOf(const WeekFigures& week) {
    WeekColumnFigures columns;
    for (int k = 1; k <= WeekDays; ++k)
        columns[static_cast<std::size_t>(k - 1)] = week.days[static_cast<std::size_t>(k)];
    columns[WeekDays] = week.Total();
    return columns;
}

std::int64_t TotalCash(const DayFigures& d) {
    return d.deposits + d.payOuts + d.creditCards;
}
std::int64_t CashSales(const DayFigures& d) {
    return d.adjustments + d.grossSales;
}
// Positive when more cash is accounted for than was sold. With total cash of 115000 cents, gross
// sales of 116000 and adjustments of -500, it is 115000 - 115500 = -500, or $5.00 short.
std::int64_t CashOverShort(const DayFigures& d) {
    return TotalCash(d) - CashSales(d);
}
std::int64_t TotalBread(const DayFigures& d) {
    return d.baked + d.opening;
}
// The bread that left the shelf according to the counts, whatever the reason.
std::int64_t ActualBread(const DayFigures& d) {
    return d.baked + d.opening - d.closing;
}
std::int64_t BreadUsed(const DayFigures& d) {
    return d.throwOuts + d.breadSold + d.free;
}
// Negative when the counts show more bread gone than sales, throw-outs and free units explain.
// Opening 20, baked 100 and closing 15 give 105 used; 98 sold, 3 thrown out and 2 free give 103,
// so the result is -2.00.
std::int64_t BreadOverShort(const DayFigures& d) {
    return BreadUsed(d) - ActualBread(d);
}
// Catering money is left out of the sales, but the customer count is used whole. Like the other
// ratios here, it is 0 when the divisor is 0, through RoundedRatio.
std::int64_t AverageTicket(const DayFigures& d) {
    return RoundedRatio(d.netSales - d.cateringSales, d.customers);
}
// In hundredths of a percent: 1500 Hefty units (15.00) of 12000 bread (120.00) give 1250, shown as
// 12.50.
std::int64_t HeftierPercent(const DayFigures& d) {
    return RoundedRatio(10000 * d.heftyUnits, d.breadSold);
}
// Cents of sub sales per bread sold, catering bread taken off. The factor 100 cancels the
// hundredths of the bread: 60000 cents over 12000 - 2000 hundredths give 600, or $6.00.
std::int64_t BreadFactor(const DayFigures& d) {
    return RoundedRatio(100 * d.subSales, d.breadSold - d.cateringBread);
}
// Divides by the bread used according to the counts, where BreadFactor divides by the bread the
// sales account for.
std::int64_t GrossFactor(const DayFigures& d) {
    return RoundedRatio(100 * d.netSales, ActualBread(d));
}
// Both inputs are in hundredths, so the factor 100 restores the two decimals of the result: 24000
// units over 4000 hours give 600, shown as 6.00 units an hour.
std::int64_t Productivity(const DayFigures& d) {
    return RoundedRatio(100 * d.unitsSold, d.manHours);
}
std::int64_t MeatCheeseFactor(std::int64_t usageCost, const DayFigures& week) {
    return RoundedRatio(10000 * usageCost, week.meatSales);
}
std::int64_t AdjustedNetSales(const DayFigures& week) {
    return week.netSales - week.adjustments;
}

// The store is named after the last part of the current directory, so the program's working
// directory decides what the summary prints. A path ending in a slash gives a blank name.
std::string StoreName() {
    const std::string directory = dos::CurrentDirectory();
    const auto slash = directory.find_last_of('/');
    return PadRight(slash == std::string::npos ? directory : directory.substr(slash + 1), 8);
}

bool PutRecapStart() {
    ReportPut(-1, 1, " ");
    bool headed = false;
    for (const std::string& header : ManagerConfig().StoreHeader) {
        // For a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the line
        // becomes empty and is skipped.
        const std::string line = header.substr(0, header.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        ReportPut(-1, ReportCentred, line);
        headed = true;
    }
    if (headed) ReportPut(-1, 1, " ");
    return headed;
}

void PutSalesRecap(const WeekFigures& week, const WeekLookups& lookups, bool headed) {
    const WeekColumnFigures columns = ColumnsOf(week);
    ReportPut(headed ? SalesRecapRowHeaded : SalesRecapRow, ReportCentred, "SALES RECAP");
    ReportPut(-1, ReportCentred, "---------------");
    PutDates(columns);
    PutDayNames(-1, DayNamesColumn, "Group Name {9}", columns, "Totals");
    PutRule();
    PutGroupLines(lookups, week.meatGroupUsed, week.meatGroupSales);
    PutMoney("(=)  Meat Sales         $", columns, [](auto& d) { return d.meatSales; });
    PutRule();
    // These rows hold the money above zero of the groups that are not meat. Their negative money
    // is in the coupon and discount row below.
    PutGroupLines(lookups, week.otherGroupUsed, week.otherGroupSales);
    PutMoney("(=)  Subtotal           $", columns, [](auto& d) { return d.subtotal; });
    PutMoney("     Less Coup/Disc     $", columns, [](auto& d) { return d.couponsDiscounts; });
    PutMoney("     TOTAL NET SALES    $", columns, [](auto& d) { return d.netSales; });
    PutMoney("     Plus Sales Tax     $", columns, [](auto& d) { return d.tax; });
    PutMoney("     GROSS SALES        $", columns, [](auto& d) { return d.grossSales; });
}

void PutDepositRecap(const WeekColumnFigures& columns) {
    PutTitle("DEPOSIT RECAP", "-----------------");
    PutDayNames(-2, DayNamesColumn, " {19}", columns, "Totals");
    PutRule();
    PutMoney("     Deposits           $", columns, [](auto& d) { return d.deposits; });
    PutMoney("(+)  Payouts            $", columns, [](auto& d) { return d.payOuts; });
    PutMoney("(+)  Credit Cards       $", columns, [](auto& d) { return d.creditCards; });
    PutMoney("(=)  Total Cash         $", columns, TotalCash);
    PutRule();
    // The drawer row shows gross sales, tax included. It is the sales side of the comparison, set
    // against the cash side above the rule.
    PutMoney("     Cash in Drawer     $", columns, [](auto& d) { return d.grossSales; });
    PutMoney("     Adjustments        $", columns, [](auto& d) { return d.adjustments; });
    PutMoney("     = Cash Sales       $", columns, CashSales);
    PutRule();
    PutMoney("     Over/Short         $", columns, CashOverShort);
}

void PutBreadCounts(const WeekColumnFigures& columns) {
    PutTitle("BREAD COUNTS", "----------------");
    PutDayNames(-2, DayNamesColumn, " {19}", columns, "Totals");
    PutRule();
    PutCount("     Opening Counts      ", columns, [](auto& d) { return d.opening; });
    PutCount("(+)  Baked Bread         ", columns, [](auto& d) { return d.baked; });
    PutCount("(=)  Total Bread         ", columns, TotalBread);
    PutCount("(-)  Closing Count       ", columns, [](auto& d) { return d.closing; });
    PutCount("(=)  Actual Bread Used   ", columns, ActualBread);
    // Shown for information: neither ActualBread nor BreadUsed takes it in. It matters to
    // BreadFactor, which subtracts it.
    PutCount("     Catering Bread Sold ", columns, [](auto& d) { return d.cateringBread; });
    PutRule();
    PutCount("     Bread Sold          ", columns, [](auto& d) { return d.breadSold; });
    PutCount("(+)  Throw Outs          ", columns, [](auto& d) { return d.throwOuts; });
    PutCount("(+)  Free Units          ", columns, [](auto& d) { return d.free; });
    PutCount("(=)  Bread Used          ", columns, BreadUsed);
    PutCount("(=)  Actual Bread Used   ", columns, ActualBread);
    PutRule();
    PutCount("(=)  Over/Short          ", columns, BreadOverShort);
}

// Reads the shared inventory table, so GatherMeatAndCheese must have filled in its amounts first.
// The usageCost it returned is printed as the total; the item lines are not added up here.
void PutMeatAndCheese(std::int64_t usageCost, const DayFigures& week) {
    PutTitle("WEEKLY MEAT & CHEESE", std::string(24, '-'));
    ReportPut(-2, DayNamesColumn,
              "ITEM {12}BEGINNING    RECEIVED {7}TOTAL {5}ENDING"
              " {6}USAGE {6}PRICEPER {5}$USAGE {6}ORDER");
    ReportPut(-1, 35,
              "INVENTORY {27}INVENTORY {5}AMOUNT {6}LB/CAN {6}AMOUNT"
              " {5}AMOUNT");
    PutRule();
    for (const InvItem& item : InvItems()) {
        // The usage money is the price (cents) times the usage (hundredths), in dollars.
        const std::int64_t usageMoney = PictureRounded(std::int64_t{item.UnitPrice} * item.Usage);
        LineText text;
        text << PadRight(item.Name, 16) << "        " << Hundredths{item.Beginning}
             << CountSeparator << Hundredths{item.Received} << CountSeparator
             << Hundredths{item.Total} << CountSeparator << Hundredths{item.Ending}
             << CountSeparator << Hundredths{item.Usage} << MoneySeparator
             << Hundredths{item.UnitPrice} << MoneySeparator << Hundredths{usageMoney}
             << CountSeparator << Hundredths{item.OrderAmount};
        ReportPut(-1, 12, text.Text());
    }
    ReportPut(-1, 94, (LineText() << "Total Usage: $" << Hundredths{usageCost}).Text());
    ReportPut(-2, 16, "Total Usage  / Meat Sales = Meat/Cheese Factor");
    ReportPut(-1, 15, "-{48}");
    ReportPut(-1, 18,
              (LineText() << "$" << Hundredths{usageCost} << "  /  $" << Hundredths{week.meatSales}
                          << " = " << Hundredths{MeatCheeseFactor(usageCost, week), Pictures::Qty4}
                          << "%")
                  .Text());
}

void PutStatistics(const WeekColumnFigures& columns) {
    PutTitle("STATISTICAL INFORMATION", std::string(27, '-'));
    PutDates(columns);
    PutDayNames(-1, ShortDayNamesColumn, "", columns);
    PutRule();
    // Customers are whole numbers, shown as they are.
    PutCount("     Customer Count       ", columns, [](auto& d) { return 100 * d.customers; });
    PutMoney("     Average Ticket      $", columns, AverageTicket);
    PutCount(Padded26("     Number of Heftys"), columns, [](auto& d) { return d.heftyUnits; });
    // Does not go through PutMoney or PutCount, because the percent sign follows each cell and the
    // last cell needs one too.
    ReportPut(-1, FigureColumn,
              FigureText(Padded26("     Heftier %"), columns, HeftierPercent, PercentSeparator, "%")
                  .Text());
    PutMoney("     Bread Factor        $", columns, BreadFactor);
    PutMoney("     Gross Factor        $", columns, GrossFactor);
}

void PutLabour(const WeekColumnFigures& columns) {
    PutTitle("LABOR INFORMATION", std::string(21, '-'));
    PutDayNames(-1, ShortDayNamesColumn, "", columns);
    PutRule();
    PutCount("     # Units Sold         ", columns, [](auto& d) { return d.unitsSold; });
    PutCount("     # Man Hrs. Worked    ", columns, [](auto& d) { return d.manHours; });
    PutCount("     Productivity         ", columns, Productivity);
}

// Takes the week's total, not the columns, and repeats figures of the earlier sections with the
// same functions, so both places agree.
void PutRecapSummary(const DayFigures& week, std::int64_t usageCost, std::int64_t labourCost,
                     std::int32_t weekEnd, bool headed) {
    const std::int64_t adjusted = AdjustedNetSales(week);
    // labourCost has two more decimal digits than cents, so PictureRounded brings it to cents
    // first: 25000000 becomes 250000, or $2,500.00.
    ReportPut(headed ? SummaryRowHeaded : SummaryRow, 17,
              (LineText() << "      Store: " << StoreName() << " {8}Check Average: $"
                          << Hundredths{AverageTicket(week)} << " {5}Net Bread: "
                          << Hundredths{BreadFactor(week), Pictures::Qty4} << "% {10}Labor $: $"
                          << Hundredths{PictureRounded(labourCost), Pictures::Money6})
                  .Text());
    ReportPut(-1, 17,
              (LineText() << "Week Ending: " << FormatLongDate(DateNumberText(weekEnd))
                          << "   Customer Count:   "
                          << Number{static_cast<double>(week.customers), Pictures::D7}
                          << "   Gross Bread: " << Hundredths{GrossFactor(week), Pictures::Qty4}
                          << "%   Adj. Net Sales: $" << Hundredths{adjusted, Pictures::Money6})
                  .Text());
    // Keeps the labour percentage from dividing by zero. The meat and cheese factor shares that
    // line, so it is left out as well.
    if (adjusted == 0) return;
    // Labour cost (cents) over the adjusted net sales (cents), as a percentage.
    const double labourPercent =
        static_cast<double>(labourCost) / 100.0 / static_cast<double>(adjusted) * 100.0;
    // With a labourCost of 25000000 and adjusted net sales of 1000000 cents, the percentage is
    // 250000 / 1000000 * 100 = 25.
    ReportPut(-1, 71,
              (LineText() << "Meat & Cheese: "
                          << Hundredths{MeatCheeseFactor(usageCost, week), Pictures::Qty4}
                          << "%          Labor %:    " << Number{labourPercent, Pictures::Qty4}
                          << "%")
                  .Text());
}

void PutRecapEnd() {
    // The row comes from the report writer's LineCount and not from the section before, and the
    // printed-on line is then placed relative to it.
    ReportPut(ReportWriter().LineCount, 1, "");
    ReportPut(-3, 5,
              "Report Printed on: " + FormatLongDate(SystemDateText()) + "   " +
                  FormatTime12(SystemTimeText()));
    ReportFinish();
}

} // namespace oak
