#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace oak {

// The inventory system's stock counts INV\<date>.CNT, read for the weekly report's meat
// and cheese figures. A count record is 40 bytes: int32 item number at 0, int32 counted
// quantity (hundredths) at 36.

constexpr std::size_t InventoryCountRecordSize = 40;
constexpr std::size_t InventoryCountPieceRecords = 200;

// The working field of the inventory item whose number text ("#####") is given, or
// nullptr when the item is not in the caller's table. The caller's table decides which
// items are looked for and which of their fields a reader fills.
using InventoryField = std::function<std::int32_t*(const std::string& numberText)>;

// The text an item number of the inventory files is looked up by.
std::string InventoryNumberText(std::int32_t number);

// Sets each item's field (its beginning count) from INV\ + date + ".CNT"; a later record
// of an item replaces an earlier one. Without the file the fields keep their values.
void LoadOpeningCounts(const InventoryField& beginning, const std::string& date);
// The same for the ending counts.
void LoadClosingCounts(const InventoryField& ending, const std::string& date);

} // namespace oak
