/*
 * Hands out one shared bread table; clearing zeroes it in place.
 */
#include "pos/bread_day.h"

#include "runtime/program_state.h"

namespace oak {

BreadDayState& BreadDayData() {
    return ProgramState<BreadDayState>();
}

void ClearBreadDay() {
    BreadDayData().Reset();
}

} // namespace oak
