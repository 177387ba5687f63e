#include "shell/table_listings.h"

#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"

namespace oak {

bool BuildSalesGroupsListing(SalesGroupKind kind) {
    TableLines& table = SalesGroupsData().Table;
    LoadGroupNames();
    LoadSalesGroups(kind, table);
    if (table.Count == 0) return false;
    PrintSalesGroups(kind, table);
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
