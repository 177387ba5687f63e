/*
 * Generates a complete demo store in a temporary folder and checks that its files agree with one
 * another. Most tests share a fixture that writes the store for a fixed day and keeps the returned
 * summary, whose day range and totals are the expected values. The files are read back in two
 * ways: as raw bytes cut at fixed record sizes, and through the program's own loaders and journal
 * readers. Small helpers collect a day's bread counts or cash, so that tests can walk the history
 * day by day and compare sales, counts and money. Two tests at the end use dates of their own to
 * try the limits of two-digit years.
 */
#include "fixtures/demo_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "pos/posted_counts_reader.h"
#include "pos/sales_journals.h"
#include "report_output/report_output.h"
#include "shell/config.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "support/temp_store.h"
#include "tables/bread_types.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A fixed Tuesday, so that file names, weekdays and the number of days can be written out as
// literals below.
constexpr year_month_day Today{year{2026}, month{12}, day{22}};

// Binary mode keeps the CR LF pairs and the exact sizes the tests rely on. A file that cannot be
// opened gives an empty string, not an error, so callers check for existence or size where that
// matters.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Date numbers of the journal days the summary names, in order.
std::vector<std::int32_t> JournalDays(const fixtures::DemoStoreSummary& summary) {
    std::vector<std::int32_t> days;
    const auto last = static_cast<std::int32_t>(std::stol(summary.lastDay));
    // The comparison is left to DateNotAfter because plain numbers would put 991231 after 000101.
    // Numbers that IsValidDate refuses are stepped over and not looked up as journals.
    for (auto d = static_cast<std::int32_t>(std::stol(summary.firstDay));
         DateNotAfter(d, summary.lastDay); d = NextDateNumber(d))
        if (IsValidDate(d)) days.push_back(d);
    // Makes sure the walk ended exactly on the last day and did not jump past it.
    EXPECT_EQ(days.back(), last);
    return days;
}

class DemoStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal and bread-day readers are shared by the whole program; without the resets
        // they could still hold something from the store of an earlier test.
        Journals().Reset();
        BreadDayFile().Reset();
        summary = fixtures::WriteDemoStore(store.Path(), Today);
    }
    // Takes a path relative to the store's folder, with the result of Slurp for an absent file: an
    // empty string.
    std::string File(const std::string& relative) const { return Slurp(store.Path() / relative); }
    test::TempStore store;
    fixtures::DemoStoreSummary summary;
};

