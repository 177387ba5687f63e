/*
 * Tests the layer that opens, reads, writes, replaces and finds the store's files by their
 * DOS-style names, using real files in temporary stores. One group follows the open itself: modes,
 * file numbers, the list of open files, fatal failures and the wait for a lock, with LockHolder as
 * the other program and a test clock in place of real time. The other group covers whole tables,
 * with links, read-only folders and a full disk among the cases, and the helpers for records and
 * integers. Many tests end by looking at OpenFileList, where a file that was not closed would
 * show.
 */
#include "storage/data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::HeadlessScreen;
using test::LockHolder;
using test::ScopedTestClock;
using test::TempStore;

// Runs body, which must end the program through the fatal block, and returns the screen
// as it stood when the block waited for its key.
std::string FatalScreenOf(HeadlessScreen& screen, const std::function<void()>& body) {
    // The key must be in the script before body runs, because the fatal block asks for it before
    // it throws.
    screen.Press(Key::Enter);
    try {
        body();
        // Reached only when body returns normally. An exception other than ProgramEnd is not
        // caught here and fails the test by itself.
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(screen.KeysLeft(), 0u) << "the fatal block did not wait for a key";
    return screen.Presenter().ScreenAtLastKeyWait();
}

std::vector<std::string> Lines(const std::string& screenText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the size itself, so a text that ends in a line break gives one more,
    // empty line: "a\n" becomes "a" and "".
    while (start <= screenText.size()) {
        const std::size_t end = screenText.find('\n', start);
        // Without a further line break end is npos, and substr cuts the huge length down to what
        // is left.
        std::string line = screenText.substr(start, end - start);
        // Rows lose their trailing blanks. For a blank row find_last_not_of gives npos, and npos +
        // 1 wraps to 0, so the whole row is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The same old contents meet each writing mode, which shows where the first byte goes and whether
// the rest survives: three bytes over "old contents" leave "NEW contents" with BW and B, but just
// "new" with O.
TEST(OpenDataFile, EachModeOpensAsItSays) {
    TempStore store;
    store.Write("DATA/Old.DAT", "old contents");
    struct Case {
        const char* mode;
        const char* writes;
        const char* after;
    } cases[] = {
        {"BW", "NEW", "NEW contents"}, // rewritten from the start, not emptied
        {"B", "NEW", "NEW contents"},
        {"O", "new", "new"}, // emptied
        {"A", "+more", "old contents+more"},
    };
    for (const Case& c : cases) {
        // The case before has changed the file, so it is put back each time.
        store.Write("DATA/Old.DAT", "old contents");
        const int fileNo = OpenDataFile("DATA\\Old.DAT", c.mode);
        WriteBytes(fileNo, c.writes);
        CloseDataFile(fileNo);
        EXPECT_EQ(store.Read("DATA/Old.DAT"), c.after) << c.mode;
    }
    store.Write("DATA/Old.DAT", "old contents");
    // Opened in another letter case than the one on disk. Positions count from 0, so 4 is the byte
    // after "old ", and a read of 100 bytes from there gives the 8 that are left.
    int fileNo = OpenDataFile("data\\old.dat", "BR");
    EXPECT_EQ(ReadBytes(fileNo, 3), "old");
    EXPECT_EQ(FileLength(fileNo), 12);
    SeekFile(fileNo, 4);
    EXPECT_EQ(FilePosition(fileNo), 4);
    EXPECT_EQ(ReadBytes(fileNo, 100), "contents");
    CloseDataFile(fileNo);
    EXPECT_EQ(Fatal().ErrorDetails, "");
}

TEST(OpenDataFile, BinaryOpensOfAMissingFileCreateItEmpty) {
    TempStore store;
    for (const char* mode : {"BR", "BW", "B", "O", "A"}) {
        // Each mode has to create the file itself, not find the one the mode before it made.
        store.Remove("DATA/New.DAT");
        const int fileNo = OpenDataFile("DATA\\New.DAT", mode);
        EXPECT_TRUE(store.Exists("DATA/New.DAT")) << mode;
        EXPECT_EQ(FileLength(fileNo), 0) << mode;
        // A file opened with O is for output, so the read is left out for that mode.
        if (std::string(mode) != "O") {
            EXPECT_EQ(ReadBytes(fileNo, 10), "") << mode;
        }
        CloseDataFile(fileNo);
    }
}

// What is no ordinary file opens nothing and creates nothing; a file spelled in another
// case opens as OpenDataFile opens it, and a file another program holds is waited for.
TEST(OpenDataFileIfPresent, OpensOnlyAnOrdinaryFile) {
    TempStore store;
    store.Write("REPORTS/240105.jou", "bytes");
    store.MakeDir("REPORTS/240106.JOU");
    // A file that does not exist, a folder in the file's place, a missing folder, a file used as a
    // folder and a name that is far too long. Each gives 0 and leaves neither an entry in the list
    // nor error details.
    for (const std::string& name : std::vector<std::string>{
             "REPORTS\\240107.JOU", "REPORTS\\240106.JOU", "NOFOLDER\\240105.JOU",
             "REPORTS\\240105.JOU\\X", "REPORTS\\" + std::string(300, 'A') + ".JOU"}) {
        // Cuts the 300-letter name down to a readable length in failure messages.
        SCOPED_TRACE(name.substr(0, 30));
        EXPECT_EQ(OpenDataFileIfPresent(name, "BR"), 0);
        EXPECT_EQ(OpenFileList(), "");
        EXPECT_TRUE(Fatal().ErrorDetails.empty());
    }
    EXPECT_FALSE(store.Exists("REPORTS/240107.JOU"));

    const int fileNo = OpenDataFileIfPresent("REPORTS\\240105.JOU", "BR");
    ASSERT_NE(fileNo, 0);
    EXPECT_EQ(ReadBytes(fileNo, 10), "bytes");
    // The list shows the name as it was asked for, not the spelling .jou found on disk.
    EXPECT_EQ(OpenFileList(), "| 1 - BR : REPORTS\\240105.JOU");
    CloseDataFile(fileNo);

    ScopedTestClock clock;
    LockHolder holder("REPORTS\\240105.JOU", true);
    ASSERT_TRUE(holder.Holding());
    // The lock is let go during the first wait. The recorded sleep shows that the open did wait
    // and did not answer 0 for a file that is there but held.
    clock->onSleep = [&](int) { holder.Release(); };
    const int waited = OpenDataFileIfPresent("REPORTS\\240105.JOU", "BR");
    EXPECT_NE(waited, 0);
    EXPECT_FALSE(clock->sleeps.empty());
    CloseDataFile(waited);
}

// Read from another thread, a file is read whole when it can be, without the layer's
// registry and without waiting; everything else gives nothing, for the program's own
// thread to read the ordinary way: no file by that spelling (another may have it), a
// folder, a file another program holds.
TEST(ReadWholeFileAlongside, ReadsWhatItCanAndLeavesTheRestToTheProgram) {
    TempStore store;
    ScopedTestClock clock;
    const std::string cards(40, '\x07');
    store.Write("REPORTS/240108.TIM", cards);
    store.Write("REPORTS/240109.TIM", "");
    store.Write("REPORTS/240111.tim", "other spelling");
    store.MakeDir("REPORTS/240112.TIM");
    store.Write("REPORTS/240113.TIM", "held");
    LockHolder holder("REPORTS\\240113.TIM", true);
    ASSERT_TRUE(holder.Holding());
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
    };
    // An empty file is a successful read of no bytes, while nullopt means that nothing could be
    // read this way. The .tim file counts as not found here, although an ordinary open would find
    // it.
    const std::vector<Case> cases = {
        {"REPORTS\\240108.TIM", cards},        {"REPORTS\\240109.TIM", std::string()},
        {"REPORTS\\240110.TIM", std::nullopt}, {"REPORTS\\240111.TIM", std::nullopt},
        {"REPORTS\\240112.TIM", std::nullopt}, {"REPORTS\\240113.TIM", std::nullopt},
        {"REPORTS\\2401*.TIM", std::nullopt},  {"", std::nullopt}};
    // One place per case, set up before the thread starts: the thread fills in its results, and
    // this thread looks at them after the join, so no lock is needed.
    std::vector<std::optional<std::string>> read(cases.size());
    std::thread other([&] {
        for (std::size_t i = 0; i < cases.size(); ++i)
            read[i] = ReadWholeFileAlongside(cases[i].name);
    });
    other.join();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(read[i], cases[i].bytes) << cases[i].name;
    EXPECT_TRUE(clock->sleeps.empty()) << "a lock held elsewhere was waited for";
    EXPECT_EQ(OpenFileList(), "");
    EXPECT_TRUE(Fatal().ErrorDetails.empty());
    EXPECT_FALSE(store.Exists("REPORTS/240110.TIM"));
}

TEST(OpenFileList, EntriesFollowTheOpensAndCloses) {
    TempStore store;
    const int a = OpenDataFile("DATA\\A.DAT", "BR");
    const int b = OpenDataFile("DATA\\B.DAT", "BW");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    store.Write("DATA/C.CFG", "");
    // A mode of one letter is filled up to two columns in the list, which is why "I " is followed
    // by two blanks before the colon.
    EXPECT_EQ(OpenDataFile("DATA\\C.CFG", "I"), 3);
    EXPECT_EQ(OpenFileList(), "| 1 - BR : DATA\\A.DAT| 2 - BW : DATA\\B.DAT| 3 - I  : DATA\\C.CFG");
    CloseDataFile(a);
    EXPECT_EQ(OpenFileList(), "| 2 - BW : DATA\\B.DAT| 3 - I  : DATA\\C.CFG");
    // The number 1 is free again and is given out first, but the new entry goes to the end: the
    // list is in order of opening, not of number.
    EXPECT_EQ(OpenDataFile("DATA\\D.DAT", "B"), 1); // the lowest free number again
    EXPECT_EQ(OpenFileList(), "| 2 - BW : DATA\\B.DAT| 3 - I  : DATA\\C.CFG| 1 - B  : DATA\\D.DAT");
    CloseDataFile(3);
    CloseDataFile(42); // not open: nothing changes
    EXPECT_EQ(OpenFileList(), "| 2 - BW : DATA\\B.DAT| 1 - B  : DATA\\D.DAT");
    CloseDataFile(1);
    CloseDataFile(2);
    EXPECT_EQ(OpenFileList(), "");
}

TEST(OpenFileList, NumbersFromTenFillBothColumns) {
    TempStore store;
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(OpenDataFile("DATA\\F" + std::to_string(i) + ".DAT", "BR"), i);
    }
    // A reference, so the searches after each CloseDataFile see the list as it then is.
    const std::string& list = OpenFileList();
    // The number takes two columns after the bar: "| 9" for one digit, "|10" for two.
    EXPECT_NE(list.find("| 9 - BR : DATA\\F9.DAT|10 - BR : DATA\\F10.DAT|11 - BR : DATA\\F11.DAT"),
              std::string::npos)
        << list;
    CloseDataFile(1);
    EXPECT_EQ(list.find("| 1 -"), std::string::npos);
    EXPECT_NE(list.find("|10 - BR : DATA\\F10.DAT"), std::string::npos); // "|1" does not hit "|10"
    // Closing 10 must take out exactly its own entry and leave its neighbour 11 as it was.
    CloseDataFile(10);
    EXPECT_EQ(list.find("F10.DAT"), std::string::npos);
    EXPECT_NE(list.find("|11 - BR : DATA\\F11.DAT"), std::string::npos);
}

TEST(OpenDataFile, InputOfAMissingFileIsFatalWithErrorFiftyThree) {
    TempStore store;
    HeadlessScreen screen;
    // One file is open during the failure, so that the fatal block has something to list under its
    // open files.
    const int other = OpenDataFile("BREAD\\Breads.DAT", "BR");
    EXPECT_EQ(other, 1);
    const auto lines = Lines(FatalScreenOf(screen, [] { OpenDataFile("DATA\\Nope.CFG", "I"); }));
    // The lines are read by index below, so a shorter screen has to stop the test here.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "----------------- ERROR -----------------");
    EXPECT_EQ(lines[1], "Occured in:Oakleaf -- Version 6.07");
    EXPECT_EQ(lines[2], "Error Opening File!");
    EXPECT_EQ(lines[3], "Details: Mode: I File: DATA\\Nope.CFG Error#: 53");
    EXPECT_EQ(lines[4], "Reason: No such file or directory");
    EXPECT_EQ(lines[5], std::string(41, '-'));
    EXPECT_EQ(lines[6], "Currently Open Files:");
    EXPECT_EQ(lines[7], " 1 - BR : BREAD\\Breads.DAT");
    EXPECT_EQ(lines[8], std::string(41, '-'));
    EXPECT_EQ(lines[9], "");
    // The details stay set after the program end, unlike after an open that succeeds.
    EXPECT_EQ(Fatal().ErrorDetails, "Mode: I File: DATA\\Nope.CFG Error#: 53");
}

// A missing folder gives 76 for reading and for output alike, and a name with a wildcard gives 64.
// The numbers are part of the text on the fatal screen.
TEST(OpenDataFile, OtherFailuresAreFatalWithTheirNumbers) {
    struct Case {
        const char* name;
        const char* mode;
        const char* details;
    } cases[] = {
        {"NODIR\\X.DAT", "BR", "Mode: BR File: NODIR\\X.DAT Error#: 76"},
        {"NODIR\\X.DAT", "O", "Mode: O File: NODIR\\X.DAT Error#: 76"},
        {"DATA\\*.DAT", "BR", "Mode: BR File: DATA\\*.DAT Error#: 64"},
    };
    for (const Case& c : cases) {
        TempStore store;
        HeadlessScreen screen;
        const std::string text = FatalScreenOf(screen, [&] { OpenDataFile(c.name, c.mode); });
        EXPECT_NE(text.find(std::string("Details: ") + c.details), std::string::npos) << text;
        // With no file open, the block leaves out the heading of the open files as well.
        EXPECT_EQ(text.find("Currently Open Files:"), std::string::npos);
    }
}

// A store file held open by another process, as a second workstation would; the waits of
// the retry loop take no time and can let the lock go.
class SharedFile : public ::testing::Test {
protected:
    TempStore store;
    HeadlessScreen screen;
    ScopedTestClock clock;
    // Declared last and therefore destroyed first: the lock is gone before the clock, the screen
    // and the store are taken down.
    std::unique_ptr<LockHolder> other;

    // Writes dosName with contents and has the other process lock it.
    void HeldByAnother(const std::string& dosName, const std::string& contents, bool exclusive) {
        // The store helper wants '/' between components, while the lock holder takes the DOS name
        // as the program spells it.
        std::string relative = dosName;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        store.Write(relative, contents);
        other = std::make_unique<LockHolder>(dosName, exclusive);
        ASSERT_TRUE(other->Holding());
    }
};

// Nine waits of 800 are made and the lock is let go in the ninth, so the tenth try opens the file.
// The window must appear from wait 7 on, and not before.
TEST_F(SharedFile, ALockedFileIsWaitedOutWithTheRetryWindowFromTheSeventhTry) {
    HeldByAnother("DATA\\Manager.CFG", "1,\"x\"\r\n", true);

    const int windowsBefore = WindowCount();
    std::vector<std::string> middleRows; // row 12 while each wait lasts
    std::vector<std::string> shownRows;  // the same row as the terminal shows it
    std::vector<int> windowsDuringWait;
    std::vector<int> textAttrs;
    std::vector<std::string> detailsDuringWait; // a fatal error meanwhile shows them
    // Everything is recorded inside the wait, because the window and the error details are gone
    // once the open has succeeded.
    clock->onSleep = [&](int) {
        detailsDuringWait.push_back(Fatal().ErrorDetails);
        middleRows.push_back(screen.RawLine(12));
        textAttrs.push_back(screen.AttrAt(12, 25));
        // RawLine gives the row as the program drew it, ShownLine what reached the terminal. A
        // window that was drawn but not refreshed would differ here.
        shownRows.push_back(screen.Presenter().ShownLine(12));
        windowsDuringWait.push_back(WindowCount());
        if (middleRows.size() == 9) other->Release();
    };
    const int fileNo = OpenDataFile("DATA\\Manager.CFG", "I");
    EXPECT_EQ(fileNo, 1);
    EXPECT_EQ(clock->sleeps, std::vector<int>(9, 800));
    EXPECT_EQ(detailsDuringWait, std::vector<std::string>(9, "Mode: I File: DATA\\Manager.CFG"));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(middleRows[i].find("Lock Retry"), std::string::npos) << "wait " << i + 1;
        EXPECT_EQ(windowsDuringWait[i], windowsBefore);
    }
    for (std::size_t i = 6; i < 9; ++i) {
        // For wait 7 the text is 30 characters long, so it begins at column 20 + (40 - 30) / 2 =
        // 25, which is offset 24 in the row.
        const std::string text = "Lock Retry " + std::to_string(i + 1) + ": DATA\\Manager.CFG";
        // 30 characters centred in the 40 columns of the window at column 20.
        EXPECT_EQ(middleRows[i].substr(24, text.size()), text) << middleRows[i];
        EXPECT_NE(shownRows[i].find(text), std::string::npos) << "not shown during the wait";
        EXPECT_EQ(textAttrs[i], 0x4F);
        EXPECT_EQ(windowsDuringWait[i], windowsBefore + 1);
    }
    // After the open nothing of the wait remains: the window is closed, the row is restored and
    // the details are cleared.
    EXPECT_EQ(WindowCount(), windowsBefore);
    EXPECT_EQ(screen.RawLine(12).find("Lock Retry"), std::string::npos);
    EXPECT_EQ(Fatal().ErrorDetails, "");
    EXPECT_EQ(OpenFileList(), "| 1 - I  : DATA\\Manager.CFG");
    CloseDataFile(fileNo);
}

