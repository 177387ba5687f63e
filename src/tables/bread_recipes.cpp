/*
 * Maintains one recipe file per bread and multiplies the recipes by journal sales to get the bread
 * used. The bread list opens a recipe screen, which edits the shared PluLines and saves them to
 * that bread's file. The usage calculation reads the recipe files into an array of its own, but
 * takes the bread types from the shared table without loading them: with an empty table every
 * usage is 0.
 */
#include "tables/bread_recipes.h"

#include <algorithm>
#include <vector>

#include "pos/bread_day.h"
#include "pos/sales_journals.h"
#include "runtime/directory_names.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "tables/bread_types.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

constexpr int BreadListId = 500;
constexpr int RecipeButtonId = 1;
constexpr int BreadPluHelpTopic = 405;

constexpr int BreadNameFieldId = 1;
constexpr int RecipeListId = 100;
constexpr int AddButtonId = 2;
constexpr int EditButtonId = 3;
constexpr int DeleteButtonId = 4;

const std::string MissingProducts = "Missing Product Database!";

} // namespace

std::string RecipeFile(int bread) {
    return BreadRecipeDir + ZeroFilled(bread, 2) + ".RCP";
}

void LoadRecipe(int bread, PluQuantities& recipe) {
    ReadPluQuantities(RecipeFile(bread), recipe);
}

void SaveRecipe(int bread) {
    WritePluQuantityLines(RecipeFile(bread), PluLines());
}

// Any mode other than 0 counts as an add. The editor gets a pointer into the program-wide PLU line
// state, so the remembered PLU outlives this call.
void EditRecipeLine(std::string& line, int mode, int& result) {
    PluLineEditor editor;
    editor.DialogName = "E-BPLU.DLG";
    editor.Remembered = &PluLinesData().LastRecipePlu;
    editor.ZeroQuantityCancels = true;
    result = EditPluLine(line, mode != 0, editor);
}

void RunRecipeScreen(const std::string& breadLine) {
    const int bread = BreadNumber(breadLine);
    MaintenanceScreen screen;
    screen.DialogName = "B-PLUs.DLG";
    screen.ListId = RecipeListId;
    screen.Limit = PluLineLimit;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.MenuBar = false;
    // breadLine is held by reference, which works because the screen runs to its end before this
    // function returns. The products are loaded here, before the first edit tests ProductCount.
    screen.Prepare = [bread, &breadLine](ListDialog& list) {
        LoadProducts(true);
        BuildProductNames();
        PluQuantities recipe{};
        LoadRecipe(bread, recipe);
        FormatPluLines(recipe);
        SetFieldText(list.Fields, BreadNameFieldId, BreadName(breadLine));
    };
    screen.Edit = [](std::string& line, bool adding) {
        if (ProductCount() == 0) {
            ShowWarning(MissingProducts);
            return false;
        }
        int result = 0;
        EditRecipeLine(line, adding ? -1 : 0, result);
        return result == 0;
    };
    screen.Save = [bread](const TableLines&) { SaveRecipe(bread); };
    // Lines are matched by their PLU text, not by position. Reload fills the table it is handed
    // rather than PluLines, so the file's content stays apart from the edits on the screen.
    screen.Merge = TableMerge{.Identity = RecordIdentity::ByKey,
                              .Key = [](const std::string& line) { return PluColumn.Text(line); },
                              .File = RecipeFile(bread),
                              .Reload =
                                  [bread](TableLines& lines) {
                                      PluQuantities recipe{};
                                      LoadRecipe(bread, recipe);
                                      FormatPluLines(recipe, lines);
                                  }};
    RunMaintenanceScreen(screen, PluLines());
}

void RunBreadPluScreen() {
    LoadBreadTypes();
    MaintenanceScreen screen;
    screen.DialogName = "Breads.DLG";
    screen.ListId = BreadListId;
    screen.Title = "Bread Type PLU Assignments";
    screen.HelpTopic = BreadPluHelpTopic;
    screen.Limit = BreadTypeCount;
    // The button opens the recipe; the bread type itself is not changed.
    screen.EditButton = RecipeButtonId;
    // False is right even after a recipe was changed, because the recipe screen saves through its
    // own Save.
    screen.Edit = [](std::string& line, bool) {
        RunRecipeScreen(line);
        return false;
    };
    RunMaintenanceScreen(screen, BreadTypes());
}

BreadUsage TheoreticalUsage(std::int32_t fromDate, std::int32_t toDate) {
    BreadUsage usage{};
    std::vector<std::int32_t> sold(MaxPlu + 1, 0);
    AddRangePluSales(sold, fromDate, toDate);
    const TableLines& breads = BreadTypes();
    // One array serves all the breads. LoadRecipe clears it first, so a bread without a file adds
    // nothing instead of repeating the recipe before it.
    PluQuantities recipe{};
    for (int b = 1; b <= std::min(breads.Count, BreadTypeCount); ++b) {
        if (!BreadInUse(breads.Line(b))) continue;
        LoadRecipe(b, recipe);
        for (int p = 1; p <= MaxPlu; ++p) {
            const auto at = static_cast<std::size_t>(p);
            // Widening before the multiplication keeps large products exact: 100000 times 30000 is
            // already beyond int32. A recipe quantity of 50 with 30 units sold adds 1500, which is
            // 15 breads.
            if (sold[at] != 0) usage[b] += std::int64_t{recipe[at]} * sold[at];
        }
    }
    return usage;
}

// Adds to what the records already hold, so a second call for the same dates counts the usage
// twice.
void AddTheoreticalUsage(std::int32_t fromDate, std::int32_t toDate) {
    const BreadUsage usage = TheoreticalUsage(fromDate, toDate);
    BreadDayTable& day = BreadDay();
    for (int b = 1; b <= BreadDayBreads; ++b)
        day[b].TheoreticalUsage += usage[b];
}

} // namespace oak
