#pragma once

#include <string>

#include "tables/table_maintenance.h"

namespace oak {

// The meat and cheese items: the inventory items whose usage the weekly recap
// report tracks. DATA\MandC.DAT holds their int16 item numbers in list order;
// a display line is the item's name from the inventory table (columns 1-16)
// and its number "#####" (columns 17-21).
constexpr int MandCLimit = 1000;
inline const std::string MandCFile = "MandC.DAT"; // in DataDir

struct MandCState {
    TableLines Table;
    // Position in the inventory table chosen by the last accepted line; an add
    // proposes the item after it.
    int LastPosition = 0;
    void Reset() { *this = MandCState{}; }
};
MandCState& MandCData();
// The program-wide list (MandCLines, MandCCount).
inline TableLines& MandCLines() {
    return MandCData().Table;
}

// Fields of a meat and cheese line.
std::string MandCName(const std::string& line);       // columns 1-16
std::string MandCNumberText(const std::string& line); // columns 17-21 ("#####")
int MandCNumber(const std::string& line);
// The line of inventory item i (1 to InvItemCount).
std::string MandCLine(int position);
// The position of the line's item in the inventory table, 0 when it is not there.
int InvItemPosition(const std::string& line);

// Builds MandCLines from DATA\MandC.DAT and the inventory table (load it
// first); numbers not in the inventory table are left out.
void LoadMandC();
// The same into table.
void LoadMandC(TableLines& table);
// Writes DATA\MandC.DAT from MandCLines.
void SaveMandC();

// The maintenance screen (menu command 607).
void RunMandCScreen();
// The editor: line in and out; adding true in add mode; result 0 accepted,
// -1 cancelled.
void EditMandC(std::string& line, bool adding, int& result);
// The listing: name, two blanks and number of each line, under its own title,
// and the output dialog's "Meat & Cheese Inventory Items".
TableListing MandCListing();
// Builds the listing report of MandCLines into the report file.
void PrintMandC();

// The inventory table reduced to the meat and cheese items, for the weekly
// recap report. MandCLines is left as it was (an open screen keeps its lines).
void LoadMandCInvItems();

} // namespace oak
