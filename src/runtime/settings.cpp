/*
 * Gives access to the shared settings and settles the page length, so 0 gives 50 and 60 stays 60.
 */
#include "runtime/settings.h"
#include "runtime/program_state.h"

namespace oak {

namespace {
constexpr int LinesPerPageWhenUnset = 50;
}

ConfigState& Config() {
    return ProgramState<ConfigState>();
}

int PrintedLinesPerPage(const ManagerSettings& settings) {
    return settings.LinesPerPage < 1 ? LinesPerPageWhenUnset : settings.LinesPerPage;
}

} // namespace oak
