// The real program on the headless screen when a store file cannot be written: the
// user is told, and the store's files are the old ones or the new ones.

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "shell/startup.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::WriteGlobalDat(store.Path(), "6.07"); }

    // Tables, Bread Types; bread 3 renamed Rye and accepted; eXit from the screen.
    void RenameBreadThreeAndExit() {
        screen.Press(Key::Left, Key::Left, Key::Enter);
        screen.Press(Key::Down, Key::Down, Key::AltE, Key::CtrlHome);
        screen.Keys("Rye");
        screen.Press(Key::AltO, Key::AltX);
    }

    // The screens at the key waits that show text.
    std::vector<std::string> WaitsShowing(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& shown : screen.Presenter().ScreensAtKeyWaits())
            if (shown.find(text) != std::string::npos) found.push_back(shown);
        return found;
    }

    // True when an open waited for a lock.
    bool RetryWaited() const {
        return std::find(clock->sleeps.begin(), clock->sleeps.end(), OpenRetryWaitMs) !=
               clock->sleeps.end();
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
    test::ProgramStartUp program;
};

TEST_F(StoreFaultTest, ADirectoryInTheTablesPlaceEndsAtOnceNamingTheUnsavedTable) {
    store.MakeDir("BREAD/Breads.DAT");
    RenameBreadThreeAndExit();
    screen.Press(Key::Enter); // the fatal block's key
    EXPECT_NE(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_FALSE(RetryWaited()) << "waited for a file that can never open";

    const auto blocks = WaitsShowing("Error Opening File!");
    ASSERT_EQ(blocks.size(), 1u);
    for (const char* line : {"Details: Mode: BW File: BREAD\\Breads.DAT Error#: 75",
                             "Reason: Is a directory", "NOT SAVED: the changes to Bread Types"})
        EXPECT_NE(blocks[0].find(line), std::string::npos) << line << "\n" << blocks[0];
    EXPECT_TRUE(fs::is_directory(store.Path() / "BREAD/Breads.DAT"));
    EXPECT_GE(screen.Presenter().Shutdowns(), 1);
}

TEST_F(StoreFaultTest, AReadOnlyStoreFolderEndsAtOnceNamingTheUnsavedTable) {
    RenameBreadThreeAndExit();
    screen.Press(Key::Enter);
    {
        test::ReadOnlyFolder readOnly(store, "BREAD");
        EXPECT_NE(RunProgram(), 0);
    }
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_FALSE(RetryWaited());
    const auto blocks = WaitsShowing("Error Opening File!");
    ASSERT_EQ(blocks.size(), 1u);
    for (const char* line : {"Details: Mode: BW File: BREAD\\Breads.DAT Error#: 75",
                             "Reason: Permission denied", "NOT SAVED: the changes to Bread Types"})
        EXPECT_NE(blocks[0].find(line), std::string::npos) << line << "\n" << blocks[0];
    EXPECT_FALSE(store.Exists("BREAD/Breads.DAT"));
}

TEST_F(StoreFaultTest, AFullDiskAtTheSaveKeepsTheTableAndOffersTheScreenAgain) {
    const std::string old = fixtures::BreadTypesBytes({{1, "White"}});
    store.Write("BREAD/Breads.DAT", old);
    RenameBreadThreeAndExit();
    screen.Keys("y");        // back to the screen, the edit kept
    screen.Press(Key::AltX); // leave again: the disk is still full
    screen.Keys("n");        // leave without the edit
    {
        test::FileSizeLimit full(old.size() / 2);
        EXPECT_EQ(RunProgram(), 0);
    }
    EXPECT_EQ(screen.KeysLeft(), 0u);
    const std::string question = "BREAD\\Breads.DAT is unchanged: File too large";
    const auto asked = WaitsShowing(question);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("Changes NOT saved! Back to the screen to keep them?"),
              std::string::npos);
    // Between the two questions the screen shows the edit still in its list.
    const auto& waits = screen.Presenter().ScreensAtKeyWaits();
    const auto first = std::find(waits.begin(), waits.end(), asked[0]);
    ASSERT_NE(first, waits.end());
    ASSERT_NE(first + 1, waits.end());
    EXPECT_NE(first[1].find("Rye"), std::string::npos);
    EXPECT_EQ(first[1].find(question), std::string::npos);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), old);
}

} // namespace
} // namespace oak
