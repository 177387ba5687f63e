#pragma once

#include <string>

namespace oak {

// Program identity, shown on the title screen and in the fatal-error block.
inline const std::string ProgramName = "Oakleaf";
inline const std::string ProgramVersion = "6.07";

} // namespace oak
