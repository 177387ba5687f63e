#pragma once

namespace oak {

// The memory-status window: free data space, free stack, the largest free
// extended-memory block and the free extended memory, until a key is pressed.
void ShowMemoryStatus();

} // namespace oak