TEST_F(DemoStore, WritesEveryFileWithConsistentSizes) {
    // Six weeks back from Tuesday Dec 22 is Tuesday Nov 10; the history starts on the
    // Sunday before.
    EXPECT_EQ(summary.firstDay, "261108");
    EXPECT_EQ(summary.lastDay, "261221");
    // Both ends count: 23 days from Nov 8 to Nov 30 and 21 days in December.
    EXPECT_EQ(summary.journalDays, 44);
    EXPECT_EQ(WeekdayName(summary.firstDay), "Sun");
    EXPECT_GE(summary.products, 30);
    for (const char* dir : {"CHECKS", "DATA", "REPORTS", "INV", "BREAD", "BREAD/RECIPE"})
        EXPECT_TRUE(fs::is_directory(store.Path() / dir)) << dir;

    struct Table {
        std::string path;
        std::size_t recordSize;
        std::size_t records; // 0: at least one
    };
    // Where the summary knows the number of entries, the size must match it exactly; for the
    // others a whole number of records and at least one is enough.
    const Table tables[] = {
        {"BREAD/Breads.DAT", 400, 1},
        {"Product.DAT", 66, static_cast<std::size_t>(summary.products)},
        {"INV/InvItems.DAT", 52, static_cast<std::size_t>(summary.inventoryItems)},
        {"DATA/MandC.DAT", 2, 0},
        {"DATA/MGroups.DAT", 2, 0},
        {"DATA/CGroups.DAT", 2, 0},
        {"DATA/SubPLUs.DAT", 2, 0},
        {"DATA/CaterPLU.DAT", 6, 0},
        {"DATA/HeftyPLU.DAT", 6, 0},
        {"DATA/UnitPLUs.DAT", 6, 0},
        {"BREAD/Start.~MP", 6, static_cast<std::size_t>(summary.breadsInUse)},
        {"BREAD/Baked.~MP", 6, 0},
        {"BREAD/T-Out.~MP", 6, 0},
        {"BREAD/Free.~MP", 6, 0},
        {"DATA/Deposit.~MP", 10, 0},
        {"DATA/PayOut.~MP", 10, 0},
        {"DATA/CashAdj.~MP", 10, 0},
        {"DATA/CCSettle.~MP", 10, 0},
    };
    for (const auto& t : tables) {
        ASSERT_TRUE(store.Exists(t.path)) << t.path;
        const std::size_t size = File(t.path).size();
        // A remainder would mean a record that was cut short or written in another layout.
        EXPECT_EQ(size % t.recordSize, 0u) << t.path;
        if (t.records == 0) {
            EXPECT_GT(size, 0u) << t.path;
        } else {
            EXPECT_EQ(size, t.records * t.recordSize) << t.path;
        }
    }
    EXPECT_FALSE(store.Exists("BREAD/End.~MP")); // the day's ending counts are not in yet

    int purchaseDays = 0;
    for (const std::int32_t d : JournalDays(summary)) {
        const std::string t = DateNumberText(d);
        const std::size_t journal = File("REPORTS/" + t + ".JOU").size();
        EXPECT_GT(journal, 50 * JournalRecordSize) << t;
        EXPECT_EQ(journal % JournalRecordSize, 0u) << t;
        EXPECT_EQ(File("REPORTS/" + t + ".TIM").size() % 8, 0u) << t;
        EXPECT_GT(File("REPORTS/" + t + ".TIM").size(), 0u) << t;
        // An exact size shows that no bread in use is left out on any day; the inventory count
        // below is held to the same rule for its items.
        EXPECT_EQ(File("BREAD/" + t + ".BRD").size(),
                  static_cast<std::size_t>(35 * summary.breadsInUse))
            << t;
        EXPECT_EQ(File("INV/" + t + ".CNT").size(),
                  static_cast<std::size_t>(40 * summary.inventoryItems))
            << t;
        // Purchases are not made every day, so the file is optional and the days that have one are
        // counted.
        if (store.Exists("INV/" + t + ".PRC")) {
            ++purchaseDays;
            EXPECT_EQ(File("INV/" + t + ".PRC").size() % 41, 0u) << t;
        }
    }
    // Two purchase days a week, less one for the edge of the range: six weeks must give at least
    // 11.
    EXPECT_GE(purchaseDays, 2 * fixtures::DemoStoreWeeks - 1);
    EXPECT_FALSE(store.Exists("REPORTS/261222.JOU")); // today has no sales yet

    EXPECT_NE(File("GLOBAL.DAT").find("8,\"6.00\"\r\n"), std::string::npos);
    const std::string config = File("DATA/Manager.CFG");
    EXPECT_NE(config.find("15,\"PRINTER.OUT\"\r\n"), std::string::npos);
    EXPECT_NE(config.find("1,\""), std::string::npos);
}

TEST_F(DemoStore, TheProgramStartsOnItAndReadsItsSettingsAndBreads) {
    // Starting from empty settings and bread types, every value checked below has to come from the
    // files of the demo store.
    Config().Reset();
    BreadTypesData().Reset();
    LoadGlobalSettings();
    CheckChildDirectories();
    LoadManagerConfig();
    EXPECT_EQ(Config().DataVersion, "6.00");
    const ManagerSettings& settings = ManagerConfig();
    EXPECT_EQ(settings.StoreHeader[0], "Oakleaf Sandwich Shop #1042");
    for (const auto& line : settings.StoreHeader)
        EXPECT_FALSE(line.empty());
    // The configuration holds printer codes in a written form, and ControlCodeBytes turns them
    // into the actual bytes compared here.
    EXPECT_EQ(ControlCodeBytes(settings.PrinterCompressCodes), "\x1B\x0F");
    EXPECT_EQ(ControlCodeBytes(settings.PrinterNormalCodes), "\x12");
    EXPECT_EQ(ControlCodeBytes(settings.PrinterEjectCodes), "\x0C");
    EXPECT_EQ(PrintedLinesPerPage(settings), 60);
    EXPECT_EQ(settings.PrinterDevice, "PRINTER.OUT"); // a file in the store, not a printer
    EXPECT_EQ(settings.FormFeedAtEnd, 0);

    LoadBreadTypes();
    int inUse = 0;
    for (int b = 1; b <= BreadTypeCount; ++b) {
        const std::string& line = BreadTypes().Line(b);
        // The number inside each line must equal its position, for unused breads too, since the
        // position is what other code uses to find a bread.
        EXPECT_EQ(BreadNumber(line), b);
        if (BreadInUse(line)) ++inUse;
    }
    EXPECT_EQ(inUse, summary.breadsInUse);
    // Names keep their fixed width of 20: 12 characters of text and 8 blanks.
    EXPECT_EQ(BreadName(BreadTypes().Line(3)), "Italian Herb        ");
    // Clears the demo store's settings again so that tests running later do not find them.
    Config().Reset();
    BreadTypesData().Reset();
}

