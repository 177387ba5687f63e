#include "reports/weekly_recap_gathering.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "pos/employees_and_time_cards.h"
#include "pos/inventory_counts.h"
#include "pos/posted_counts_reader.h"
#include "pos/purchases.h"
#include "runtime/directory_names.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/bread_recipes.h"
#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"
#include "tables/plu_assignments.h"
#include "tables/sales_groups.h"
#include "tables/sub_plus.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int ProgressRow = 3;
constexpr int ProgressAttr = 79;

// The posted count kinds of a .BRD record.
enum PostedKind { Opening = 1, Baked = 2, ThrowOut = 3, Free = 4, Closing = 5 };

void MarkGroups(SalesGroupKind kind, std::array<bool, JournalGroups>& marks) {
    TableLines table;
    LoadSalesGroups(kind, table);
    // Compared by value: group 100 has no two-column form.
    for (int n = 1; n <= table.Count; ++n) {
        const int group = SalesGroupNumber(table.Line(n));
        if (group >= 0 && group < JournalGroups) marks[static_cast<std::size_t>(group)] = true;
    }
}

void CopyQuantities(int kind, WeekLookups& lookups, std::int32_t WeekLookups::PluFacts::*into) {
    PluQuantities quantities{};
    LoadPluQuantities(kind, quantities, false);
    for (int p = 0; p < WeekPlus; ++p)
        lookups.plus[static_cast<std::size_t>(p)].*into = quantities[static_cast<std::size_t>(p)];
}

void AddPostedCounts(DayFigures& day, const std::string& name) {
    OpenBreadDay(name);
    for (std::string chunk = ReadBreadDayChunk(); !chunk.empty(); chunk = ReadBreadDayChunk()) {
        for (std::size_t i = 0; i < PostedCountRecordCount(chunk); ++i) {
            const PostedCountRecord r = DecodePostedCount(chunk, i);
            switch (r.Kind) {
            case Opening:
                day.opening += r.Count;
                break;
            case Baked:
                day.baked += r.Count;
                break;
            case ThrowOut:
                day.throwOuts += r.Count;
                break;
            case Free:
                day.free += r.Count;
                break;
            case Closing:
                day.closing += r.Count;
                break;
            default:
                break;
            }
        }
    }
    CloseBreadDay();
}

} // namespace

DayFigures& DayFigures::operator+=(const DayFigures& o) {
    netSales += o.netSales;
    grossSales += o.grossSales;
    tax += o.tax;
    couponsDiscounts += o.couponsDiscounts;
    meatSales += o.meatSales;
    subtotal += o.subtotal;
    cateringSales += o.cateringSales;
    subSales += o.subSales;
    deposits += o.deposits;
    payOuts += o.payOuts;
    adjustments += o.adjustments;
    creditCards += o.creditCards;
    customers += o.customers;
    heftyUnits += o.heftyUnits;
    cateringBread += o.cateringBread;
    unitsSold += o.unitsSold;
    breadSold += o.breadSold;
    manHours += o.manHours;
    opening += o.opening;
    baked += o.baked;
    throwOuts += o.throwOuts;
    free += o.free;
    closing += o.closing;
    return *this;
}

DayFigures WeekFigures::Total() const {
    DayFigures total;
    for (int k = 1; k <= WeekDays; ++k)
        total += days[static_cast<std::size_t>(k)];
    return total;
}

std::int64_t RoundedRatio(std::int64_t a, std::int64_t b) {
    if (b == 0) return 0;
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    const std::int64_t twiceR = r < 0 ? -2 * r : 2 * r;
    const std::int64_t absB = b < 0 ? -b : b;
    if (twiceR > absB || (twiceR == absB && q % 2 != 0)) q += (a < 0) != (b < 0) ? -1 : 1;
    return q;
}

WeekLookups LoadWeekLookups() {
    WeekLookups lookups;
    LoadGroupNames();
    for (int g = 0; g < WeekGroups; ++g)
        lookups.groupNames[static_cast<std::size_t>(g)] = GroupNames()[static_cast<std::size_t>(g)];
    MarkGroups(SalesGroupKind::Meat, lookups.meatGroup);
    MarkGroups(SalesGroupKind::Catering, lookups.cateringGroup);
    CopyQuantities(PluKind::Catering, lookups, &WeekLookups::PluFacts::cateringQuantity);
    CopyQuantities(PluKind::Hefty, lookups, &WeekLookups::PluFacts::heftyQuantity);
    CopyQuantities(PluKind::Unit, lookups, &WeekLookups::PluFacts::unitQuantity);
    TableLines subPlus;
    LoadSubPlus(SubPluMode::PluOnly, subPlus, false);
    for (int n = 1; n <= subPlus.Count; ++n) {
        const std::int32_t plu = RoundedValue(subPlus.Line(n));
        if (plu >= 0 && plu < WeekPlus) lookups.plus[static_cast<std::size_t>(plu)].subSales = true;
    }
    // The recipes do not change while the report runs: each is read once, not once a day,
    // and those the folder lacks are not looked for one by one.
    std::vector<std::string> recipeFiles = FindFileNames(BreadRecipeDir + "??.RCP");
    for (std::string& name : recipeFiles)
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto hasRecipe = [&recipeFiles](int bread) {
        return std::find(recipeFiles.begin(), recipeFiles.end(),
                         ZeroFilled(bread, 2) + ".RCP") != recipeFiles.end();
    };
    for (int r = 1; r <= RecipeBreads; ++r) {
        if (!hasRecipe(r)) continue;
        PluQuantities recipe{};
        LoadRecipe(r, recipe);
        for (int p = 0; p < WeekPlus; ++p)
            lookups.recipes[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)] =
                recipe[static_cast<std::size_t>(p)];
    }
    return lookups;
}

