// The sales group and meat and cheese screens in the real program, from
// start-up to shutdown on the headless screen, over the demo store: a change on
// each screen, its listing printed to the store's printer file.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "program/demo_store_listings.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "tables/listing_report.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

class TableScreensProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteDemoStore(store.Path(), std::chrono::year_month_day{std::chrono::year{2026},
                                                                           std::chrono::month{12},
                                                                           std::chrono::day{22}});
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
    test::ProgramStartUp program;
};

std::string GroupLine(const std::string& name, const std::string& number) {
    return fixtures::Padded(name, 15) + number;
}

TEST_F(TableScreensProgramTest, MeatGroupAddedAndListedThenCateringGroupsShown) {
    // The program starts in the Reports menu: Left twice is Tables, its third item
    // Meat Sales Groups. Add Salads (the third name the drop-down offers).
    screen.Press(Key::Left, Key::Left, Key::Down, Key::Down, Key::Enter);
    screen.Press(Key::AltA, Key::Space, Key::Down, Key::Down, Key::Enter, Key::AltO);
    // Reports, Table Listing; print, close the output dialog.
    screen.Press(Key::AltR, Key::Up, Key::Enter);
    screen.Keys("pc");
    // Tables, Catering Sales Groups (fourth item), then eXit.
    screen.Press(Key::AltT, Key::Down, Key::Down, Key::Down, Key::Enter, Key::AltX);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    EXPECT_EQ(store.Read("DATA/MGroups.DAT"), fixtures::Int16ListBytes({1, 6, 2}));
    EXPECT_EQ(store.Read("DATA/CGroups.DAT"), fixtures::Int16ListBytes({5}));
    EXPECT_TRUE(screen.Showed("Sales Groups Report"));
    EXPECT_TRUE(screen.Showed("Catering Sales Maintenance"));
    EXPECT_TRUE(screen.Showed(GroupLine("Catering", " 5")));

    test::ListingLayout layout;
    layout.storeHeader = test::DemoStoreHeader;
    layout.title = "Meat Sales Groups Report";
    layout.titleUnderline = std::string(34, '-');
    layout.heading = "Group Name       #";
    layout.headingUnderline = std::string(24, '-');
    layout.lines = {GroupLine("Subs", " 1"), GroupLine("Meat Extras", " 6"),
                    GroupLine("Salads", " 2")};
    const auto expected = test::ExpectedListingLines(layout, "261222", "09:30:00");
    EXPECT_EQ(store.Read("PRINTER.OUT"), test::Joined(expected, "\r\n"));
}

TEST_F(TableScreensProgramTest, MeatAndCheeseItemAddedAndListed) {
    const std::string before = store.Read("DATA/MandC.DAT");
    // Tables, Meat and Cheese Items (its last item); add the proposed first item.
    screen.Press(Key::Left, Key::Left, Key::Up, Key::Enter);
    screen.Press(Key::AltA, Key::AltO);
    screen.Press(Key::AltR, Key::Up, Key::Enter);
    screen.Keys("pc");
    screen.Press(Key::AltX);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    // The first item by number is 101, Turkey Breast.
    EXPECT_EQ(store.Read("DATA/MandC.DAT"), before + fixtures::Int16ListBytes({101}));
    EXPECT_TRUE(screen.Showed("Meat & Cheese Inventory Items"));

    test::ListingLayout layout;
    layout.storeHeader = test::DemoStoreHeader;
    layout.title = "Meat and Cheese Inventory Items";
    layout.titleUnderline = std::string(37, '-');
    layout.heading = "Description         #";
    layout.headingUnderline = std::string(25, '-');
    layout.lines =
        test::MandCListingLines(store.Read("INV/InvItems.DAT"), store.Read("DATA/MandC.DAT"));
    ASSERT_EQ(layout.lines.size(), 14u);
    const auto expected = test::ExpectedListingLines(layout, "261222", "09:30:00");
    EXPECT_EQ(store.Read("PRINTER.OUT"), test::Joined(expected, "\r\n"));
}

} // namespace
} // namespace oak
