#pragma once

#include <cstdint>
#include <string>

namespace oak {

// The running program's own file, as the system reports it (absolute host path).
std::string OwnProgramPath();

// The environment variable name; empty when it is not set.
std::string EnvironmentValue(const std::string& name);

// Bytes the program can still allocate for data.
std::int64_t FreeDataSpace();
// Bytes of the stack limit that are not in use.
std::int64_t FreeStackSpace();

} // namespace oak