namespace {

// What a day's journal adds, summed apart from the week's tables so that the item loop
// adds to a few sums of its own. The figures that follow from the units per PLU (units
// sold, catering bread, Hefty units) are worked out from those units after the journal.
struct JournalSums {
    std::int64_t netSales = 0;
    std::int64_t tax = 0;
    std::int64_t couponsDiscounts = 0;
    std::int64_t meatSales = 0;
    std::int64_t subtotal = 0;
    std::int64_t cateringSales = 0;
    std::int64_t subSales = 0;
    std::int64_t deposits = 0;
    std::int64_t payOuts = 0;
    std::int64_t adjustments = 0;
    std::int64_t creditCards = 0;
    std::int64_t customers = 0;
    // Per group byte: the money of a meat group's items, or another group's positive
    // money, and whether such an item was met.
    std::array<std::int64_t, JournalGroups> groupMoney{};
    std::array<bool, JournalGroups> groupMet{};
};

void AddOtherRecord(JournalSums& sums, TicketSign& sign, const JournalRecord& r) {
    const std::int64_t a = r.Amount;
    switch (KindOf(r)) {
    case JournalKind::TicketStart:
        sign.Follow(r);
        if (a > 0) ++sums.customers;
        break;
    case JournalKind::TicketStatus:
        if (TicketReversed(r)) {
            sign.Follow(r);
            --sums.customers;
        }
        break;
    case JournalKind::SalesTax:
        sums.tax += r.Amount2;
        break;
    case JournalKind::PostedCash:
        switch (r.Attr) {
        case CashAttr::PayOut:
            sums.payOuts += a;
            break;
        case CashAttr::Deposit:
            sums.deposits += a;
            break;
        case CashAttr::CashAdjustment:
            sums.adjustments += a;
            break;
        case CashAttr::CreditCardSettlement:
            sums.creditCards += a;
            break;
        default:
            break;
        }
        break;
    case JournalKind::ItemSale:
    case JournalKind::Other:
        break;
    }
}

// Reads the journal name into sums and the units of day k. The item branch is written
// with selections rather than branches on the money's sign and the group, which vary
// from item to item.
void ReadDayJournal(WeekFigures& week, int k, const std::string& name, const WeekLookups& lookups,
                    JournalSums& sums) {
    TicketSign& sign = week.sign;
    ForEachJournalRecord(name, [&](const JournalRecord& r) {
        if (r.Code < JournalCode::ItemFirst || r.Code > JournalCode::ItemLast) {
            AddOtherRecord(sums, sign, r);
            return;
        }
        const int p = ItemPlu(r);
        const auto g = static_cast<std::size_t>(ItemGroup(r));
        const std::int64_t a = r.Amount;
        const int s = sign.Value();
        const bool meat = lookups.meatGroup[g];
        const bool grouped = meat || a > 0;
        sums.groupMoney[g] += grouped ? a : 0;
        sums.groupMet[g] = sums.groupMet[g] || grouped;
        sums.meatSales += meat ? a : 0;
        sums.couponsDiscounts += !meat && a < 0 ? a : 0;
        sums.subtotal += a > 0 || s == -1 ? a : 0;
        sums.cateringSales += lookups.cateringGroup[g] ? a : 0;
        sums.subSales += lookups.plus[static_cast<std::size_t>(p)].subSales ? a : 0;
        sums.netSales += a;
        week.PluDayUnits(p, k) += s;
    });
}

void AddJournalSums(WeekFigures& week, int k, const JournalSums& sums,
                    const WeekLookups& lookups) {
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    day.netSales += sums.netSales;
    day.tax += sums.tax;
    day.grossSales += sums.netSales + sums.tax;
    day.couponsDiscounts += sums.couponsDiscounts;
    day.meatSales += sums.meatSales;
    day.subtotal += sums.subtotal;
    day.cateringSales += sums.cateringSales;
    day.subSales += sums.subSales;
    day.deposits += sums.deposits;
    day.payOuts += sums.payOuts;
    day.adjustments += sums.adjustments;
    day.creditCards += sums.creditCards;
    day.customers += sums.customers;
    // Groups above 100 have no row in the group tables; they count in every other figure.
    const auto kk = static_cast<std::size_t>(k);
    for (std::size_t g = 0; g < WeekGroups; ++g) {
        if (!sums.groupMet[g]) continue;
        auto& sales = lookups.meatGroup[g] ? week.meatGroupSales[g] : week.otherGroupSales[g];
        sales[kk] += sums.groupMoney[g];
        sales[0] += sums.groupMoney[g];
        (lookups.meatGroup[g] ? week.meatGroupUsed : week.otherGroupUsed)[g] = true;
    }
    // Each unit sold adds its PLU's quantities with its sign.
    for (std::size_t p = 0; p < WeekPlus; ++p) {
        const std::int64_t units = week.PluDayUnits(static_cast<int>(p), k);
        if (units == 0) continue;
        const WeekLookups::PluFacts& facts = lookups.plus[p];
        day.unitsSold += units * facts.unitQuantity;
        day.cateringBread += units * facts.cateringQuantity;
        day.heftyUnits += units * facts.heftyQuantity;
    }
}

} // namespace