TEST_F(DemoStore, TheDateListOffersEveryJournalDay) {
    // The names vector is given its size here, while display starts empty and is filled by the
    // call. Both are used from index 1, so index count is the newest day.
    std::vector<std::string> display, names(731);
    int count = 0;
    ListDatedFiles(display, names, count);
    ASSERT_EQ(count, summary.journalDays);
    EXPECT_EQ(names[1], "261108.JOU");
    EXPECT_EQ(names[static_cast<std::size_t>(count)], "261221.JOU");
    EXPECT_EQ(display[static_cast<std::size_t>(count)], "Dec 21, 2026 - Mon");
}

TEST_F(DemoStore, SameDayGivesTheSameBytes) {
    // The second store lies inside the folder of the first, which is why the walk below has to
    // leave it out.
    const fs::path again = store.Path() / "again";
    fixtures::WriteDemoStore(again, Today);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(store.Path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), store.Path());
        // The first part of the relative path tells the two stores apart; without this the copy
        // would be searched for inside itself and not be found.
        if (*relative.begin() == "again") continue;
        ASSERT_TRUE(fs::exists(again / relative)) << relative;
        ASSERT_EQ(Slurp(entry.path()), Slurp(again / relative)) << relative;
        ++compared;
    }
    // Each day has at least a .JOU, .TIM, .BRD and .CNT file and the tables come on top, so more
    // than 4 * 44 = 176 files must have been compared. This keeps the test from passing on an
    // almost empty walk.
    EXPECT_GT(compared, 4 * summary.journalDays);
}

struct DayCounts {
    // Index 0 of the array is unused so that the kind can serve as the index directly.
    std::map<int, std::array<std::int32_t, 6>> breads; // bread -> kinds 1..5
};

// Reads one day's posted counts chunk by chunk until an empty chunk marks the end. The shared
// bread-day file is closed again before returning, as the caller opens the next day right after.
DayCounts ReadPosted(const std::string& date) {
    DayCounts counts;
    OpenBreadDay(date + ".BRD");
    for (std::string c = ReadBreadDayChunk(); !c.empty(); c = ReadBreadDayChunk())
        for (std::size_t i = 0; i < PostedCountRecordCount(c); ++i) {
            const auto r = DecodePostedCount(c, i);
            // The first record of a bread creates its array filled with zeros, so a kind without a
            // record reads as 0.
            counts.breads[r.Bread][r.Kind] = r.Count;
        }
    CloseBreadDay();
    return counts;
}

