/*
 * Runs the shell's startup loaders and its directory check against a temporary store and compares
 * the shared settings, the screen text and the open file list with fixed expectations. The loader
 * tests follow one path: fill a TempStore, call the loader, then read back Config() or
 * ManagerConfig(). The tests do not reset those shared objects themselves, so a loader has to put
 * its defaults back before it reads a file. EndsFatally turns a fatal end into a bool and a copy
 * of the screen for the version and directory tests.
 */
#include "report_output/report_output.h"
#include "shell/config.h"

#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

using test::HeadlessScreen;
using test::TempStore;

// True when body ends the program through the fatal block; text gets the screen then.
bool EndsFatally(const std::function<void()>& body, std::string* text = nullptr) {
    HeadlessScreen screen;
    // The key has to be queued before body runs, because control does not come back here until the
    // fatal block is done.
    screen.Press(Key::Enter);
    try {
        body();
    } catch (const ProgramEnd&) {
        // Copied while the HeadlessScreen still lives. Without a fatal end, text stays as the
        // caller left it, so an accepted file leaves an empty string to search. Exceptions other
        // than ProgramEnd pass through to the test.
        if (text) *text = screen.ScreenText();
        return true;
    }
    return false;
}

TEST(LoadGlobalSettings, VersionRules) {
    struct Case {
        const char* global; // nullptr: no GLOBAL.DAT
        bool accepted;
        const char* version;
    } cases[] = {
        {"8,6.00\r\n", true, "6.00"},
        {"8,6\r\n", true, "6"},
        {"8,1.5\r\n", true, "1.5"},
        {"8,0\r\n", true, "0"},
        {"8,\r\n", true, ""},
        {"8,\"6.01\"\r\n", true, "6.01"},
        {"1,\"POS\"\r\n", true, ""},
        {"", true, ""},
        {nullptr, true, ""},
        {"8,5.9\r\n", false, "5.9"},
        {"8,2\r\n", false, "2"},
        {"8,7.0\r\n", false, "7.0"},
        {"8,10\r\n", false, "10"},
        {"8,60\r\n", false, "60"},
        {"8,3.1\r\n", false, "3.1"},
        {"8,6.999\r\n", true, "6.999"},
        {"8,5.0\r\n8,6.0\r\n", true, "6.0"}, // the last key-8 record wins
        {"8,6.0\r\n8,5.0\r\n", false, "5.0"},
        {"7,5.0\r\n8,6.0\r\n9,2\r\n", true, "6.0"},
    };
    for (const Case& c : cases) {
        TempStore store;
        if (c.global) store.Write("GLOBAL.DAT", c.global);
        std::string text;
        const bool fatal = EndsFatally(LoadGlobalSettings, &text);
        const std::string label = c.global ? c.global : "(no file)";
        EXPECT_EQ(!fatal, c.accepted) << label;
        // The version is expected for refused files too, so it has to be stored before the program
        // ends: "8,5.9" stops with 5.9 in Config(). Rows with an empty version follow rows that
        // set one, so a stale value would show here.
        EXPECT_EQ(Config().DataVersion, c.version) << label;
        EXPECT_EQ(text.find("Wrong file version") != std::string::npos, fatal) << label;
        // Holds on the fatal path as well: the file must be closed before the program ends.
        EXPECT_EQ(OpenFileList(), "") << label;
    }
}

TEST(LoadManagerConfig, SettingsDefaultsAndNumbers) {
    struct Case {
        const char* cfg; // nullptr: no Manager.CFG
        // The value as stored, unlike printedLines, which is what a report uses. "14,abc" stores 0
        // rather than the default 60 and prints 50 lines; 59.5 is rounded to 60 on loading and
        // then used as it is.
        int linesPerPage;
        int printedLines;
    } cases[] = {
        {nullptr, 60, 60},
        {"", 60, 60},
        {"14,0\r\n", 0, 50},
        {"14,abc\r\n", 0, 50},
        {"14,\"-3\"\r\n", -3, 50},
        {"14,59.5\r\n", 60, 60},
        {"14,66\r\n", 66, 66},
        {"14,40\r\n14,70\r\n", 70, 70},
        {"1,Only a header\r\n", 60, 60},
    };
    for (const Case& c : cases) {
        TempStore store;
        if (c.cfg) store.Write("DATA/Manager.CFG", c.cfg);
        LoadManagerConfig();
        const std::string label = c.cfg ? c.cfg : "(no file)";
        EXPECT_EQ(ManagerConfig().LinesPerPage, c.linesPerPage) << label;
        EXPECT_EQ(PrintedLinesPerPage(ManagerConfig()), c.printedLines) << label;
    }
}

