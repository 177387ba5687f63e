// Damaged store files: every reader of a file that the point-of-sale system or another
// workstation shares must take whatever bytes it finds without crashing, and leave every
// file it only reads exactly as it was.

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pos/posted_counts_reader.h"
#include "pos/sales_journals.h"
#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "robustness/damaged_files.h"
#include "runtime/errors.h"
#include "shell/config.h"
#include "shell/main_menu.h"
#include "shell/tip_of_day.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "storage/sequential_text.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/bread_types.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::Damaged;
using test::HeadlessScreen;
using test::RandomBytes;
using test::TempStore;

// Random bytes biased towards the characters the text readers treat specially.
std::string RandomTextBytes(std::uint32_t seed, std::size_t count) {
    static const std::string special = "\",\r\n \t\x1a\0\xff-+.eED0123456789";
    // The standard fixes the output of mt19937 for a given seed, so a failing random case fails
    // again with the same bytes on the next run.
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        const std::uint32_t r = generator();
        // One draw serves both choices: the low bit decides where the character comes from, and
        // the bits from 8 up decide which one. Bit 0 therefore has no influence on the character
        // picked.
        c = (r & 1) ? special[(r >> 8) % special.size()] : static_cast<char>((r >> 8) & 0xFF);
    }
    return bytes;
}

std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The damaged forms any shared text or table file may take.
std::vector<Damaged> DamagedFiles() {
    // Each name becomes the suffix of a generated test name, so it has to be unique and made of
    // letters, digits or underscores. Entries with zero bytes inside pass an explicit length,
    // because a plain conversion from a literal stops at the first zero. The Ctrl-Z literal is
    // split in two since the hex escape would otherwise swallow the digit 8 after it.
    return {
        {"Empty", ""},
        {"OnlyCtrlZ", "\x1a"},
        {"ZeroBytes", std::string(64, '\0')},
        {"Bytes255", std::string(64, '\xff')},
        {"ControlMix", std::string("\0\x1a\xff\r\n\0,\"\xff", 10)},
        {"TruncatedRecord", "8,\"6."},
        {"QuoteNeverClosed", "1,\"Main Street\r\n2,\"Suite"},
        {"HugeExponent", "8,1e999\r\n14,1e999\r\n1e999,\"x\"\r\n"},
        {"TinyExponent", "8,1e-999\r\n14,1e-999\r\n"},
        {"LoneMinus", "8,-\r\n14,-\r\n-,-\r\n"},
        {"TenDigits", "8,9999999999\r\n14,9999999999\r\n9999999999,\"x\"\r\n"},
        {"OnlyCommas", ",,,,,,,,\r\n,,,\r\n,\r\n"},
        {"LoneCarriageReturns", "\r\r\r\r"},
        {"VeryLongLine", std::string(200000, '7')},
        {"VeryLongQuotedText", "1,\"" + std::string(100000, 'x') + "\"\r\n"},
        {"OverLong", Repeated("1,\"Header\"\r\n", 20000)},
        {"CtrlZInTheMiddle", "8,\"6.0\"\r\n\x1a"
                             "8,\"9\"\r\n"},
        {"Random1", RandomBytes(1, 500)},
        {"Random2", RandomBytes(2, 4097)},
        {"RandomText3", RandomTextBytes(3, 3000)},
        {"RandomText4", RandomTextBytes(4, 9000)},
    };
}

// The fatal block reads one key; true when body ended the program through it.
bool EndsFatally(const std::function<void()>& body) {
    // The screen lives just for this call, so a key that goes unused when the body returns
    // normally cannot reach a later test.
    HeadlessScreen screen;
    // The key has to be queued before the body runs, since the fatal block waits for it.
    screen.Press(Key::Enter);
    // ProgramEnd is the one exception caught here. Anything else passes through to the caller,
    // where EXPECT_NO_THROW or the test framework reports it as a failure.
    try {
        body();
    } catch (const ProgramEnd&) {
        return true;
    }
    return false;
}

// ---- GLOBAL.DAT and DATA\Manager.CFG -------------------------------------------------------

class SettingsFileTest : public ::testing::TestWithParam<Damaged> {
protected:
    // GoogleTest builds a new fixture object for each parameter, so each damaged form starts with
    // its own store.
    TempStore store;
};

// No outcome is listed per damaged form. The test takes whatever version was loaded and demands
// that the fatal ending agrees with DataVersionAccepted for it, so a new entry in DamagedFiles
// needs no change here.
TEST_P(SettingsFileTest, GlobalSettingsEitherLoadOrEndWithTheVersionBlock) {
    store.Write("GLOBAL.DAT", GetParam().bytes);
    bool fatal = false;
    EXPECT_NO_THROW(fatal = EndsFatally(LoadGlobalSettings));
    // The version must still be readable from Config after the fatal ending, because the loaded
    // text is what the expectation is computed from.
    EXPECT_EQ(fatal, !DataVersionAccepted(Config().DataVersion));
    EXPECT_EQ(store.Read("GLOBAL.DAT"), GetParam().bytes);
}

