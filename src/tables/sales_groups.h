#pragma once

#include <array>
#include <string>

#include "tables/table_maintenance.h"

namespace oak {

// The sales groups of the point-of-sale system whose sales count as meat sales
// (kind 1, DATA\MGroups.DAT) or as catering sales (kind 2, DATA\CGroups.DAT).
// A list file holds int16 group numbers in list order; a display line is the
// group's name (columns 1-15) and its number "##" (columns 16-17).
enum class SalesGroupKind { Meat = 1, Catering = 2 };

constexpr int MaxGroupNumber = 100;  // GroupNames covers groups 0 to 100
constexpr int SalesGroupLimit = 100; // lines of a list (200 bytes of file)
constexpr int GroupNameWidth = 15;
inline const std::string GroupNamesFile = "Groups.DAT"; // in DataDir, the till's

// What differs between the two lists.
struct SalesGroupKindInfo {
    std::string File; // in DataDir
    std::string ScreenTitle;
    int ScreenHelp;
    std::string EditorTitle;
    int EditorHelp;
    std::string ReportTitle;
};
const SalesGroupKindInfo& SalesGroupKindOf(SalesGroupKind kind);

struct SalesGroupsState {
    // Group names 0 to 100, each 15 characters; "None" for group 0, "" for a
    // group the till's file does not name.
    std::array<std::string, MaxGroupNumber + 1> GroupNames;
    TableLines Table; // the list the screen maintains
    void Reset() { *this = SalesGroupsState{}; }
};
SalesGroupsState& SalesGroupsData();
inline std::array<std::string, MaxGroupNumber + 1>& GroupNames() {
    return SalesGroupsData().GroupNames;
}

// Fields of a sales group line.
std::string SalesGroupName(const std::string& line); // columns 1-15
int SalesGroupNumber(const std::string& line);       // columns 16-17
// The line of group g: its name from GroupNames, blank-padded, and g as "##".
std::string SalesGroupLine(int group);

// Builds GroupNames from DATA\Groups.DAT: number/name pairs of the sequential
// text format, a later pair for a number replacing an earlier one, numbers
// outside 0 to 100 ignored. The file is the till's and is read directly.
void LoadGroupNames();
// Reads the kind's list into table (load GroupNames first). Numbers outside
// 0 to 100 (a damaged or hand-edited file) are skipped.
void LoadSalesGroups(SalesGroupKind kind, TableLines& table);
// Writes the kind's list: the number of each line 1 to Count.
void SaveSalesGroups(SalesGroupKind kind, const TableLines& table);

// The maintenance screen (menu commands 601 and 602).
void RunSalesGroupsScreen(SalesGroupKind kind);
// The editor: line in and out; adding true in add mode; result 0 accepted,
// -1 cancelled.
void EditSalesGroup(SalesGroupKind kind, std::string& line, bool adding, int& result);
// The kind's listing: its report title, the output dialog's "Sales Groups
// Report", the lines as they are.
TableListing SalesGroupsListing(SalesGroupKind kind);
// Builds the listing report of table into the report file.
void PrintSalesGroups(SalesGroupKind kind, const TableLines& table);

} // namespace oak
