// Damaged copies of the store's tables, work files and back-office files: every loader,
// screen, posting, report and the command line take whatever bytes they find without
// crashing, keep every record they show when they write the file back, and leave every
// file they only read exactly as it was.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "daily/bread_counts.h"
#include "daily/cash_entries.h"
#include "daily/cash_posting.h"
#include "daily/count_posting.h"
#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "platform/presenter.h"
#include "pos/bread_day.h"
#include "pos/employees_and_time_cards.h"
#include "pos/inventory_counts.h"
#include "pos/purchases.h"
#include "robustness/damaged_files.h"
#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"
#include "shell/store_check.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "support/program_screen.h"
#include "support/temp_store.h"
#include "tables/bread_recipes.h"
#include "tables/bread_types.h"
#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"
#include "tables/plu_assignments.h"
#include "tables/products.h"
#include "tables/sales_groups.h"
#include "tables/sub_plus.h"
#include "toolkit/keys.h"
#include "toolkit/standard_dialogs.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

using test::Damaged;
using test::RandomBytes;
using test::StoreFiles;

std::string Le16(std::int32_t v) {
    return fixtures::Int16Le(v);
}
std::string Le32(std::int32_t v) {
    return fixtures::Int32Le(v);
}
// Both bytes go through unsigned char before they are joined, because a plain char holding 0xff
// may be negative and its sign bits would cover the high byte. The cast to int16 then brings the
// sign back: bytes 07 80 join to 0x8007 and come out as -32761. The index is not checked, so the
// caller must make sure that at + 1 lies inside the string.
std::int16_t Get16(const std::string& bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)));
}
std::int32_t Get32(const std::string& bytes, std::size_t at) {
    // The value is put together in an unsigned number from the highest byte (i = 3) down, so the
    // shifts cannot run into signed overflow. Bytes 10 27 00 00 give 10000, and four bytes of ff
    // give -1.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

// The numbers at the edges of what a field or a line can hold.
const std::vector<std::int32_t> Int16Edges = {
    -32768, -32767, -1999, -100, -10, -1, 0, 1, 3, 20, 21, 99, 100, 999, 1000, 1999, 2000, 32767};
const std::vector<std::int32_t> Int32Edges = {Int32Min, Int32Min + 1, -100000, -99999,  -1,      0,
                                              1,        50,           999999,  1000000, Int32Max};

// A record with key (an int16 at 0) and value (an int32 at 2): the PLU quantity files
// and the bread work files.
std::string KeyValueRecord(std::int32_t key, std::int32_t value) {
    return Le16(key) + Le32(value);
}

// Records i = 0, 1, ... mixing the edge keys with the edge values.
std::string EdgeKeyValues(int records, const std::vector<std::int32_t>& keys) {
    std::string bytes;
    // The step of 7 has no factor in common with the 11 values, so eleven records in a row take
    // each value once, and i / 11 shifts the next run by one. Record 0 gets value 0 (Int32Min),
    // record 1 value 7 (50), and record 11 gets (77 + 1) % 11 = 1, which is Int32Min + 1. Repeated
    // keys therefore meet different values.
    for (int i = 0; i < records; ++i)
        bytes += KeyValueRecord(
            keys[static_cast<std::size_t>(i) % keys.size()],
            Int32Edges[static_cast<std::size_t>(i * 7 + i / 11) % Int32Edges.size()]);
    return bytes;
}

// The int16 counterpart of EdgeKeyValues, for files of bare two-byte numbers. The list repeats
// after 18 records, so longer files hold duplicates as well.
std::string EdgeNumbers(int records) {
    std::string bytes;
    for (int i = 0; i < records; ++i)
        bytes += Le16(Int16Edges[static_cast<std::size_t>(i) % Int16Edges.size()]);
    return bytes;
}

// The damaged forms of a file of recordSize-byte records, of which the program reads
// mostRead; edge holds records with the edge values of the format.
std::vector<Damaged> DamagedRecordFiles(std::size_t recordSize, std::size_t mostRead,
                                        const std::function<std::string(int records)>& edge,
                                        std::uint32_t seed) {
    // Forty records are enough for the cuts below; edge must return whole records of recordSize
    // bytes, or the cut and the fragment would fall in other places than meant.
    const std::string some = edge(40);
    // The names become part of test names, so they are limited to letters, digits and underscores.
    // For a record size of 6, CutInARecord is 21 bytes, three records and half of a fourth, and
    // the fragment is 5 bytes, the longest tail that is still no record. MoreThanRead goes 25
    // records past the reader's limit. HugeRandom takes seed + 1, so callers keep their seeds at
    // least two apart.
    return {
        {"Empty", ""},
        {"OneByte", "\x07"},
        {"CutInARecord", some.substr(0, 3 * recordSize + recordSize / 2)},
        {"Zeros", std::string(5 * recordSize, '\0')},
        {"Bytes255", std::string(5 * recordSize, '\xff')},
        {"EdgeValues", some},
        {"EdgeValuesAndAFragment", some + std::string(recordSize - 1, '\x01')},
        {"MoreThanRead", edge(static_cast<int>(mostRead) + 25)},
        {"Random", RandomBytes(seed, recordSize * 37 + 3)},
        {"HugeRandom", RandomBytes(seed + 1, 1 << 20)},
    };
}

// The whole records the program reads of bytes.
std::vector<std::string> RecordsRead(const std::string& bytes, std::size_t recordSize,
                                     std::size_t mostRead) {
    // A tail shorter than a record is dropped and reading stops at mostRead: 21 bytes of 6-byte
    // records give those at 0, 6 and 12, as 18 + 6 is past the end. The expectations in these
    // tests are built on this function and not on the program's own readers, so a mistake in a
    // reader cannot hide in both.
    std::vector<std::string> records;
    for (std::size_t at = 0; at + recordSize <= bytes.size() && records.size() < mostRead;
         at += recordSize)
        records.push_back(bytes.substr(at, recordSize));
    return records;
}

std::string Joined(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records)
        bytes += r;
    return bytes;
}

// ---- the tables, the bread work files and the cash work files -----------------------------

// What a table's reader keeps of a file: the records it shows, as its writer writes them
// back, in the order the screen lists them.
using KeptRecords = std::function<std::vector<std::string>(const std::string& fileBytes)>;

// A PLU quantity file: the last record of each PLU 1 to 1999 with a quantity, by PLU.
std::vector<std::string> KeptPluQuantities(const std::string& bytes) {
    // The map lets a later record replace an earlier one and returns the PLUs in ascending order,
    // whatever their order in the file.
    std::map<int, std::int32_t> byPlu;
    for (const std::string& r : RecordsRead(bytes, 6, 1000)) {
        const int plu = Get16(r, 0);
        if (plu >= 0 && plu <= 1999) byPlu[plu] = Get32(r, 2);
    }
    std::vector<std::string> kept;
    // Zero quantities are dropped here and not while reading, because a zero still replaces what
    // came before it: the records (3, 50) and (3, 0) leave PLU 3 without a line. PLU 0 gets past
    // the range test above but is left out here.
    for (const auto& [plu, quantity] : byPlu)
        if (plu >= 1 && quantity != 0) kept.push_back(KeyValueRecord(plu, quantity));
    return kept;
}

// A list of int16 numbers: those within lowest to highest, in file order.
KeptRecords KeptNumbers(std::size_t mostRead, int lowest, int highest) {
    // The limits are captured by value because the returned function is stored in a TableFormat
    // and runs long after this call has ended. Duplicates stay, and so does the file order.
    return [=](const std::string& bytes) {
        std::vector<std::string> kept;
        for (const std::string& r : RecordsRead(bytes, 2, mostRead))
            if (Get16(r, 0) >= lowest && Get16(r, 0) <= highest) kept.push_back(r);
        return kept;
    };
}

// The entries of a bread entry list: every record whose bread number a line can show
// (-9 to 99), in file order; the others would come back as another bread's entries.
std::vector<std::string> KeptEntries(const std::string& bytes) {
    // Unlike the PLU quantities, nothing is merged or sorted here: two entries of the same bread
    // and entries with a count of 0 all stay. The bread need not be in use either, as only the
    // width of its number decides.
    std::vector<std::string> kept;
    for (const std::string& r : RecordsRead(bytes, 6, 400))
        if (Get16(r, 0) >= -9 && Get16(r, 0) <= 99) kept.push_back(r);
    return kept;
}

