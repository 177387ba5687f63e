/*
 * Checks what a fatal error leaves on the text screen and which error number an exception turns
 * into. Most tests hand a call to Show in the fixture, which queues one key, runs the call until
 * ProgramEnd comes out and returns the screen rows to compare with the expected text. What the
 * block prints depends on state reached through Fatal() and ExtendedMemory(), so tests set that
 * state before the call and reset it when they show several blocks. The last test needs no screen
 * and asks ClassifyException directly.
 */
#include "runtime/errors.h"

#include <new>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/headless_presenter.h"
#include "runtime/extended_memory.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::HeadlessScreen;
using test::TempStore;

// This line closes the error block; when data files are open, a second one closes their list.
const std::string Rule(41, '-');
const std::string ErrorRule = "----------------- ERROR -----------------";

// The store is declared before the screen, so it is destroyed after it. Each test gets a new pair,
// because the framework builds a fixture object per test.
class FatalBlock : public ::testing::Test {
protected:
    TempStore store;
    HeadlessScreen screen;

    // Runs body, which must show the fatal block; returns the screen rows (trailing
    // blanks removed) as they stood while the block waited for its key.
    std::vector<std::string> Show(const std::function<void()>& body) {
        // The key has to be queued before the body runs, because the block waits for it inside the
        // call. With an empty queue the wait throws ScriptExhausted instead.
        screen.Press(Key::Esc);
        // Only ProgramEnd is caught. A body that returns normally leaves this false, while an
        // exception of another type leaves Show and fails the test.
        bool ended = false;
        try {
            body();
        } catch (const ProgramEnd& end) {
            ended = true;
            EXPECT_EQ(end.exitStatus, 1);
        }
        EXPECT_TRUE(ended) << "the program went on";
        // Zero left proves that the block really waited: one that ended at once would leave the
        // Esc in the queue.
        EXPECT_EQ(screen.KeysLeft(), 0u) << "no key was read";
        std::vector<std::string> rows;
        for (int row = 1; row <= ScreenRows; ++row) {
            std::string line = screen.RawLine(row);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased and compares equal to "".
            line.erase(line.find_last_not_of(' ') + 1);
            rows.push_back(line);
        }
        return rows;
    }
};

TEST_F(FatalBlock, WrongVersionShowsTheVersionLinesAndNothingElse) {
    // Filling all 25 rows makes leftovers visible: an X that survives would show up in the rows
    // below the block, which must be empty.
    FillRect(1, 1, 25, 80, 'X', 0x1E); // whatever was on the screen goes
    const auto rows = Show([] { FatalError(6); });
    const std::vector<std::string> expected = {
        ErrorRule,
        "Occured in:Oakleaf -- Version 6.07",
        "Wrong file version",
        "This program will only work with Version 6 files!",
        Rule,
    };
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 5), expected);
    for (std::size_t i = 5; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], "") << "row " << i + 1;
    // "Occured in:" takes columns 1 to 11, so the 23 characters of program name and version stand
    // in columns 12 to 34 and have their own attribute. Row 25 shows that clearing also replaced
    // the 0x1E of the fill.
    for (int col = 1; col <= 80; ++col) {
        const bool program = col >= 12 && col <= 34;
        EXPECT_EQ(screen.AttrAt(2, col), program ? 0x0E : 0x0F) << "column " << col;
        EXPECT_EQ(screen.AttrAt(25, col), 0x0F);
    }
}

TEST_F(FatalBlock, AnOpenFailureListsTheDetailsAndTheOtherOpenFiles) {
    const int first = OpenDataFile("BREAD\\Breads.DAT", "BR");
    for (int i = 2; i <= 10; ++i)
        OpenDataFile("DATA\\F" + std::to_string(i) + ".DAT", "BW");
    // Closing the second file leaves a gap: the list goes from 1 to 3, so entries keep their file
    // numbers and are not renumbered.
    CloseDataFile(first + 1);
    // The open that fails supplies the details line but is not itself listed among the open files.
    const auto rows = Show([] { OpenDataFile("NOWHERE\\Manager.CFG", "I"); });
    const std::vector<std::string> expected = {
        ErrorRule,
        "Occured in:Oakleaf -- Version 6.07",
        "Error Opening File!",
        "Details: Mode: I File: NOWHERE\\Manager.CFG Error#: 76",
        "Reason: No such file or directory",
        Rule,
        "Currently Open Files:",
        " 1 - BR : BREAD\\Breads.DAT",
        " 3 - BW : DATA\\F3.DAT",
        " 4 - BW : DATA\\F4.DAT",
        " 5 - BW : DATA\\F5.DAT",
        " 6 - BW : DATA\\F6.DAT",
        " 7 - BW : DATA\\F7.DAT",
        " 8 - BW : DATA\\F8.DAT",
        " 9 - BW : DATA\\F9.DAT",
        "10 - BW : DATA\\F10.DAT",
        Rule,
        "",
    };
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 18), expected);
}

