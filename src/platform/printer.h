#pragma once

#include <string>

namespace oak {

// The printer service. "LPT1", "LPT2", "LPT3" and "PRN" (any case, a trailing
// ":" dropped) go to the system print spooler; any other name is a file or
// device path, relative to the working directory unless absolute.

enum class PrinterTarget { Spooler, Path };
PrinterTarget PrinterTargetFor(const std::string& device);

// How long a device path may take nothing (not opened by a reader yet, or busy)
// before the job is given up, and the step of that wait (on the clock while opening).
constexpr int PrinterWaitMs = 5000;
constexpr int PrinterWaitStepMs = 100;

// Sends bytes to device as one raw job. The spooler (lp, or lpr when there is no
// lp, searched in PATH) is started with an argument list and the job piped to it;
// a path is written raw, replacing what it held, and opened without blocking, so
// that a pipe or device nobody reads is given up after PrinterWaitMs instead of
// holding the program. Returns "" when the job was
// handed over, otherwise a message for the user.
std::string SendPrintJob(const std::string& device, const std::string& bytes);

} // namespace oak