// Loading must never end the program, whatever the bytes are. The values derived from the settings
// are then tried as well, since a strange number or code list could do its harm later, when a
// report is printed.
TEST_P(SettingsFileTest, ManagerConfigLoadsAndKeepsTheFile) {
    store.Write("DATA/Manager.CFG", GetParam().bytes);
    EXPECT_NO_THROW(LoadManagerConfig());
    const ManagerSettings& s = ManagerConfig();
    // A page length of zero or less would leave the printing code with no usable page, so the
    // derived value has a floor even when the raw setting has none.
    EXPECT_GE(PrintedLinesPerPage(s), 1);
    EXPECT_NO_THROW(ControlCodeBytes(s.PrinterCompressCodes));
    EXPECT_NO_THROW(ControlCodeBytes(s.PrinterNormalCodes));
    EXPECT_NO_THROW(ControlCodeBytes(s.PrinterEjectCodes));
    EXPECT_EQ(store.Read("DATA/Manager.CFG"), GetParam().bytes);
    // The loader must close what it opened; a file number left behind would show up as an entry in
    // this table.
    EXPECT_EQ(DataFiles().files.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Damaged, SettingsFileTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(DamagedSettings, DataVersionOfDamagedGlobalFiles) {
    struct Case {
        const char* label;
        std::string bytes;
        bool fatal;
        std::string version;
    };
    // Key 8 carries the version. It is kept as the text found, while acceptance goes by its
    // numeric value: 1e999 stays "1e999" yet is refused as too large, and "-" stays "-" yet passes
    // as zero. In the Ctrl-Z case the second record, with version 9, lies behind the end mark, so
    // 6.0 stands.
    const std::vector<Case> cases = {
        {"huge exponent is no acceptable version", "8,1e999\r\n", true, "1e999"},
        {"ten digits are no acceptable version", "8,9999999999\r\n", true, "9999999999"},
        {"a tiny exponent is nearly zero", "8,1e-999\r\n", false, "1e-999"},
        {"a lone minus is zero", "8,-\r\n", false, "-"},
        {"quote never closed runs to the end", "8,\"6.0", false, "6.0"},
        {"only commas hold no version", ",,,,,,\r\n", false, ""},
        {"Ctrl-Z ends the file before a later version",
         "8,\"6.0\"\r\n\x1a"
         "8,\"9\"\r\n",
         false, "6.0"},
        {"key 8 from a garbage key field", "8xyz,\"6\"\r\n", false, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new store for each case keeps a file written by one case from being read by the next.
        TempStore store;
        store.Write("GLOBAL.DAT", c.bytes);
        EXPECT_EQ(EndsFatally(LoadGlobalSettings), c.fatal);
        // The settings object is shared by all cases. Expecting an empty version from the commas
        // right after a case that read 6.0 shows that no old value survives a load.
        EXPECT_EQ(Config().DataVersion, c.version);
    }
}

TEST(DamagedSettings, ManagerValuesOfDamagedConfigFiles) {
    // Counts are held in 32 bits, so numbers beyond that range are expected to stop at its limits
    // and not wrap around.
    constexpr int Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* label;
        std::string bytes;
        // The raw setting as loaded; it may be zero or negative.
        int linesPerPage;
        // The value used for printing, which replaces a raw setting below one by 50.
        int printedLines;
        std::string header1;
    };
    // Key 14 sets the lines per page and key 1 the first header line. A file that never sets key
    // 14 leaves the default of 60, which is why the header cases expect 60 twice. With "14,1e-999"
    // the raw value is 0 and the printed value 50, while 1e999 ends at the 32-bit maximum in both
    // columns.
    const std::vector<Case> cases = {
        {"huge exponent is the largest count", "14,1e999\r\n", Max, Max, ""},
        {"ten digits are the largest count", "14,9999999999\r\n", Max, Max, ""},
        {"tiny exponent is zero", "14,1e-999\r\n", 0, 50, ""},
        {"negative tiny exponent is zero", "14,-1e-999\r\n", 0, 50, ""},
        {"lone minus is zero", "14,-\r\n", 0, 50, ""},
        {"huge negative is below one", "14,-1e999\r\n", std::numeric_limits<std::int32_t>::min(),
         50, ""},
        {"out-of-range keys are ignored", "1e999,\"a\"\r\n-1,\"b\"\r\n9999999999,\"c\"\r\n", 60, 60,
         ""},
        {"header quote never closed", "1,\"Main Street", 60, 60, "Main Street"},
        {"very long header line is kept whole", "1,\"" + std::string(70000, 'h') + "\"\r\n", 60, 60,
         std::string(70000, 'h')},
        {"only commas change nothing", ",,,,\r\n,,\r\n", 60, 60, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempStore store;
        store.Write("DATA/Manager.CFG", c.bytes);
        LoadManagerConfig();
        EXPECT_EQ(ManagerConfig().LinesPerPage, c.linesPerPage);
        EXPECT_EQ(PrintedLinesPerPage(ManagerConfig()), c.printedLines);
        EXPECT_EQ(ManagerConfig().StoreHeader[0], c.header1);
    }
}

TEST(DamagedSettings, ControlCodesOfDamagedLists) {
    struct Case {
        std::string list;
        std::string bytes;
    };
    // Each piece between commas becomes one byte if its rounded value lies from 0 to 255, and
    // nothing otherwise: 255.4 rounds to 255 and is kept, 256 and -1 are dropped. A piece without
    // a readable number counts as 0. A trailing comma opens no further piece, so "27," gives one
    // byte and ",,," gives three zeros.
    const std::vector<Case> cases = {
        {"1e999", ""},
        {"-1e999", ""},
        {"1e-999", std::string(1, '\0')},
        {"27,1e-999,15", std::string("\x1b\0\x0f", 3)},
        {"9999999999", ""},
        {"-", std::string(1, '\0')},
        {"-1", ""},
        {"256", ""},
        {"255.4", "\xff"},
        {",,,", std::string(3, '\0')},
        {"27,", "\x1b"},
        {std::string("\xff\x1a\0", 3), std::string(1, '\0')},
        {std::string(100000, '9'), ""},
    };
    for (const Case& c : cases) {
        // The cut keeps the list of 100000 digits from flooding the failure message.
        SCOPED_TRACE(c.list.substr(0, 20));
        EXPECT_EQ(ControlCodeBytes(c.list), c.bytes);
    }
}

// ---- the sequential text reader --------------------------------------------------------------

class SequentialDamagedTest : public ::testing::TestWithParam<Damaged> {
protected:
    TempStore store;
};

// Two passes over the same file: first as alternating number and text fields, then, after a
// rewind, as whole lines. Both must reach the end in a bounded number of turns and must not yield
// more bytes than the file holds.
TEST_P(SequentialDamagedTest, FieldsAndLinesReadToTheEndAndStop) {
    const std::string& bytes = GetParam().bytes;
    store.Write("DATA/Damaged.TXT", bytes);
    const int fileNo = OpenDataFile("DATA\\Damaged.TXT", "I");
    SequentialReader reader(fileNo);
    // Every pair of fields takes at least one byte, so the end comes within size + 1 turns.
    std::size_t turns = 0;
    std::size_t textBytes = 0;
    // The second condition is a brake. A reader that stopped advancing would otherwise hang the
    // test run, whereas here the loop ends and the checks below fail.
    while (!reader.AtEnd() && turns <= bytes.size() + 1) {
        const double number = reader.ReadNumber();
        // NaN is the one value that differs from itself, so this comparison finds it without a
        // library call.
        EXPECT_FALSE(number != number) << "NaN read at turn " << turns;
        textBytes += reader.ReadText().size();
        ++turns;
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_LE(turns, bytes.size() + 1);
    // Quotes, separators and number fields take bytes but add none to the texts, so the total can
    // at most equal the file size.
    EXPECT_LE(textBytes, bytes.size());
    // Reading past the end is allowed and yields zero and empty text, so callers that read one
    // field too many get harmless values and no exception.
    EXPECT_EQ(reader.ReadNumber(), 0.0);
    EXPECT_EQ(reader.ReadText(), "");

    // Rewinding must also clear the end state, or the loop below would not run at all and the byte
    // count would stay 0.
    reader.Rewind();
    std::size_t lineBytes = 0;
    turns = 0;
    while (!reader.AtEnd() && turns <= bytes.size() + 1) {
        lineBytes += reader.ReadLine().size();
        ++turns;
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_LE(lineBytes, bytes.size());
    const std::size_t ctrlZ = bytes.find('\x1a');
    // Without a Ctrl-Z, find returns npos and the substring is the whole file. With one,
    // everything from the mark on is left out: ControlMix has it at index 1, so one byte remains
    // of its ten.
    const std::string logical = bytes.substr(0, ctrlZ);
    std::size_t expectedLineBytes = 0;
    // Both line-end characters are left out wherever they stand, alone or in pairs, so a file of
    // four lone carriage returns expects no line bytes.
    for (char c : logical)
        if (c != '\r' && c != '\n') ++expectedLineBytes;
    EXPECT_EQ(lineBytes, expectedLineBytes);
    CloseDataFile(fileNo);
    EXPECT_EQ(store.Read("DATA/Damaged.TXT"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Damaged, SequentialDamagedTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.name; });

TEST(SequentialDamaged, NumbersOfDamagedFields) {
    constexpr double Big = std::numeric_limits<double>::max();
    struct Case {
        std::string text;
        double value;
    };
    // Overflow stops at the largest double with its sign kept, and underflow becomes zero, though
    // 1e-310 survives as a denormal. The size is judged after mantissa and exponent are combined:
    // 0.5e309 is 5e308 and overflows, 0.001e-321 is 1e-324 and vanishes. An exponent letter
    // without digits is ignored, D works like E, and an unknown byte in front makes the number 0.
    const std::vector<Case> cases = {
        {"1e999", Big},
        {"-1e999", -Big},
        {"1e-999", 0.0},
        {"-1e-999", 0.0},
        {"-", 0.0},
        {"+", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"9999999999", 9999999999.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1D2", 100.0},
        {std::string(400, '9'), Big},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"1e-310", 1e-310},
        {"2e-324", 0.0},
        {"0.5e309", Big},
        {"-0.5e309", -Big},
        {"0.001e-321", 0.0},
        {std::string(1, '\0') + "5", 0.0},
        {"\xff" + std::string("5"), 0.0},
        {"", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(NumericValue(c.text), c.value);
        // Rounding straight from the text has to agree with rounding the parsed number, also at
        // the extremes where a conversion to an integer would overflow.
        EXPECT_EQ(RoundedValue(c.text), RoundedNumber(c.value));
    }
}

TEST(SequentialDamaged, BytesZeroAndTwoFiftyFiveStayInTextAndCtrlZEndsTheFile) {
    TempStore store;
    // The explicit length is needed because of the zero byte in the first text. The literal is
    // split after the Ctrl-Z so that the digit 3 does not become part of the hex escape.
    store.Write("DATA/T.TXT", std::string("1,\"a\0b\xff\"\r\n2,\"c\"\x1a"
                                          "3,\"d\"\r\n",
                                          22));
    const int fileNo = OpenDataFile("DATA\\T.TXT", "I");
    SequentialReader reader(fileNo);
    EXPECT_EQ(reader.ReadNumber(), 1.0);
    EXPECT_EQ(reader.ReadText(), std::string("a\0b\xff", 4));
    EXPECT_EQ(reader.ReadNumber(), 2.0);
    EXPECT_EQ(reader.ReadText(), "c");
    // The record numbered 3 lies behind the Ctrl-Z, so the reader reports the end although bytes
    // remain in the file.
    EXPECT_TRUE(reader.AtEnd());
    CloseDataFile(fileNo);
}

// ---- BREAD\Breads.DAT ------------------------------------------------------------------------

class BreadsDamagedTest : public ::testing::TestWithParam<Damaged> {
protected:
    void SetUp() override {
        // An ASSERT, because the menu loaded next would have nothing to work from if the resources
        // failed to open.
        ASSERT_TRUE(test::OpenProgramResources());
        LoadMainMenu();
        store.Write("BREAD/Breads.DAT", GetParam().bytes);
    }
    void TearDown() override {
        // The bread table and both menus are shared by the whole test program, so they are reset
        // here lest the next test start with this one's names.
        BreadTypesData().Reset();
        MainMenu().Reset();
        ScreenMenu().Reset();
    }
    // The twenty names as the file holds them, each padded to its width.
    std::string NameImage() const {
        // Twenty names of 20 characters make 400 bytes. Longer files are cut and shorter ones
        // filled with blanks, so an empty file stands for twenty blank names.
        std::string image = GetParam().bytes.substr(0, 400);
        image.resize(400, ' ');
        return image;
    }
    HeadlessScreen screen;
    TempStore store;
    test::ScopedTestClock clock;
};

TEST_P(BreadsDamagedTest, LoadingGivesTwentyNumberedLinesOfTheFilesNames) {
    LoadBreadTypes();
    const TableLines& table = BreadTypes();
    ASSERT_EQ(table.Count, BreadTypeCount);
    const std::string image = NameImage();
    for (int n = 1; n <= BreadTypeCount; ++n) {
        SCOPED_TRACE(n);
        // The width is asserted before the line is taken apart, since the two checks below rely on
        // its fixed columns.
        ASSERT_EQ(table.Line(n).size(), static_cast<std::size_t>(BreadLineWidth));
        EXPECT_EQ(BreadNumber(table.Line(n)), n);
        // Table lines count from 1 and the image from 0: name 3 starts at byte 40.
        EXPECT_EQ(BreadName(table.Line(n)), image.substr(static_cast<std::size_t>(n - 1) * 20, 20));
    }
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), GetParam().bytes);
}

TEST_P(BreadsDamagedTest, ScreenLeftWithoutChangesKeepsTheFile) {
    // The cursor moves but nothing is edited, so leaving must not write. A save at this point
    // would turn a damaged file into a padded 400-byte one and change its bytes.
    screen.Press(Key::End, Key::Home, Key::Down, Key::AltX);
    RunBreadTypesScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), GetParam().bytes);
}

TEST_P(BreadsDamagedTest, RenamingOneBreadKeepsTheOtherNamesOfTheFile) {
    // Down moves from the first bread to the second, which is the one edited.
    screen.Press(Key::Down, Key::AltE, Key::CtrlHome);
    screen.Keys("Rye");
    screen.Press(Key::AltO, Key::AltX);
    RunBreadTypesScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    std::string expected = NameImage();
    // The second name occupies bytes 20 to 39. Since the comparison covers the whole file, it also
    // fixes that saving writes exactly 400 bytes, whatever length the damaged file had.
    expected.replace(20, 20, PadRight("Rye", 20));
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), expected);
}

INSTANTIATE_TEST_SUITE_P(Damaged, BreadsDamagedTest, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.name; });

