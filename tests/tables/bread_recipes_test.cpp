/*
 * Drives the recipe screen, its line editor and the bread list that opens it with scripted keys,
 * then compares the saved bytes, the lines in memory and the recorded screens with what is
 * expected. A test queues its keys, runs the screen and then usually checks that KeysLeft is 0, so
 * a script that is too long shows up. Quantities are hundredths outside the screen: a typed .50 is
 * 50 in the file. The last accepted PLU is shared program data and decides what the next add
 * proposes.
 */
#include "tables/bread_recipes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "shell/main_menu.h"
#include "support/product_names.h"
#include "support/program_screen.h"
#include "tables/bread_types.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using fixtures::PluQuantity;

const std::string Recipe3 = "BREAD/RECIPE/03.RCP";

using test::PaddedName;

class BreadRecipesTest : public test::ProductScreenTest {
protected:
    void SetUp() override {
        ProductScreenTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this return the
        // fixtures would be written to a store that may not be ready.
        if (HasFatalFailure()) return;
        fixtures::WriteBreadTypes(store.Path(), {{3, "Italian Herb"}, {4, "Honey Oat"}});
        fixtures::WriteProducts(store.Path(), {{11, "Turkey 6in"},
                                               {12, "Tuna 12in"},
                                               {13, "Turkey 12in"},
                                               {40, "Fountain Small"},
                                               {41, "Fountain Large"},
                                               {1999, "Last Product"}});
    }

    // The recipe screen of bread 3 over the script given so far.
    void RunRecipeOfBread3() {
        // Line(3) is bread 3 although only breads 3 and 4 have names here: lines are counted by
        // bread number, which is also why the bread screen needs Down twice to reach it.
        LoadBreadTypes();
        RunRecipeScreen(BreadTypes().Line(3));
    }

    // Add from the recipe screen: the proposed PLU, or the first one whose
    // name starts with search, and a quantity typed as ".50" or "2.25".
    void AddLine(const std::string& search, const std::string& quantity) {
        screen.Press(Key::AltA);
        if (!search.empty()) {
            screen.Keys(search);
            screen.Press(Key::Enter); // chosen; the focus moves on to the quantity
        } else {
            // Goes straight to the quantity and leaves the proposed PLU as it is.
            screen.Press(Key::AltQ);
        }
        screen.Keys(quantity);
        screen.Press(Key::AltO);
    }
};

TEST_F(BreadRecipesTest, PluTwelveAddedTwiceSavesTwoRecordsAndReopensAsOneLine) {
    // The proposal is the last accepted PLU plus one, so 11 makes 12 the first offer.
    PluLinesData().LastRecipePlu = 11;
    AddLine("", ".5");     // PLU 12 is proposed
    AddLine("TUN", ".75"); // chosen by its first letters
    screen.Press(Key::AltC);
    RunRecipeOfBread3();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // The screen saves one record for each add: the second 12 neither replaces the first nor is
    // summed with it.
    EXPECT_EQ(store.Read(Recipe3), fixtures::PluQuantityBytes({{12, 50}, {12, 75}}));

    // On reopening, the later record of a PLU wins: 12 shows 0.75, not 0.50 and not the sum 1.25.
    screen.Press(Key::Esc);
    RunRecipeOfBread3();
    ASSERT_EQ(PluLines().Count, 1);
    EXPECT_EQ(PluLines().Line(1), PaddedName("Tuna 12in") + "    12    0.75");
    // The newest recorded screen is taken because earlier ones did show 0.50.
    const std::string reopened = screen.Presenter().ScreensAtKeyWaits().back();
    EXPECT_NE(reopened.find("Tuna 12in            12    0.75"), std::string::npos);
    EXPECT_EQ(reopened.find("0.50"), std::string::npos);
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(BreadRecipesTest, TheScreenShowsTheBreadAndItsLinesInPluOrder) {
    // Stored as 40, 12, 13, the lines appear as 12, 40; PLU 13 has quantity 0 and gets no line.
    fixtures::WriteRecipe(store.Path(), 3, {{40, 100}, {12, 50}, {13, 0}});
    // No keys are queued, so the run ends at its first key wait and the recipe is still on the
    // screen for Find.
    EXPECT_TRUE(test::RunUntilScriptEnds([this] { RunRecipeOfBread3(); }));
    EXPECT_NE(screen.Find("Italian Herb").first, 0);
    const auto tuna = screen.Find("Tuna 12in            12    0.50");
    const auto fountain = screen.Find("Fountain Small       40    1.00");
    // Find gives the row first, and 0 when the text is nowhere on the screen.
    ASSERT_NE(tuna.first, 0);
    EXPECT_EQ(fountain.first, tuna.first + 1);
    EXPECT_EQ(screen.Find("Turkey 12in").first, 0);
}

TEST_F(BreadRecipesTest, EditDeleteAndAZeroQuantity) {
    struct Case {
        std::string label;
        std::vector<int> keys;
        std::vector<PluQuantity> saved; // empty with written false: the file is left
        bool written;
    };
    const std::vector<PluQuantity> before = {{12, 50}, {40, 100}};
    // In the Enter case a single 3 typed over 0.50 changes only the first digit, so 3.50 is saved
    // as 350. Zero is refused as a change in both directions: an edit to 0.0 keeps the old line
    // and an add left at zero gives none.
    const std::vector<Case> cases = {
        {"edit the second line",
         {Key::Down, Key::AltE, Key::AltQ, '2', '.', '2', '5', Key::AltO},
         {{12, 50}, {40, 225}},
         true},
        {"Enter on the list edits",
         {Key::Enter, Key::AltQ, '3', Key::AltO}, // 3.50
         {{12, 350}, {40, 100}},
         true},
        {"delete the first line", {Key::Del}, {{40, 100}}, true},
        {"an edit to zero changes nothing",
         {Key::AltE, Key::AltQ, '0', '.', '0', Key::AltO},
         {},
         false},
        {"an add with zero adds nothing", {Key::AltA, Key::AltO}, {}, false},
        {"a cancelled edit", {Key::AltE, Key::AltQ, '5', Key::AltC}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Written anew so that what one case saves does not reach the next.
        fixtures::WriteRecipe(store.Path(), 3, before);
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltC);
        RunRecipeOfBread3();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(Recipe3), fixtures::PluQuantityBytes(c.written ? c.saved : before));
    }
}

