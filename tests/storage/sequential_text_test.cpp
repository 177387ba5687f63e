/*
 * Tests reading and writing of comma-separated records, and the conversion of text to numbers. The
 * reader tests put exact bytes into a temporary store, open the file and take its fields in file
 * order, since each read moves the position on. The writer test compares the raw bytes first and
 * then reads them back through the reader. Each test creates its TempStore before opening a file,
 * because the relative names depend on the current directory that the store sets.
 */
#include "storage/sequential_text.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "storage/data_files.h"
#include "support/temp_store.h"

namespace oak {
namespace {

using test::TempStore;

// The fields of one (number, text) record per line, read until the end of the file.
std::vector<std::pair<double, std::string>> ReadPairs(const std::string& bytes) {
    TempStore store;
    store.Write("DATA/T.CFG", bytes);
    const int fileNo = OpenDataFile("DATA\\T.CFG", "I");
    SequentialReader reader(fileNo);
    std::vector<std::pair<double, std::string>> pairs;
    // The end is tested only between records, so a last record without text still gives a pair,
    // and an empty file gives none.
    while (!reader.AtEnd()) {
        // The key is read in its own statement because C++ does not fix the order in which
        // arguments are evaluated; with both reads inside emplace_back the text could be taken
        // first.
        const double key = reader.ReadNumber();
        pairs.emplace_back(key, reader.ReadText());
    }
    CloseDataFile(fileNo);
    return pairs;
}

using Pairs = std::vector<std::pair<double, std::string>>;

TEST(SequentialReader, ReadsRecordsOfNumberAndText) {
    // Pairs ignore line ends: "12,27,15" gives 12 with "27", then 15 with an empty text because
    // the file is over. The Ctrl-Z literal is split in two because a hex escape takes in every hex
    // digit after it, so the 2 of the next record would become part of it.
    struct Case {
        const char* name;
        std::string bytes;
        Pairs pairs;
    } cases[] = {
        {"CR LF lines", "1,\"Main St\"\r\n8,6.00\r\n", {{1, "Main St"}, {8, "6.00"}}},
        {"bare LF lines", "1,Main St\n8,6.00\n", {{1, "Main St"}, {8, "6.00"}}},
        {"no line end at the end", "14,60", {{14, "60"}}},
        {"quoted commas", "1,\"Smith, Jones & Co\"\r\n", {{1, "Smith, Jones & Co"}}},
        {"unquoted stops at a comma", "12,27,15\r\n", {{12, "27"}, {15, ""}}},
        {"leading blanks skipped", "  2 ,   Store 12  \r\n", {{2, "Store 12"}}},
        {"quoted keeps blanks", "3,\"  padded  \"\r\n", {{3, "  padded  "}}},
        {"tabs dropped in text", "4,a\tb\r\n5,\"c\td\"\r\n", {{4, "ab"}, {5, "cd"}}},
        {"line feed inside quotes dropped", "6,\"x\ny\"\r\n", {{6, "xy"}}},
        {"Ctrl-Z ends the file",
         "1,one\r\n\x1A"
         "2,two\r\n",
         {{1, "one"}}},
        {"non-numeric key is 0", "abc,value\r\n", {{0, "value"}}},
        {"empty value", "15,\r\n16,\"\"\r\n", {{15, ""}, {16, ""}}},
        {"blank lines between records", "1,a\r\n\r\n2,b\r\n", {{1, "a"}, {2, "b"}}},
        {"text after the closing quote is skipped", "1,\"a\"junk,2,b\r\n", {{1, "a"}, {2, "b"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadPairs(c.bytes), c.pairs) << c.name;
}

TEST(SequentialReader, NumbersEndAtABlankAndLinesReadWhole) {
    TempStore store;
    store.Write("DATA/E.DAT", "12 34,-5.5e1\r\nwhole, line \"as is\"\r\nlast");
    const int fileNo = OpenDataFile("DATA\\E.DAT", "I");
    SequentialReader reader(fileNo);
    EXPECT_EQ(reader.ReadNumber(), 12);
    EXPECT_EQ(reader.ReadNumber(), 34);
    // This read also uses up the CR LF behind the number. Otherwise the ReadLine below would
    // return the empty rest of this line instead of the next one.
    EXPECT_EQ(reader.ReadNumber(), -55);
    EXPECT_EQ(reader.ReadLine(), "whole, line \"as is\"");
    // The last line has no line end, so the end is reached only after its text has been read.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "last");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadNumber(), 0); // past the end
    EXPECT_EQ(reader.ReadText(), "");
    EXPECT_EQ(reader.ReadLine(), "");
    // Rewind must also undo the end state left by the three reads past the end, or the next number
    // would be 0 again.
    reader.Rewind();
    EXPECT_EQ(reader.ReadNumber(), 12);
    CloseDataFile(fileNo);
}

TEST(SequentialReader, LinesLongerThanOneReadChunk) {
    TempStore store;
    // The field after the long text matters as well: reading 8 shows that the position is still
    // right once the text has crossed chunk borders.
    const std::string longText(10000, 'x');
    store.Write("DATA/L.DAT", "7,\"" + longText + "\"\r\n8,end\r\n");
    const int fileNo = OpenDataFile("DATA\\L.DAT", "I");
    SequentialReader reader(fileNo);
    EXPECT_EQ(reader.ReadNumber(), 7);
    EXPECT_EQ(reader.ReadText(), longText);
    EXPECT_EQ(reader.ReadNumber(), 8);
    EXPECT_EQ(reader.ReadText(), "end");
    EXPECT_TRUE(reader.AtEnd());
    CloseDataFile(fileNo);
}

TEST(SequentialReader, ReadsAFileOpenedOutsideTheAccessLayer) {
    TempStore store;
    store.Write("DATA/Groups.DAT", "1,\"Meat, Cheese\"\r\n2,Veggie\r\n");
    int handle = -1;
    // The name differs in case from the file written above, so the open has to match names without
    // regard to case.
    ASSERT_EQ(dos::Open("data\\groups.dat", dos::OpenRequest{}, handle), 0);
    SequentialReader reader = SequentialReader::ForHandle(handle);
    EXPECT_EQ(reader.ReadNumber(), 1);
    EXPECT_EQ(reader.ReadText(), "Meat, Cheese");
    // Going back to the start lets the same record be read both ways: ReadText removed the quotes,
    // ReadLine keeps them.
    reader.Rewind();
    EXPECT_EQ(reader.ReadLine(), "1,\"Meat, Cheese\"");
    EXPECT_EQ(reader.ReadNumber(), 2);
    EXPECT_EQ(reader.ReadText(), "Veggie");
    EXPECT_TRUE(reader.AtEnd());
    // The handle came from dos::Open, so it is closed at that level and not with CloseDataFile.
    dos::Close(handle);
    EXPECT_EQ(OpenFileList(), "");
}

TEST(SequentialWriter, WritesRecordsThatReadBack) {
    TempStore store;
    int fileNo = OpenDataFile("DATA\\W.DAT", "O");
    SequentialWriter writer(fileNo);
    writer.Number(1).Text("Smith, Jones").EndRecord();
    writer.Number(-2.5).Number(1e20).Text("").EndRecord();
    writer.WriteLine("plain line");
    CloseDataFile(fileNo);
    // Text is quoted even when empty, numbers are not, and WriteLine adds only the CR LF. The
    // value 1e20 is written as 1e+20, a form the reader must accept below.
    EXPECT_EQ(store.Read("DATA/W.DAT"), "1,\"Smith, Jones\"\r\n-2.5,1e+20,\"\"\r\nplain line\r\n");

    fileNo = OpenDataFile("DATA\\W.DAT", "I");
    SequentialReader reader(fileNo);
    EXPECT_EQ(reader.ReadNumber(), 1);
    EXPECT_EQ(reader.ReadText(), "Smith, Jones");
    EXPECT_EQ(reader.ReadNumber(), -2.5);
    EXPECT_EQ(reader.ReadNumber(), 1e20);
    EXPECT_EQ(reader.ReadText(), "");
    EXPECT_EQ(reader.ReadLine(), "plain line");
    EXPECT_TRUE(reader.AtEnd());
    CloseDataFile(fileNo);
}

// Blanks inside a number are skipped here, so "1 000" is 1000, while ReadNumber stops at a blank.
// D works as an exponent letter (2D1 is 20), an exponent without digits is ignored (3e is 3), and
// a value too large becomes the largest finite double instead of infinity.
TEST(NumericValue, ConvertsTheLeadingNumberOfText) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"6.00", 6},     {"  5.9", 5.9}, {"-12", -12},   {"+7", 7},
        {"1 000", 1000}, {"12abc", 12},  {"abc", 0},     {"", 0},
        {".5", 0.5},     {"1.5e2", 150}, {"2D1", 20},    {"3e", 3},
        {"-", 0},        {"1.2.3", 1.2}, {"\t42\n", 42}, {"1e999", 1.7976931348623157e308},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
}

// Halves round away from zero, so -2.5 gives -3, and values out of range stop at the 32-bit
// limits. The lowest limit is written as a subtraction because 2147483648 does not fit an int.
TEST(NumericValue, RoundsToTheNearestInteger) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {{"59.5", 60},
                 {"59.4", 59},
                 {"-2.5", -3},
                 {"0.49", 0},
                 {"x", 0},
                 {"1e12", 2147483647},
                 {"-1e12", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundedValue(c.text), c.value) << c.text;
}

} // namespace
} // namespace oak