// ---- REPORTS\YYMMDD.JOU and BREAD\YYMMDD.BRD --------------------------------------------------

std::string Journal(const std::vector<std::pair<int, int>>& codesAndAttrs) {
    // Builds journal bytes from code and attribute pairs through the program's own encoder, so the
    // tests below do not repeat the record layout.
    std::string bytes;
    for (const auto& [code, attr] : codesAndAttrs) {
        JournalRecord r;
        r.Code = static_cast<std::int16_t>(code);
        r.Attr = static_cast<std::int16_t>(attr);
        // Both amounts sit at the 32-bit limits. The expected sales count records, so a reader
        // that let the amounts into its sums would miss them by far.
        r.Amount = std::numeric_limits<std::int32_t>::min();
        r.Amount2 = std::numeric_limits<std::int32_t>::max();
        bytes += EncodeJournalRecord(r);
    }
    return bytes;
}

std::vector<std::size_t> ChunkedLengths() {
    // The lengths lie around multiples of 14: 7980 is 570 times 14 and 7994 is 571 times 14, with
    // neighbours one byte off. They cover a file without a whole record, an exact fit, a spare
    // byte, and one long enough for several chunks.
    return {0, 1, 13, 14, 15, 7980, 7981, 7993, 7994, 7995, 20000};
}

