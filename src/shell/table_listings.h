#pragma once

#include "tables/sales_groups.h"

namespace oak {

// The listings of the table screens built from the tables' files, for the command
// line: each loads its table as its screen does and builds the screen's listing into
// the report file. False, and nothing built, when the table has no lines.
bool BuildSalesGroupsListing(SalesGroupKind kind);
bool BuildPluListing(int kind); // a PluKind
bool BuildSubPluListing();
bool BuildMandCListing();

} // namespace oak
