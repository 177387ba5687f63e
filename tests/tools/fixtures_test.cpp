// The fixture writers against byte layouts worked out by hand, so that every test built
// on them stands on the real formats.

#include "fixtures/fixtures.h"

#include <gtest/gtest.h>

#include "support/temp_store.h"

namespace oak {
namespace {

using namespace fixtures;

// Turns each byte into two upper-case hex digits with one blank between bytes, so the two-byte
// form of -2 reads "FE FF". The loop variable is unsigned because a plain char may be signed, and
// a byte such as 0xFE would then give a negative index into digits. Empty input gives an empty
// string.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One row of the layout table. The hex column must follow the format of Hex exactly: upper case,
// single blanks, none at the end.
struct LayoutCase {
    const char* what;
    std::string bytes;
    std::string hex;
};

// Numbers are stored low byte first: 123450 is 0x0001E23A and becomes 3A E2 01 00. A journal row
// takes 14 bytes: a two-byte number, two four-byte numbers and four more bytes. The item row shows
// a narrowing: group 300 is 0x012C, yet only 2C is stored and the next byte stays zero, whereas
// the plain row puts 0x0103 there as 03 01.
TEST(FixtureLayouts, RecordsByteForByte) {
    const LayoutCase cases[] = {
        {"int16", Int16Le(-2), "FE FF"},
        {"int32", Int32Le(123450), "3A E2 01 00"},
        {"journal row", JournalRowBytes({-1200, -100, 60, 0x0103, 0}),
         "50 FB 9C FF FF FF 3C 00 00 00 03 01 00 00"},
        {"ticket start", Journal().Ticket(5).Bytes(), "E8 03 05 00 00 00 00 00 00 00 00 00 00 00"},
        {"reversal", Journal().Reversed().Bytes(), "DC 05 00 00 00 00 00 00 00 00 01 00 00 00"},
        {"tax", Journal().Tax(41).Bytes(), "F3 03 00 00 00 00 29 00 00 00 00 00 00 00"},
        {"posted deposit", Journal().Cash(CashDeposit, 123450).Bytes(),
         "8B 13 3A E2 01 00 00 00 00 00 03 00 00 00"},
        {"item with group", Journal().Item(12, 495, 300).Bytes(),
         "0C 00 EF 01 00 00 00 00 00 00 2C 00 00 00"},
        {"recipe record", PluQuantityBytes({{12, 50}}), "0C 00 32 00 00 00"},
        {"bread count", BreadCountBytes({{5, -1250}}), "05 00 1E FB FF FF"},
        {"cash entry", CashEntryBytes({{"020105", 123450}}), "30 32 30 31 30 35 3A E2 01 00"},
        {"posted count", PostedCountBytes({{2, 20, 1750}}), "02 14 00 D6 06 00 00"},
        {"time card", TimeCardBytes({{1001, 2, 930, 1745}}), "E9 03 02 00 A2 03 D1 06"},
        {"group list", Int16ListBytes({0, 17}), "00 00 11 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.bytes), c.hex) << c.what;
}

TEST(FixtureLayouts, WideRecordsPutTheirFieldsAtTheirOffsets) {
    const std::string product = ProductBytes({{1999, "Turkey 6in"}});
    // The size is asserted before any substr, which throws when its start lies past the end of the
    // string.
    ASSERT_EQ(product.size(), 66u);
    EXPECT_EQ(Hex(product.substr(0, 2)), "CF 07");
    // The name takes 17 characters padded with blanks, but the rest of the record is zero bytes: 2
    // + 17 + 47 = 66.
    EXPECT_EQ(product.substr(2, 17), "Turkey 6in       ");
    EXPECT_EQ(product.substr(19), std::string(47, '\0'));

    const std::string item = InvItemBytes({{300, "Provolone Cheese Sliced", 389}});
    ASSERT_EQ(item.size(), 52u);
    EXPECT_EQ(Hex(item.substr(0, 2)), "2C 01");
    EXPECT_EQ(item.substr(2, 16), "Provolone Cheese");
    EXPECT_EQ(Hex(item.substr(34, 4)), "85 01 00 00");

    const std::string count = InventoryCountBytes({{101, 4250}});
    ASSERT_EQ(count.size(), 40u);
    EXPECT_EQ(Hex(count.substr(0, 4)), "65 00 00 00");
    EXPECT_EQ(Hex(count.substr(36, 4)), "9A 10 00 00");

    // Two rows are needed to show the record length: 82 bytes are two records of 41, so the second
    // row's leading 1 stands at offset 41.
    const std::string purchase = PurchaseBytes({{2, 101, 4250}, {1, 0, 0}});
    ASSERT_EQ(purchase.size(), 82u);
    EXPECT_EQ(purchase[0], '\x02');
    EXPECT_EQ(Hex(purchase.substr(29, 4)), "65 00 00 00");
    EXPECT_EQ(Hex(purchase.substr(37, 4)), "9A 10 00 00");
    EXPECT_EQ(purchase[41], '\x01');

    // The table is 20 slots of 20 characters, and bread n starts at (n - 1) * 20: bread 3 at 40,
    // bread 20 at 380. Bread 21 has no slot and must leave no trace, so the other 360 characters
    // have to be blank.
    const std::string breads = BreadTypesBytes({{3, "Italian Herb"}, {20, "Rye"}, {21, "None"}});
    ASSERT_EQ(breads.size(), 400u);
    EXPECT_EQ(breads.substr(40, 20), "Italian Herb        ");
    EXPECT_EQ(breads.substr(380, 20), "Rye                 ");
    EXPECT_EQ(breads.substr(0, 40) + breads.substr(60, 320), std::string(360, ' '));

    // One row becomes five records, one for each kind from 1 to 5 in the order of its amounts, so
    // index 2 holds kind 3 and the third amount, 30.
    const auto posted = PostedRecords({{4, 100, 200, 30, 40, 50}});
    ASSERT_EQ(posted.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(posted[static_cast<std::size_t>(k)].kind, k + 1);
        EXPECT_EQ(posted[static_cast<std::size_t>(k)].bread, 4);
    }
    EXPECT_EQ(posted[2].hundredths, 30);
}

TEST(FixtureLayouts, SequentialTextFiles) {
    // The quotes keep the comma of "27,15" inside one value.
    EXPECT_EQ(ConfigBytes({{8, "6.00"}, {12, "27,15"}}), "8,\"6.00\"\r\n12,\"27,15\"\r\n");
    // The two arrays are written interleaved: 3 with 650, 5 with 700, then three zero pairs. Three
    // more zeros close the line.
    Employee e{1001, "Maria", "Alvarez", {3, 5, 0, 0, 0}, {650, 700, 0, 0, 0}};
    EXPECT_EQ(EmployeeBytes({e}), "1001,\"Maria\",\"Alvarez\",3,650,5,700,0,0,0,0,0,0,0,0,0\r\n");
}

TEST(FixtureFiles, LandWhereTheProgramLooks) {
    test::TempStore store(false);
    struct Case {
        std::string written;
        std::string path;
    };
    // The writers run while this array is initialised, so the files are all in place before the
    // first check. Each returns its bytes, and the loop compares them with what the store reads
    // back.
    const Case cases[] = {
        {WriteGlobalDat(store.Path(), "6.00"), "GLOBAL.DAT"},
        {WriteManagerCfg(store.Path(), {{15, "PRINTER.OUT"}}), "DATA/Manager.CFG"},
        {WriteJournal(store.Path(), "240105", Journal().Ticket()), "REPORTS/240105.JOU"},
        {WriteBreadTypes(store.Path(), {}), "BREAD/Breads.DAT"},
        {WriteRecipe(store.Path(), 7, {{12, 50}}), "BREAD/RECIPE/07.RCP"},
        {WritePluQuantities(store.Path(), 1, {{60, 100}}), "DATA/CaterPLU.DAT"},
        {WritePluQuantities(store.Path(), 2, {{2, 100}}), "DATA/HeftyPLU.DAT"},
        {WritePluQuantities(store.Path(), 3, {{1, 100}}), "DATA/UnitPLUs.DAT"},
        {WriteSalesGroupList(store.Path(), 1, {1}), "DATA/MGroups.DAT"},
        {WriteSalesGroupList(store.Path(), 2, {5}), "DATA/CGroups.DAT"},
        {WriteSubPlus(store.Path(), {1, 2}), "DATA/SubPLUs.DAT"},
        {WriteMandC(store.Path(), {101}), "DATA/MandC.DAT"},
        {WriteGroupNames(store.Path(), {{1, "Subs, Hot"}}), "DATA/Groups.DAT"},
        {WriteProducts(store.Path(), {{1, "Turkey"}}), "Product.DAT"},
        {WriteInvItems(store.Path(), {{101, "Turkey", 489}}), "INV/InvItems.DAT"},
        {WriteCountWork(store.Path(), CountWork::Start, {{1, 100}}), "BREAD/Start.~MP"},
        {WriteCountWork(store.Path(), CountWork::End, {{1, 100}}), "BREAD/End.~MP"},
        {WriteCountWork(store.Path(), CountWork::Baked, {{1, 100}}), "BREAD/Baked.~MP"},
        {WriteCountWork(store.Path(), CountWork::ThrowOut, {{1, 100}}), "BREAD/T-Out.~MP"},
        {WriteCountWork(store.Path(), CountWork::Free, {{1, 100}}), "BREAD/Free.~MP"},
        {WriteCashWork(store.Path(), 1, {{"240105", 1}}), "DATA/Deposit.~MP"},
        {WriteCashWork(store.Path(), 2, {{"240105", 1}}), "DATA/PayOut.~MP"},
        {WriteCashWork(store.Path(), 3, {{"240105", 1}}), "DATA/CashAdj.~MP"},
        {WriteCashWork(store.Path(), 4, {{"240105", 1}}), "DATA/CCSettle.~MP"},
        {WritePostedCounts(store.Path(), "240105", {{1, 1, 100}}), "BREAD/240105.BRD"},
        {WriteEmployees(store.Path(), {}), "DATA/Employee.DAT"},
        {WriteTimeCards(store.Path(), "240105", {{1, 1, 900, 1700}}), "REPORTS/240105.TIM"},
        {WriteInventoryCounts(store.Path(), "240107", {{101, 1}}), "INV/240107.CNT"},
        {WritePurchases(store.Path(), "240105", {{2, 101, 1}}), "INV/240105.PRC"},
    };
    for (const auto& c : cases) {
        // A missing file ends the test here, before the read below.
        ASSERT_TRUE(store.Exists(c.path)) << c.path;
        EXPECT_EQ(store.Read(c.path), c.written) << c.path;
    }
    // Writing again replaces the file.
    WriteSubPlus(store.Path(), {3});
    // Appending would have left 1, 2 and 3 in the file.
    EXPECT_EQ(store.Read("DATA/SubPLUs.DAT"), Int16ListBytes({3}));
    // List numbers 1 to 3 each have a file; 4 has none and must be refused.
    EXPECT_THROW(WritePluQuantities(store.Path(), 4, {}), std::invalid_argument);
}

} // namespace
} // namespace oak
