#include "pos/bread_day.h"

namespace oak {

BreadDayState& BreadDayData() {
    static BreadDayState state;
    return state;
}

void ClearBreadDay() {
    BreadDayData().Reset();
}

} // namespace oak
