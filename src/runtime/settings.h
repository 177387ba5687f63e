#pragma once

#include <array>
#include <string>

namespace oak {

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

// The settings read at start-up (the loaders are the shell's), for every layer.
struct ConfigState {
    std::string DataVersion; // key 8 of GLOBAL.DAT, empty when absent
    ManagerSettings Manager;
    void Reset() { *this = ConfigState{}; }
};
ConfigState& Config();
inline ManagerSettings& ManagerConfig() {
    return Config().Manager;
}

// Printed lines per page: LinesPerPage, or 50 when that is below 1.
int PrintedLinesPerPage(const ManagerSettings& settings);

} // namespace oak
