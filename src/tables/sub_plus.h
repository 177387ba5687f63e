#pragma once

#include "tables/table_maintenance.h"

namespace oak {

// The sub-sales PLU list DATA\SubPLUs.DAT: int16 PLUs back to back, in the
// order of entry, at most 1999. Display lines: product name (columns 1-17),
// two blanks, the PLU "####" (columns 20-23).
constexpr int MaxSubPlus = 1999;
inline const std::string SubPlusFile = "SubPLUs.DAT"; // in DataDir

namespace SubPluMode {
constexpr int Display = 1; // name and PLU
constexpr int PluOnly = 2; // the PLU "####" alone (weekly recap)
} // namespace SubPluMode

// Reads the list into lines (PLUs outside 0 to 1999 are skipped); showBusy
// shows "Loading PLUs..." meanwhile.
void LoadSubPlus(int mode, TableLines& lines, bool showBusy);
// Writes the list from lines 1 to Count.
void SaveSubPlus(const TableLines& lines);
// The lines as the screen opens: the products and their names, then the list
// for display into lines, with "Loading PLU Assignments..." up.
void LoadSubPluAssignments(TableLines& lines);

// The sub-sales PLU screen (menu command 605).
void RunSubPluScreen();
// The sub-sales PLU editor; mode 0 edit, -1 add; result 0 accepted, -1 cancelled.
void EditSubPlu(std::string& line, int mode, int& result);
// The listing: "Sub Sales PLUs Report" with its own title underline.
TableListing SubPluListing();
// Builds the listing report of lines.
void PrintSubPlus(const TableLines& lines);

} // namespace oak
