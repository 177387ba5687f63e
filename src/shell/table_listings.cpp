/*
 * Each builder loads a table and prints it only if lines came in; all but the sub PLU listing,
 * whose lines are local, work through shared table state.
 */
#include "shell/table_listings.h"

#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"
#include "tables/plu_assignments.h"
#include "tables/plu_lines.h"
#include "tables/sub_plus.h"

namespace oak {

bool BuildSalesGroupsListing(SalesGroupKind kind) {
    TableLines& table = SalesGroupsData().Table;
    LoadGroupNames();
    LoadSalesGroups(kind, table);
    if (table.Count == 0) return false;
    PrintSalesGroups(kind, table);
    return true;
}

bool BuildPluListing(int kind) {
    LoadPluAssignments(kind);
    if (PluLines().Count == 0) return false;
    PrintPluAssignments(kind);
    return true;
}

bool BuildSubPluListing() {
    TableLines lines;
    LoadSubPluAssignments(lines);
    if (lines.Count == 0) return false;
    PrintSubPlus(lines);
    return true;
}

// Only the M and C line count decides the result; an empty inventory item list does not stop the
// listing.
bool BuildMandCListing() {
    LoadInvItems();
    LoadMandC();
    if (MandCLines().Count == 0) return false;
    PrintMandC();
    return true;
}

} // namespace oak
