#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/plu_lines.h"

namespace oak {

// The recipe of bread n: BREAD\RECIPE\NN.RCP, the PLU quantity records of
// plu_lines.h, the quantity of the bread one unit sold of each PLU uses.

// "BREAD\RECIPE\07.RCP" for bread 7.
std::string RecipeFile(int bread);

// Clears recipe and fills it from the bread's file (all zero without one).
void LoadRecipe(int bread, PluQuantities& recipe);
// Writes the bread's file from PluLines.
void SaveRecipe(int bread);

// "Bread Type PLU Assignments" (menu command 609): the bread types; Edit opens
// the recipe of the selected bread.
void RunBreadPluScreen();
// The recipe list of one bread ("B-PLUs.DLG"); breadLine is its bread type
// line. The screen has no menu bar: it is left by its Close button.
void RunRecipeScreen(const std::string& breadLine);
// The recipe line editor; mode 0 edit, -1 add; result 0 accepted, -1
// cancelled (a quantity of 0 counts as a cancel and empties the line).
void EditRecipeLine(std::string& line, int mode, int& result);

// Theoretical usage per bread (index 1 to 20), in hundredths of a bread: for
// every bread in use, the sum over the PLUs of its recipe quantity times the
// units sold in the journals of the date range.
using BreadUsage = std::array<std::int64_t, 21>;
BreadUsage TheoreticalUsage(std::int32_t fromDate, std::int32_t toDate);
// Adds TheoreticalUsage to the TheoreticalUsage of every BreadDay record.
void AddTheoreticalUsage(std::int32_t fromDate, std::int32_t toDate);

} // namespace oak