TEST_F(BreadRecipesTest, TheEditorProposesThePluAfterTheLastAccepted) {
    struct Case {
        std::string label;
        std::string line;       // edited first (accepted)
        std::vector<int> first; // keys of that edit
        int proposed;           // the PLU of the next add
    };
    const std::vector<Case> cases = {
        {"after 40", PluQuantityLine(40, 50), {Key::AltO}, 41},
        {"after 1999", PluQuantityLine(1999, 50), {Key::AltO}, 1999},
        {"a cancel keeps the last", PluQuantityLine(12, 50), {Key::AltC}, 1},
        {"a zero keeps the last",
         PluQuantityLine(12, 50),
         {Key::AltQ, '0', '.', '0', Key::AltO},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Forgets the last accepted PLU: a case whose own edit is not accepted must then propose
        // 1.
        PluLinesData().Reset();
        LoadProducts(false);
        BuildProductNames();
        std::string line = c.line;
        int result = 9;
        for (int key : c.first)
            screen.Press(key);
        // Mode 0 edits the given line; -1, used for the add below, starts from an empty one.
        EditRecipeLine(line, 0, result);
        // The next add, for another bread's recipe: accepted with 1.00.
        screen.Press(Key::AltQ, '1', Key::AltO);
        std::string added;
        EditRecipeLine(added, -1, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(LinePlu(added), c.proposed);
        // The single 1 typed over 0.00 gives 1.00, which is 100 here.
        EXPECT_EQ(added, PluQuantityLine(c.proposed, 100));
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
}

TEST_F(BreadRecipesTest, WithoutNamedProductsAddAndEditWarnAndDeleteWorks) {
    store.Remove("Product.DAT");
    fixtures::WriteRecipe(store.Path(), 3, {{12, 50}, {40, 100}});
    // Each Esc closes a warning; Del then removes the first line, PLU 12, which needs no product
    // names.
    screen.Press(Key::AltA, Key::Esc, Key::AltE, Key::Esc, Key::Del, Key::AltC);
    RunRecipeOfBread3();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // KeyWaitShowing gives the position of a key wait whose screen held the text, or -1 when there
    // was none.
    EXPECT_GE(screen.KeyWaitShowing("Missing Product Database!"), 0);
    EXPECT_EQ(screen.KeyWaitShowing("Edit a Recipe Line"), -1);
    EXPECT_EQ(store.Read(Recipe3), fixtures::PluQuantityBytes({{40, 100}}));
}

TEST_F(BreadRecipesTest, AQuantityOutsideTheColumnIsRefused) {
    // 1234567 is 12345.67, above the 9999.99 the column can hold, yet it loads and can be opened
    // for editing.
    fixtures::WriteRecipe(store.Path(), 3, {{12, 1234567}});
    // Accepting the line as it is warns and keeps the editor open; Cancel leaves.
    screen.Press(Key::AltE, Key::AltO, Key::Space, Key::AltC, Key::AltC);
    RunRecipeOfBread3();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_GE(screen.KeyWaitShowing("Quantity must be -999.99 to 9999.99!"), 0);
    // The refused quantity is neither cut nor dropped: the record stays byte for byte.
    EXPECT_EQ(store.Read(Recipe3), fixtures::PluQuantityBytes({{12, 1234567}}));
}

TEST_F(BreadRecipesTest, TheRecipeScreenHasNoMenuBar) {
    fixtures::WriteRecipe(store.Path(), 3, {{12, 50}});
    // F10 and Alt-T have to be swallowed without effect, leaving Alt-C to close the screen.
    screen.Press(Key::F10, Key::AltT, Key::AltC);
    RunRecipeOfBread3();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(screen.KeyWaitShowing("Bread Types"), -1);
    EXPECT_EQ(MainMenu().PendingCommand, 0);
}

TEST_F(BreadRecipesTest, BreadPluScreenOpensTheRecipeOfTheSelectedBread) {
    fixtures::WriteRecipe(store.Path(), 4, {{41, 150}});
    const std::string breads = store.Read("BREAD/Breads.DAT");
    screen.Press(Key::Down, Key::Down, Key::AltE); // bread 3
    // "FOUNTAIN S" is just long enough to tell Small from Large, and matches although the product
    // name is in mixed case.
    AddLine("FOUNTAIN S", "1");
    screen.Press(Key::AltC, Key::Down, Key::Enter); // bread 4, Enter on the list
    // Esc leaves the recipe with its change saved, as Alt-C does: after the only line is deleted,
    // the file of bread 4 reads back empty.
    screen.Press(Key::Del, Key::Esc);
    screen.Press(Key::AltX);
    RunBreadPluScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_GE(screen.KeyWaitShowing("Bread Type PLU Assignments"), 0);
    EXPECT_EQ(store.Read(Recipe3), fixtures::PluQuantityBytes({{40, 100}}));
    EXPECT_EQ(store.Read("BREAD/RECIPE/04.RCP"), "");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), breads);
    EXPECT_EQ(MainMenu().PendingCommand, 9999);
    EXPECT_EQ(WindowCount(), 0);
}

} // namespace
} // namespace oak
