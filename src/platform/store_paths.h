#pragma once

#include <string>

namespace oak::dos {

// True when the DOS path (or absolute host path) leads into the current directory's
// tree, the store, after following the links of the parts that exist.
bool InsideCurrentDirectory(const std::string& path);

} // namespace oak::dos