// Per-bread counts with every bread in use: the last record of each bread 1 to 20,
// 0 for a bread without one, in bread order.
std::vector<std::string> KeptPerBreadCounts(const std::string& bytes) {
    // Only the first 20 records count, even when many of them name no bread from 1 to 20. The
    // result has twenty records for whatever input, so saving over an empty file is expected to
    // write twenty zero counts and not an empty file.
    std::map<int, std::int32_t> counts;
    for (const std::string& r : RecordsRead(bytes, 6, 20))
        if (Get16(r, 0) >= 1 && Get16(r, 0) <= 20) counts[Get16(r, 0)] = Get32(r, 2);
    std::vector<std::string> kept;
    for (int b = 1; b <= 20; ++b)
        kept.push_back(KeyValueRecord(b, counts.count(b) ? counts[b] : 0));
    return kept;
}

// Cash entries: the first 100 records exactly as they are.
std::vector<std::string> KeptCashEntries(const std::string& bytes) {
    // There is no filter on the date or the amount, so even a date of zero bytes or of path
    // characters has to come back byte for byte.
    return RecordsRead(bytes, 10, 100);
}

// Ten-byte records: six characters of date, then an int32 amount. The dates mix real days with a
// 32nd, a month 0, a date one character short, signs, dots, path and wildcard characters and raw
// bytes. 261221 stands at both ends of the list, so twelve records already put two entries on one
// day, whose order can then be checked.
std::string CashEdgeRecords(int records) {
    const std::vector<std::string> dates = {"261221",
                                            "261232",
                                            "000000",
                                            "991231",
                                            "26122",
                                            "2612.1",
                                            "-26122",
                                            std::string(6, '\0'),
                                            "\xff\xff\xff\xff\xff\xff",
                                            "..\\..\\",
                                            "*?*?*?",
                                            "261221"};
    std::string bytes;
    for (int i = 0; i < records; ++i)
        bytes += fixtures::Padded(dates[static_cast<std::size_t>(i) % dates.size()], 6) +
                 Le32(Int32Edges[static_cast<std::size_t>(i * 3) % Int32Edges.size()]);
    return bytes;
}

// Meat and cheese items present in the inventory file the tests write.
const std::vector<std::int32_t> InventoryNumbers = {-32768, -5, 0, 7, 12, 300, 1999, 32767};

// One row for each table: where its file lies, how much of it is read, what must survive, and how
// to reach the same data through its functions and through its screen. The limit in mostRead also
// stands as a number inside kept, and the two have to agree, or MoreThanRead would no longer test
// the limit.
struct TableFormat {
    std::string label;
    std::string file; // below the store, '/' separated
    std::size_t recordSize;
    std::size_t mostRead;
    std::function<std::string(int records)> edge;
    KeptRecords kept;
    int command;  // the screen's main-menu command; 0: the recipe screen of bread 3
    bool deletes; // a list screen with a delete button (Alt-D); else per-bread counts
    // Loads the table as its screen does and writes it back with the screen's saver.
    std::function<void()> loadAndSave;
};

// One buffer serves the recipe and the three PLU quantity tables and is not cleared between cases.
// A loader that left old quantities in it would show up as extra records in the next comparison.
PluQuantities& ScratchQuantities() {
    static PluQuantities quantities{};
    return quantities;
}

std::vector<TableFormat> TableFormats() {
    auto pluEdge = [](int n) { return EdgeKeyValues(n, Int16Edges); };
    auto breadEdge = [](int n) { return EdgeKeyValues(n, Int16Edges); };
    // The outer lambda binds the kind and returns the function to store in the row. Formatting has
    // to come between loading and saving: the saver is given just the kind, not the quantities, so
    // it writes from what the formatting has set up.
    auto plu = [](int kind) {
        return [kind] {
            LoadPluQuantities(kind, ScratchQuantities(), false);
            FormatPluLines(ScratchQuantities());
            SavePluQuantities(kind);
        };
    };
    return {
        {"Recipe", "BREAD/RECIPE/03.RCP", 6, 1000, pluEdge, KeptPluQuantities, 0, true,
         [] {
             LoadRecipe(3, ScratchQuantities());
             FormatPluLines(ScratchQuantities());
             SaveRecipe(3);
         }},
        {"CateringPlus", "DATA/CaterPLU.DAT", 6, 1000, pluEdge, KeptPluQuantities,
         Command::CateringPlus, true, plu(PluKind::Catering)},
        {"HeftyPlus", "DATA/HeftyPLU.DAT", 6, 1000, pluEdge, KeptPluQuantities, Command::HeftyPlus,
         true, plu(PluKind::Hefty)},
        {"UnitPlus", "DATA/UnitPLUs.DAT", 6, 1000, pluEdge, KeptPluQuantities, Command::UnitPlus,
         true, plu(PluKind::Unit)},
        {"SubPlus", "DATA/SubPLUs.DAT", 2, 1999, EdgeNumbers, KeptNumbers(1999, 0, 1999),
         Command::SubSalesPlus, true,
         [] {
             // The list goes from loader to saver through this local variable, without shared
             // state. PLU 0 is kept here although the quantity files drop it.
             TableLines lines;
             LoadSubPlus(SubPluMode::Display, lines, false);
             SaveSubPlus(lines);
         }},
        {"MeatGroups", "DATA/MGroups.DAT", 2, 100, EdgeNumbers, KeptNumbers(100, 0, 100),
         Command::MeatSales, true,
         [] {
             LoadGroupNames();
             TableLines lines;
             LoadSalesGroups(SalesGroupKind::Meat, lines);
             SaveSalesGroups(SalesGroupKind::Meat, lines);
         }},
        {"CateringGroups", "DATA/CGroups.DAT", 2, 100, EdgeNumbers, KeptNumbers(100, 0, 100),
         Command::CateringSales, true,
         [] {
             LoadGroupNames();
             TableLines lines;
             LoadSalesGroups(SalesGroupKind::Catering, lines);
             SaveSalesGroups(SalesGroupKind::Catering, lines);
         }},
        {"MeatAndCheese", "DATA/MandC.DAT", 2, 1000, EdgeNumbers,
         [](const std::string& bytes) {
             // A number stays when the inventory file has an item for it. Of the edge numbers
             // these are -32768, 0, 1999 and 32767; the others, such as -1 or 20, have no item and
             // are expected to be gone after saving.
             std::vector<std::string> kept;
             for (const std::string& r : RecordsRead(bytes, 2, 1000))
                 if (std::count(InventoryNumbers.begin(), InventoryNumbers.end(), Get16(r, 0)))
                     kept.push_back(r);
             return kept;
         },
         Command::MeatAndCheese, true,
         [] {
             // The items have to be in memory before the list is read, since the expected result
             // depends on which numbers they contain.
             LoadInvItems();
             LoadMandC();
             SaveMandC();
         }},
        {"BakedEntries", "BREAD/Baked.~MP", 6, 400, breadEdge, KeptEntries, Command::BakedCounts,
         true,
         [] {
             LoadBreadTypes();
             LoadEntryLines(EntryKind::Baked);
             SaveEntryLines(EntryKind::Baked);
         }},
        {"FreeEntries", "BREAD/Free.~MP", 6, 400, breadEdge, KeptEntries, Command::FreeCounts, true,
         [] {
             LoadBreadTypes();
             LoadEntryLines(EntryKind::Free);
             SaveEntryLines(EntryKind::Free);
         }},
        {"StartingCounts", "BREAD/Start.~MP", 6, 20, breadEdge, KeptPerBreadCounts,
         Command::StartingCounts, false,
         [] {
             // The bread types come first because a per-bread list has a line for each bread in
             // use, with or without a record in the work file.
             LoadBreadTypes();
             LoadCountLines(CountKind::Starting);
             SaveCountLines(CountKind::Starting);
         }},
        {"EndingCounts", "BREAD/End.~MP", 6, 20, breadEdge, KeptPerBreadCounts,
         Command::EndingCounts, false,
         [] {
             LoadBreadTypes();
             LoadCountLines(CountKind::Ending);
             SaveCountLines(CountKind::Ending);
         }},
        {"Deposits", "DATA/Deposit.~MP", 10, 100, CashEdgeRecords, KeptCashEntries,
         Command::Deposits, true,
         [] {
             LoadCashEntries(CashKind::Deposits);
             SaveCashEntries(CashKind::Deposits);
         }},
        {"PayOuts", "DATA/PayOut.~MP", 10, 100, CashEdgeRecords, KeptCashEntries, Command::PayOuts,
         true,
         [] {
             LoadCashEntries(CashKind::PayOuts);
             SaveCashEntries(CashKind::PayOuts);
         }},
    };
}

struct TableCase {
    TableFormat format;
    Damaged damaged;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.format.label << "/" << c.damaged.name << " (" << c.damaged.bytes.size() << " bytes)";
}

// Every damaged form of every format for which keep(format) holds.
std::vector<TableCase> TableCases(const std::function<bool(const TableFormat&)>& keep) {
    std::vector<TableCase> cases;
    // The seed moves on before the filter is asked, so a format gets the same random bytes in
    // every suite: Recipe has 110 and CateringPlus 120, whether or not other formats are skipped.
    // A failure seen in one suite can so be compared with the same case in another.
    std::uint32_t seed = 100;
    for (const TableFormat& format : TableFormats()) {
        seed += 10;
        if (!keep(format)) continue;
        for (Damaged& damaged :
             DamagedRecordFiles(format.recordSize, format.mostRead, format.edge, seed))
            cases.push_back({format, std::move(damaged)});
    }
    return cases;
}

