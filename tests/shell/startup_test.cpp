/*
 * Runs the program's start-up against temporary stores and a scripted headless screen, and checks
 * what the user sees and what state is left. Whole runs go through RunProgram and stop at a fatal
 * block, since no resource file lies beside the test program. The tests that need one put it there
 * for their own duration and call the start-up steps directly, in the order settings, child
 * directories, manager configuration, resources with title screen. The last test guards the ground
 * the others stand on: a new TempStore resets the state objects shared by the whole program.
 */
#include "shell/startup.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "platform/dos_files.h"
#include "platform/process.h"
#include "pos/posted_counts_reader.h"
#include "pos/sales_journals.h"
#include "report_output/report_writer.h"
#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "shell/config.h"
#include "shell/main_menu.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "tables/bread_types.h"
#include "tables/table_maintenance.h"
#include "toolkit/dialogs.h"
#include "toolkit/entry_fields.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::HeadlessScreen;
using test::LockHolder;
using test::ScopedTestClock;
using test::TempStore;

// The test program has no resource file beside it, so a start-up that gets past its
// configuration steps ends at the resource file.
std::string MissingResourceLine() {
    // The path depends on where the test binary was built, so it is worked out at run time.
    return "Missing Resource File: " + ResourceFileNameFor(OwnProgramPath());
}

// What one run left behind. The status starts at -1, a value no test here expects, so one that was
// never set cannot pass for a result.
struct ProgramRun {
    int status = -1;
    std::string fatalScreen; // the screen when the fatal block waited for its key
    int terminalResets = 0;
};

// Enter is scripted before the run because RunProgram comes back only after the fatal block has
// had its key. The check that no key is left shows that such a wait took place, which makes the
// screen of the last key wait the fatal block. Use it for runs that are expected to fail.
ProgramRun RunWholeProgram(HeadlessScreen& screen) {
    screen.Press(Key::Enter);
    ProgramRun run;
    run.status = RunProgram();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    run.fatalScreen = screen.Presenter().ScreenAtLastKeyWait();
    run.terminalResets = screen.Presenter().Shutdowns();
    return run;
}

// The fatal block wraps long lines at 80 columns (a resource path can be long), so
// the text is looked for in the rows read one after the other.
bool Shows(const std::string& screen, const std::string& text) {
    // Taking out the line breaks joins a text that fills a row to column 80 and goes on at column
    // 1 of the next. A 100-character path, split over two rows, is found again as one string.
    std::string rows = screen;
    std::erase(rows, '\n');
    return rows.find(text) != std::string::npos;
}

// Each of the first four cases spoils one thing in a new store; the last spoils nothing and so
// gets as far as the resource file. The outcome has to be the same for the five of them, apart
// from the line that names the cause.
TEST(RunProgram, EachStartUpFailureEndsInTheFatalBlockAndAResetTerminal) {
    struct Case {
        const char* name;
        std::function<void(TempStore&)> prepare;
        std::string shown;
    } cases[] = {
        {"no INV directory", [](TempStore& s) { s.Remove("INV"); },
         "Requires Child Directories to run:"},
        {"no BREAD\\RECIPE directory", [](TempStore& s) { s.Remove("BREAD/RECIPE"); },
         "Requires Child Directories to run:"},
        {"version 5.9", [](TempStore& s) { s.Write("GLOBAL.DAT", "8,5.9\r\n"); },
         "Wrong file version"},
        {"version 10", [](TempStore& s) { s.Write("GLOBAL.DAT", "8,\"10\"\r\n"); },
         "Wrong file version"},
        {"a good store without the resource file",
         [](TempStore& s) {
             // 6.00 is accepted although the program calls itself 6.07, while 5.9 and 10 are
             // refused in the cases above. With both files in order, the missing resource file is
             // what stops the run.
             s.Write("GLOBAL.DAT", "8,6.00\r\n");
             s.Write("DATA/Manager.CFG", "14,66\r\n");
         },
         MissingResourceLine()},
    };
    for (const Case& c : cases) {
        // A new store in each round also resets the program-wide state, so no case sees settings
        // or error details of the one before.
        TempStore store;
        c.prepare(store);
        HeadlessScreen screen;
        const ProgramRun run = RunWholeProgram(screen);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(Shows(run.fatalScreen, "----------------- ERROR -----------------")) << c.name;
        EXPECT_TRUE(Shows(run.fatalScreen, c.shown)) << c.name << "\n" << run.fatalScreen;
        EXPECT_GE(run.terminalResets, 1) << c.name;
        EXPECT_EQ(OpenFileList(), "") << c.name;
    }
}