TEST(DamagedJournals, ChunksHoldOnlyTheWholeRecordsOfAnyLength) {
    for (std::size_t length : ChunkedLengths()) {
        SCOPED_TRACE(length);
        TempStore store;
        const std::string bytes = RandomBytes(static_cast<std::uint32_t>(length), length);
        store.Write("REPORTS/240105.JOU", bytes);
        OpenJournal("240105.JOU");
        // An empty journal is still a journal: length 0 must open like the others and then give no
        // chunk.
        ASSERT_NE(Journals().fileNo, 0);
        std::string read;
        int chunks = 0;
        // An empty chunk marks the end. The limit of ten stops a reader that keeps returning data;
        // the longest file here is far below ten chunks, so the limit does not cut a correct run
        // short.
        for (std::string chunk = ReadJournalChunk(); !chunk.empty() && chunks < 10;
             chunk = ReadJournalChunk(), ++chunks) {
            EXPECT_EQ(chunk.size() % JournalRecordSize, 0u);
            EXPECT_LE(chunk.size(), JournalChunkBytes);
            // The decoded values are random and not looked at; what counts is that each index
            // below the record count can be decoded.
            for (std::size_t i = 0; i < JournalRecordCount(chunk); ++i)
                DecodeJournalRecord(chunk, i);
            read += chunk;
        }
        CloseJournal();
        // The remainder of the division is the incomplete record at the end, which must not appear
        // in any chunk. For a size of 15 and records of 14 bytes, one byte is dropped.
        EXPECT_EQ(read, bytes.substr(0, bytes.size() - bytes.size() % JournalRecordSize));
        EXPECT_EQ(Journals().fileNo, 0);
        EXPECT_EQ(store.Read("REPORTS/240105.JOU"), bytes);
    }
}