// The parts are joined with an underscore, as in Recipe_CutInARecord, because a test name may not
// contain a slash or a space. Labels have to be unique among the formats, or two cases would end
// up with the same name.
std::string TableCaseName(const ::testing::TestParamInfo<TableCase>& info) {
    return info.param.format.label + "_" + info.param.damaged.name;
}

// The store a table screen needs around the damaged file: twenty breads in use, a few
// products, group names and inventory items.
class DamagedTableTest : public test::ProductScreenTest,
                         public ::testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override {
        ProductScreenTest::SetUp();
        // A fatal assertion in the base class leaves just its own SetUp, so without this test the
        // set-up would go on with a store that is not ready.
        if (HasFatalFailure()) return;
        // All twenty breads are in use because KeptPerBreadCounts expects a line for each bread
        // from 1 to 20.
        std::map<int, std::string> breads;
        for (int b = 1; b <= 20; ++b)
            breads[b] = "Bread " + std::to_string(b);
        fixtures::WriteBreadTypes(store.Path(), breads);
        fixtures::WriteProducts(store.Path(), {{1, "Turkey 6in"}, {12, "Ham"}, {1999, "Last"}});
        // Groups 0 and 100 are the two ends of the range that KeptNumbers accepts for the group
        // tables.
        fixtures::WriteGroupNames(store.Path(), {{0, "Zero"}, {6, "Meat, Extras"}, {100, "Top"}});
        std::vector<fixtures::InvItem> items;
        for (std::int32_t n : InventoryNumbers)
            items.push_back({n, "Item " + std::to_string(n), 250});
        fixtures::WriteInvItems(store.Path(), items);
        // The damaged file is written last, so nothing the fixtures write can replace it.
        store.Write(GetParam().format.file, GetParam().damaged.bytes);
    }
    void TearDown() override { ReleaseAllBlocks(); }

    const TableFormat& Format() const { return GetParam().format; }
    // The table's screen, from the main menu's commands (the recipe screen through the
    // bread types line of bread 3).
    void RunScreen() const {
        // Looking the command up with at() makes a command without a screen fail with an exception
        // instead of calling an empty function. The recipe screen is opened with the text of bread
        // 3's line, so the bread types have to be loaded first; its file is 03.RCP.
        if (Format().command != 0) {
            ProgramCommands().Screens.at(Format().command)();
            return;
        }
        LoadBreadTypes();
        RunRecipeScreen(BreadTypes().Line(3));
    }
    const std::string& Bytes() const { return GetParam().damaged.bytes; }
};

// The result is compared with the kept records and not with the raw bytes, since saving drops
// whatever the table does not show. The one-byte recipe file holds no whole record, so it is
// expected to be empty afterwards.
TEST_P(DamagedTableTest, SavingWhatWasLoadedKeepsEveryRecordShown) {
    ASSERT_NO_THROW(Format().loadAndSave());
    EXPECT_EQ(store.Read(Format().file), Joined(Format().kept(Bytes())));
}

TEST_P(DamagedTableTest, ScreenLeftWithoutChangesKeepsTheFile) {
    // Moving to the end and back makes the screen draw both ends of the list, but changes nothing.
    // The file must then still equal the raw damaged bytes, with its fragments and its records
    // that are not shown. No keys left over means that the screen read the whole script and did
    // not close early, and a window count of 0 means that no message stayed open.
    screen.Press(Key::End, Key::Home, Key::AltC);
    RunScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read(Format().file), Bytes());
    EXPECT_EQ(WindowCount(), 0);
}

using DamagedListScreenTest = DamagedTableTest;

// The suite has the same fixture class under another name, so it can be given the cases of the
// list screens alone.
TEST_P(DamagedListScreenTest, DeletingTheFirstLineKeepsTheOthers) {
    std::vector<std::string> kept = Format().kept(Bytes());
    screen.Press(Key::Home, Key::AltD, Key::AltC);
    RunScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(WindowCount(), 0);
    // With nothing to delete, Alt-D makes no change and the file has to stay as it is, down to
    // bytes that form no record. Once a line has been deleted the file is written anew, so from
    // then on just the kept records without the first are expected.
    if (kept.empty()) {
        EXPECT_EQ(store.Read(Format().file), Bytes());
        return;
    }
    kept.erase(kept.begin());
    EXPECT_EQ(store.Read(Format().file), Joined(kept));
}

using DamagedPerBreadScreenTest = DamagedTableTest;

TEST_P(DamagedPerBreadScreenTest, EditingTheFirstCountKeepsTheOthers) {
    std::vector<std::string> kept = Format().kept(Bytes());
    // The first line is bread 1 and the typed 12.5 is stored in hundredths, as 1250. The other
    // nineteen counts have to come through the rewrite unchanged, also those too wide for the
    // count column. Taking front() needs no test, because the per-bread expectation has twenty
    // records even for an empty file.
    screen.Press(Key::Home, Key::AltE, Key::AltU, Key::CtrlHome);
    screen.Keys("12.5");
    screen.Press(Key::AltO, Key::AltC);
    RunScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    kept.front() = KeyValueRecord(1, 1250);
    EXPECT_EQ(store.Read(Format().file), Joined(kept));
}

// Fourteen formats in ten damaged forms give 140 cases for each test of this suite. The two suites
// below split the same cases by the deletes flag: 120 for the list screens and 20 for the
// per-bread screens.
INSTANTIATE_TEST_SUITE_P(Damaged, DamagedTableTest,
                         ::testing::ValuesIn(TableCases([](const TableFormat&) { return true; })),
                         TableCaseName);
INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedListScreenTest,
    ::testing::ValuesIn(TableCases([](const TableFormat& f) { return f.deletes; })), TableCaseName);
INSTANTIATE_TEST_SUITE_P(Damaged, DamagedPerBreadScreenTest,
                         ::testing::ValuesIn(TableCases([](const TableFormat& f) {
                             return !f.deletes;
                         })),
                         TableCaseName);

// The fault the damaged bread work files showed, in small: a count too wide for the
// "####.##" column came back cut to its last seven characters, and a bread number too
// wide for "##" as another bread's entry.
class WideBreadCountsTest : public test::ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (HasFatalFailure()) return;
        fixtures::WriteBreadTypes(store.Path(), {{3, "Rye"}, {5, "Wheat"}, {7, "Oat"}});
    }
};

TEST_F(WideBreadCountsTest, WideCountsRunOnAndUnshowableBreadsAreLeftOut) {
    struct Case {
        std::int32_t bread;
        std::int32_t hundredths;
        std::string shown; // columns 27 on; "" when the entry is left out
    };
    // The column holds seven characters: 9999.99 and -999.99 just fit, while 10000.00 and -1000.00
    // need eight and run on behind a percent sign. The last five rows test the bread number: -9
    // and 99 fill two characters and stay, although neither is a bread in use, while -10, 105 and
    // -32768 are wider and are left out.
    const std::vector<Case> cases = {
        {3, Int32Max, "%21474836.47"},
        {5, Int32Min, "%-21474836.48"},
        {7, 1000000, "%10000.00"},
        {7, 999999, "9999.99"},
        {7, -99999, "-999.99"},
        {7, -100000, "%-1000.00"},
        {105, 100, ""},
        {-32768, 5, ""},
        {-10, 5, ""},
        {99, 5, "   0.05"},
        {-9, 5, "   0.05"},
    };
    std::string bytes, kept;
    std::vector<std::string> shown;
    // The file and both expectations grow in one pass, so a left-out entry is missing from the
    // saved bytes and from the shown lines alike, and the order of the rest stays that of the
    // file.
    for (const Case& c : cases) {
        bytes += KeyValueRecord(c.bread, c.hundredths);
        if (c.shown.empty()) continue;
        kept += KeyValueRecord(c.bread, c.hundredths);
        shown.push_back(c.shown);
    }
    store.Write("BREAD/Baked.~MP", bytes);
    LoadBreadTypes();
    LoadEntryLines(EntryKind::Baked);
    // The count is asserted before the loop because the line number is used as an index into
    // shown. Lines count from 1 and the vector from 0; column 27 is position 26.
    ASSERT_EQ(EntryLines().Count, static_cast<int>(shown.size()));
    for (int n = 1; n <= EntryLines().Count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(EntryLines().Line(n).substr(26), shown[static_cast<std::size_t>(n - 1)]);
    }
    SaveEntryLines(EntryKind::Baked);
    EXPECT_EQ(store.Read("BREAD/Baked.~MP"), kept);

    // The per-bread lists take the wide counts of breads in use the same way.
    store.Write("BREAD/Start.~MP",
                KeyValueRecord(3, Int32Max) + KeyValueRecord(5, -100000) + KeyValueRecord(105, 7));
    LoadCountLines(CountKind::Starting);
    // Three lines for the breads 3, 5 and 7: the record of bread 105 gets no line, and bread 7,
    // which has no record, gets one with 0. After saving, 105 is gone and bread 7 has a zero
    // record.
    ASSERT_EQ(CountLines().Count, 3);
    EXPECT_EQ(CountLines().Line(1).substr(26), "%21474836.47");
    SaveCountLines(CountKind::Starting);
    EXPECT_EQ(store.Read("BREAD/Start.~MP"),
              KeyValueRecord(3, Int32Max) + KeyValueRecord(5, -100000) + KeyValueRecord(7, 0));
}