TEST(RunProgram, TheSettingsAreReadBeforeTheResourceFile) {
    TempStore store;
    store.Write("GLOBAL.DAT", "8,6.00\r\n");
    store.Write("DATA/Manager.CFG", "1,\"Store 12\"\r\n14,66\r\n");
    HeadlessScreen screen;
    RunWholeProgram(screen);
    EXPECT_EQ(Config().DataVersion, "6.00");
    EXPECT_EQ(ManagerConfig().StoreHeader[0], "Store 12");
    EXPECT_EQ(ManagerConfig().LinesPerPage, 66);
}

// The test clock calls onSleep in place of real waiting, so the retry loop can be watched one wait
// at a time. Waits 1 to 6 are silent, 7 and 8 show the window, and the lock is let go in the
// eighth, so the next try opens the file.
TEST(RunProgram, ALockedConfigurationIsWaitedForThenStartUpGoesOn) {
    TempStore store;
    store.Write("DATA/Manager.CFG", "14,66\r\n");
    HeadlessScreen screen;
    ScopedTestClock clock;
    LockHolder other("DATA\\Manager.CFG", true);
    // Without a lock really held there would be no wait to watch, and the list below would stay
    // empty.
    ASSERT_TRUE(other.Holding());
    std::vector<bool> windowShown;
    clock->onSleep = [&](int) {
        // The size is read before the new entry is added, so size + 1 is the number of the current
        // wait: with six entries recorded, the seventh wait looks for "Lock Retry 7".
        windowShown.push_back(screen.RawLine(12).find("Lock Retry " +
                                                      std::to_string(windowShown.size() + 1) +
                                                      ": DATA\\Manager.CFG") != std::string::npos);
        if (windowShown.size() == 8) other.Release();
    };
    const ProgramRun run = RunWholeProgram(screen);
    EXPECT_EQ(windowShown,
              (std::vector<bool>{false, false, false, false, false, false, true, true}));
    // The file is still read after the wait, and start-up goes on to the next thing that stops it.
    EXPECT_EQ(ManagerConfig().LinesPerPage, 66);
    EXPECT_TRUE(Shows(run.fatalScreen, MissingResourceLine())) << run.fatalScreen;
}

TEST(RunProgram, AFatalBlockThatCannotWaitForAKeyIsWrittenToTheErrorOutput) {
    TempStore store;
    store.Remove("DATA");
    HeadlessScreen screen; // no key in the script: the key wait fails
    ::testing::internal::CaptureStderr();
    const int status = RunProgram();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // The three lines are matched as one string, which also fixes their order and that nothing
    // stands between them.
    EXPECT_NE(errors.find("----------------- ERROR -----------------\n"
                          "Occured in:Oakleaf -- Version 6.07\n"
                          "Requires Child Directories to run:\n"),
              std::string::npos)
        << errors;
    EXPECT_GE(screen.Presenter().Shutdowns(), 1);
}

// Takes one extended memory block and one open file, then checks that Shutdown gives both back
// without a whole program run around it.
TEST(RunProgram, ShutdownReleasesExtendedMemoryAndOpenFiles) {
    TempStore store;
    HeadlessScreen screen;
    bool present = false;
    StartExtendedMemory(present);
    // The block has to exist first; otherwise the count of 0 after Shutdown would prove nothing.
    ASSERT_NE(AllocateBlock(1, 1999, 64), 0);
    OpenDataFile("DATA\\Open.DAT", "BW");
    Shutdown();
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 0);
    EXPECT_TRUE(ExtendedMemory().DriverBlocks.empty());
    EXPECT_EQ(OpenFileList(), "");
    EXPECT_GE(screen.Presenter().Shutdowns(), 1);
}