TEST_F(SharedFile, ReadersDoNotWaitForReadersButWritersDo) {
    // false makes it a shared lock, as another reader would hold. It lets BR through at once and
    // makes BW wait.
    HeldByAnother("DATA\\T.DAT", "abc", false);
    const int r = OpenDataFile("DATA\\T.DAT", "BR");
    EXPECT_TRUE(clock->sleeps.empty());
    CloseDataFile(r);
    clock->onSleep = [&](int) {
        // The sleep is already recorded when onSleep runs, so a size of 2 means the second wait.
        if (clock->sleeps.size() == 2) other->Release();
    };
    const int w = OpenDataFile("DATA\\T.DAT", "BW");
    EXPECT_EQ(clock->sleeps.size(), 2u);
    CloseDataFile(w);
}

// The file must not be emptied before the lock is obtained. Its contents are read during each of
// the three waits and have to be whole until the other reader lets go.
TEST_F(SharedFile, OutputEmptiesAFileOnlyOnceTheOtherReaderHasLetGo) {
    HeldByAnother("DATA\\Deposit.~MP", "1,\"kept while read\"\r\n", false);
    std::vector<std::string> duringWaits;
    clock->onSleep = [&](int) {
        duringWaits.push_back(store.Read("DATA/Deposit.~MP"));
        if (duringWaits.size() == 3) other->Release();
    };
    const int fileNo = OpenDataFile("DATA\\Deposit.~MP", "O");
    EXPECT_EQ(duringWaits, std::vector<std::string>(3, "1,\"kept while read\"\r\n"));
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), "");
    CloseDataFile(fileNo);
}

