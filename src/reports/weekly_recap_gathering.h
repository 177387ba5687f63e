#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pos/sales_journals.h"

namespace oak {

// The weekly recap report's figures of the week: the days from the Monday on or before
// the week-ending date up to that date, gathered from the journals, the time cards, the
// posted bread counts and the recipes. Money is in cents; bread, Hefty items, units and
// hours in hundredths. The figures are 64-bit so that no sum of a busy week can
// overflow.

constexpr int WeekDays = 7;
constexpr int WeekGroups = 101;    // sales groups 0 to 100 have rows
constexpr int WeekPlus = 2000;     // PLUs 0 to 1999
constexpr int JournalGroups = 256; // the group byte of an item sale
constexpr int RecipeBreads = 20;

// The figures of one day, or the sums of the week.
struct DayFigures {
    std::string dateText = std::string(8, ' '); // MM/DD/YY, blank for no day
    std::string dayName = std::string(3, ' ');  // "Mon" .. "Sun", blank for no day
    std::int64_t netSales = 0;
    std::int64_t grossSales = 0;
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
    std::int64_t heftyUnits = 0;
    std::int64_t cateringBread = 0;
    std::int64_t unitsSold = 0;
    std::int64_t breadSold = 0;
    std::int64_t manHours = 0;
    std::int64_t opening = 0;
    std::int64_t baked = 0;
    std::int64_t throwOuts = 0;
    std::int64_t free = 0;
    std::int64_t closing = 0;

    // Adds every figure of other (the dates and names stay).
    DayFigures& operator+=(const DayFigures& other);
};

// The tables the week is read against, loaded once per report.
struct WeekLookups {
    std::array<std::string, WeekGroups> groupNames{}; // "" for a group without a name
    std::array<bool, JournalGroups> meatGroup{};
    std::array<bool, JournalGroups> cateringGroup{};
    // What the PLU assignments say of each PLU, side by side for the item loop.
    struct PluFacts {
        std::int32_t cateringQuantity = 0;
        std::int32_t heftyQuantity = 0;
        std::int32_t unitQuantity = 0;
        bool subSales = false;
        // The quantities of the PLU in the recipes of breads 1 to 20, summed: what a
        // unit of it takes of bread (PLU 0 is in no recipe).
        std::int64_t breadQuantity = 0;
    };
    std::array<PluFacts, WeekPlus> plus{};
};

// Loads the group names, the meat and catering group lists, the catering, Hefty and unit
// PLU quantities, the sub-sales PLUs and the recipes.
WeekLookups LoadWeekLookups();

struct WeekFigures {
    std::array<DayFigures, WeekDays + 1> days{}; // day k = 1 to 7 (Monday first)
    int dayCount = 0;
    // Per group g (0 to 100) and day k, with the week's sum at k = 0.
    std::array<std::array<std::int64_t, WeekDays + 1>, WeekGroups> meatGroupSales{};
    std::array<std::array<std::int64_t, WeekDays + 1>, WeekGroups> otherGroupSales{};
    std::array<bool, WeekGroups> meatGroupUsed{};
    std::array<bool, WeekGroups> otherGroupUsed{};
    TicketSign sign; // one run for the whole week

    // The sums of the days.
    DayFigures Total() const;
};

// What a day's journal adds, summed by group and PLU apart from the week's tables so
// that each item adds to a few sums; the day's figures are worked out from those sums
// after the journal, as the item rules would have added them one by one.
struct DayJournal {
    // A group named by an item: the money of its items with money of at least 0 and
    // below 0.
    struct Group {
        std::uint8_t group = 0;
        std::int64_t positive = 0;
        std::int64_t negative = 0;
    };
    // A PLU named by items: the money of its items; its units, each item counting with
    // the sign; and its leading items, met before a record of the day set the sign.
    struct Plu {
        std::uint16_t plu = 0;
        std::int32_t units = 0;
        std::int32_t leading = 0;
        std::int64_t money = 0;
    };
    std::vector<Group> groups; // by group number
    std::vector<Plu> plus;     // by PLU; those with all three 0 are left out
    // Money of at most 0 taken after a reversed ticket: it counts in the subtotal. The
    // leading items' money of at most 0 counts when the day starts reversed.
    std::int64_t reversedNotPositive = 0;
    std::int64_t leadingNotPositive = 0;
    // The sign the day's records set, once one of them did (signKnown).
    TicketSign sign;
    bool signKnown = false;
    std::int64_t tax = 0;
    std::int64_t deposits = 0;
    std::int64_t payOuts = 0;
    std::int64_t adjustments = 0;
    std::int64_t creditCards = 0;
    std::int64_t customers = 0;
    // The day's time cards and posted counts as read alongside the journal; nothing
    // where they could not be read there (the day then reads them itself).
    std::optional<std::string> timeCards;
    std::optional<std::string> postedCounts;
};

// The date numbers of the week ending on weekEnd: from the Monday on or before it up to
// it, numbers that are no dates left out; after 791231 the week ends.
std::vector<std::int32_t> WeekDates(std::int32_t weekEnd);

struct JournalTables;

// The journals of the week ending on weekEnd, summed day by day on worker threads from
// the moment this is made, while the report reads its other files.
class WeekJournals {
public:
    explicit WeekJournals(std::int32_t weekEnd);
    ~WeekJournals();
    WeekJournals(const WeekJournals&) = delete;
    WeekJournals& operator=(const WeekJournals&) = delete;

    const std::vector<std::int32_t>& Dates() const { return dates_; }
    // The days' journals, in date order, once every journal is read; rethrows what
    // reading a journal threw.
    std::vector<DayJournal>& Days();

private:
    std::vector<std::int32_t> dates_;
    std::vector<DayJournal> days_;
    // The tables a day's items add to while its journal is read, on that thread.
    std::vector<std::unique_ptr<JournalTables>> tables_;
    JournalsAlongside journals_;
};

// Reads day k of the week, the date number d, apart from its journal: dates, time cards
// (against the employees as loaded) and posted counts, from what was read alongside
// the journal where that could be read.
void GatherDay(WeekFigures& week, int k, std::int32_t d, const DayJournal& journal);

// Gathers the week: once the journals are read, day by day the other files, with the
// day's long date on line 3 of the top window while a day is gathered, and the
// journal's sums after the sign the week carries into the day, and the bread sold. The
// week's labour cost starts at 0; the employees are loaded once, before the first day.
void GatherWeek(WeekFigures& week, WeekJournals& journals, const WeekLookups& lookups);

// The last Sunday before the week-ending date, the day of the opening inventory count.
std::string InventoryWeekStart(std::int32_t weekEnd);

// The meat and cheese items of the inventory table with their beginning, received,
// ending, total, usage and order amounts for the week; returns the usage cost in cents.
std::int64_t GatherMeatAndCheese(std::int32_t weekEnd);

// a / b rounded to the nearest whole number, a half to the even neighbour; 0 when b is 0.
std::int64_t RoundedRatio(std::int64_t a, std::int64_t b);

} // namespace oak