// Code 15 picks its text by the last extended memory error. Codes without a text, and code 15 with
// error 1, still give the heading and the closing rule with nothing between them.
TEST_F(FatalBlock, TheMessageLineOfEachCode) {
    struct Case {
        int code;
        int xmsError;
        std::vector<std::string> lines;
    } cases[] = {
        {9, 0, {"Error Opening File!"}},
        {15, 5, {"Too many XMS Handles!"}},
        {15, 6, {"Even Dimension required!"}},
        {15, 7, {"Out of *XMS* Memory!"}},
        {15, 1, {}},
        {255, 0, {"Something is missing"}},
        {3, 0, {}},
        {-1, 0, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset state, so nothing from the block before it can add lines
        // to this one.
        Fatal().Reset();
        ExtendedMemory().XmsLastError = c.xmsError;
        // Set for every case on purpose: the exact comparison then shows that code 255 alone
        // prints this message.
        Fatal().FatalMessage = "Something is missing";
        const auto rows = Show([&] { FatalError(c.code); });
        std::vector<std::string> expected = {ErrorRule, "Occured in:Oakleaf -- Version 6.07"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back(Rule);
        // The blank row after the rule proves that no file list follows when no data file is open.
        expected.push_back("");
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + long(expected.size())),
                  expected)
            << "code " << c.code;
    }
}

TEST_F(FatalBlock, NoExtendedMemoryDriverEndsWithOutOfMemoryAndTheDetails) {
    ExtendedMemory().DriverInstalled = false;
    bool present = false;
    StartExtendedMemory(present);
    // The refused allocation records the error that FatalError(15) then turns into its message
    // line, so it must come before the call.
    ASSERT_EQ(AllocateBlock(1, 1999, 64), 0);
    Fatal().ErrorDetails = "Load Product.DAT";
    const auto rows = Show([] { FatalError(15); });
    EXPECT_EQ(rows[2], "Out of *XMS* Memory!");
    EXPECT_EQ(rows[3], "Details: Load Product.DAT");
    EXPECT_EQ(rows[4], Rule);
}

TEST_F(FatalBlock, LongTextWrapsAtEightyColumns) {
    // 165 characters fill two rows of 80 and leave 5 for a third. The rule after them still begins
    // on a row of its own.
    const std::string message = std::string(80, 'a') + std::string(85, 'b');
    const auto rows = Show([&] { FatalWithMessage(message); });
    EXPECT_EQ(rows[2], std::string(80, 'a'));
    EXPECT_EQ(rows[3], std::string(80, 'b'));
    EXPECT_EQ(rows[4], "bbbbb");
    EXPECT_EQ(rows[5], Rule);
}

TEST_F(FatalBlock, AListLongerThanTheScreenScrollsUp) {
    for (int i = 1; i <= 30; ++i)
        OpenDataFile("DATA\\F" + std::to_string(i) + ".DAT", "BR");
    // Four rows of block, the list heading, 30 files, the rule and the fresh bottom row make 37
    // rows. The first 12 scroll off a 25-row screen: the five above the list and files 1 to 7, so
    // file 8 is on top.
    const auto rows = Show([] { FatalError(9); });
    // Like any text output, the last line break moves the cursor onto a fresh bottom row.
    EXPECT_EQ(rows[21], "29 - BR : DATA\\F29.DAT");
    EXPECT_EQ(rows[22], "30 - BR : DATA\\F30.DAT");
    EXPECT_EQ(rows[23], Rule);
    EXPECT_EQ(rows[24], "");
    EXPECT_EQ(rows[0], " 8 - BR : DATA\\F8.DAT");
}

