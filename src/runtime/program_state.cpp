/*
 * Keeps the registered reset functions and runs them newest first.
 */
#include "runtime/program_state.h"

#include <vector>

namespace oak {

namespace {
std::vector<void (*)()>& Resets() {
    // Function-local, so it is built before its first use, whatever the order of static
    // initialisation.
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void RegisterStateReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ResetProgramState() {
    const std::vector<void (*)()>& resets = Resets();
    for (auto reset = resets.rbegin(); reset != resets.rend(); ++reset)
        (*reset)();
}

} // namespace oak
