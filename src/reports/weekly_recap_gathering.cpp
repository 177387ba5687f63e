#include "reports/weekly_recap_gathering.h"

#include <memory>
#include <string_view>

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

void AddPostedCountRecords(DayFigures& day, std::string_view records) {
    for (std::size_t i = 0; i < PostedCountRecordCount(records); ++i) {
        const PostedCountRecord r = DecodePostedCount(records, i);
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

void AddPostedCounts(DayFigures& day, const std::string& name) {
    OpenBreadDay(name);
    for (std::string_view chunk = NextBreadDayChunk(); !chunk.empty(); chunk = NextBreadDayChunk())
        AddPostedCountRecords(day, chunk);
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
        for (std::size_t p = 1; p < WeekPlus; ++p)
            lookups.plus[p].breadQuantity += recipe[p];
    }
    return lookups;
}

namespace {

// Adds a record other than an item sale; returns the sign after it.
TicketSign AddOtherRecord(DayJournal& sums, TicketSign sign, JournalRecord r) {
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

} // namespace

// The tables of a day's items, by group byte and PLU.
struct JournalTables {
    struct Group {
        std::int64_t money[2] = {}; // items with money of at least 0, below 0
        bool met = false;
    };
    struct Plu {
        std::int64_t money = 0;
        std::int32_t units = 0;
        std::int32_t leading = 0;
    };
    std::array<Group, JournalGroups> groups{};
    std::array<Plu, WeekPlus> plus{};
};

namespace {

// The money of an item sale, which its sign does not change; returns the item's PLU sums.
JournalTables::Plu& AddItemMoney(JournalTables& tables, const JournalRecord& r) {
    const std::int64_t a = r.Amount;
    JournalTables::Group& group = tables.groups[static_cast<std::size_t>(ItemGroup(r))];
    group.money[a < 0 ? 1 : 0] += a;
    group.met = true;
    JournalTables::Plu& plu = tables.plus[static_cast<std::size_t>(ItemPlu(r))];
    plu.money += a;
    return plu;
}

bool IsItemSale(const JournalRecord& r) {
    return r.Code >= JournalCode::ItemFirst && r.Code <= JournalCode::ItemLast;
}

// Adds a block of the day's records, on a worker thread. Until a record of the day sets
// the sign, items are counted apart (leading), for the sign the week carries into the
// day. After that the sign and the reversed sum are kept in locals, apart from the
// tables the items add to, so that they stay in registers through the loop.
void SumJournalRecords(DayJournal& day, JournalTables& tables, std::string_view records) {
    const char* at = records.data();
    const char* const end = at + JournalRecordCount(records) * JournalRecordSize;
    for (; at != end && !day.signKnown; at += JournalRecordSize) {
        const JournalRecord r = JournalRecordAt(at);
        if (IsItemSale(r)) {
            ++AddItemMoney(tables, r).leading;
            if (r.Amount <= 0) day.leadingNotPositive += r.Amount;
            continue;
        }
        day.signKnown = TicketSign::Sets(r);
        day.sign = AddOtherRecord(day, day.sign, r);
    }
    TicketSign sign = day.sign;
    std::int64_t reversedNotPositive = 0;
    for (; at != end; at += JournalRecordSize) {
        const JournalRecord r = JournalRecordAt(at);
        if (!IsItemSale(r)) {
            sign = AddOtherRecord(day, sign, r);
            continue;
        }
        const std::int64_t a = r.Amount;
        const int s = sign.Value();
        AddItemMoney(tables, r).units += s;
        reversedNotPositive += s == -1 && a <= 0 ? a : 0;
    }
    day.reversedNotPositive += reversedNotPositive;
    day.sign = sign;
}

// Once the journal is read, on the same thread: the groups its items named and the PLUs
// with money, units or leading items (any other adds nothing), so that the week reads
// those and not the whole tables.
void ListNamed(DayJournal& day, const JournalTables& tables) {
    for (std::size_t g = 0; g < JournalGroups; ++g) {
        const JournalTables::Group& group = tables.groups[g];
        if (group.met)
            day.groups.push_back({static_cast<std::uint8_t>(g), group.money[0], group.money[1]});
    }
    for (std::size_t p = 0; p < WeekPlus; ++p) {
        const JournalTables::Plu& plu = tables.plus[p];
        if (plu.money != 0 || plu.units != 0 || plu.leading != 0)
            day.plus.push_back({static_cast<std::uint16_t>(p), plu.units, plu.leading, plu.money});
    }
}

// The leading items of a day take the sign carried into it; the day then hands on the
// sign its records set, if any.
void SettleSign(DayJournal& day, TicketSign& carried) {
    const int s = carried.Value();
    for (DayJournal::Plu& plu : day.plus)
        plu.units += s * plu.leading;
    if (s == -1) day.reversedNotPositive += day.leadingNotPositive;
    if (day.signKnown) carried = day.sign;
}

void AddJournalSums(WeekFigures& week, int k, const DayJournal& sums, const WeekLookups& lookups) {
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    const auto kk = static_cast<std::size_t>(k);
    std::int64_t net = 0;
    for (const DayJournal::Group& group : sums.groups) {
        const std::size_t g = group.group;
        const std::int64_t positive = group.positive;
        const std::int64_t negative = group.negative;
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
    // Each unit sold adds its PLU's quantities with its sign.
    for (const DayJournal::Plu& plu : sums.plus) {
        const WeekLookups::PluFacts& facts = lookups.plus[plu.plu];
        if (facts.subSales) day.subSales += plu.money;
        const std::int64_t units = plu.units;
        if (units == 0) continue;
        day.unitsSold += units * facts.unitQuantity;
        day.cateringBread += units * facts.cateringQuantity;
        day.heftyUnits += units * facts.heftyQuantity;
        day.breadSold += units * facts.breadQuantity;
    }
}

} // namespace

std::vector<std::int32_t> WeekDates(std::int32_t weekEnd) {
    const std::string last = DateNumberText(weekEnd);
    std::vector<std::int32_t> dates;
    std::int32_t d = RoundedValue(LastWeekdayOnOrBefore(weekEnd, "Mon"));
    while (DateNotAfter(d, last) && dates.size() < WeekDays) {
        if (IsValidDate(d)) dates.push_back(d);
        const std::int32_t next = NextDateNumber(d);
        // After 791231 the two-digit years start again at 1980: the week ends there.
        if (!DateNotAfter(d, DateNumberText(next))) break;
        d = next;
    }
    return dates;
}

namespace {

std::vector<std::string> JournalNames(const std::vector<std::int32_t>& dates) {
    std::vector<std::string> names;
    for (const std::int32_t d : dates)
        names.push_back(DateNumberText(d) + ".JOU");
    return names;
}

} // namespace

WeekJournals::WeekJournals(std::int32_t weekEnd)
    : dates_(WeekDates(weekEnd)), days_(dates_.size()), tables_(dates_.size()),
      journals_(
          JournalNames(dates_),
          [this](std::size_t i, std::string_view records) {
              // A day's tables are made where its journal is read.
              std::unique_ptr<JournalTables>& tables = tables_[i];
              if (!tables) tables = std::make_unique<JournalTables>();
              SumJournalRecords(days_[i], *tables, records);
          },
          [this](std::size_t i) {
              DayJournal& day = days_[i];
              if (tables_[i]) ListNamed(day, *tables_[i]);
              tables_[i].reset();
              // The day's other small files are read here too, where they can be.
              const std::string t = DateNumberText(dates_[i]);
              day.timeCards = ReadWholeFileAlongside(ReportsDir + t + ".TIM");
              day.postedCounts = ReadWholeFileAlongside(BreadDir + t + ".BRD");
          }) {}

WeekJournals::~WeekJournals() = default;

std::vector<DayJournal>& WeekJournals::Days() {
    journals_.Finish();
    return days_;
}

void GatherDay(WeekFigures& week, int k, std::int32_t d, const DayJournal& journal) {
    const std::string t = DateNumberText(d);
    DayFigures& day = week.days[static_cast<std::size_t>(k)];
    WindowText(ProgressRow, "(" + FormatLongDate(t) + ")", ProgressAttr);
    day.dateText = t.substr(2, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 2);
    day.dayName = WeekdayName(t);
    if (journal.timeCards)
        AddTimeCardRecords(day.manHours, *journal.timeCards);
    else
        AddTimeCards(day.manHours, t);
    if (journal.postedCounts)
        AddPostedCountRecords(day, *journal.postedCounts);
    else
        AddPostedCounts(day, t + ".BRD");
}

void GatherWeek(WeekFigures& week, WeekJournals& journals, const WeekLookups& lookups) {
    TimeCards().WeekLabourCost = 0;
    // The employees are read once for the week's time cards.
    LoadEmployees();
    const std::vector<std::int32_t>& dates = journals.Dates();
    std::vector<DayJournal>& journal = journals.Days();
    const int days = static_cast<int>(dates.size());
    week.sign.Reset();
    for (int k = 1; k <= days; ++k) {
        DayJournal& day = journal[static_cast<std::size_t>(k - 1)];
        GatherDay(week, k, dates[static_cast<std::size_t>(k - 1)], day);
        SettleSign(day, week.sign);
        AddJournalSums(week, k, day, lookups);
    }
    week.dayCount = days;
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