// Compares two ways of working out how much bread was used: from the recipes and the units sold,
// and from the counts posted for the day. It also checks that every day opens with the count the
// day before closed with.
TEST_F(DemoStore, BreadCountsFollowTheSales) {
    // Recipes: bread -> PLU -> hundredths per unit sold.
    std::map<int, std::map<int, std::int32_t>> recipes;
    const std::string breadNames = File("BREAD/Breads.DAT");
    int inUse = 0;
    for (int b = 1; b <= 20; ++b) {
        // The names lie one after another in 20 places each, which makes up the single 400-byte
        // record. Bread b is at 20 * (b - 1), so bread 3 starts at byte 40.
        const std::string name = breadNames.substr(static_cast<std::size_t>(20 * (b - 1)), 20);
        // A blank name marks an unused number, which has no recipe to read.
        if (name.find_first_not_of(' ') == std::string::npos) continue;
        ++inUse;
        char file[32];
        // The number has two digits, so bread 3 is read from BREAD/RECIPE/03.RCP.
        std::snprintf(file, sizeof file, "BREAD/RECIPE/%02d.RCP", b);
        const std::string bytes = File(file);
        ASSERT_GT(bytes.size(), 0u) << file;
        // Six bytes per ingredient line: the PLU as a 16-bit number, then the quantity as a 32-bit
        // number.
        for (std::size_t at = 0; at + 6 <= bytes.size(); at += 6)
            recipes[b][GetInt16(bytes, at)] = GetInt32(bytes, at + 2);
    }
    EXPECT_EQ(inUse, summary.breadsInUse);

    std::map<int, std::int32_t> previousEnding;
    for (const std::int32_t d : JournalDays(summary)) {
        // Indexed by PLU, with room for 1 to 1999. It is made anew for each day because the sales
        // are added to what is already there.
        std::vector<std::int32_t> sold(2000, 0);
        AddJournalPluSales(sold, JournalName(d));
        const DayCounts day = ReadPosted(DateNumberText(d));
        ASSERT_EQ(static_cast<int>(day.breads.size()), inUse) << d;
        for (const auto& [bread, k] : day.breads) {
            std::int64_t theoretical = 0;
            for (const auto& [plu, qty] : recipes[bread])
                theoretical += static_cast<std::int64_t>(qty) * sold[static_cast<std::size_t>(plu)];
            // Kind 1 is the opening count and kind 5 the closing one; kind 2 adds to the stock,
            // and 3 and 4 take from it without a sale. Opening 1000, plus 5000, less 200, 100 and
            // a closing 900, gives 4800 used. The first term is widened so that the whole sum is
            // done in 64 bits.
            const std::int64_t actual = std::int64_t{k[1]} + k[2] - k[3] - k[4] - k[5];
            // Counts are in hundredths, so the two results may differ by one whole unit.
            EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(theoretical), 100.0)
                << d << " bread " << bread;
            EXPECT_GE(k[5], 0) << d;
            // The first day of the history has no day before it to compare with.
            if (previousEnding.count(bread)) {
                EXPECT_EQ(k[1], previousEnding[bread]) << d;
            }
            previousEnding[bread] = k[5];
        }
    }
    // This morning starts where yesterday ended.
    const std::string start = File("BREAD/Start.~MP");
    // Each record is a 16-bit bread number followed by its 32-bit count, which must continue the
    // chain of closing counts into today.
    for (std::size_t at = 0; at + 6 <= start.size(); at += 6)
        EXPECT_EQ(GetInt32(start, at + 2), previousEnding[GetInt16(start, at)]);
}

TEST_F(DemoStore, CashCardsAndTablesReferToKnownEntries) {
    std::set<int> employees;
    std::istringstream lines(File("DATA/Employee.DAT"));
    for (std::string line; std::getline(lines, line);) {
        // Fifteen commas make sixteen fields. A comma inside a field would also be counted, so the
        // data must not contain one.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 15) << line;
        // The conversion stops at the first comma and so takes just the leading employee number.
        employees.insert(std::stoi(line));
    }
    // Because a set drops duplicates, equal totals also show that no number is used twice.
    EXPECT_EQ(static_cast<int>(employees.size()), summary.employees);

    std::set<int> products;
    const std::string productBytes = File("Product.DAT");
    for (std::size_t at = 0; at < productBytes.size(); at += 66) {
        const int plu = GetInt16(productBytes, at);
        // The same range that the sales vector of the bread test can hold.
        EXPECT_TRUE(plu >= 1 && plu <= 1999);
        EXPECT_NE(productBytes.substr(at + 2, 17).find_first_not_of(' '), std::string::npos);
        products.insert(plu);
    }
    std::set<int> items;
    const std::string itemBytes = File("INV/InvItems.DAT");
    for (std::size_t at = 0; at < itemBytes.size(); at += 52)
        items.insert(GetInt16(itemBytes, at));
    const std::string mandc = File("DATA/MandC.DAT");
    // The file is a plain list of 16-bit item numbers, each of which must exist in the inventory
    // table.
    for (std::size_t at = 0; at < mandc.size(); at += 2)
        EXPECT_TRUE(items.count(GetInt16(mandc, at))) << GetInt16(mandc, at);

    for (const std::int32_t d : JournalDays(summary)) {
        const std::string cards = File("REPORTS/" + DateNumberText(d) + ".TIM");
        // Each eight-byte time card starts with the employee number.
        for (std::size_t at = 0; at < cards.size(); at += 8)
            EXPECT_TRUE(employees.count(GetInt16(cards, at))) << d;
        int customers = 0;
        // Collects the result over the whole day, so an unknown PLU gives one failure per day and
        // not one per record.
        bool knownPlus = true;
        ForEachJournalRecord(JournalName(d), [&](const JournalRecord& r) {
            if (KindOf(r) == JournalKind::TicketStart && r.Amount > 0) ++customers;
            if (KindOf(r) == JournalKind::ItemSale)
                knownPlus = knownPlus && products.count(ItemPlu(r));
        });
        EXPECT_GT(customers, 50) << d;
        EXPECT_TRUE(knownPlus) << d;
    }
}

