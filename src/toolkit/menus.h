#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// Menu bar with nested pull-downs, read from a ".MNU" entry.
//
// items is the menu's item array; item number i (1-based, as the algorithms
// and the Group / OpensGroup numbers count) is items[i - 1]. The bar is
// group 1; the items of one group are consecutive.

// The mode text that only draws the bar.
inline constexpr const char* MenuDrawOnly = "DRAW ONLY";

// Menu bit numbers of MenuItem::Flags.
namespace MenuFlag {
constexpr int Disabled = 0;
constexpr int Checked = 1;
constexpr int Checkable = 2;
} // namespace MenuFlag

// Character shown before a checked pull-down item.
constexpr int MenuCheckMark = 251;

struct MenuState {
    std::int16_t MenuDepth = 0; // pull-downs open at the moment
    void Reset() { *this = MenuState{}; }
};
MenuState& Menus();

// Reads the entry name into header and items (spare extra all-zero records
// after the file's items); accelKeys gets every non-zero AccelKey in item
// order. A missing entry is fatal ("Missing Menu Resource!").
void LoadMenu(const std::string& name, MenuHeader& header, std::vector<MenuItem>& items, int spare,
              std::string& accelKeys);

// Runs the menu and returns the Id of the chosen item, 0 when the user left.
// keys selects the mode: MenuDrawOnly draws the bar and returns 0; exactly one
// character is taken as an accelerator (keys becomes "" when no item has it
// and the menu then runs normally); anything else runs the menu from the
// first bar item. Check marks of items with the Checkable bit flip when they
// are chosen.
std::int16_t RunMenu(const MenuHeader& header, std::vector<MenuItem>& items, std::string& keys);
// The same for a mode the caller does not need back.
std::int16_t RunMenu(const MenuHeader& header, std::vector<MenuItem>& items,
                     const std::string& keys);

// Flags bit number bit of the first item whose Id is id. With set true the
// bit is set when value is non-zero and cleared when it is 0, and value is
// returned. With set false the bit is returned (non-zero when set). An id no
// item has changes nothing and reads as 0.
int MenuItemFlag(std::vector<MenuItem>& items, int id, int bit, bool set, int value = 0);

} // namespace oak
