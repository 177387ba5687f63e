#pragma once

#include <string>

namespace oak {

// Working-directory names; a path is formed by plain concatenation (DataDir + "Manager.CFG").
inline const std::string ChecksDir = "CHECKS\\";
inline const std::string DataDir = "DATA\\";
inline const std::string ReportsDir = "REPORTS\\";
inline const std::string InvDir = "INV\\";
inline const std::string BreadDir = "BREAD\\";
inline const std::string BreadRecipeDir = "BREAD\\RECIPE\\";
inline const std::string RecipeDir = "RECIPE\\"; // only as BreadDir + RecipeDir

} // namespace oak