TEST_F(WideBreadCountsTest, EditorShowsTheWholeWideCountAndRefusesIt) {
    // 1000000 hundredths are 10000.00, one hundredth more than the editor accepts. The second
    // entry, with an ordinary count, shows that a refusal leaves the rest of the file alone as
    // well.
    store.Write("BREAD/Baked.~MP", KeyValueRecord(3, 1000000) + KeyValueRecord(5, 200));
    // Accepting the wide count as it is shown is refused; the entry stays as it was.
    screen.Press(Key::Home, Key::AltE, Key::AltO, Key::Enter, Key::AltC, Key::AltC);
    RunEntryCountsScreen(EntryKind::Baked);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // The key waits are searched for two texts, so the test sees that the editor had the wide
    // count on screen and that the message with the limits came up; the unchanged file alone would
    // not prove either.
    EXPECT_GE(screen.KeyWaitShowing("Count:      [10000.0"), 0);
    EXPECT_GE(screen.KeyWaitShowing("-999.99 and 9999.99!"), 0);
    EXPECT_EQ(store.Read("BREAD/Baked.~MP"), KeyValueRecord(3, 1000000) + KeyValueRecord(5, 200));
}

// ---- the files of the point-of-sale and inventory systems: Product.DAT, InvItems.DAT ----

// A product record's edge form: the PLU, then a name of odd bytes.
std::string ProductEdges(int records) {
    std::string bytes;
    for (int i = 0; i < records; ++i) {
        // A record has 66 bytes, the PLU and 64 more, of which the first 17 are the name. The name
        // contains a comma, a quote, a Ctrl-Z and a byte of ff, which a reader of fixed records
        // has to take as plain data. The filler changes with i, so a reader off by some bytes
        // would pick up text that differs from the expected name.
        std::string record(64, static_cast<char>(i * 37));
        record.replace(0, 17, fixtures::Padded("P" + std::to_string(i) + ",\"\x1a\xff", 17));
        bytes += Le16(Int16Edges[static_cast<std::size_t>(i) % Int16Edges.size()]) + record;
    }
    return bytes;
}

class DamagedPosFileTest : public test::ProductScreenTest,
                           public ::testing::WithParamInterface<Damaged> {
protected:
    void TearDown() override { ReleaseAllBlocks(); }
};

using DamagedProductsTest = DamagedPosFileTest;

TEST_P(DamagedProductsTest, EveryPluGetsTheNameOfItsLastRecord) {
    const std::string& bytes = GetParam().bytes;
    store.Write("Product.DAT", bytes);
    std::map<int, std::string> names;
    // There is no limit on the number of records here, so a name in the very last whole record
    // still counts. Records with a PLU outside 1 to 1999 are skipped, and a tail of less than 66
    // bytes is not looked at.
    for (std::size_t at = 0; at + 66 <= bytes.size(); at += 66) {
        const int plu = Get16(bytes, at);
        if (plu >= 1 && plu <= 1999) names[plu] = bytes.substr(at + 2, 17);
    }
    ASSERT_NO_THROW(LoadProducts(false));
    BuildProductNames();
    int named = 0;
    for (int p = 1; p <= 1999; ++p) {
        const std::string expected = names.count(p) ? names[p] : std::string(17, ' ');
        ASSERT_EQ(ProductName(p), expected) << "PLU " << p;
        // A name of 17 blanks is the same as no name, so a record that holds one adds nothing to
        // the product count. The count is therefore taken from the names as they end up and not
        // from the number of records.
        if (expected.find_first_not_of(' ') != std::string::npos) ++named;
    }
    EXPECT_EQ(ProductCount(), named);
    EXPECT_EQ(ProductName(0), "");
    EXPECT_EQ(ProductName(-32768), "");
    EXPECT_EQ(store.Read("Product.DAT"), bytes);
}

// The limit of 1 << 20 is no limit of the reader: it makes MoreThanRead 1,048,601 records long,
// about 69 million bytes, to see that a very large product file still loads.
INSTANTIATE_TEST_SUITE_P(Damaged, DamagedProductsTest,
                         ::testing::ValuesIn(DamagedRecordFiles(66, 1u << 20, ProductEdges, 501)),
                         [](const auto& info) { return info.param.name; });

// An inventory item record's edge form.
std::string InvItemEdges(int records) {
    std::string bytes;
    for (int i = 0; i < records; ++i) {
        std::string record(52, '\x5a');
        // An item record has 52 bytes: the number at 0, a name of 16 at 2 and the unit price at
        // 34; the rest is filler. The step of 5 visits all 18 numbers in mixed order, beginning
        // -32768, -1, 21, 1999, -1999, so the loader has real sorting to do.
        record.replace(0, 2, Le16(Int16Edges[static_cast<std::size_t>(i * 5) % Int16Edges.size()]));
        record.replace(2, 16, fixtures::Padded("Item \"" + std::to_string(i) + "\",", 16));
        record.replace(34, 4, Le32(Int32Edges[static_cast<std::size_t>(i) % Int32Edges.size()]));
        bytes += record;
    }
    return bytes;
}

// The text an item number is listed and looked up by: right-aligned in five columns, or
// in full behind a "%" when it is wider.
std::string ItemNumberText(int number) {
    // 7 becomes four blanks and the digit, -1999 just fits, and -32768 has six characters and
    // becomes %-32768. The width is tested before 5 - digits.size() is worked out, as that
    // unsigned difference would wrap for a longer text.
    std::string digits = std::to_string(number);
    return digits.size() <= 5 ? std::string(5 - digits.size(), ' ') + digits : "%" + digits;
}

using DamagedInvItemsTest = DamagedPosFileTest;

TEST_P(DamagedInvItemsTest, TheFirst2000ItemsLoadSortedByTheirNumberText) {
    const std::string& bytes = GetParam().bytes;
    store.Write("INV/InvItems.DAT", bytes);
    std::vector<InvItem> expected;
    // The limit applies before the sorting: an item after the first 2000 stays out even if its
    // number would come early in the list.
    for (const std::string& r : RecordsRead(bytes, 52, 2000)) {
        InvItem item;
        item.Number = ItemNumberText(Get16(r, 0));
        item.Name = r.substr(2, 16);
        item.UnitPrice = Get32(r, 34);
        expected.push_back(item);
    }
    // The order is that of the text, not of the number: a blank sorts before a percent sign, and
    // that before a minus or a digit, so 7 comes before -32768, which comes before -1999. The sort
    // is stable because the damaged files repeat numbers, and items with equal texts are expected
    // in file order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const InvItem& a, const InvItem& b) { return a.Number < b.Number; });
    ASSERT_NO_THROW(LoadInvItems());
    ASSERT_EQ(InvItems().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(InvItems()[i].Number, expected[i].Number);
        EXPECT_EQ(InvItems()[i].Name, expected[i].Name);
        EXPECT_EQ(InvItems()[i].UnitPrice, expected[i].UnitPrice);
    }
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(store.Read("INV/InvItems.DAT"), bytes);
}