void GatherDay(WeekFigures& week, int k, std::int32_t d, const WeekLookups& lookups) {
    const std::string t = DateNumberText(d);
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    WindowText(ProgressRow, "(" + FormatLongDate(t) + ")", ProgressAttr);
    day.dateText = t.substr(2, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 2);
    day.dayName = WeekdayName(t);
    LoadTimeCards(day.manHours, t);
    // The sums are large (a table per group byte) and start at 0 for each day.
    const auto sums = std::make_unique<JournalSums>();
    ReadDayJournal(week, k, t + ".JOU", lookups, *sums);
    AddJournalSums(week, k, *sums, lookups);
    AddPostedCounts(day, t + ".BRD");
    for (int p = 1; p < WeekPlus; ++p) {
        const std::int32_t units = week.PluDayUnits(p, k);
        if (units == 0) continue;
        for (int r = 1; r <= RecipeBreads; ++r)
            day.breadSold +=
                std::int64_t{
                    lookups.recipes[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)]} *
                units;
    }
}

void GatherWeek(WeekFigures& week, std::int32_t weekEnd, const WeekLookups& lookups) {
    const std::string last = DateNumberText(weekEnd);
    TimeCards().WeekLabourCost = 0;
    week.sign.Reset();
    std::int32_t d = RoundedValue(LastWeekdayOnOrBefore(weekEnd, "Mon"));
    int k = 0;
    while (DateNotAfter(d, last) && k < WeekDays) {
        if (IsValidDate(d)) GatherDay(week, ++k, d, lookups);
        const std::int32_t next = NextDateNumber(d);
        // After 791231 the two-digit years start again at 1980: the week ends there.
        if (!DateNotAfter(d, DateNumberText(next))) break;
        d = next;
    }
    week.dayCount = k;
}

std::string InventoryWeekStart(std::int32_t weekEnd) {
    std::string begin = DateNumberText(weekEnd);
    int n = DaySerial(begin) % 7;
    if (n == 0) n = 7;
    DaysBefore(n, begin);
    return begin;
}

std::int64_t GatherMeatAndCheese(std::int32_t weekEnd) {
    LoadMandCInvItems();
    const std::string end = DateNumberText(weekEnd);
    const std::string begin = InventoryWeekStart(weekEnd);
    auto field = [](std::int32_t InvItem::*member) {
        return [member](const std::string& number) -> std::int32_t* {
            const int i = FindInvItem(number);
            return i == 0 ? nullptr : &(InvItems()[static_cast<std::size_t>(i - 1)].*member);
        };
    };
    LoadOpeningCounts(field(&InvItem::Beginning), begin);
    LoadClosingCounts(field(&InvItem::Ending), end);
    LoadPurchases(field(&InvItem::Received), begin, end);
    std::int64_t usageCost = 0;
    for (InvItem& item : InvItems()) {
        const std::int64_t total = std::int64_t{item.Beginning} + item.Received;
        const std::int64_t usage = total - item.Ending;
        item.Total = static_cast<std::int32_t>(total);
        item.Usage = static_cast<std::int32_t>(usage);
        usageCost += RoundedRatio(std::int64_t{item.UnitPrice} * item.Usage, 100);
        // 1.5 times the usage less the ending count, in whole hundredths.
        item.OrderAmount = static_cast<std::int32_t>(
            RoundedRatio(3 * std::int64_t{item.Usage} - 2 * std::int64_t{item.Ending}, 2));
    }
    return usageCost;
}

} // namespace oak