TEST(DamagedJournals, NamesThatAreNoJournalOpenNothing) {
    TempStore store;
    store.Write("REPORTS/240105.JOU", Journal({{1000, 0}}));
    store.MakeDir("REPORTS/240106.JOU");
    // Besides missing names there are wildcards, which must not be expanded to the existing
    // 240105.JOU, a folder named like a journal, an overlong name, and one with a zero byte
    // inside. The latter is split after the zero so that the digit 5 is not read as part of the
    // octal escape.
    for (const std::string& name : std::vector<std::string>{
             "", "*.JOU", "??????.JOU", "240107.JOU", "240106.JOU", std::string(300, 'A') + ".JOU",
             std::string("2401\0"
                         "5.JOU",
                         10)}) {
        SCOPED_TRACE(name.substr(0, 20));
        OpenJournal(name);
        EXPECT_EQ(Journals().fileNo, 0);
        // Reading with no file open must give the same empty chunk as the end of a file, so that
        // reading loops stop at once.
        EXPECT_EQ(ReadJournalChunk(), "");
        std::vector<std::int32_t> sold(2000, 0);
        AddJournalPluSales(sold, name);
        EXPECT_EQ(sold, std::vector<std::int32_t>(2000, 0));
    }
}

TEST(DamagedJournals, PluSalesTakeOnlyPlusFromZeroTo999) {
    TempStore store;
    // PLU 5 shows the signs at work: the record before the first ticket is ignored, 5 and -5 add
    // one each because the absolute value counts, the reversed ticket takes one away, and the last
    // ticket adds one again, which leaves 2. Code -32768 is the odd one, as its absolute value
    // does not fit in 16 bits.
    const std::string bytes = Journal({
        {5, 0},    // before any ticket: no sign yet
        {1000, 0}, // ticket start
        {0, 0},
        {5, 0},
        {-5, 0},
        {999, 0},
        {-999, 0},
        {1999, 0},
        {-1999, 0},
        {32767, 0},
        {-32768, 0},
        {-32767, 0},
        {1500, 1}, // reversed ticket
        {5, 0},
        {-1000, 0}, // a ticket start too, by absolute value
        {5, 0},
    });
    // Nine bytes are too few for a record, so this tail must not change the sums.
    store.Write("REPORTS/240105.JOU", bytes + std::string(9, '\xff'));
    // Vectors of different sizes check the bounds: 1000 has its last slot at PLU 999, 6 has it at
    // PLU 5, and 0 has no slot, so sales without a slot must be skipped.
    for (std::size_t size :
         {std::size_t(2000), std::size_t(1000), std::size_t(6), std::size_t(0)}) {
        SCOPED_TRACE(size);
        // Starting from 7 tells adding apart from overwriting, and shows that untouched slots keep
        // their value.
        std::vector<std::int32_t> sold(size, 7);
        AddJournalPluSales(sold, "240105.JOU");
        std::vector<std::int32_t> expected(size, 7);
        if (size > 0) expected[0] += 1;
        if (size > 5) expected[5] += 2;
        if (size > 999) expected[999] += 2;
        EXPECT_EQ(sold, expected);
    }
    EXPECT_EQ(Journals().fileNo, 0);
    EXPECT_EQ(store.Read("REPORTS/240105.JOU"), bytes + std::string(9, '\xff'));
}

TEST(DamagedPostedCounts, ChunksHoldOnlyTheWholeRecordsOfAnyLength) {
    // Posted counts take 7 bytes each: one for the kind, two for the bread, four for the count.
    // 7994 is 1142 times 7, 7995 has a byte to spare, and 8001 holds exactly one record more than
    // 7994.
    for (std::size_t length : {0, 6, 7, 8, 7994, 7995, 8001, 16000}) {
        SCOPED_TRACE(length);
        TempStore store;
        const std::string bytes = RandomBytes(static_cast<std::uint32_t>(length) + 99, length);
        store.Write("BREAD/240105.BRD", bytes);
        OpenBreadDay("240105.BRD");
        ASSERT_NE(BreadDayFile().fileNo, 0);
        std::string read;
        int chunks = 0;
        for (std::string chunk = ReadBreadDayChunk(); !chunk.empty() && chunks < 10;
             chunk = ReadBreadDayChunk(), ++chunks) {
            EXPECT_EQ(chunk.size() % PostedCountRecordSize, 0u);
            EXPECT_LE(chunk.size(), PostedCountChunkBytes);
            for (std::size_t i = 0; i < PostedCountRecordCount(chunk); ++i)
                DecodePostedCount(chunk, i);
            read += chunk;
        }
        CloseBreadDay();
        EXPECT_EQ(read, bytes.substr(0, bytes.size() - bytes.size() % PostedCountRecordSize));
        EXPECT_EQ(store.Read("BREAD/240105.BRD"), bytes);
    }
}

