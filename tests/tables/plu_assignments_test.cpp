/*
 * Runs one assignment screen for three kinds of PLU, the sub-sales screen beside it, and the
 * editors and listings of both. A kind number picks the file, the titles and the editor's heading.
 * An add proposes the number after the last accepted one, which shared data keeps in three
 * separate values: one for all three kinds, one for recipes and one for sub sales. Assignments
 * carry quantities in hundredths and load in PLU order without zeros, while sub-sales PLUs are
 * bare numbers that keep their file order and duplicates.
 */
#include "tables/plu_assignments.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "shell/main_menu.h"
#include "support/product_names.h"
#include "support/program_screen.h"
#include "tables/bread_recipes.h"
#include "tables/listing_report.h"
#include "tables/sub_plus.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using fixtures::PluQuantity;

// Indexed by kind minus 1, so the order has to follow the kind numbers: Catering 1, Hefty 2, Unit
// 3.
const char* const KindFiles[] = {"DATA/CaterPLU.DAT", "DATA/HeftyPLU.DAT", "DATA/UnitPLUs.DAT"};
const std::string SubPlusPath = "DATA/SubPLUs.DAT";

using test::PaddedName;

class PluAssignmentsTest : public test::ProductScreenTest {
protected:
    void SetUp() override {
        ProductScreenTest::SetUp();
        if (HasFatalFailure()) return;
        // PLU 3 and 4 have no name here, yet the steps below expect them to be proposed: a
        // proposal is the next number, not the next named product.
        fixtures::WriteProducts(store.Path(), {{1, "Turkey 6in"},
                                               {2, "Turkey 12in"},
                                               {60, "Party Sub 3ft"},
                                               {61, "Party Sub 6ft"},
                                               {1999, "Last Product"}});
    }

    // Cuts the report file into its 80-character lines without trailing blanks, the form
    // CentredText gives, so that an index is the position of a line in the report.
    std::vector<std::string> ReportLines() const {
        return test::TrimmedReportLines(store.Read("REPORTS/Report.RP"));
    }
};

