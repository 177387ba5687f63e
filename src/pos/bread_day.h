#pragma once

#include <array>
#include <cstdint>

namespace oak {

// The figures of one business day per bread type, all in hundredths of a
// bread. Count posting fills them from the work files, the usage reports from
// the posted count files, and the recipes add the theoretical usage of the
// day's sales. Every user clears the table before filling it. The theoretical
// usage of a long range of a busy store can pass what 32 bits hold, so it is
// kept wide.
struct BreadDayRecord {
    std::int32_t Start = 0;
    std::int32_t Baked = 0;
    std::int32_t ThrownOut = 0;
    std::int32_t Free = 0;
    std::int32_t Ending = 0;
    std::int32_t ActualUsage = 0;      // Start + Baked - ThrownOut - Free - Ending
    std::int64_t TheoreticalUsage = 0; // what the day's sales should have used
};

inline constexpr int BreadDayBreads = 20;
// Indexed by bread number 1 to 20; element 0 is not used.
using BreadDayTable = std::array<BreadDayRecord, BreadDayBreads + 1>;

struct BreadDayState {
    BreadDayTable Breads{};
    void Reset() { *this = BreadDayState{}; }
};
BreadDayState& BreadDayData();
// The program-wide table.
inline BreadDayTable& BreadDay() {
    return BreadDayData().Breads;
}
// Sets every field of every bread to 0.
void ClearBreadDay();

} // namespace oak
