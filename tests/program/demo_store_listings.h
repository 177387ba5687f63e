#pragma once

// What the table listings of the demo store must hold, for the program tests
// that print them.

#include <map>
#include <string>
#include <vector>

#include "storage/data_files.h"

namespace oak::test {

// The demo store's Manager.CFG header lines.
inline const std::vector<std::string> DemoStoreHeader = {
    "Oakleaf Sandwich Shop #1042", "1200 Harbor Street", "Portland, OR 97201", "(503) 555-0142"};

// The meat and cheese listing's lines for the item numbers of mandc (the bytes
// of DATA\MandC.DAT), each named from inventory (the bytes of INV\InvItems.DAT,
// 52-byte records: the number, then the 16-character name).
inline std::vector<std::string> MandCListingLines(const std::string& inventory,
                                                  const std::string& mandc) {
    std::map<int, std::string> names;
    for (std::size_t at = 0; at + 52 <= inventory.size(); at += 52)
        names.emplace(GetInt16(inventory, at), inventory.substr(at + 2, 16));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + 2 <= mandc.size(); at += 2) {
        const int number = GetInt16(mandc, at);
        const std::string digits = std::to_string(number);
        lines.push_back(names.at(number) + "  " + std::string(5 - digits.size(), ' ') + digits);
    }
    return lines;
}

} // namespace oak::test