TEST_P(DamagedInvItemsTest, MeatAndCheeseScreenKeepsItsListOverAnyInventoryFile) {
    // The list holds numbers that the damaged inventory file may not have, which is the case that
    // could lose lines. As nothing is edited, all thirty numbers have to be in the file
    // afterwards, known or not.
    const std::string list = EdgeNumbers(30);
    store.Write("INV/InvItems.DAT", GetParam().bytes);
    store.Write("DATA/MandC.DAT", list);
    screen.Press(Key::End, Key::Home, Key::AltC);
    RunMandCScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read("DATA/MandC.DAT"), list);
    EXPECT_EQ(store.Read("INV/InvItems.DAT"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedInvItemsTest,
                         ::testing::ValuesIn(DamagedRecordFiles(52, 2000, InvItemEdges, 601)),
                         [](const auto& info) { return info.param.name; });

// ---- postings over damaged work files ------------------------------------------------------

// The five bread work files, damaged alike.
struct WorkFiles {
    std::string name;
    std::array<std::string, 5> bytes; // Start, End, Baked, T-Out, Free
};

void PrintTo(const WorkFiles& w, std::ostream* os) {
    *os << w.name;
}

// The order is that of WorkFiles::bytes. The posting test also relies on it: files 0 and 1 hold
// one count for each bread, where the last record wins, and files 2 to 4 hold entries that are
// added up.
const std::array<std::string, 5> WorkFileNames = {
    "BREAD/Start.~MP", "BREAD/End.~MP", "BREAD/Baked.~MP", "BREAD/T-Out.~MP", "BREAD/Free.~MP"};

std::vector<WorkFiles> DamagedWorkFiles() {
    std::vector<WorkFiles> cases;
    std::uint32_t seed = 700;
    for (const Damaged& d : DamagedRecordFiles(
             6, 400, [](int n) { return EdgeKeyValues(n, Int16Edges); }, 700)) {
        WorkFiles w{d.name, {}};
        // The random forms get other bytes for each of the five files, so their sums differ; the
        // seed goes up with every file, from 701 to 710. The remaining forms are put into all five
        // files unchanged.
        for (std::size_t f = 0; f < 5; ++f)
            w.bytes[f] = d.name.starts_with("Random") || d.name.starts_with("Huge")
                             ? RandomBytes(++seed, d.bytes.size())
                             : d.bytes;
        cases.push_back(w);
    }
    // Sums that fit only just, and one that does not.
    const std::string nearTop = KeyValueRecord(4, Int32Max - 10) + KeyValueRecord(4, 10);
    cases.push_back({"SumAtTheTop", {nearTop, nearTop, nearTop, nearTop, nearTop}});
    // One past either end of the range, each in a file whose records are added up: baked for the
    // top, free for the bottom. The other files stay empty, so the refusal can have no other
    // cause.
    const std::string over = KeyValueRecord(4, Int32Max) + KeyValueRecord(4, 1);
    cases.push_back({"SumOverTheTop", {"", "", over, "", ""}});
    const std::string under = KeyValueRecord(9, Int32Min) + KeyValueRecord(9, -1);
    cases.push_back({"SumUnderTheBottom", {"", "", "", "", under}});
    return cases;
}

class DamagedCountPostingTest : public test::ProgramScreenTest,
                                public ::testing::WithParamInterface<WorkFiles> {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (HasFatalFailure()) return;
        std::map<int, std::string> breads;
        // The step grows to 3 from bread 10 on, so 1 to 10, 13, 16 and 19 are in use. That leaves
        // numbers such as 20, which is among the edge keys, valid as a bread number but not in
        // use.
        for (int b = 1; b <= 20; b += (b < 10 ? 1 : 3))
            breads[b] = "Bread " + std::to_string(b);
        fixtures::WriteBreadTypes(store.Path(), breads);
        for (std::size_t f = 0; f < 5; ++f)
            store.Write(WorkFileNames[f], GetParam().bytes[f]);
        LoadBreadTypes();
    }
};

TEST_P(DamagedCountPostingTest, PostsTheSumsOfTheRecordsOfEachBreadOrRefusesAnOverflow) {
    // The day as an independent sum: per bread in use, the last start and ending
    // record among the first 20, the baked, thrown-out and free records among the first
    // 400 added up.
    std::array<std::array<std::int64_t, 5>, 21> day{};
    bool overflow = false;
    for (std::size_t f = 0; f < 5; ++f) {
        for (const std::string& r : RecordsRead(GetParam().bytes[f], 6, f < 2 ? 20 : 400)) {
            const int bread = Get16(r, 0);
            if (bread < 1 || bread > 20) continue;
            // The sum is kept in 64 bits so that the test itself does not overflow. The range is
            // tested after every record, so a running sum that leaves it counts as an overflow
            // even if a later record brings it back: Int32Max, 1, -1 is refused. This goes for
            // breads 1 to 20, in use or not.
            std::int64_t& field = day[static_cast<std::size_t>(bread)][f];
            field = f < 2 ? Get32(r, 2) : field + Get32(r, 2);
            overflow = overflow || field > Int32Max || field < Int32Min;
        }
    }
    // Translates the order in the posted file into that of the work files: the kind byte is k + 1,
    // so kind 1 is the start, kind 2 is file 2 (baked), and kind 5 is file 1 (ending).
    const std::array<std::size_t, 5> kindOrder = {0, 2, 3, 4, 1}; // start, baked, out, free, end
    std::string posted, start;
    // Breads not in use are left out, but a bread in use gets its five records even when they are
    // zero. With 13 breads and records of 7 bytes, five empty work files give a posted file of 455
    // bytes. The ending counts become the next start file, in bread order.
    for (int b = 1; b <= 20; ++b) {
        if (!BreadInUse(BreadTypes().Line(b))) continue;
        for (std::size_t k = 0; k < 5; ++k)
            posted +=
                std::string(1, static_cast<char>(k + 1)) + Le16(b) +
                Le32(static_cast<std::int32_t>(day[static_cast<std::size_t>(b)][kindOrder[k]]));
        start += KeyValueRecord(b, static_cast<std::int32_t>(day[static_cast<std::size_t>(b)][1]));
    }

    // A refusal has to come before anything is written: besides run-time error 6 the test wants
    // all five work files as they were, no counts for the day and no journal left behind.
    if (overflow) {
        try {
            PostCountsFor("261222");
            ADD_FAILURE() << "posted over an overflowing sum";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number, 6);
        }
        for (std::size_t f = 0; f < 5; ++f)
            EXPECT_EQ(store.Read(WorkFileNames[f]), GetParam().bytes[f]);
        EXPECT_FALSE(store.Exists("BREAD/261222.BRD"));
        EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
        return;
    }
    ASSERT_EQ(PostCountsFor("261222"), PostingOutcome::Posted);
    EXPECT_EQ(store.Read("BREAD/261222.BRD"), posted);
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), start);
    // Starts at 1 because the start file is the one that stays, rewritten with the ending counts.
    for (std::size_t f = 1; f < 5; ++f)
        EXPECT_FALSE(store.Exists(WorkFileNames[f])) << WorkFileNames[f];
    EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedCountPostingTest, ::testing::ValuesIn(DamagedWorkFiles()),
                         [](const auto& info) { return info.param.name; });

// A posting journal left behind in any damaged form is no posting: it is removed at
// start-up and nothing else changes.
TEST(DamagedPostingJournal, ATornOrForeignJournalIsRemovedAndTouchesNothing) {
    // A whole journal of this format, to cut and spoil.
    std::string whole;
    {
        test::TempStore store;
        fixtures::WriteBreadTypes(store.Path(), {{2, "Rye"}});
        store.Write("BREAD/End.~MP", KeyValueRecord(2, 500));
        // The replaced writer records the journal's bytes and then throws whatever it was asked to
        // write, so the posting stops at its first write. A journal captured this way shows that
        // it is written before the day's counts or the work files are touched.
        CountPosting().Files.Write = [&whole](const std::string& name, std::string_view bytes) {
            if (name == "BREAD\\CntPost.JNL") whole = std::string(bytes);
            throw std::runtime_error("stopped after the journal");
        };
        LoadBreadTypes();
        EXPECT_THROW(PostCountsFor("261222"), std::runtime_error);
        // Has to hold before the cuts below: back() on an empty string and a length of size() - 1
        // would be meaningless.
        ASSERT_FALSE(whole.empty());
    }
    std::string wrongSum = whole;
    wrongSum.back() = static_cast<char>(wrongSum.back() ^ 1);
    std::string otherDate = whole;
    // The date begins after the mark of eight characters and is six long, so the replacement keeps
    // the length and the position of what follows. The path characters would lead out of the
    // folder if the date were used in a file name.
    otherDate.replace(8, 6, "..\\..\\");
    const std::vector<Damaged> journals = {
        {"one byte", "C"},
        {"mark only", "CNTPOST1"},
        {"cut in the posted counts", whole.substr(0, 30)},
        {"cut before the check sum", whole.substr(0, whole.size() - 1)},
        {"one byte more", whole + "x"},
        {"a wrong check sum", wrongSum},
        {"a date that is a path", otherDate},
        {"lengths at the extremes", "CNTPOST1261222" + Le32(Int32Max) + Le32(Int32Min)},
        {"negative length", "CNTPOST1261222" + Le32(-7) + std::string(40, 'x')},
        {"random", RandomBytes(801, 900)},
        {"huge", "CNTPOST1261222" + RandomBytes(802, 1 << 20)},
    };
    // Each journal meets a fresh store with an ending count of 500 and a start count of 100. Had
    // the journal been taken for a real one, the day's counts would appear or these two files
    // would change. The last check looks for counts of any date, as a spoiled journal may carry
    // another one.
    for (const Damaged& journal : journals) {
        SCOPED_TRACE(journal.name);
        test::TempStore store;
        fixtures::WriteBreadTypes(store.Path(), {{2, "Rye"}});
        store.Write("BREAD/End.~MP", KeyValueRecord(2, 500));
        store.Write("BREAD/Start.~MP", KeyValueRecord(2, 100));
        store.Write("BREAD/CntPost.JNL", journal.bytes);
        EXPECT_FALSE(FinishInterruptedPosting());
        EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
        EXPECT_EQ(store.Read("BREAD/End.~MP"), KeyValueRecord(2, 500));
        EXPECT_EQ(store.Read("BREAD/Start.~MP"), KeyValueRecord(2, 100));
        EXPECT_TRUE(FindFileNames("BREAD\\*.BRD").empty());
    }
}