TEST(DamagedPostedCounts, ExtremeFieldsDecodeAsStored) {
    // All bits set in the kind and bread fields tell their types apart: the kind is unsigned and
    // reads as 255, the bread is signed and reads as -1.
    const std::string record = std::string("\xff", 1) + Int16Bytes(-1) +
                               Int32Bytes(std::numeric_limits<std::int32_t>::min());
    // Taking the first byte of a 16-bit zero gives the one-byte kind of record 0. The extreme
    // record follows it, so decoding index 1 also checks the step from one record to the next.
    const std::string chunk =
        Int16Bytes(0).substr(0, 1) + Int16Bytes(32767) + Int32Bytes(0) + record;
    ASSERT_EQ(PostedCountRecordCount(chunk), 2u);
    const PostedCountRecord r = DecodePostedCount(chunk, 1);
    EXPECT_EQ(r.Kind, 255);
    EXPECT_EQ(r.Bread, -1);
    EXPECT_EQ(r.Count, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(DecodePostedCount(chunk, 0).Bread, 32767);
}

TEST(DamagedPostedCounts, NamesThatAreNoCountFileOpenNothing) {
    TempStore store;
    store.MakeDir("BREAD/240106.BRD");
    // The folder made above bears a valid count file name; opening it must fail as quietly as
    // opening a missing file.
    for (const char* name : {"", "*.BRD", "240107.BRD", "240106.BRD"}) {
        SCOPED_TRACE(name);
        OpenBreadDay(name);
        EXPECT_EQ(BreadDayFile().fileNo, 0);
        EXPECT_EQ(ReadBreadDayChunk(), "");
    }
}

// ---- the dated journals on offer ---------------------------------------------------------------

TEST(DamagedJournalNames, OddNamesAreListedAsInvalidDatesAndOthersIgnored) {
    TempStore store;
    // Six characters before the extension are enough to be listed, whether or not they form a
    // date. Names with fewer or more characters, or with a longer extension, are passed over.
    for (const char* name : {"240105.JOU", "99999X.JOU", "ABCDEF.JOU", "240230.JOU", "1e9999.JOU",
                             "-00001.JOU", ".JOU", "1.JOU", "2401051.JOU", "240105.JOUX"})
        store.Write(std::string("REPORTS/") + name, "");
    store.Write("REPORTS/" + std::string(200, '9') + ".JOU", "");
    // Folders with well-formed journal names must not be offered, since they could not be opened
    // as journals.
    store.MakeDir("REPORTS/240106.JOU");
    store.MakeDir("REPORTS/991231.JOU");

    struct Case {
        std::size_t capacity;
        std::vector<std::string> names;
    };
    // When the list is too small, the entries at its end are the ones kept: capacity 2 leaves the
    // last two of the six names.
    const std::vector<Case> cases = {
        {10, {"99999X.JOU", "-00001.JOU", "1e9999.JOU", "240105.JOU", "240230.JOU", "ABCDEF.JOU"}},
        {2, {"240230.JOU", "ABCDEF.JOU"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<std::string> display;
        // Entries are numbered from 1 and slot 0 stays unused, so room for ten names takes eleven
        // strings.
        std::vector<std::string> names(c.capacity + 1);
        // Starting at -1 reveals a call that returns without setting the count, which a start at 0
        // would hide when the capacity is 0.
        int count = -1;
        ListDatedFiles(display, names, count);
        ASSERT_EQ(count, static_cast<int>(c.names.size()));
        ASSERT_EQ(display.size(), names.size());
        for (int i = 1; i <= count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(names[i], c.names[i - 1]);
            const std::string expected =
                names[i] == "240105.JOU" ? "Jan 05, 2024 - Fri" : "Invalid Date - ";
            // Just the fixed part is compared, because the weekday shown after an invalid date is
            // not settled by this test. The width check below still covers it: 15 characters plus
            // a three-letter weekday make 18.
            EXPECT_EQ(display[i].substr(0, expected.size()), expected);
            EXPECT_EQ(display[i].size(), 18u);
        }
    }
}

// ---- the tips counter --------------------------------------------------------------------------

const char* const TipSources = R"(
list "Oak-TIPS.LST"
  Tip one.
  Tip two.
  Tip three.
end
)";

class DamagedTipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            test::OpenTestResources({"schemes.res.txt"}, TipSources + test::TipDialogSource));
    }
    TempStore store;
};

TEST_F(DamagedTipsTest, DamagedCountersStartOverOrStepOn) {
    struct Case {
        const char* label;
        // Bytes of the counter file before the call; the first one says how many tips of the list
        // have been shown.
        std::string counter;
        std::string tip;
        // The file afterwards, always a single byte, even when the damaged file was thousands of
        // bytes long.
        std::string after;
    };
    // The list has three tips. A first byte of 1 selects the second tip and leaves 2, while 3
    // points past the last tip and starts over, as 255 and a missing byte do.
    const std::vector<Case> cases = {
        {"byte 0", std::string(1, '\0'), "Tip one.", "\x01"},
        {"byte 255", "\xff", "Tip one.", "\x01"},
        {"past the last tip", "\x03", "Tip one.", "\x01"},
        {"empty", "", "Tip one.", "\x01"},
        {"long file of 255s", std::string(5000, '\xff'), "Tip one.", "\x01"},
        {"long file counts by its first byte", "\x01" + RandomBytes(7, 5000), "Tip two.", "\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write("Oak-TIPS.TIP", c.counter);
        EXPECT_EQ(NextTip("Oak-TIPS"), c.tip);
        EXPECT_EQ(store.Read("Oak-TIPS.TIP"), c.after);
    }
}

TEST_F(DamagedTipsTest, CounterThatIsADirectoryShowsTheFirstTip) {
    store.MakeDir("Oak-TIPS.TIP");
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip one.");
    // The counter can be neither read nor stored here, so the second call has nothing to step on
    // from and gives the first tip again.
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip one.");
}

TEST_F(DamagedTipsTest, DialogShowsTheTipAfterADamagedCounter) {
    for (const std::string& counter : {std::string(1, '\0'), std::string(3000, '\xff')}) {
        HeadlessScreen screen;
        // Recording has to be switched on before the dialog opens, or its first screen would be
        // missing from the list checked below.
        screen.Presenter().KeepScreensAtKeyWaits();
        store.Write("Oak-TIPS.TIP", counter);
        // Alt-N asks for the next tip and Alt-C closes. Each key is read at its own wait, which
        // gives the two recorded screens.
        screen.Press(Key::AltN, Key::AltC);
        TipOfDay("Oak-TIPS");
        EXPECT_EQ(screen.KeysLeft(), 0u);
        const auto& shown = screen.Presenter().ScreensAtKeyWaits();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[0].find("Tip one."), std::string::npos);
        EXPECT_NE(shown[1].find("Tip two."), std::string::npos);
        // Two tips were shown, the first on opening and the second on Alt-N, so the counter stands
        // at 2 whatever the damaged bytes were.
        EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x02");
        EXPECT_EQ(WindowCount(), 0);
    }
}

// ---- REPORTS\Report.RP --------------------------------------------------------------------------