// The money a day's tickets took in (tender records), and its posted cash entries.
struct DayCash {
    std::int64_t tendered = 0;
    std::map<int, std::int64_t> posted; // cash kind -> cents
    std::map<int, int> entries;         // cash kind -> records
};

// Adds up one journal in a single pass. Amounts keep their sign, so a refund lowers the total
// taken in.
DayCash ReadDayCash(std::int32_t d) {
    DayCash cash;
    ForEachJournalRecord(JournalName(d), [&](const JournalRecord& r) {
        if (r.Code == 3001) cash.tendered += r.Amount;
        if (KindOf(r) == JournalKind::PostedCash) {
            cash.posted[r.Attr] += r.Amount;
            ++cash.entries[r.Attr];
        }
    });
    return cash;
}

TEST_F(DemoStore, PostedCashAccountsForTheTakingsAndYesterdayWaits) {
    const auto days = JournalDays(summary);
    for (const std::int32_t d : days) {
        const DayCash cash = ReadDayCash(d);
        const bool yesterday = d == days.back();
        // A kind that was not posted has no entry in the map, and at() would throw for it, so it
        // is reported as 0 here and in sum.
        const auto count = [&](int kind) {
            return cash.entries.count(kind) ? cash.entries.at(kind) : 0;
        };
        const auto sum = [&](int kind) {
            return cash.posted.count(kind) ? cash.posted.at(kind) : 0;
        };
        // Every earlier day has exactly one posted deposit and one card settlement; yesterday must
        // have neither.
        EXPECT_EQ(count(CashAttr::Deposit), yesterday ? 0 : 1) << d;
        EXPECT_EQ(count(CashAttr::CreditCardSettlement), yesterday ? 0 : 1) << d;
        if (yesterday) continue;
        // What came in must be fully explained: with 100000 cents tendered, a deposit of 60000 and
        // cards of 35000 leave 5000 that must be pay-outs. Cash adjustments take no part in this
        // sum.
        EXPECT_EQ(sum(CashAttr::Deposit) + sum(CashAttr::CreditCardSettlement) +
                      sum(CashAttr::PayOut),
                  cash.tendered)
            << d;
    }
    // Yesterday's deposits and card settlements are in the work files, not yet posted.
    const DayCash last = ReadDayCash(days.back());
    std::int64_t waiting = 0;
    for (const char* file : {"DATA/Deposit.~MP", "DATA/CCSettle.~MP"}) {
        const std::string entries = File(file);
        ASSERT_GE(entries.size(), 10u) << file;
        for (std::size_t at = 0; at < entries.size(); at += 10) {
            // Ten bytes per entry: six characters of date and a 32-bit amount. An entry of another
            // day would spoil the sum for yesterday.
            EXPECT_EQ(entries.substr(at, 6), summary.lastDay) << file;
            EXPECT_GT(GetInt32(entries, at + 6), 0) << file;
            waiting += GetInt32(entries, at + 6);
        }
    }
    // Yesterday's pay-outs are already in its journal, so they are taken from there and not from
    // the pay-out work file.
    const std::int64_t paidOut =
        last.posted.count(CashAttr::PayOut) ? last.posted.at(CashAttr::PayOut) : 0;
    EXPECT_EQ(waiting + paidOut, last.tendered);
}

TEST_F(DemoStore, EveryCashKindHasAFewOpenEntriesOfYesterdayOrToday) {
    for (const char* file :
         {"DATA/Deposit.~MP", "DATA/PayOut.~MP", "DATA/CashAdj.~MP", "DATA/CCSettle.~MP"}) {
        const std::string entries = File(file);
        // Twenty bytes are two entries of ten, the least that counts as a few.
        EXPECT_GE(entries.size(), 20u) << file;
        for (std::size_t at = 0; at + 10 <= entries.size(); at += 10) {
            const std::string date = entries.substr(at, 6);
            EXPECT_TRUE(IsValidDate(std::stoi(date))) << file;
            EXPECT_TRUE(date == summary.lastDay || DateNotAfter(std::stoi(summary.lastDay), date))
                << file << " " << date;
            // Any sign is accepted here; the test above asks for positive amounts in the deposit
            // and card files.
            EXPECT_NE(GetInt32(entries, at + 6), 0) << file;
        }
    }
}