TEST_F(SharedFile, WithEveryWindowInUseTheWaitLeavesTheOpenWindowsAlone) {
    // The stack holds ten windows and the loop fills it, so the retry window that is due from the
    // seventh wait has no place.
    InitWindowStack(10);
    for (int i = 0; i < 10; ++i)
        OpenWindow(1 + i, 1, 3, 20, 0, 0x17, false);
    ASSERT_EQ(WindowCount(), 10);
    HeldByAnother("DATA\\T.DAT", "x", true);
    const std::string before = screen.ScreenText();
    std::vector<std::string> duringWaits;
    clock->onSleep = [&](int) {
        duringWaits.push_back(screen.ScreenText());
        // Eight waits reach past the sixth, so two of them would have shown the window if there
        // had been room.
        if (clock->sleeps.size() == 8) other->Release();
    };
    // The open succeeds all the same: a missing window must not break off the wait.
    CloseDataFile(OpenDataFile("DATA\\T.DAT", "BR"));
    EXPECT_EQ(clock->sleeps.size(), 8u);
    EXPECT_EQ(duringWaits, std::vector<std::string>(8, before)); // no text over the top window
    EXPECT_EQ(WindowCount(), 10);
}

TEST_F(SharedFile, EscInTheRetryWindowEndsTheWaitAsAFailedOpen) {
    HeldByAnother("BREAD\\Breads.DAT", "kept", true);
    screen.Press(Key::Esc, Key::Enter); // Esc for the retry window, Enter for the fatal block
    EXPECT_THROW(OpenDataFile("BREAD\\Breads.DAT", "BW"), ProgramEnd);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // Six silent waits; Esc ended the seventh, the first with the window.
    EXPECT_EQ(clock->sleeps.size(), 6u);
    // The retry window looks for Esc without counting as a key wait, so the single one counted is
    // the fatal block's, and its screen is the one examined.
    ASSERT_EQ(screen.Presenter().KeyWaits(), 1);
    const auto lines = Lines(screen.Presenter().ScreenAtLastKeyWait());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "Error Opening File!");
    EXPECT_EQ(lines[3], "Details: Mode: BW File: BREAD\\Breads.DAT Error#: 70");
    EXPECT_EQ(lines[4], "Reason: locked by another program; the wait was left with Esc");
    EXPECT_EQ(WindowCount(), 0);
    // The lock is let go before the file is read. Its contents must be untouched, although it was
    // to be opened for writing.
    other->Release();
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "kept");
}