struct ReportCase {
    const char* name;
    // Report files hold no line ends, so this width alone decides where one line stops and the
    // next begins.
    int width;
    std::string bytes;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

std::string ReportLines(int lines, int width) {
    std::string bytes;
    for (int i = 1; i <= lines; ++i) {
        std::string line = "Line " + std::to_string(i);
        line.resize(static_cast<std::size_t>(width), ' ');
        // A mark in the last column makes a line that is cut or shifted by one character visible,
        // and keeps the trimming of blanks from shortening it.
        line.back() = '|';
        bytes += line;
    }
    return bytes;
}

std::vector<ReportCase> DamagedReports() {
    // Most cases end in the middle of a line. One gives an 80-column line to a 136-column report,
    // which leaves no whole line at all; another ends in 135 bytes, a single byte short of a line.
    return {
        {"Empty", 80, ""},
        {"EmptyWide", 136, ""},
        {"ShorterThanALine", 80, "Line 1 only in part"},
        {"ShorterThanAWideLine", 136, ReportLines(1, 80)},
        {"TrailingFragment", 80, ReportLines(3, 80) + "Fragment"},
        {"WideTrailingFragment", 136, ReportLines(30, 136) + std::string(135, '\xff')},
        {"ZeroAndFFBytes", 80,
         std::string(80, '\0') + std::string(80, '\xff') + std::string(7, '\x1a')},
        {"RandomBytes", 80, RandomBytes(11, 80 * 50 + 33)},
    };
}

class DamagedReportTest : public test::HeadlessScreenTest,
                          public ::testing::WithParamInterface<ReportCase> {
protected:
    void SetUp() override {
        // The reset comes first because it would otherwise undo the width set next. The viewer and
        // the printing and saving calls are given no width, so it has to be in the shared writer
        // before they run.
        ReportWriter().Reset();
        ReportWriter().ReportWidth = static_cast<std::int16_t>(GetParam().width);
        store.Write("REPORTS/Report.RP", GetParam().bytes);
    }
    void TearDown() override { ReportWriter().Reset(); }
    std::size_t WholeLines() const {
        // Integer division drops the incomplete line: 4033 bytes at width 80 give 50 lines, and
        // the last 33 bytes belong to none.
        return GetParam().bytes.size() / static_cast<std::size_t>(GetParam().width);
    }
    std::string Line(std::size_t n) const {
        return GetParam().bytes.substr((n - 1) * GetParam().width,
                                       static_cast<std::size_t>(GetParam().width));
    }
    TempStore store;
};

TEST_P(DamagedReportTest, ViewerMovesEverywhereAndLeavesTheFile) {
    // The keys go to the far end and beyond in both directions, then back to the top. Home stands
    // just before Esc so that the screen at the last wait shows the start of the report.
    Press(Key::End, Key::PgDn, Key::Down, Key::CtrlRight, Key::Right, Key::PgUp, Key::Up, Key::Left,
          Key::CtrlLeft, Key::Home, Key::Esc);
    ViewReport(ReportFileName, ViewerFrameAttr, ViewerTextAttr);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(WindowCount(), 0);
    ASSERT_GT(screen.Presenter().KeyWaits(), 0);
    const std::string lastShown = screen.Presenter().ScreenAtLastKeyWait();
    // A first byte of L picks out the reports built from numbered lines. The line count is tested
    // first, so the first byte is not looked at in an empty file.
    if (WholeLines() > 0 && GetParam().bytes[0] == 'L') {
        EXPECT_NE(lastShown.find("Line 1"), std::string::npos);
    }
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), GetParam().bytes);
}

TEST_P(DamagedReportTest, PrintingSendsTheWholeLinesOnly) {
    int pageLength = 20;
    // The three marks stand in for the printer's control codes, so their places can be read
    // directly from the output: wide printing on, back to normal, and page eject.
    PrintReport(ReportFileName, pageLength, "REPORTS\\print.prn", "<", ">", "^");
    std::string expected;
    const bool wide = GetParam().width > 80;
    if (wide) expected += "<";
    for (std::size_t n = 1; n <= WholeLines(); ++n) {
        expected += Line(n) + "\r\n";
        if (n % 20 == 0) expected += "^";
    }
    if (wide) expected += ">";
    // A narrow report without whole lines has nothing to send, so a missing output file and an
    // empty one are both accepted. An empty wide report still sends the two width marks.
    EXPECT_EQ(store.Exists("REPORTS/print.prn") ? store.Read("REPORTS/print.prn") : "", expected);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), GetParam().bytes);
}

