// The real oakleaf binary in tmux over the demo store: a meat sales group and a
// meat and cheese item added, both listings printed to the store's printer file.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "program/demo_store_listings.h"
#include "support/program_tmux.h"
#include "tables/listing_report.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitPrinted(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class TmuxTableScreensTest : public test::ProgramTmuxTest {
protected:
    void SetUp() override {
        test::ProgramTmuxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fixtures::WriteDemoStore(store.Path(), std::chrono::year_month_day{std::chrono::year{2026},
                                                                           std::chrono::month{12},
                                                                           std::chrono::day{22}});
    }

    // Waits until the printer file holds a whole listing of lineCount lines.
    std::vector<std::string> PrintedListing(std::size_t lineCount) const {
        std::vector<std::string> lines;
        test::WaitFor(
            [&] {
                const fs::path file = store.Path() / "PRINTER.OUT";
                if (!fs::exists(file)) return false;
                lines = SplitPrinted(test::ReadFile(file));
                return lines.size() == lineCount;
            },
            std::chrono::seconds(60), std::chrono::milliseconds(100));
        return lines;
    }
    // The printed lines against the expected ones; the printed-on line holds the
    // real clock's date and time.
    static void ExpectListing(const std::vector<std::string>& printed,
                              const std::vector<std::string>& expected) {
        ASSERT_EQ(printed.size(), expected.size());
        for (std::size_t n = 0; n < expected.size(); ++n) {
            if (expected[n].find("Report Printed on: ") != std::string::npos) {
                EXPECT_NE(printed[n].find("Report Printed on: "), std::string::npos);
                EXPECT_EQ(printed[n].size(), 80u);
                continue;
            }
            EXPECT_EQ(printed[n], expected[n]) << n;
        }
    }
};

TEST_F(TmuxTableScreensTest, MeatGroupAndMeatAndCheeseItemAddedAndBothListingsPrinted) {
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();

    // Tables, Meat Sales Groups; add Salads, the third name offered.
    ASSERT_TRUE(SendUntilShown("Left Left Down Down Enter", "Meat Sales Maintenance")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit a Meat Sales Group")) << Pane();
    ASSERT_TRUE(SendUntilShown("Space Down Down Enter", "Salads")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-o", "Edit a Meat Sales Group")) << Pane();
    // Reports, Table Listing, Print.
    ASSERT_TRUE(SendUntilShown("M-r Up Enter", "Sales Groups Report")) << Pane();
    tmux->Press("p");
    test::ListingLayout groups;
    groups.storeHeader = test::DemoStoreHeader;
    groups.title = "Meat Sales Groups Report";
    groups.titleUnderline = std::string(34, '-');
    groups.heading = "Group Name       #";
    groups.headingUnderline = std::string(24, '-');
    groups.lines = {fixtures::Padded("Subs", 15) + " 1", fixtures::Padded("Meat Extras", 15) + " 6",
                    fixtures::Padded("Salads", 15) + " 2"};
    const auto expectedGroups = test::ExpectedListingLines(groups, "261222", "09:30:00");
    ExpectListing(PrintedListing(expectedGroups.size()), expectedGroups);
    ASSERT_TRUE(SendUntilGone("c", "Sales Groups Report")) << Pane();

    // Tables, Meat and Cheese Items (the last item): the group list is saved on the way.
    ASSERT_TRUE(SendUntilShown("M-t Up Enter", "Meat & Cheese Items")) << Pane();
    EXPECT_EQ(store.Read("DATA/MGroups.DAT"), fixtures::Int16ListBytes({1, 6, 2}));
    const std::string mandcBefore = store.Read("DATA/MandC.DAT");
    // Add the proposed item, the first by number: 101, Turkey Breast.
    ASSERT_TRUE(SendUntilShown("M-a", "Edit a Meat & Cheese Item")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-o", "Edit a Meat & Cheese Item")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-r Up Enter", "Meat & Cheese Inventory Items")) << Pane();
    fs::remove(store.Path() / "PRINTER.OUT");
    tmux->Press("p");
    test::ListingLayout items;
    items.storeHeader = test::DemoStoreHeader;
    items.title = "Meat and Cheese Inventory Items";
    items.titleUnderline = std::string(37, '-');
    items.heading = "Description         #";
    items.headingUnderline = std::string(25, '-');
    const std::string listed = mandcBefore + fixtures::Int16ListBytes({101});
    items.lines = test::MandCListingLines(store.Read("INV/InvItems.DAT"), listed);
    const auto expectedItems = test::ExpectedListingLines(items, "261222", "09:30:00");
    ExpectListing(PrintedListing(expectedItems.size()), expectedItems);
    ASSERT_TRUE(SendUntilGone("c", "Meat & Cheese Inventory Items")) << Pane();

    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
    EXPECT_EQ(store.Read("DATA/MandC.DAT"), listed);
}

} // namespace
} // namespace oak
