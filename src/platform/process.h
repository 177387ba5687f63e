#pragma once

#include <cstdint>
#include <string>

namespace oak {

// The running program's own file, as the system reports it (absolute host path).
std::string OwnProgramPath();

// The environment variable name; empty when it is not set.
std::string EnvironmentValue(const std::string& name);
// True when the error output goes to a terminal (progress lines are shown only there).
bool ErrorOutputIsTerminal();

// The memory figures are 32-bit numbers: larger amounts are reported as this much.
constexpr std::int64_t MemoryFigureLimit = 2147483647;
// bytes limited to 0 .. MemoryFigureLimit.
std::int64_t MemoryFigure(std::int64_t bytes);

// Bytes the program can still allocate for data (at most MemoryFigureLimit).
std::int64_t FreeDataSpace();
// Bytes of the stack limit that are not in use (at most MemoryFigureLimit).
std::int64_t FreeStackSpace();

} // namespace oak