// Conditions that waiting cannot end: the open fails at once, no "Lock Retry" window,
// with the number and the system's reason.
TEST(OpenDataFile, FilesThatCanNeverBeOpenedAreFatalAtOnceWithTheReason) {
    // Each case prepares a condition that no waiting ends. prepare may hand back a guard that
    // keeps the folder read-only for as long as it lives; the folder cases have none to keep and
    // return nullptr.
    struct Case {
        const char* label;
        std::function<std::unique_ptr<test::ReadOnlyFolder>(TempStore&)> prepare;
        const char* mode;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a directory in the table's place",
         [](TempStore& store) {
             store.MakeDir("BREAD/Breads.DAT");
             return nullptr;
         },
         "BR", "Is a directory"},
        {"a directory in the table's place, to be written",
         [](TempStore& store) {
             store.MakeDir("BREAD/Breads.DAT");
             return nullptr;
         },
         "BW", "Is a directory"},
        {"a read-only store folder, the table missing",
         [](TempStore& store) { return std::make_unique<test::ReadOnlyFolder>(store, "BREAD"); },
         "BR", "Permission denied"},
        {"a read-only table in a read-only folder",
         [](TempStore& store) {
             store.Write("BREAD/Breads.DAT", "kept");
             // The owner may read the table but not write it, so the open for writing fails on the
             // file itself.
             std::filesystem::permissions(store.Path() / "BREAD/Breads.DAT",
                                          std::filesystem::perms::owner_read);
             return std::make_unique<test::ReadOnlyFolder>(store, "BREAD");
         },
         "BW", "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempStore store;
        HeadlessScreen screen;
        ScopedTestClock clock;
        std::string text;
        {
            // The guard lives just for the open. Its scope ends before the store is destroyed, so
            // that the folder can be cleared away.
            const auto readOnly = c.prepare(store);
            text = FatalScreenOf(screen, [&] { OpenDataFile("BREAD\\Breads.DAT", c.mode); });
        }
        EXPECT_TRUE(clock->sleeps.empty()) << "waited for a file that can never open";
        const auto lines = Lines(text);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[2], "Error Opening File!");
        // The four conditions share number 75; the reason line is what tells them apart.
        EXPECT_EQ(lines[3],
                  "Details: Mode: " + std::string(c.mode) + " File: BREAD\\Breads.DAT Error#: 75");
        EXPECT_EQ(lines[4], "Reason: " + std::string(c.reason));
        EXPECT_EQ(OpenFileList(), "");
    }
}