TEST_P(DamagedReportTest, SavingAsTextWritesTheWholeLinesOnly) {
    // The dialog that asks for the file name comes from the program's resources, so they have to
    // be open before the export starts.
    ASSERT_TRUE(OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES"));
    Press(Key::CtrlHome);
    Keys("out.txt");
    Press(Key::AltO);
    ExportReportText();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    std::string expected;
    for (std::size_t n = 1; n <= WholeLines(); ++n) {
        std::string line = Line(n);
        // Blanks at the end are trimmed, but zero bytes and other characters stay. A line of
        // nothing but blanks finds no last character and is erased from position 0, leaving just
        // the line end.
        line.erase(
            line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1);
        expected += line + "\r\n";
    }
    EXPECT_EQ(store.Read("out.txt"), expected);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedReportTest, ::testing::ValuesIn(DamagedReports()),
                         [](const auto& info) { return std::string(info.param.name); });

// Printer settings and store headers come from DATA\Manager.CFG as any workstation left it.
class DamagedPrinterSettingsTest : public test::HeadlessScreenTest {
protected:
    void SetUp() override {
        ReportWriter().Reset();
        store.Write("REPORTS/Report.RP", ReportLines(2, 80));
    }
    void TearDown() override { ReportWriter().Reset(); }
    TempStore store;
};

TEST_F(DamagedPrinterSettingsTest, DeviceThatCannotBeWrittenIsAWarningAndWritesNothing) {
    struct Case {
        const char* label;
        std::string device;
        std::string mustNotExist; // a file the job must not land in ("" for none)
    };
    // Every one of these names must fail to open. The name with a zero byte would, if cut there,
    // quietly create REPORTS/out.prn, a different file from the one configured.
    const std::vector<Case> cases = {
        {"a folder", "REPORTS", ""},
        {"a folder that does not exist", "NOFOLDER\\x.prn", ""},
        {"a name too long for the system", std::string(70000, 'x'), ""},
        {"a name cut by a zero byte", std::string("REPORTS\\out.prn\0.txt", 20), "REPORTS/out.prn"},
        {"only a zero byte", std::string(1, '\0'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The screen is shared by all cases of this test and its wait count keeps growing, so each
        // case measures from where the one before it ended.
        const long waitsBefore = screen.Presenter().KeyWaits();
        Press(Key::Enter);
        int pageLength = 60;
        PrintReport(ReportFileName, pageLength, c.device, "", "", "");
        EXPECT_EQ(screen.KeysLeft(), 0u);
        // Exactly one wait means a single warning, answered by the Enter queued above, with no
        // second prompt behind it.
        ASSERT_EQ(screen.Presenter().KeyWaits(), waitsBefore + 1);
        EXPECT_NE(screen.Presenter().ScreenAtLastKeyWait().find("Warning!"), std::string::npos);
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(store.Exists(c.mustNotExist));
        }
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_EQ(store.Read("REPORTS/Report.RP"), ReportLines(2, 80));
    }
}

TEST(DamagedStoreHeaders, HeadingLinesStayWithinTheReportWidth) {
    struct Case {
        const char* label;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"very long", std::string(70000, 'h')},
        {"repeat marks everywhere", "x" + Repeated("{99}", 5000)},
        {"repeat mark never closed", "x{99"},
        {"repeat of a huge count", "x{9999999999}"},
        {"bytes 0, 26 and 255", std::string("\0\x1a\xff\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScopedTestClock clock;
        TempStore store;
        ReportWriter().Reset();
        // The header goes straight into the shared settings, bypassing the file, so that only the
        // report code is under test here.
        ManagerConfig().StoreHeader[0] = c.header;
        std::string name = ReportFileName;
        ReportOpen(name);
        PutReportHeading("Title", "=====");
        ReportClose();
        const std::string bytes = store.Read("REPORTS/Report.RP");
        EXPECT_EQ(bytes.size() % 80, 0u);
        // The heading fills nine lines of 80 columns. An unshortened header would push the file
        // beyond these 720 bytes.
        ASSERT_EQ(bytes.size(), 80u * 9);
        // Centred when it fits, its first 80 characters when it does not.
        const std::string text = ExpandRepeats(c.header);
        // The width is measured after the repeat marks are expanded, and halves are rounded down:
        // a text of 4 characters is indented by 38, one of 5 by 37.
        const std::size_t indent = text.size() < 80 ? (80 - text.size()) / 2 : 0;
        // The store header stands on the third line of the report, which starts at byte 160.
        EXPECT_EQ(bytes.substr(2 * 80, 80), PadRight(std::string(indent, ' ') + text, 80));
        EXPECT_NE(bytes.find("Title"), std::string::npos);
        ReportWriter().Reset();
    }
}

// ---- date texts ---------------------------------------------------------------------------------

TEST(DamagedDates, DamagedTextsAreNoDays) {
    const std::string zeroDay = "000000";
    for (const std::string& text :
         {std::string(), std::string("ab"), std::string("0000000"), std::string("9E9999"),
          std::string("-9E9999"), std::string(6, '\xff'), std::string(6, '\0'),
          std::string(10, '\0'), std::string(200, '9')}) {
        SCOPED_TRACE(text.substr(0, 12));
        EXPECT_EQ(FormatLongDate(text), "Invalid Date");
        // The date lists reserve three columns for the weekday, so even a text that is no date
        // must give three characters.
        EXPECT_EQ(WeekdayName(text).size(), 3u);
        EXPECT_NO_THROW(DaySerial(text));
        // Stepping back from a damaged date must not land on a real day, or the damage would go
        // unnoticed from then on.
        EXPECT_EQ(FormatLongDate(PreviousDay(text)), "Invalid Date");
        std::string stepped = text;
        EXPECT_NO_THROW(DaysBefore(3, stepped));
    }
    EXPECT_EQ(FormatLongDate("999999"), "Invalid Date");
    // Six digits are not enough: February 30 is in no calendar, while February 29 below exists
    // because 2024 is a leap year.
    EXPECT_EQ(FormatLongDate("240230"), "Invalid Date");
    EXPECT_EQ(FormatLongDate("240229"), "Feb 29, 2024");
    // Texts that cannot be read as a date number share the serial of "000000", so arithmetic on
    // them stays defined.
    EXPECT_EQ(DaySerial(""), DaySerial(zeroDay));
    EXPECT_EQ(DaySerial("ab"), DaySerial(zeroDay));
    EXPECT_EQ(DaySerial("9E9999"), DaySerial(zeroDay));
    EXPECT_EQ(DaySerial("240102") - DaySerial("240101"), 1);
}

TEST(DamagedDates, ValidityOfDateNumbersAtTheLimits) {
    struct Case {
        std::int32_t d;
        bool valid;
    };
    // Dates are numbers in year, month, day order, two digits each. Leading zeros are lost, so 101
    // means 000101, the first of January in year 00, and is valid, whereas 0 has neither month nor
    // day. 230229 fails where 240229 passes because 2023 has no leap day. The 32-bit minimum is
    // included since its sign cannot be reversed within 32 bits.
    const std::vector<Case> cases = {
        {0, false},
        {999999, false},
        {-240101, false},
        {240230, false},
        {230229, false},
        {240229, true},
        {991231, true},
        {101, true},
        {std::numeric_limits<std::int32_t>::max(), false},
        {std::numeric_limits<std::int32_t>::min(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(IsValidDate(c.d), c.valid);
    }
}

} // namespace
} // namespace oak