TEST_F(DemoStore, ReversedTicketsRefundTheirItems) {
    int reversedTickets = 0;
    for (const std::int32_t d : JournalDays(summary)) {
        // The sign belongs to one journal, so each day starts with a fresh one.
        TicketSign sign;
        std::int64_t ticketMoney = 0;
        bool inReversal = false;
        // Judges the ticket that has just ended: in a reversal, items of -599 and -150 must sum to
        // a negative -749. At the first ticket of a day nothing is gathered and nothing is in
        // reversal, so the call has no effect.
        const auto endTicket = [&] {
            if (inReversal) {
                ++reversedTickets;
                EXPECT_LT(ticketMoney, 0) << d;
            }
            ticketMoney = 0;
        };
        ForEachJournalRecord(JournalName(d), [&](const JournalRecord& r) {
            // This must come before sign.Follow, which would already switch to the new ticket and
            // judge the finished one by the wrong sign.
            if (KindOf(r) == JournalKind::TicketStart) endTicket();
            sign.Follow(r);
            inReversal = sign.Value() < 0;
            if (KindOf(r) == JournalKind::ItemSale) ticketMoney += r.Amount;
        });
        // No further ticket start follows the last ticket of a day, so it is closed by hand.
        endTicket();
    }
    // Without at least one reversal the check inside endTicket would never have run.
    EXPECT_GT(reversedTickets, 0);
}

TEST(DemoStoreDates, HistoryMustStayInsideTheTwoDigitYears) {
    test::TempStore store;
    struct Case {
        year_month_day today;
        bool writes;
    };
    // The whole history has to fit into 1980 to 2079. Six weeks before Jan 20, 1980 is still 1979,
    // while from Feb 24 it is Jan 13, 1980. On Jan 1, 2080 the last journal day would still be in
    // 2079, but today itself is outside.
    const Case cases[] = {{year_month_day{year{1980}, month{1}, day{20}}, false},
                          {year_month_day{year{1980}, month{2}, day{24}}, true},
                          {year_month_day{year{2079}, month{12}, day{31}}, true},
                          {year_month_day{year{2080}, month{1}, day{1}}, false}};
    for (const auto& c : cases) {
        const fs::path folder = store.Path() / "store";
        // Each case starts without the folder; otherwise the one left by an earlier case would
        // fail the check that a refused date creates nothing.
        fs::remove_all(folder);
        if (c.writes) {
            const auto summary = fixtures::WriteDemoStore(folder, c.today);
            EXPECT_TRUE(IsValidDate(std::stoi(summary.firstDay))) << summary.firstDay;
            // Compared with full years, because the two-digit form does not sort across the turn
            // of the century.
            EXPECT_LE(FullYearDate(summary.firstDay), FullYearDate(summary.lastDay));
        } else {
            EXPECT_THROW(fixtures::WriteDemoStore(folder, c.today), std::out_of_range);
            // The range must be checked before the first folder is made.
            EXPECT_FALSE(fs::exists(folder));
        }
    }
}

// The history runs over the change from 99 to 00, 43 days from Nov 21, 1999 to Jan 2, 2000. As
// text "000102" sorts before "991121", so the list has to order by full year to put the 1999 days
// first.
TEST(DemoStoreDates, AcrossTheCentury) {
    test::TempStore store;
    const auto summary =
        fixtures::WriteDemoStore(store.Path(), year_month_day{year{2000}, month{1}, day{3}});
    EXPECT_EQ(summary.firstDay, "991121");
    EXPECT_EQ(summary.lastDay, "000102");
    std::vector<std::string> display, names(731);
    int count = 0;
    ListDatedFiles(display, names, count);
    ASSERT_EQ(count, summary.journalDays);
    EXPECT_EQ(names[1], "991121.JOU");
    EXPECT_EQ(names[static_cast<std::size_t>(count)], "000102.JOU");
}

} // namespace
} // namespace oak