TEST(LoadManagerConfig, KnownKeysAreStoredAndOthersIgnored) {
    TempStore store;
    // Values with a comma are quoted, so "27,15" stays one field. Key 3 is left out, which is why
    // StoreHeader[2] must stay empty while key 4 still lands in StoreHeader[3].
    store.Write("DATA/Manager.CFG",
                "1,\"Oakleaf #12\"\r\n2,\"12 Main St, Springfield\"\r\n4,Line four\r\n"
                "5,five\r\n10,ten\r\n11,1\r\n12,\"27,15\"\r\n13,\"27,18\"\r\n15,LPT2:\r\n"
                "16,sixteen\r\n17,\"12\"\r\n18,x\r\n99,y\r\n");
    ManagerConfig().LinesPerPage = 5; // defaults are set first
    LoadManagerConfig();
    const ManagerSettings& m = ManagerConfig();
    EXPECT_EQ(m.StoreHeader[0], "Oakleaf #12");
    EXPECT_EQ(m.StoreHeader[1], "12 Main St, Springfield");
    EXPECT_EQ(m.StoreHeader[2], "");
    EXPECT_EQ(m.StoreHeader[3], "Line four");
    EXPECT_EQ(m.FormFeedAtEnd, 1);
    EXPECT_EQ(m.PrinterCompressCodes, "27,15");
    EXPECT_EQ(m.PrinterNormalCodes, "27,18");
    EXPECT_EQ(m.LinesPerPage, 60);
    EXPECT_EQ(m.PrinterDevice, "LPT2:");
    EXPECT_EQ(m.PrinterEjectCodes, "12");
    EXPECT_EQ(OpenFileList(), "");
}

TEST(LoadManagerConfig, AMissingFileLeavesEveryDefault) {
    TempStore store;
    LoadManagerConfig();
    const ManagerSettings defaults;
    const ManagerSettings& m = ManagerConfig();
    EXPECT_EQ(m.StoreHeader, defaults.StoreHeader);
    EXPECT_EQ(m.FormFeedAtEnd, 0);
    EXPECT_EQ(m.PrinterCompressCodes, "");
    EXPECT_EQ(m.LinesPerPage, 60);
    EXPECT_EQ(m.PrinterDevice, "LPT1:");
    EXPECT_EQ(m.PrinterEjectCodes, "");
    // Loading must not create the file it failed to find.
    EXPECT_FALSE(store.Exists("DATA/Manager.CFG"));
}

// Blanks are dropped even inside a number, so " 2 7,1 5 " gives 27 and 15. Fractions are rounded
// before the range check: 12.4 becomes 12, but 255.6 becomes 256 and is left out, as are 300 and
// -1. An empty or non-numeric entry gives a zero byte, while a trailing comma adds nothing.
TEST(ControlCodeBytes, ListsBecomeBytes) {
    struct Case {
        const char* text;
        // Expectations that hold a zero byte need an explicit length, since a plain literal would
        // be cut at the first zero.
        std::string bytes;
    } cases[] = {
        {"27,15", "\x1B\x0F"},
        {"27 , 15", "\x1B\x0F"},
        {" 2 7,1 5 ", "\x1B\x0F"},
        {"27,300,15", "\x1B\x0F"},
        {"27,,15", std::string("\x1B\0\x0F", 3)},
        {",27", std::string("\0\x1B", 2)},
        {"27,15,", "\x1B\x0F"},
        {"", ""},
        {"12.4", "\x0C"},
        {"255.6", ""},
        {"255", "\xFF"},
        {"-1,18", "\x12"},
        {"x,18", std::string("\0\x12", 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlCodeBytes(c.text), c.bytes) << c.text;
}

TEST(CheckChildDirectories, AnyMissingDirectoryGivesTheSameThreeLineMessage) {
    // The padding fills whole rows of 80 columns: 34 characters plus 46 spaces, then 30 plus 50.
    // Each part therefore starts on a new screen row, which the search in the screen text below
    // relies on.
    const std::string expected = "Requires Child Directories to run:" + std::string(46, ' ') +
                                 "\\DATA, \\REPORTS, \\CHECKS, \\INV" + std::string(50, ' ') +
                                 "\\INV\\RECIPE, \\BREAD, \\BREAD\\RECIPE";
    EXPECT_EQ(ChildDirectoriesMessage(), expected);
    for (const char* missing : {"CHECKS", "DATA", "REPORTS", "INV", "BREAD/RECIPE", "BREAD"}) {
        TempStore store;
        store.Remove(missing);
        std::string text;
        EXPECT_TRUE(EndsFatally(CheckChildDirectories, &text)) << missing;
        EXPECT_EQ(Fatal().FatalMessage, expected) << missing;
        EXPECT_NE(text.find("\nRequires Child Directories to run:" + std::string(46, ' ') +
                            "\n\\DATA, \\REPORTS, \\CHECKS, \\INV" + std::string(50, ' ') +
                            "\n\\INV\\RECIPE, \\BREAD, \\BREAD\\RECIPE   "),
                  std::string::npos)
            << text;
    }
}

TEST(CheckChildDirectories, AllPresentIsEnoughAndNamesMatchIgnoringCase) {
    TempStore store(false);
    for (const char* dir : {"checks", "Data", "REPORTS", "inv", "Bread/Recipe"})
        store.MakeDir(dir);
    store.MakeDir("RECIPE");
    EXPECT_FALSE(EndsFatally(CheckChildDirectories));
    store.Remove("RECIPE"); // a RECIPE directory at the top does not matter
    EXPECT_FALSE(EndsFatally(CheckChildDirectories));
    // The directory has to go first, or it would satisfy the check in place of the plain file.
    store.Remove("inv");
    store.Write("INV", "a plain file of that name counts");
    EXPECT_FALSE(EndsFatally(CheckChildDirectories));
}

} // namespace
} // namespace oak
