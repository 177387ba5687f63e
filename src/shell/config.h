#pragma once

#include <array>
#include <string>

#include "storage/directory_names.h"

namespace oak {

// Program identity.
inline const std::string ProgramName = "Oakleaf";
inline const std::string ProgramVersion = "6.07";

// The store's settings from DATA\Manager.CFG (every one starts at its default).
struct ManagerSettings {
    std::array<std::string, 4> StoreHeader{}; // keys 1-4; empty lines are skipped by reports
    int FormFeedAtEnd = 0;                    // key 11
    std::string PrinterCompressCodes;         // key 12, control-code list
    std::string PrinterNormalCodes;           // key 13, control-code list
    int LinesPerPage = 60;                    // key 14
    std::string PrinterDevice = "LPT1:";      // key 15
    std::string PrinterEjectCodes;            // key 17, control-code list
};

struct ConfigState {
    std::string DataVersion; // key 8 of GLOBAL.DAT, empty when absent
    ManagerSettings Manager;
    void Reset() { *this = ConfigState{}; }
};
ConfigState& Config();
// The settings read at start-up, for every part of the program.
inline ManagerSettings& ManagerConfig() {
    return Config().Manager;
}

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

// The bytes of a control-code list such as "27,15": blanks removed, items split at
// commas, each rounded to a byte; items of 256 or more (or below 0) are skipped, an
// empty item gives byte 0.
std::string ControlCodeBytes(const std::string& text);
// Printed lines per page: LinesPerPage, or 50 when that is below 1.
int PrintedLinesPerPage(const ManagerSettings& settings);

} // namespace oak