class DamagedCashPostingTest : public test::ProgramScreenTest,
                               public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedCashPostingTest, PostsTheEntriesWithARealDayAndKeepsTheOthers) {
    const std::string& bytes = GetParam().bytes;
    store.Write("DATA/Deposit.~MP", bytes);
    std::map<std::string, std::string> journals;
    std::string kept;
    for (const std::string& r : RecordsRead(bytes, 10, 100)) {
        const std::string date = r.substr(0, 6);
        const bool digits =
            std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int yy = digits ? std::stoi(date.substr(0, 2)) : 0;
        const int mm = digits ? std::stoi(date.substr(2, 2)) : 0;
        const int dd = digits ? std::stoi(date.substr(4, 2)) : 0;
        // Years from 80 on belong to the 1900s: 99 gives 1999 and 26 gives 2026. The century
        // matters for the last day of February.
        const int year = yy < 80 ? 2000 + yy : 1900 + yy;
        // The order of the conditions matters: the month is known to be 1 to 12 before the
        // calendar is asked for its last day. 261232 fails on the day and 000000 on the month,
        // while 991231 is a real day and gets a journal of its own.
        const bool valid =
            digits && mm >= 1 && mm <= 12 && dd >= 1 &&
            dd <= static_cast<int>(static_cast<unsigned>(
                      std::chrono::year_month_day_last(
                          std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(mm)) /
                          std::chrono::last)
                          .day()));
        if (!valid) {
            kept += r;
            continue;
        }
        // A journal record of 14 bytes. The four bytes of the amount are copied unread, so the
        // extreme amounts must arrive unchanged, and entries of one day follow each other in the
        // order of the work file.
        journals[date] += Le16(5003) + r.substr(6, 4) + Le32(0) + Le16(3) + Le16(0);
    }
    ASSERT_NO_THROW(PostCashWorkFile(CashKind::Deposits));
    // Without a whole entry nothing is posted and the file stays as it was.
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), RecordsRead(bytes, 10, 100).empty() ? bytes : kept);
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
    // Listing the whole folder catches a journal written under a name no valid entry asked for.
    // The map gives the expected names sorted by date, and the listing has to come in the same
    // order.
    std::vector<std::string> written = FindFileNames("REPORTS\\*");
    std::vector<std::string> expected;
    for (const auto& [date, records] : journals) {
        expected.push_back(date + ".JOU");
        EXPECT_EQ(store.Read("REPORTS/" + date + ".JOU"), records) << date;
    }
    EXPECT_EQ(written, expected);
}

TEST_P(DamagedCashPostingTest, ADamagedMarkerIsDroppedAndTouchesNothing) {
    // The work file has entries that could be posted and the journal of that day exists, so a
    // marker wrongly believed would have something to change: entries removed, or the journal cut
    // or extended.
    const std::string work = CashEdgeRecords(12);
    store.Write("DATA/Deposit.~MP", work);
    store.Write("REPORTS/261221.JOU", std::string(14, '\x01'));
    store.Write("DATA/Deposit.~PS", GetParam().bytes);
    EXPECT_FALSE(FinishInterruptedCashPosting(CashKind::Deposits));
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), work);
    EXPECT_EQ(store.Read("REPORTS/261221.JOU"), std::string(14, '\x01'));
    EXPECT_EQ(FindFileNames("REPORTS\\*"), std::vector<std::string>{"261221.JOU"});
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedCashPostingTest,
                         ::testing::ValuesIn(DamagedRecordFiles(10, 100, CashEdgeRecords, 901)),
                         [](const auto& info) { return info.param.name; });

// ---- reports, the listings and the store check over a damaged demo store ------------------