TEST_F(FatalBlock, TheTrapShowsCodeZeroWithTheErrorNumberAndPlace) {
    auto rows = Show([] { TrapException(std::make_exception_ptr(RunTimeError(9, "Breads:42"))); });
    EXPECT_EQ(rows[2], "Error 9  at PC-Breads:42");
    Fatal().Reset();
    // The exception is thrown by the library here, and current_exception has to be called while
    // the handler is active. The text after the type name is the library's own, so only the start
    // of the row is compared; rfind with position 0 matches nowhere else.
    rows = Show([] {
        try {
            std::vector<int>().at(3);
        } catch (...) {
            TrapException(std::current_exception());
        }
    });
    EXPECT_EQ(rows[2].rfind("Error 9  at PC-std::out_of_range: ", 0), 0u) << rows[2];
}

// Number 255 replaces the usual number and place with the stored message, so the place "x" appears
// nowhere.
TEST_F(FatalBlock, RunTimeErrorTwoFiftyFiveShowsTheFatalMessage) {
    Fatal().FatalMessage = "Missing Dialog Resource: E-Bread.DLG";
    const auto rows = Show([] { TrapException(std::make_exception_ptr(RunTimeError(255, "x"))); });
    EXPECT_EQ(rows[2], "Missing Dialog Resource: E-Bread.DLG");
    EXPECT_EQ(rows[3], Rule);
}

// ProgramEnd is the way out and not an error. Its status 3 must survive, where a fatal block would
// end with 1.
TEST_F(FatalBlock, ProgramEndPassesTheTrapUntouched) {
    screen.Press(Key::Esc);
    try {
        TrapException(std::make_exception_ptr(ProgramEnd{3}));
        ADD_FAILURE();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 3);
    }
    EXPECT_EQ(screen.KeysLeft(), 1u); // no block, no key
}

TEST_F(FatalBlock, AFatalErrorWhileTheBlockIsShowingJustEnds) {
    // Stands for an error raised while a block is already up. The second one must throw ProgramEnd
    // without drawing or waiting, so the queued key stays.
    Fatal().Showing = true;
    screen.Press(Key::Esc);
    EXPECT_THROW(FatalError(9), ProgramEnd);
    EXPECT_EQ(screen.KeysLeft(), 1u);
}

TEST_F(FatalBlock, AKeyWaitThatFailsIsNotedAndTheNextBlockStillShows) {
    EXPECT_THROW(FatalError(9), ScriptExhausted); // no key to read
    EXPECT_TRUE(Fatal().KeyWaitFailed);
    // The flag must be cleared even when the wait throws. If it stayed set, the next FatalError
    // would end at once without showing anything, as in the test above.
    EXPECT_FALSE(Fatal().Showing);
    const auto rows = Show([] { FatalError(6); });
    EXPECT_EQ(rows[2], "Wrong file version");
}

// Several of these types derive from others in the table: overflow_error is also a runtime_error,
// yet must give 6 and not 5. The derived types therefore have to be recognised before their bases.
// A thrown value that is no std::exception, such as 42, falls back to 5.
TEST(ErrorTrap, ExceptionsGetClassicErrorNumbers) {
    struct Case {
        std::exception_ptr error;
        int number;
        std::string wherePrefix;
    } cases[] = {
        {std::make_exception_ptr(RunTimeError(62, "Employees")), 62, "Employees"},
        {std::make_exception_ptr(std::out_of_range("index")), 9, "std::out_of_range: index"},
        {std::make_exception_ptr(std::overflow_error("big")), 6, "std::overflow_error: big"},
        {std::make_exception_ptr(std::bad_alloc()), 7, "std::bad_alloc"},
        {std::make_exception_ptr(std::ios_base::failure("disk")), 57, "std::ios_base::failure"},
        {std::make_exception_ptr(dos::DosIoError(57, "read: I/O error")), 57,
         "oak::dos::DosIoError"},
        {std::make_exception_ptr(std::system_error(EIO, std::generic_category())), 57,
         "std::system_error"},
        {std::make_exception_ptr(std::invalid_argument("arg")), 5, "std::invalid_argument: arg"},
        {std::make_exception_ptr(std::runtime_error("odd")), 5, "std::runtime_error: odd"},
        {std::make_exception_ptr(42), 5, "unknown exception"},
    };
    for (const Case& c : cases) {
        const TrappedError trapped = ClassifyException(c.error);
        EXPECT_EQ(trapped.number, c.number) << trapped.where;
        EXPECT_EQ(trapped.where.rfind(c.wherePrefix, 0), 0u) << trapped.where;
    }
}

} // namespace
} // namespace oak
