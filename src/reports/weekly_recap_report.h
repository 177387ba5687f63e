#pragma once

#include <cstdint>

namespace oak {

// The weekly recap report of the week ending on weekEnd (a date number): the week from
// the Monday on or before it is gathered and written into the report file, 136 columns
// wide, under the busy box "Building Report...". The report is then ready for the
// output dialog.
void WeeklyRecapReport(std::int32_t weekEnd);

} // namespace oak