// The demo store is written once, into a folder removed when the tests end; every case
// copies it.
class DemoStoreFolder {
public:
    // The process number in the name keeps test programs that run side by side apart. A folder of
    // the same name may be left from a run that was killed, so it is removed before writing. The
    // fixed day keeps the dates in the store in step with those in the commands below.
    DemoStoreFolder()
        : path_(fs::temp_directory_path() / ("oak-damaged-demo-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fixtures::WriteDemoStore(path_, std::chrono::year{2026} / 12 / 22);
    }
    ~DemoStoreFolder() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program; a folder that cannot be removed is left behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the shared folder when it is destroyed, while the other object still
    // points to it.
    DemoStoreFolder(const DemoStoreFolder&) = delete;
    DemoStoreFolder& operator=(const DemoStoreFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& DemoStoreTemplate() {
    // Built at the first call, so a run that selects none of the demo store tests does not write
    // it; the destructor runs at program exit.
    static const DemoStoreFolder folder;
    return folder.Path();
}

// A text file damaged in the ways the sequential reader meets: quotes never closed,
// commas and quotes inside names, numbers past every range, endless lines.
std::vector<Damaged> DamagedTextFiles(std::uint32_t seed) {
    std::string randomText = RandomBytes(seed, 3000);
    // One byte in three becomes a character that means something to a text reader. The literal has
    // nine characters and its closing zero byte, so i % 10 stays inside it: i = 0 gives a quote, 3
    // a line feed, 6 the digit 1, 9 a zero byte and 12 a carriage return.
    for (std::size_t i = 0; i < randomText.size(); i += 3)
        randomText[i] = "\",\r\n -1e9"[i % 10];
    return {
        {"Empty", ""},
        {"QuoteNeverClosed", "7,\"Smith, John\r\n8,\"Ann"},
        {"CommasAndQuotes", "6,\"Meat, \"\"Extras\"\"\",3,\"a,b\",,,,,\r\n\",\",\",\",\r\n"},
        {"NumbersPastEveryRange",
         "1e999,\"A\",\"B\",32768,1e999,-32769,-1e999,9999999999,1,2,3,4,5,6,7,8\r\n"
         "-32768,\"C\",\"D\",-32768,2147483647,5,-2147483648,0,0,0,0,0,0,0,0,0\r\n"},
        {"OnlyCommas", std::string(500, ',') + "\r\n"},
        {"EndlessLine", std::string(300000, '9')},
        {"ManyShortLines",
         [] {
             std::string lines;
             for (int i = 0; i < 20000; ++i)
                 lines += std::to_string(i % 300) + "\r\n";
             return lines;
         }()},
        {"RandomText", randomText},
        {"RandomBytes", RandomBytes(seed + 1, 5000)},
    };
}

struct StoreCase {
    std::string name;
    std::string file;
    std::string bytes;
    std::vector<std::vector<std::string>> commands;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name << " (" << c.bytes.size() << " bytes)";
}

const std::vector<std::string> Weekly = {"report", "weekly", "261221"};
const std::vector<std::string> BreadUsage = {"report", "bread-usage", "261115", "261221"};
const std::vector<std::string> Unposted = {"report", "unposted-bread-usage", "261214", "261221"};
const std::vector<std::string> Check = {"check"};

std::vector<std::string> Listing(const std::string& kind) {
    return {"report", "listing", kind};
}

std::vector<StoreCase> DamagedStoreCases() {
    struct Target {
        std::string label;
        std::string file;
        std::size_t recordSize; // 0: a text file
        std::vector<std::vector<std::string>> commands;
    };
    // The commands of a target are reports to run over its damaged file; the check is added to
    // every case further down. A new store file needs a row here to be covered by the reports
    // test.
    const std::vector<Target> targets = {
        {"Journal", "REPORTS/261218.JOU", 14, {Weekly, BreadUsage, Unposted}},
        {"PostedCounts", "BREAD/261218.BRD", 7, {Weekly, BreadUsage}},
        {"TimeCards", "REPORTS/261218.TIM", 8, {Weekly}},
        {"Employees", "DATA/Employee.DAT", 0, {Weekly}},
        {"Purchases", "INV/261218.PRC", 41, {Weekly}},
        {"InvItems", "INV/InvItems.DAT", 52, {Weekly, Listing("meat-and-cheese")}},
        {"MandC", "DATA/MandC.DAT", 2, {Weekly, Listing("meat-and-cheese")}},
        {"GroupNames", "DATA/Groups.DAT", 0, {Weekly, Listing("meat-groups")}},
        {"MeatGroups", "DATA/MGroups.DAT", 2, {Weekly, Listing("meat-groups")}},
        {"CateringGroups", "DATA/CGroups.DAT", 2, {Weekly, Listing("catering-groups")}},
        {"CateringPlus", "DATA/CaterPLU.DAT", 6, {Weekly, Listing("catering-plus")}},
        {"HeftyPlus", "DATA/HeftyPLU.DAT", 6, {Weekly, Listing("hefty-plus")}},
        {"UnitPlus", "DATA/UnitPLUs.DAT", 6, {Weekly, Listing("unit-plus")}},
        {"SubPlus", "DATA/SubPLUs.DAT", 2, {Weekly, Listing("sub-plus")}},
        {"Products", "Product.DAT", 66, {Listing("catering-plus"), Listing("sub-plus")}},
        {"Recipe", "BREAD/RECIPE/01.RCP", 6, {Weekly, BreadUsage, Unposted}},
        {"BreadTypes", "BREAD/Breads.DAT", 20, {Weekly, BreadUsage, Unposted}},
        {"BakedWork", "BREAD/Baked.~MP", 6, {Unposted}},
        {"StartWork", "BREAD/Start.~MP", 6, {Unposted}},
    };
    std::vector<StoreCase> cases;
    // Ten apart for each target, because both makers of damaged files also use seed + 1.
    std::uint32_t seed = 1000;
    for (const Target& t : targets) {
        seed += 10;
        std::vector<Damaged> damaged =
            t.recordSize == 0
                ? DamagedTextFiles(seed)
                : DamagedRecordFiles(
                      t.recordSize, 400,
                      [size = t.recordSize](int n) {
                          std::string bytes;
                          for (int i = 0; i < n; ++i) {
                              std::string r(size, '\0');
                              // Sizes of 6 and more begin with an edge key and an edge value, the
                              // two-byte lists with the key alone. The remainders 18 and 11 are
                              // the lengths of the two edge lists.
                              const std::string head =
                                  size >= 6 ? KeyValueRecord(Int16Edges[i % 18], Int32Edges[i % 11])
                                            : Le16(Int16Edges[i % 18]);
                              r.replace(0, std::min(size, head.size()), head, 0,
                                        std::min(size, head.size()));
                              // The last 12 bytes get an edge value, a zero and another edge
                              // value, taken three places apart in the list. In a 14-byte journal
                              // record this leaves just the key of the head. The record must have
                              // at least 12 bytes, as size - 12 would wrap below that; the sizes
                              // in use go from 8 straight to 14.
                              if (size > 8) // the item and quantity of a purchase
                                  r.replace(size - 12, 12,
                                            Le32(Int32Edges[(i + 3) % 11]) + Le32(0) +
                                                Le32(Int32Edges[i % 11]));
                              if (size == 41) r[0] = 2;
                              bytes += r;
                          }
                          return bytes;
                      },
                      seed);
        // The forms that reach the most of each reader, to keep the run short.
        const std::vector<std::string> chosen = {
            "CutInARecord",     "EdgeValues",      "MoreThanRead",          "HugeRandom",
            "QuoteNeverClosed", "CommasAndQuotes", "NumbersPastEveryRange", "EndlessLine",
            "RandomText"};
        for (Damaged& d : damaged) {
            // Four of the ten record forms and five of the nine text forms pass, which makes 78
            // cases for the 19 targets. A name in chosen that matches no form is not reported, so
            // renaming a form means changing it here too.
            if (std::find(chosen.begin(), chosen.end(), d.name) == chosen.end()) continue;
            std::vector<std::vector<std::string>> commands = t.commands;
            commands.push_back(Check);
            cases.push_back({t.label + "_" + d.name, t.file, std::move(d.bytes), commands});
        }
    }
    return cases;
}

// A copy of the demo store, run through the command line.
class DemoStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test works on its own copy, so damage does not reach the template or the next case.
        // Overwriting is allowed because the temporary store may already have files of the same
        // names.
        fs::copy(DemoStoreTemplate(), store.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override { ShutdownPresenter(); }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };
    static Run RunCli(std::vector<std::string> args) {
        // Reports get a fixed time, so what they print does not depend on the day the tests run;
        // the check is run without one. The arguments are taken by value because of this addition,
        // and there has to be at least one.
        if (args[0] == "report") args.insert(args.end(), {"--now", "2026-12-22 09:30"});
        std::ostringstream out, err;
        Run run;
        run.status = RunCommandLine(args, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    test::TempStore store;
};

class DamagedStoreReportTest : public DemoStoreTest,
                               public ::testing::WithParamInterface<StoreCase> {
protected:
    void SetUp() override {
        DemoStoreTest::SetUp();
        // Has to follow the copy, which would otherwise put the sound file back over the damaged
        // one.
        store.Write(GetParam().file, GetParam().bytes);
    }
};

TEST_P(DamagedStoreReportTest, ReportsAndTheCheckRunAndChangeNoStoreFile) {
    // The snapshot is taken after the damage, so the damaged file itself is also held to stay as
    // it is.
    const auto before = StoreFiles(store.Path());
    for (const std::vector<std::string>& command : GetParam().commands) {
        SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : ""));
        const Run run = RunCli(command);
        if (command == Check) {
            // The check names what is wrong; a damaged file is a problem, not a crash.
            EXPECT_TRUE(run.status == ExitStatus::Done || run.status == ExitStatus::StoreUnreadable)
                << run.err;
            EXPECT_EQ(run.err, "");
        } else if (run.status != ExitStatus::Done) {
            // The one way a report may stop over damaged counts: an int32 sum of the
            // bread figures past its range, the overflow run-time error.
            EXPECT_EQ(run.status, ExitStatus::StoreUnreadable) << run.err;
            EXPECT_NE(run.err.find("Error 6  at PC-bread"), std::string::npos) << run.err;
        }
        auto after = StoreFiles(store.Path());
        // Report.RP is where a report may write, so it is taken out of both sides before
        // comparing. Comparing after each command, and not once at the end, lets the trace name
        // the command that changed something.
        after.erase("REPORTS/Report.RP");
        auto expected = before;
        expected.erase("REPORTS/Report.RP");
        // Compared as a plain truth value, so a failure prints this one line and not the contents
        // of two whole stores.
        EXPECT_TRUE(after == expected) << "a store file changed";
        // A command that stops half way with an error must also have closed its files, or the next
        // command would start with them still open.
        EXPECT_EQ(DataFiles().files.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedStoreReportTest, ::testing::ValuesIn(DamagedStoreCases()),
                         [](const auto& info) { return info.param.name; });

// ---- dated files whose names are no days ---------------------------------------------------

// A name of digits and an exponent ("9E9999.JOU") has the number at the top of the range:
// stepping on from there wraps like any other date number.
TEST(DamagedDateNames, DateNumbersStepFromTheEdgesOfTheRange) {
    // The step works on the last six digits: 2147483647 leaves 483647 and goes to 483648, and
    // -2147483648 leaves -483648 and goes to -483647. 999999 goes to 1000000, which leaves 0. Real
    // days follow the calendar, so 991231 is followed by 000101, the number 101, and 241231 by
    // 250101.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {Int32Max, 483648}, {Int32Min, -483647}, {999999, 0}, {991231, 101}, {241231, 250101},
    };
    for (const auto& [d, next] : cases)
        EXPECT_EQ(NextDateNumber(d), next) << d;
}

TEST_F(DemoStoreTest, DatedFilesWhoseNamesAreNoDaysAreNamedByTheCheckAndReportsRunOverThem) {
    // The sale is two journal records of 14 bytes and the cash entry a third, so the check should
    // count exactly one cash record in each of these journals.
    const std::string sale = Le16(1000) + Le32(1) + Le32(0) + Le16(0) + Le16(0) + Le16(12) +
                             Le32(500) + Le32(0) + Le16(6) + Le16(0);
    const std::string cash = Le16(5003) + Le32(12345) + Le32(0) + Le16(3) + Le16(0);
    // The names fail in different ways: month 13, day 32, day 0, all zeros, a letter, a sign, and
    // an exponent that reads as a number far past the range.
    const std::vector<std::string> odd = {"261399", "261232", "000000", "99999X",
                                          "261200", "-26122", "9E9999"};
    for (const std::string& date : odd) {
        store.Write("REPORTS/" + date + ".JOU", sale + cash);
        store.Write("BREAD/" + date + ".BRD", std::string(1, '\x02') + Le16(1) + Le32(250));
        store.Write("REPORTS/" + date + ".TIM", Le16(1) + Le16(1) + Le16(-32768) + Le16(32767));
        store.Write("INV/" + date + ".PRC", std::string(41, '\x02'));
        store.Write("INV/" + date + ".CNT", std::string(40, '\xff'));
    }
    const auto before = StoreFiles(store.Path());

    const Run check = RunCli(Check);
    EXPECT_EQ(check.status, ExitStatus::StoreUnreadable);
    // The four names made of six digits have to be reported in every kind of file listed here. For
    // the other three the test asks just that the check and the reports run over them and change
    // nothing.
    for (const std::string date : {"261399", "261232", "000000", "261200"}) {
        SCOPED_TRACE(date);
        for (const std::string& file : {"REPORTS\\" + date + ".JOU", "BREAD\\" + date + ".BRD",
                                        "REPORTS\\" + date + ".TIM", "INV\\" + date + ".PRC"})
            EXPECT_NE(check.out.find(file + ": its date name is not a real day"), std::string::npos)
                << file;
        EXPECT_NE(check.out.find("REPORTS\\" + date +
                                 ".JOU: 1 cash records posted to a day that does not exist"),
                  std::string::npos);
    }

    // The menu's reports over the names the date dialogs offer, odd ones included.
    {
        test::HeadlessScreen screen;
        test::ScopedTestClock clock;
        ASSERT_TRUE(test::OpenProgramResources());
        std::vector<std::string> items, names;
        const int count = ListOfferedDates(items, names);
        // The offered dates count from 1. Four or more of them make 1, 2, count - 1 and count
        // different entries for the loop below, which also tries ranges that end before they
        // begin, such as count to 1.
        ASSERT_GE(count, 4);
        const CommandActions actions = ProgramCommands();
        for (int first : {1, 2, count - 1, count}) {
            for (int last : {1, count}) {
                SCOPED_TRACE(names[static_cast<std::size_t>(first)] + " to " +
                             names[static_cast<std::size_t>(last)]);
                EXPECT_NO_THROW(actions.BreadUsageReport(names, first, last));
                EXPECT_NO_THROW(actions.UnpostedBreadUsageReport(names, first, last));
                EXPECT_NO_THROW(
                    actions.WeeklyReport(DateOfFileName(names[static_cast<std::size_t>(first)])));
                EXPECT_EQ(WindowCount(), 0);
            }
        }
    }
    auto after = StoreFiles(store.Path());
    after.erase("REPORTS/Report.RP");
    auto expected = before;
    expected.erase("REPORTS/Report.RP");
    EXPECT_TRUE(after == expected) << "a store file changed";
}

// ---- the point-of-sale's text files: quotes, commas and numbers past their range ----------

TEST(DamagedTextFiles, GroupNamesTakeQuotedCommasAndIgnoreNumbersOutOfRange) {
    struct Case {
        const char* label;
        std::string bytes;
        std::map<int, std::string> names; // the groups the file names (group 0 aside)
    };
    // The Ctrl-Z row splits its literal after \x1a because a hex escape takes in all hex digits
    // that follow, and the 6 would become part of it. In the row of numbers out of range, 100
    // stands last to show that the reader goes on after the ignored ones.
    const std::vector<Case> cases = {
        {"a quoted name keeps its comma", "6,\"Meat, Extras\"\r\n", {{6, "Meat, Extras"}}},
        {"an unquoted name runs to the line end",
         "6,Meat Extras\r\n7,\"Subs\"\r\n",
         {{6, "Meat Extras"}, {7, "Subs"}}},
        {"an unquoted name ends at a comma", "6,Meat,5,\"Subs\"\r\n", {{6, "Meat"}, {5, "Subs"}}},
        {"a quote never closed runs to the end", "8,\"Salads, Soups", {{8, "Salads, Soups"}}},
        {"a name is cut to 15", "9,\"A very long group name\"\r\n", {{9, "A very long gro"}}},
        {"the last pair of a number counts", "5,\"A\"\r\n5,\"B\"\r\n", {{5, "B"}}},
        {"numbers out of range are ignored",
         "101,\"X\"\r\n-1,\"Y\"\r\n1e999,\"Z\"\r\n-32768,\"W\"\r\n100,\"Top\"\r\n",
         {{100, "Top"}}},
        {"a number without a name adds nothing", "5,\"A\"\r\n9", {{5, "A"}}},
        {"only commas name nothing", ",,,,,,,\r\n", {}},
        {"a fraction rounds to its group", "3.6,\"Four\"\r\n", {{4, "Four"}}},
        {"Ctrl-Z ends the file",
         "5,\"A\"\r\n\x1a"
         "6,\"B\"\r\n",
         {{5, "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempStore store;
        store.Write("DATA/Groups.DAT", c.bytes);
        LoadGroupNames();
        // All hundred groups are compared, not just the named ones, so a name that lands in a
        // wrong group is found too. A group without a name is an empty string, while a named one
        // is filled up with blanks to 15 characters.
        for (int g = 1; g <= 100; ++g) {
            const auto named = c.names.find(g);
            EXPECT_EQ(GroupNames()[static_cast<std::size_t>(g)],
                      named == c.names.end() ? "" : fixtures::Padded(named->second, 15))
                << "group " << g;
        }
        EXPECT_EQ(store.Read("DATA/Groups.DAT"), c.bytes);
    }
}

TEST(DamagedTextFiles, EmployeesReadTheirSixteenFieldsWhateverTheQuotesAndNumbers) {
    struct Case {
        const char* label;
        std::string bytes;
        int count;
        std::int32_t number;               // of the first employee
        std::array<std::int32_t, 5> jobs;  // of the first employee
        std::array<std::int32_t, 5> rates; // of the first employee
    };
    // An employee is sixteen fields, whatever the line ends: a number, two names, five pairs of
    // job and rate, and three more. In the short line, 8 and Ann are followed by 9 as the second
    // name, then B and C are read as job and rate and give 0, so 1 and 100 become the second pair.
    // Numbers past the int32 range stop at its ends, and 32768 stays as it is.
    const std::vector<Case> cases = {
        {"quoted names with commas and quotes",
         "7,\"Smith, John\",\"J \"\"Jr\"\"\",3,650,5,700,0,0,0,0,0,0,1,2,3\r\n",
         1,
         7,
         {3, 5, 0, 0, 0},
         {650, 700, 0, 0, 0}},
        {"numbers past every range",
         "1e999,\"A\",\"B\",32768,1e999,-32769,-1e999,9999999999,1,2,3,4,5,6,7,8\r\n",
         1,
         Int32Max,
         {32768, -32769, Int32Max, 2, 4},
         {Int32Max, Int32Min, 1, 3, 5}},
        {"a short line takes the next line's fields",
         "8,\"Ann\"\r\n9,\"B\",\"C\",1,100\r\n",
         1,
         8,
         {0, 1, 0, 0, 0},
         {0, 100, 0, 0, 0}},
        {"a long line is two employees, the second left out",
         "4,\"A\",\"B\",1,10,2,20,3,30,4,40,5,50,0,0,0,5,\"C\",\"D\",1,1\r\n",
         1,
         4,
         {1, 2, 3, 4, 5},
         {10, 20, 30, 40, 50}},
        {"only commas", std::string(100, ',') + "\r\n", 1, 0, {}, {}},
        {"empty", "", 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempStore store;
        store.Write("DATA/Employee.DAT", c.bytes);
        ASSERT_NO_THROW(LoadEmployees());
        const TimeCardsState& state = TimeCards();
        ASSERT_EQ(state.EmployeeCount, c.count);
        // Place 0 of the arrays is not an employee; the first one is at 1. The size is asserted
        // for the empty file as well, and the checks on the first employee are skipped for it.
        ASSERT_GE(state.EmployeeNumbers.size(), 1u);
        if (c.count == 0) continue;
        EXPECT_EQ(state.EmployeeNumbers[1], c.number);
        EXPECT_EQ(state.EmployeeJobs[1], c.jobs);
        EXPECT_EQ(state.EmployeeRates[1], c.rates);
        // A card of that employee at the edges of time and rate costs what it costs,
        // without overflow.
        store.Write("REPORTS/261221.TIM",
                    Le16(c.number) + Le16(c.jobs[0]) + Le16(-32768) + Le16(32767));
        std::int64_t hours = 0;
        // The state is shared by all cases of the loop, so the cost of the previous employee is
        // cleared before this card is read.
        TimeCards().WeekLabourCost = 0;
        ASSERT_NO_THROW(LoadTimeCards(hours, "261221"));
        // The start is 328 hours and 68 minutes below zero, -19748 minutes, and the end is 327
        // hours and 67 minutes, 19687 minutes. The difference of 39435 minutes is 657.25 hours. It
        // is the same for each employee, since the rates do not enter into the hours.
        EXPECT_EQ(hours, 65725); // from -328:-68 to 327:67, in hundredths of hours
    }
}

} // namespace
} // namespace oak