TEST_F(PluAssignmentsTest, EachKindKeepsItsOwnFileTitleAndEditor) {
    struct Case {
        int kind;
        std::string screenTitle;
        std::string editorTitle;
    };
    const std::vector<Case> cases = {
        {PluKind::Catering, "Catering PLU Assignments", "Edit Catering PLUs"},
        {PluKind::Hefty, "Hefty PLU Assignments", "Edit Hefty PLUs"},
        {PluKind::Unit, "Unit PLU Assignments", "Edit Unit PLUs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenTitle);
        fixtures::WritePluQuantities(store.Path(), c.kind, {{60, 300}});
        PluLinesData().LastAssignmentPlu = 60; // 61 is proposed
        screen.Press(Key::AltA, Key::AltQ, '6', Key::AltO, Key::AltC);
        // Recorded screens pile up over the whole loop, so this run's begin at this index: the
        // first is the list, and the next, after Alt-A, is the editor.
        const std::size_t before = screen.Presenter().ScreensAtKeyWaits().size();
        RunPluScreen(c.kind);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        const auto& waits = screen.Presenter().ScreensAtKeyWaits();
        ASSERT_GT(waits.size(), before);
        EXPECT_NE(waits[before].find(c.screenTitle), std::string::npos);
        EXPECT_NE(waits[before].find(PaddedName("Party Sub 3ft") + "    60    3.00"),
                  std::string::npos);
        EXPECT_NE(waits[before + 1].find(c.editorTitle), std::string::npos);
        // The 6 typed over 0.00 gives 6.00, saved as 600 behind the line that was already there.
        EXPECT_EQ(store.Read(KindFiles[c.kind - 1]),
                  fixtures::PluQuantityBytes({{60, 300}, {61, 600}}));
        // A later kind that read the wrong file would then find nothing in it.
        store.Remove(KindFiles[c.kind - 1]);
    }
}

TEST_F(PluAssignmentsTest, ALineSavedWithZeroIsGoneOnReopening) {
    PluLinesData().LastAssignmentPlu = 59;
    screen.Press(Key::AltA, Key::AltO, Key::AltC); // PLU 60 with 0.00
    RunPluScreen(PluKind::Catering);
    // This editor accepts a zero quantity, unlike the recipe editor, and the record is written; it
    // is the next load that drops it.
    EXPECT_EQ(store.Read(KindFiles[0]), fixtures::PluQuantityBytes({{60, 0}}));
    screen.Press(Key::AltC);
    RunPluScreen(PluKind::Catering);
    EXPECT_EQ(PluLines().Count, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(PluAssignmentsTest, TheProposedPluFollowsTheLastAcceptedOfItsOwnEditor) {
    LoadProducts(false);
    BuildProductNames();
    struct Step {
        std::string label;
        std::function<void(std::string&, int, int&)> edit; // line, mode, result
        std::vector<int> keys;
        int expectedPlu; // of the line an add gives
    };
    // Binds a kind to EditPlu, so that all the editors fit the one signature of a step.
    auto plu = [](int kind) {
        return
            [kind](std::string& line, int mode, int& result) { EditPlu(line, mode, kind, result); };
    };
    auto recipe = [](std::string& line, int mode, int& result) {
        EditRecipeLine(line, mode, result);
    };
    auto sub = [](std::string& line, int mode, int& result) { EditSubPlu(line, mode, result); };
    // The steps build on each other, so their order matters. The three kinds count on together,
    // giving 1, 2, 3 and, after the cancel, 4, while the recipe and sub-sales editors each begin
    // at 1. The recipe step types a quantity because that editor does not take a zero.
    const std::vector<Step> steps = {
        {"first catering add", plu(PluKind::Catering), {Key::AltO}, 1},
        {"a Hefty add follows the catering one", plu(PluKind::Hefty), {Key::AltO}, 2},
        {"the recipe editor has its own", recipe, {Key::AltQ, '1', Key::AltO}, 1},
        {"so has the sub-sales editor", sub, {Key::AltO}, 1},
        {"a unit add follows the Hefty one", plu(PluKind::Unit), {Key::AltO}, 3},
        {"a cancelled add", plu(PluKind::Unit), {Key::AltC}, 0},
        {"the cancel changed nothing", plu(PluKind::Unit), {Key::AltO}, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        for (int key : s.keys)
            screen.Press(key);
        std::string line;
        // Neither 0 for accepted nor -1 for cancelled, so an editor that leaves it unset fails the
        // check.
        int result = 9;
        s.edit(line, -1, result);
        EXPECT_EQ(result, s.expectedPlu == 0 ? -1 : 0);
        EXPECT_EQ(LinePlu(line), s.expectedPlu); // 0: the line stays empty
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
    // After 1999 the next add proposes 1999 again.
    std::string line = PluQuantityLine(1999, 100);
    int result = 9;
    screen.Press(Key::AltO, Key::AltO);
    // Accepting an edit moves the last PLU as well, here to 1999 through the Hefty editor; the
    // Catering add that follows sees it because the kinds share the value.
    EditPlu(line, 0, PluKind::Hefty, result);
    line.clear();
    EditPlu(line, -1, PluKind::Catering, result);
    EXPECT_EQ(line, PaddedName("Last Product") + "  1999    0.00");
}

TEST_F(PluAssignmentsTest, WithoutNamedProductsAddAndEditWarnAndDeleteWorks) {
    // The product file exists, but neither 0 nor 2500 is a usable PLU, so the screen must warn
    // just as it does without a file.
    fixtures::WriteProducts(store.Path(), {{0, "Zero"}, {2500, "Out of range"}});
    fixtures::WritePluQuantities(store.Path(), PluKind::Hefty, {{2, 100}, {60, 100}});
    screen.Press(Key::AltA, Key::Esc, Key::AltE, Key::Esc, Key::Del, Key::AltC);
    RunPluScreen(PluKind::Hefty);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_GE(screen.KeyWaitShowing("Missing Product Database!"), 0);
    EXPECT_EQ(screen.KeyWaitShowing("Edit Hefty PLUs"), -1);
    // Del took the first line, PLU 2, although no product names were available.
    EXPECT_EQ(store.Read(KindFiles[1]), fixtures::PluQuantityBytes({{60, 100}}));
}

TEST_F(PluAssignmentsTest, SubSalesPlusNeedNoProductsAndKeepTheirOrderAndTwins) {
    store.Remove("Product.DAT");
    fixtures::WriteSubPlus(store.Path(), {61, 2});
    PluLinesData().LastSubPlu = 1;
    // Add accepts the proposed PLU 2 (a blank name), then the first line goes.
    screen.Press(Key::AltA, Key::AltO, Key::Home, Key::Del, Key::AltC);
    RunSubPluScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(screen.KeyWaitShowing("Missing Product Database!"), -1);
    // The list goes from 61, 2 over 61, 2, 2 to 2, 2: the added twin stays and nothing is sorted.
    EXPECT_EQ(store.Read(SubPlusPath), fixtures::Int16ListBytes({2, 2}));
    EXPECT_EQ(PluLinesData().LastSubPlu, 2);
}

TEST_F(PluAssignmentsTest, ListingsHoldTheirTitlesHeadingsAndLines) {
    LoadProducts(false);
    BuildProductNames();
    // Indexed by PLU and zeroed at the start, so only the two set below get lines: 60 as 3.00 and
    // 2 as 0.50, with PLU 2 first whatever the order of setting.
    PluQuantities q{};
    q[60] = 300;
    q[2] = 50;
    FormatPluLines(q);
    PrintPluAssignments(PluKind::Hefty);
    std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 13u);
    // No store header is set, so three blank lines come first and the title has index 3; a header
    // would move every index below.
    EXPECT_EQ(lines[3], test::CentredText("Hefty PLUs Report"));
    EXPECT_EQ(lines[4], test::CentredText(std::string(34, '-')));
    EXPECT_EQ(lines[9], test::CentredText("Description        #    Qty"));
    EXPECT_EQ(lines[10], test::CentredText(std::string(31, '-')));
    EXPECT_EQ(lines[11], test::CentredText(PaddedName("Turkey 12in") + "     2    0.50"));
    EXPECT_EQ(lines[12], test::CentredText(PaddedName("Party Sub 3ft") + "    60    3.00"));
    EXPECT_EQ(PluListing(PluKind::Unit).OutputTitle, "Unit PLU Assignments");

    TableLines subs;
    fixtures::WriteSubPlus(store.Path(), {61, 1});
    LoadSubPlus(SubPluMode::Display, subs, false);
    PrintSubPlus(subs);
    // Read again because the second listing has replaced the report file; the layout and its
    // indexes are the same.
    lines = ReportLines();
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[3], test::CentredText("Sub Sales PLUs Report"));
    EXPECT_EQ(lines[4], test::CentredText(std::string(25, '-')));
    EXPECT_EQ(lines[9], test::CentredText("Description         #"));
    EXPECT_EQ(lines[10], test::CentredText(std::string(24, '-')));
    EXPECT_EQ(lines[11], test::CentredText(PaddedName("Party Sub 6ft") + "    61"));
    EXPECT_EQ(lines[12], test::CentredText(PaddedName("Turkey 6in") + "     1"));
    // The output title is kept apart from the title printed in the report, and the two are worded
    // differently.
    EXPECT_EQ(SubPluListing().OutputTitle, "SUB Sales PLU Report");
}

} // namespace
} // namespace oak