TEST(OpenDataFile, OnlyALockHeldByAnotherProgramIsWaitedOut) {
    // 70 is the number that the lock test above shows on its fatal screen. The others must fail at
    // once, because a retry loop would leave the user waiting for something that does not change.
    EXPECT_TRUE(IsRetryableOpenError(70));
    for (int number : {0, 5, 51, 53, 57, 61, 64, 67, 68, 71, 72, 75, 76}) {
        EXPECT_FALSE(IsRetryableOpenError(number)) << number;
    }
}

// DirExists is the wider of the two: it is true for an ordinary file as well as for a folder,
// while FileExists is false for a folder. Both ignore letter case and accept a pattern, and
// neither finds a hidden file. GLOBAL.DAT is missing because a new store does not contain it.
TEST(DataFiles, FileExistsFindsOrdinaryFilesOnly) {
    TempStore store;
    store.Write("BREAD/Start.~MP", "");
    store.Write("DATA/.hidden", "");
    struct Case {
        const char* name;
        bool file;
        bool dir;
    } cases[] = {
        {"BREAD\\Start.~MP", true, true}, {"bread\\start.~mp", true, true},
        {"BREAD\\*.~MP", true, true},     {"BREAD\\*.DAT", false, false},
        {"BREAD", false, true},           {"BREAD\\RECIPE", false, true},
        {"bread\\recipe", false, true},   {"INV", false, true},
        {"NOPE", false, false},           {"DATA\\.hidden", false, false},
        {"GLOBAL.DAT", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.name), c.file) << c.name;
        EXPECT_EQ(DirExists(c.name), c.dir) << c.name;
    }
}

TEST(DataFiles, WholeTablesAreReadUpToTheirSizeAndRewrittenWithoutStaleRecords) {
    TempStore store;
    // A table that does not exist reads as empty and is left uncreated, where OpenDataFile with BR
    // would have made the file.
    EXPECT_EQ(ReadWholeTable("BREAD\\Breads.DAT", 100), "");
    EXPECT_FALSE(store.Exists("BREAD/Breads.DAT")); // a missing table is not created
    WriteWholeTable("BREAD\\Breads.DAT", "AAAABBBBCCCC");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "AAAABBBBCCCC");
    // The second argument is the most bytes to read: 8 of the 12 are returned.
    EXPECT_EQ(ReadWholeTable("bread\\breads.dat", 8), "AAAABBBB");
    // The shorter table must replace the longer one whole; a plain overwrite would leave
    // "BBBBCCCC" behind it.
    WriteWholeTable("BREAD\\Breads.DAT", "DDDD");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "DDDD");
    WriteWholeTable("BREAD\\Breads.DAT", "");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "");
    EXPECT_EQ(OpenFileList(), "");
}

