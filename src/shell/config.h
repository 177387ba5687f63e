#pragma once

#include <string>

#include "runtime/directory_names.h"
#include "runtime/settings.h"

namespace oak {

// Reads GLOBAL.DAT and returns only when the data version is acceptable (fatal 6 otherwise).
void LoadGlobalSettings();
// True when the version text is one this program works with.
bool DataVersionAccepted(const std::string& version);
// Returns only when every required child directory exists (fatal 255 otherwise).
void CheckChildDirectories();
// The fatal message of a missing child directory.
std::string ChildDirectoriesMessage();
// Defaults, then every known key of DATA\Manager.CFG when the file exists.
void LoadManagerConfig();

} // namespace oak