// The extension .exe is dropped in any letter case and .RES is added; another ending stays, so
// tool.exe.bin becomes tool.exe.bin.RES. A name that is nothing but .exe is kept whole. Where a
// file of that name exists in another spelling, the spelling on disk is returned.
TEST(Startup, TheResourceFileLiesBesideTheProgramUnderItsBaseName) {
    TempStore store;
    // Only Prog and OTHER have a resource file on disk. For the other programs the name is put
    // together from the program's own spelling.
    store.Write("bin/Prog.res", "");
    store.Write("bin/OTHER.RES", "");
    const std::string dir = store.Path().string() + "/bin/";
    struct Case {
        std::string program;
        std::string resource;
    } cases[] = {
        {dir + "oakleaf", dir + "oakleaf.RES"},
        {dir + "OAKLEAF.EXE", dir + "OAKLEAF.RES"},
        {dir + "oakleaf.exe", dir + "oakleaf.RES"},
        {dir + "PROG", dir + "Prog.res"}, // found ignoring case
        {dir + "prog.Exe", dir + "Prog.res"},
        {dir + "other", dir + "OTHER.RES"},
        {dir + ".exe", dir + ".exe.RES"},
        {dir + "tool.exe.bin", dir + "tool.exe.bin.RES"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceFileNameFor(c.program), c.resource) << c.program;
}

TEST(Startup, TheTitleScreen) {
    HeadlessScreen screen;
    ShowTitleScreen();
    EXPECT_EQ(WindowCount(), 1);
    const std::string title = "** Oakleaf for Tabletop **";
    const std::string top = screen.RawLine(1);
    // The title has 26 characters, so 27 blanks on either side fill the 80 columns.
    EXPECT_EQ(top, std::string(27, ' ') + title + std::string(27, ' '));
    for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(screen.AttrAt(1, col), 0x9F) << col;
    const std::string notice = "Oakleaf V6.07 -- \xE1 2026 Oakleaf developers";
    EXPECT_EQ(TitleNoticeLine(), notice);
    const std::string bottom = screen.RawLine(25);
    // The notice has 42 characters, so it starts at offset (80 - 42) / 2 = 19 of the row. Screen
    // columns count from 1, hence the + 1 for the attribute.
    const std::size_t at = (80 - notice.size()) / 2;
    EXPECT_EQ(bottom.substr(at, notice.size()), notice);
    EXPECT_EQ(screen.AttrAt(25, int(at) + 1), 0x8F);
    EXPECT_EQ(screen.AttrAt(12, 40), 0x8F);
    RefreshScreen();
    // 225 is 0xE1, the special character in the notice line. It must be marked as redefined in the
    // frame sent to the terminal, so the screen is refreshed first.
    EXPECT_TRUE(screen.Presenter().LastFrame().redefined.test(225));
}

// A resource file beside this test program, removed again at the end of the test.
class ResourceBesideProgram {
public:
    explicit ResourceBesideProgram(const std::string& bytes)
        : path_(ResourceFileNameFor(OwnProgramPath())) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the program opens the file.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    // A file left here would let the tests that count on a missing resource file get past that
    // step.
    ~ResourceBesideProgram() { std::filesystem::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be opened gives an empty string, not an error; callers that depend on the
// contents have to check the size.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Startup, AResourceFileWithAWrongHeaderEndsStartUpBeforeTheTitleScreen) {
    TempStore store;
    std::string bytes = FileBytes(OAK_BINARY_DIR "/oakleaf.RES");
    // Also stops the test when the built resource file was not found and the string is empty,
    // before its first byte is changed.
    ASSERT_GT(bytes.size(), 27u);
    bytes[0] = 's'; // "swift Panel Resource"
    ResourceBesideProgram resource(bytes);
    HeadlessScreen screen;
    screen.Press(Key::Enter);
    // Called without RunProgram around it, the fatal end reaches the test as the exception itself.
    EXPECT_THROW(OpenResourcesAndShowTitle(), ProgramEnd);
    ASSERT_GT(screen.Presenter().KeyWaits(), 0);
    const std::string shown = screen.Presenter().ScreenAtLastKeyWait();
    EXPECT_TRUE(Shows(shown, "Missing Resource File: " + resource.Path())) << shown;
    EXPECT_EQ(WindowCount(), 0) << "the title screen was drawn before the check";
    EXPECT_EQ(Resources().ResourceFileName, "");
}

TEST(Startup, AGoodResourceFileGivesTheHelpAndThenTheTitleScreen) {
    TempStore store;
    ResourceBesideProgram resource(FileBytes(OAK_BINARY_DIR "/oakleaf.RES"));
    HeadlessScreen screen;
    OpenResourcesAndShowTitle();
    EXPECT_EQ(Resources().ResourceFileName, resource.Path());
    EXPECT_EQ(Resources().HelpResourceName, "Oakleaf.HLP");
    EXPECT_EQ(Resources().HelpTitle, "Oakleaf Help");
    EXPECT_GT(Resources().HelpTopicCount, 0);
    EXPECT_NE(screen.RawLine(1).find("** Oakleaf for Tabletop **"), std::string::npos);
}

// Start-up finds the store's files by the names it gives them: spelled so on disk, no
// folder is listed; spelled otherwise, they are still found.
TEST(Startup, AStoreSpelledAsTheProgramSpellsItStartsWithoutListingAFolder) {
    for (const char* dataDir : {"DATA", "data"}) {
        SCOPED_TRACE(dataDir);
        TempStore store;
        // Where file names are case-sensitive, the renamed folder can no longer be found by the
        // program's own spelling, which forces the search that ignores case.
        std::filesystem::rename(store.Path() / "DATA", store.Path() / dataDir);
        fixtures::WriteGlobalDat(store.Path(), "6.07");
        store.Write(std::string(dataDir) + "/Manager.CFG",
                    fixtures::ConfigBytes({{1, "Store 42"}}));
        ResourceBesideProgram resource(FileBytes(OAK_BINARY_DIR "/oakleaf.RES"));
        HeadlessScreen screen;
        // Reset after the store has been prepared, so that only the lookups of the four start-up
        // steps below are counted.
        dos::LookupCounters().Reset();
        LoadGlobalSettings();
        CheckChildDirectories();
        LoadManagerConfig();
        OpenResourcesAndShowTitle();
        EXPECT_EQ(ManagerConfig().StoreHeader[0], "Store 42");
        EXPECT_EQ(Resources().ResourceFileName, resource.Path());
        if (std::string(dataDir) == "DATA") {
            EXPECT_EQ(dos::LookupCounters().directoryScans, 0);
        }
    }
}

// Every program-wide state object a test may leave behind is back at its start in the
// next test's store.
TEST(TempStoreReset, EachStoreStartsFromAFreshProgramState) {
    {
        // Gives each state object a value unlike its start value, and leaves a file open on
        // purpose; a value equal to the start would prove nothing. A new program-wide state object
        // needs a line here and one in the checks below.
        TempStore first;
        OpenDataFile("DATA\\Left.DAT", "BW");
        Journals().fileNo = 3;
        BreadDayFile().fileNo = 4;
        ReportWriter().ReportWidth = 132;
        Fatal().ErrorDetails = "left over";
        Config().DataVersion = "6.00";
        ExtendedMemory().XmsBlocksInUse = 2;
        Resources().HelpTitle = "left over";
        Screen().textAttr = 0x4F;
        Windows().WindowCount = 3;
        Keyboard().StuffedKeys = "\r";
        Menus().MenuDepth = 2;
        Dialogs().CustomFieldKey = "\t";
        ListFields().SkipBlankItems = true;
        EntryFields().KeepWholeNumber = true;
        MainMenu().PendingCommand = 608;
        ScreenMenu().Keys = "\x1B";
        BreadTypesData().Table.Append("left over");
    }
    // Made after the first store is gone, as happens between two tests.
    TempStore next;
    EXPECT_EQ(OpenFileList(), "");
    EXPECT_TRUE(DataFiles().files.empty());
    EXPECT_EQ(Journals().fileNo, 0);
    EXPECT_EQ(BreadDayFile().fileNo, 0);
    EXPECT_EQ(ReportWriter().ReportWidth, 0);
    EXPECT_EQ(Fatal().ErrorDetails, "");
    EXPECT_EQ(Config().DataVersion, "");
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 0);
    EXPECT_EQ(Resources().HelpTitle, "");
    // Compared with a newly made ScreenState, so the test does not repeat the starting attribute
    // as a number.
    EXPECT_EQ(Screen().textAttr, ScreenState{}.textAttr);
    EXPECT_EQ(Windows().WindowCount, 0);
    EXPECT_EQ(Keyboard().StuffedKeys, "");
    EXPECT_EQ(Menus().MenuDepth, 0);
    EXPECT_EQ(Dialogs().CustomFieldKey, "");
    EXPECT_FALSE(ListFields().SkipBlankItems);
    EXPECT_FALSE(EntryFields().KeepWholeNumber);
    EXPECT_EQ(MainMenu().PendingCommand, 0);
    EXPECT_EQ(ScreenMenu().Keys, "");
    EXPECT_EQ(BreadTypesData().Table.Count, 0);
}

} // namespace
} // namespace oak