// These names give an empty table and no error, even the pattern A*.DAT that would match an
// existing file and the hidden file asked for by its exact name.
TEST(DataFiles, AWholeTableThatNoSearchFindsReadsEmpty) {
    TempStore store;
    store.MakeDir("DATA/Folder.DAT");
    store.Write("DATA/.Hidden.DAT", "HHHH");
    store.Write("DATA/Any.DAT", "AAAA");
    for (const char* name : {"DATA\\Folder.DAT", "DATA\\.Hidden.DAT", "DATA\\A*.DAT",
                             "DATA\\Nope.DAT", "NOWHERE\\Any.DAT"}) {
        EXPECT_EQ(ReadWholeTable(name, 10), "") << name;
        EXPECT_EQ(Fatal().ErrorDetails, "") << name;
    }
    EXPECT_EQ(ReadWholeTable("data\\any.dat", 10), "AAAA");
    EXPECT_EQ(OpenFileList(), "");
}

namespace fs = std::filesystem;

// Names in folder, hidden ones (a temporary file left behind) included.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFiles, AWholeTableIsReplacedCompleteKeepingItsPermissions) {
    TempStore store;
    store.Write("BREAD/Breads.DAT", "old table");
    const fs::path file = store.Path() / "BREAD/Breads.DAT";
    // Gives the group the right to read and others none, so that a replacement file with different
    // permissions would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteWholeTable("BREAD\\Breads.DAT", "new");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "new");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The exact list shows that no temporary file stays behind in the folder.
    EXPECT_EQ(Entries(store.Path() / "BREAD"), (std::vector<std::string>{"Breads.DAT", "RECIPE"}));
    EXPECT_EQ(OpenFileList(), "");
}

// Putting a new file under the old name would cut the tie to the other name, or need a folder that
// can be written to. In these cases the bytes must go into the existing file.
TEST(DataFiles, ATableThatCannotBeReplacedByNameIsRewrittenInPlace) {
    struct Case {
        const char* label;
        std::function<void(TempStore&)> prepare;
    };
    const std::vector<Case> cases = {
        // The other name must see the new table too.
        {"a second link",
         [](TempStore& store) {
             // Two names for one file. If the name in BREAD were given a new file, Linked.DAT
             // would keep the old table.
             fs::create_hard_link(store.Path() / "BREAD/Breads.DAT", store.Path() / "Linked.DAT");
         }},
        {"a symbolic link",
         [](TempStore& store) {
             // The real table moves to Linked.DAT and a link takes its place. Writing must go
             // through the link and not replace it.
             fs::rename(store.Path() / "BREAD/Breads.DAT", store.Path() / "Linked.DAT");
             fs::create_symlink(store.Path() / "Linked.DAT", store.Path() / "BREAD/Breads.DAT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempStore store;
        store.Write("BREAD/Breads.DAT", "old table");
        c.prepare(store);
        WriteWholeTable("BREAD\\Breads.DAT", "new");
        EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "new");
        EXPECT_EQ(store.Read("Linked.DAT"), "new");
    }
    // No file can be created in a read-only folder, but the table itself may be written.
    TempStore store;
    store.Write("BREAD/Breads.DAT", "old table");
    {
        // The folder is read-only just while the table is written, and is writable again before
        // the store is removed.
        test::ReadOnlyFolder readOnly(store, "BREAD");
        WriteWholeTable("BREAD\\Breads.DAT", "new");
    }
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "new");
}

// A disk that fills while the table is written: the table stays as it was and the
// caller learns why, whichever way the table is written.
TEST(DataFiles, AFullDiskLeavesTheTableAsItWas) {
    // Covers both ways of writing: a table with one name is replaced, a table with a second link
    // is rewritten in place.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rewritten in place" : "replaced by name");
        TempStore store;
        const std::string old(40, 'o');
        store.Write("BREAD/Breads.DAT", old);
        if (linked)
            fs::create_hard_link(store.Path() / "BREAD/Breads.DAT", store.Path() / "Linked.DAT");
        try {
            // The limit of 50 bytes lies between the old table's 40 and the new one's 80, so the
            // write fails part way while the old contents still fit. The limit ends with the try
            // block, before the checks.
            test::FileSizeLimit full(50);
            WriteWholeTable("BREAD\\Breads.DAT", std::string(80, 'n'));
            ADD_FAILURE() << "the write did not fail";
        } catch (const TableNotSaved& failure) {
            EXPECT_EQ(failure.File, "BREAD\\Breads.DAT");
            EXPECT_EQ(failure.Reason, "File too large");
            // Damaged stays false because the old contents are whole, as the comparison below
            // confirms.
            EXPECT_FALSE(failure.Damaged);
        }
        EXPECT_EQ(store.Read("BREAD/Breads.DAT"), old);
        // The second link lies outside BREAD, so the same list is right for both ways of writing.
        EXPECT_EQ(Entries(store.Path() / "BREAD"),
                  (std::vector<std::string>{"Breads.DAT", "RECIPE"}));
        EXPECT_EQ(OpenFileList(), "");
    }
}

