#include "reports/weekly_recap_gathering.h"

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
    const FileNameList recipeFiles(BreadRecipeDir + "??.RCP");
    const auto hasRecipe = [&recipeFiles](int bread) {
        return recipeFiles.Has(ZeroFilled(bread, 2) + ".RCP");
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

// What a day's journal adds, summed apart from the week's tables so that each item adds
// to a few sums by its group and PLU; the day's figures are worked out from those sums
// after the journal (AddJournalSums), as the item rules would have added them one by one.
struct JournalSums {
    // Per group byte: the money of the items with money of at least 0 (money[0]) and
    // below 0 (money[1]), and whether an item of the group was met.
    struct Group {
        std::int64_t money[2] = {};
        bool met = false;
    };
    // Per PLU: the money of its items and its units, each item counting with the sign.
    struct Plu {
        std::int64_t money = 0;
        std::int32_t units = 0;
    };
    std::array<Group, JournalGroups> groups{};
    std::array<Plu, WeekPlus> plus{};
    // Money of at most 0 taken after a reversed ticket: it counts in the subtotal.
    std::int64_t reversedNotPositive = 0;
    std::int64_t tax = 0;
    std::int64_t deposits = 0;
    std::int64_t payOuts = 0;
    std::int64_t adjustments = 0;
    std::int64_t creditCards = 0;
    std::int64_t customers = 0;
};

// Adds a record other than an item sale; returns the sign after it.
TicketSign AddOtherRecord(JournalSums& sums, TicketSign sign, const JournalRecord& r) {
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
    return sign;
}

// Reads the journal name into sums. The sign and the reversed sum are locals, apart
// from the tables the items add to, so that they stay in registers through the loop.
void ReadDayJournal(TicketSign& weekSign, const std::string& name, JournalSums& sums) {
    TicketSign sign = weekSign;
    std::int64_t reversedNotPositive = 0;
    ForEachJournalRecord(name, [&](const JournalRecord& r) {
        if (r.Code < JournalCode::ItemFirst || r.Code > JournalCode::ItemLast) {
            sign = AddOtherRecord(sums, sign, r);
            return;
        }
        const std::int64_t a = r.Amount;
        const int s = sign.Value();
        JournalSums::Group& group = sums.groups[static_cast<std::size_t>(ItemGroup(r))];
        group.money[a < 0 ? 1 : 0] += a;
        group.met = true;
        JournalSums::Plu& plu = sums.plus[static_cast<std::size_t>(ItemPlu(r))];
        plu.money += a;
        plu.units += s;
        reversedNotPositive += s == -1 && a <= 0 ? a : 0;
    });
    sums.reversedNotPositive += reversedNotPositive;
    weekSign = sign;
}

void AddJournalSums(WeekFigures& week, int k, const JournalSums& sums, const WeekLookups& lookups) {
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    const auto kk = static_cast<std::size_t>(k);
    std::int64_t net = 0;
    for (std::size_t g = 0; g < JournalGroups; ++g) {
        const JournalSums::Group& group = sums.groups[g];
        if (!group.met) continue;
        const std::int64_t positive = group.money[0];
        const std::int64_t negative = group.money[1];
        const std::int64_t money = positive + negative;
        net += money;
        day.subtotal += positive;
        if (lookups.cateringGroup[g]) day.cateringSales += money;
        // Groups above 100 have no row in the group tables; they count in every other
        // figure.
        const bool row = g < WeekGroups;
        if (lookups.meatGroup[g]) {
            day.meatSales += money;
            if (row) {
                week.meatGroupSales[g][kk] += money;
                week.meatGroupSales[g][0] += money;
                week.meatGroupUsed[g] = true;
            }
        } else {
            day.couponsDiscounts += negative;
            // positive is above 0 exactly when an item had money above 0.
            if (row && positive > 0) {
                week.otherGroupSales[g][kk] += positive;
                week.otherGroupSales[g][0] += positive;
                week.otherGroupUsed[g] = true;
            }
        }
    }
    day.subtotal += sums.reversedNotPositive;
    day.netSales += net;
    day.tax += sums.tax;
    day.grossSales += net + sums.tax;
    day.deposits += sums.deposits;
    day.payOuts += sums.payOuts;
    day.adjustments += sums.adjustments;
    day.creditCards += sums.creditCards;
    day.customers += sums.customers;
    // Each unit sold adds its PLU's quantities and recipes with its sign; PLU 0 is in
    // no recipe.
    for (std::size_t p = 0; p < WeekPlus; ++p) {
        const WeekLookups::PluFacts& facts = lookups.plus[p];
        if (facts.subSales) day.subSales += sums.plus[p].money;
        const std::int64_t units = sums.plus[p].units;
        if (units == 0) continue;
        day.unitsSold += units * facts.unitQuantity;
        day.cateringBread += units * facts.cateringQuantity;
        day.heftyUnits += units * facts.heftyQuantity;
        if (p == 0) continue;
        for (std::size_t r = 1; r <= RecipeBreads; ++r)
            day.breadSold += std::int64_t{lookups.recipes[r][p]} * units;
    }
}

} // namespace

void GatherDay(WeekFigures& week, int k, std::int32_t d, const WeekLookups& lookups) {
    const std::string t = DateNumberText(d);
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    WindowText(ProgressRow, "(" + FormatLongDate(t) + ")", ProgressAttr);
    day.dateText = t.substr(2, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 2);
    day.dayName = WeekdayName(t);
    AddTimeCards(day.manHours, t);
    // The sums are large (a table per group byte) and start at 0 for each day.
    const auto sums = std::make_unique<JournalSums>();
    ReadDayJournal(week.sign, t + ".JOU", *sums);
    AddJournalSums(week, k, *sums, lookups);
    AddPostedCounts(day, t + ".BRD");
}

void GatherWeek(WeekFigures& week, std::int32_t weekEnd, const WeekLookups& lookups) {
    const std::string last = DateNumberText(weekEnd);
    TimeCards().WeekLabourCost = 0;
    // The employees are read once for the week's time cards.
    LoadEmployees();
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
