#include "shell/table_listings.h"

#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"
#include "tables/plu_assignments.h"
#include "tables/plu_lines.h"
#include "tables/products.h"
#include "tables/sub_plus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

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
    ShowBusy("Loading PLU Assignments...");
    LoadProducts(false);
    BuildProductNames();
    PluQuantities quantities{};
    LoadPluQuantities(kind, quantities, false);
    FormatPluLines(quantities);
    CloseWindow();
    if (PluLines().Count == 0) return false;
    PrintPluAssignments(kind);
    return true;
}

bool BuildSubPluListing() {
    TableLines lines;
    ShowBusy("Loading PLU Assignments...");
    LoadProducts(false);
    BuildProductNames();
    LoadSubPlus(SubPluMode::Display, lines, false);
    CloseWindow();
    if (lines.Count == 0) return false;
    PrintSubPlus(lines);
    return true;
}

bool BuildMandCListing() {
    LoadInvItems();
    LoadMandC();
    if (MandCLines().Count == 0) return false;
    PrintMandC();
    return true;
}

} // namespace oak
