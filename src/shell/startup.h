#pragma once

namespace oak {

// Runs the whole program: start-up, the main menu, shutdown. Returns the
// process exit status.
int RunProgram();

} // namespace oak