// The size an open finds only hints at where the file ends: one that grows or shrinks
// between the open and the reads is read as it then is, to its end and no further.
TEST(DataFiles, ReadsFollowAFileThatChangedSinceItsOpen) {
    // The three ways of reading: up to a count, to the end, and into the caller's buffer.
    enum class Reader { Bytes, ToEnd, Into };
    struct Case {
        const char* name;
        std::size_t atOpen;    // the file's size when it is opened
        std::size_t skipped;   // read before the file changes
        std::size_t afterOpen; // its size then
        Reader reader;
        std::size_t count; // asked for (Bytes and Into)
        std::size_t got;   // what the read gives
    } cases[] = {
        {"grown, up to count", 10, 0, 100, Reader::Bytes, 50, 50},
        {"grown, to its end", 10, 0, 100, Reader::Bytes, 1000, 100},
        {"grown by the one byte of the room over", 10, 0, 11, Reader::Bytes, 1000, 11},
        {"grown from empty", 0, 0, 30, Reader::Bytes, 1000, 30},
        {"grown after a first read", 10, 4, 100, Reader::Bytes, 1000, 96},
        {"shrunk", 100, 0, 40, Reader::Bytes, 1000, 40},
        {"shrunk to nothing", 100, 0, 0, Reader::Bytes, 1000, 0},
        {"shrunk below a first read", 100, 60, 40, Reader::Bytes, 1000, 0},
        {"grown, read to its end", 10, 0, 100000, Reader::ToEnd, 0, 100000},
        {"shrunk, read to its end", 100, 0, 40, Reader::ToEnd, 0, 40},
        {"grown, read into a buffer", 10, 0, 100, Reader::Into, 1000, 100},
        {"shrunk, read into a buffer", 100, 0, 40, Reader::Into, 1000, 40},
    };
    for (const Case& c : cases) {
        TempStore store;
        // One string serves for both sizes: the file before and after the change is a beginning of
        // it. The repeating alphabet makes a read from a slightly wrong place visible.
        std::string content(std::max(c.atOpen, c.afterOpen), '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>('a' + i % 26);
        store.Write("DATA/G.DAT", content.substr(0, c.atOpen));
        const int fileNo = OpenDataFile("DATA\\G.DAT", "BR");
        // Moves the position and lets the layer read once before the file changes. A count of 0
        // must give an empty string and leave the position at the start.
        EXPECT_EQ(ReadBytes(fileNo, c.skipped), content.substr(0, c.skipped)) << c.name;
        // Another program changes the file in place, past the lock.
        const std::filesystem::path file = store.Path() / "DATA" / "G.DAT";
        // Growing this way adds zero bytes, which the block below overwrites with the expected
        // letters. Opening with in and out keeps the bytes already there.
        std::filesystem::resize_file(file, c.afterOpen);
        if (c.afterOpen > c.atOpen) {
            std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(static_cast<std::streamoff>(c.atOpen));
            out.write(content.data() + c.atOpen,
                      static_cast<std::streamsize>(c.afterOpen - c.atOpen));
        }
        std::string got;
        switch (c.reader) {
        case Reader::Bytes:
            got = ReadBytes(fileNo, c.count);
            break;
        case Reader::ToEnd:
            got = ReadToEnd(fileNo);
            break;
        case Reader::Into:
            got.resize(c.count);
            // The buffer is cut to the number of bytes reported, so that unread space does not
            // take part in the comparison.
            got.resize(ReadBytesInto(fileNo, got.data(), c.count));
            break;
        }
        // When the file shrank below the position, nothing is left to read: skipped 60 and a new
        // size of 40 give from = 40 with got = 0.
        const std::size_t from = std::min(c.skipped, c.afterOpen);
        EXPECT_EQ(got, content.substr(from, c.got)) << c.name;
        // A read that gave less than asked for has met the end, so the next gives nothing. In the
        // first case 50 of 50 bytes were read from 100, so the next ten come from offset 50. ToEnd
        // has a count of 0 and needs its own condition.
        EXPECT_EQ(ReadBytes(fileNo, 10), std::string(c.got < c.count || c.reader == Reader::ToEnd
                                                         ? ""
                                                         : content.substr(from + c.got, 10)))
            << c.name << ": after the read";
        CloseDataFile(fileNo);
    }
}

// Only whole records come back, up to the given number: 10 bytes in records of 6 give 6, and 14
// bytes with at most 2 records give 12. A record size of 0 gives nothing, so it must not reach a
// division.
TEST(DataFiles, WholeRecordReadsDropAShortLastRecord) {
    TempStore store;
    struct Case {
        const char* label;
        bool exists;
        std::string bytes;
        std::size_t recordSize, maxRecords;
        std::string read;
    };
    const Case cases[] = {
        {"missing", false, "", 6, 4, ""},
        {"empty", true, "", 6, 4, ""},
        {"whole records", true, "aaaaaabbbbbb", 6, 4, "aaaaaabbbbbb"},
        {"short last record", true, "aaaaaabbbb", 6, 4, "aaaaaa"},
        {"only a fragment", true, "aaa", 6, 4, ""},
        {"cut at the most records", true, "aaaaaabbbbbbcc", 6, 2, "aaaaaabbbbbb"},
        {"no record size", true, "aaaaaa", 0, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The table of the round before must go, or the "missing" case would depend on its place
        // in the list.
        store.Remove("DATA/T.DAT");
        if (c.exists) store.Write("DATA/T.DAT", c.bytes);
        EXPECT_EQ(ReadWholeRecords("DATA\\T.DAT", c.recordSize, c.maxRecords), c.read);
        EXPECT_EQ(OpenFileList(), "");
    }
}

TEST(DataFiles, FindAndDeleteByPattern) {
    TempStore store;
    store.Write("BREAD/Start.~MP", "");
    store.Write("BREAD/End.~MP", "");
    store.Write("BREAD/Breads.DAT", "");
    // Start.~MP was written first but comes second: the names are returned in sorted order and
    // without their folder.
    EXPECT_EQ(FindFileNames("BREAD\\*.~MP"), (std::vector<std::string>{"End.~MP", "Start.~MP"}));
    DeleteFiles("BREAD\\*.~MP");
    EXPECT_TRUE(FindFileNames("BREAD\\*.~MP").empty());
    // The deletion must stop at the pattern; the table in the same folder stays.
    EXPECT_TRUE(FileExists("BREAD\\Breads.DAT"));
}

TEST(DataFiles, AFileNumberThatIsNotOpenIsARunTimeError) {
    TempStore store;
    try {
        // No file is open in the new store, so 7 cannot be a valid number. The misuse comes back
        // as an exception with number 52, not through the fatal block.
        ReadBytes(7, 1);
        ADD_FAILURE() << "read from a file number that is not open";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number, 52);
    }
}

TEST(DataFiles, AFailedWriteReachesTheErrorTrapWithItsNumber) {
    TempStore store;
    // BR creates the missing file, which is why it exists and can be checked for being empty at
    // the end.
    const int fileNo = OpenDataFile("DATA\\R.DAT", "BR");
    try {
        WriteBytes(fileNo, "x");
        ADD_FAILURE() << "wrote to a file opened for reading";
    } catch (...) {
        // Whatever was thrown is classified while the handler is active, since current_exception
        // has nothing to give outside it. 51 is the number for a write to a file opened for
        // reading.
        const TrappedError trapped = ClassifyException(std::current_exception());
        EXPECT_EQ(trapped.number, 51);
    }
    EXPECT_EQ(store.Read("DATA/R.DAT"), "");
}

// The result has exactly n characters: "I" with 2 becomes "I ", as in the list of open files, and
// "Breads" with 3 is cut to "Bre".
TEST(DataFiles, PadRightCutsOrFills) {
    struct Case {
        const char* s;
        int n;
        const char* padded;
    } cases[] = {
        {"I", 2, "I "}, {"BR", 2, "BR"}, {"Breads", 3, "Bre"}, {"", 3, "   "}, {"x", 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(PadRight(c.s, c.n), c.padded);
}

TEST(DataFiles, IntegersAreLittleEndianTwosComplement) {
    struct Case16 {
        std::int16_t value;
        // Room for two bytes and the zero that ends the literal.
        const char bytes[3];
    } cases16[] = {{0, "\x00\x00"},      {1, "\x01\x00"},      {-1, "\xFF\xFF"},
                   {0x1234, "\x34\x12"}, {-32768, "\x00\x80"}, {32767, "\xFF\x7F"}};
    for (const auto& c : cases16) {
        // The length is given explicitly, because the value 1 is stored as 01 00 and a string
        // built without it would stop before a zero byte.
        const std::string bytes(c.bytes, 2);
        EXPECT_EQ(Int16Bytes(c.value), bytes) << c.value;
        EXPECT_EQ(GetInt16(bytes, 0), c.value);
    }
    // 12345 is 0x3039 and so is stored as 39 30 00 00. The lowest value is written as a
    // subtraction because 2147483648 does not fit in an int.
    struct Case32 {
        std::int32_t value;
        const char bytes[5];
    } cases32[] = {{0, "\x00\x00\x00\x00"},
                   {-1, "\xFF\xFF\xFF\xFF"},
                   {0x12345678, "\x78\x56\x34\x12"},
                   {-2147483647 - 1, "\x00\x00\x00\x80"},
                   {12345, "\x39\x30\x00\x00"}};
    for (const auto& c : cases32) {
        const std::string bytes(c.bytes, 4);
        EXPECT_EQ(Int32Bytes(c.value), bytes) << c.value;
        // The two characters in front show that the offset is honoured and not just the start of
        // the string read.
        EXPECT_EQ(GetInt32("xx" + bytes, 2), c.value);
    }
    std::string record = "ab";
    // Writing past the end makes the record longer: four bytes at offset 4 turn "ab" into 8 bytes,
    // with zeros filling offsets 2 and 3.
    PutInt32(record, 4, 7);
    EXPECT_EQ(record, std::string("ab\0\0\x07\0\0\0", 8));
    // Inside the record the bytes are replaced in place: -2 is 0xFFFE and is stored as FE FF over
    // "ab".
    PutInt16(record, 0, -2);
    EXPECT_EQ(record.substr(0, 2), "\xFE\xFF");
    // Four bytes from offset 6 would reach to 10 in a record of 8. A value that does not lie
    // wholly inside reads as 0.
    EXPECT_EQ(GetInt32(record, 6), 0); // past the end
}

} // namespace
} // namespace oak
