#pragma once

#include <string>

#include "tables/plu_lines.h"

namespace oak {

// The PLU quantity tables of the weekly recap: catering (kind 1), Hefty (2)
// and unit PLUs (3), in DATA\ with the record format of plu_lines.h.
namespace PluKind {
constexpr int Catering = 1, Hefty = 2, Unit = 3;
}

struct PluKindInfo {
    std::string File; // in DataDir
    std::string ScreenTitle;
    int ScreenHelp;
    std::string EditorTitle;
    int EditorHelp;
    std::string ReportTitle;
};
// The kind's file, titles and help topics (kinds outside 1 to 3 read as 1).
const PluKindInfo& PluKindOf(int kind);

// Clears quantities and reads the kind's file; showBusy shows "Loading
// PLUs..." meanwhile.
void LoadPluQuantities(int kind, PluQuantities& quantities, bool showBusy);
// Writes the kind's file from PluLines.
void SavePluQuantities(int kind);
// The kind's lines as its screen opens: the products and their names, then the
// kind's file formatted into PluLines, with "Loading PLU Assignments..." up.
void LoadPluAssignments(int kind);

// The kind's maintenance screen (menu commands 603, 604, 606).
void RunPluScreen(int kind);
// The PLU editor; mode 0 edit, -1 add; result 0 accepted, -1 cancelled.
void EditPlu(std::string& line, int mode, int kind, int& result);
// The kind's listing: its report title, shown in the output dialog under the
// screen's title.
TableListing PluListing(int kind);
// Builds the kind's listing report from PluLines.
void PrintPluAssignments(int kind);

} // namespace oak
