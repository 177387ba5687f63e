#pragma once

#include <cstdint>
#include <string>

#include "pos/inventory_counts.h"

namespace oak {

// The inventory system's purchase receipts INV\YYMMDD.PRC, one file a day: 41-byte
// records of record type at 0 (2 is the purchase of an item), int32 item number at 29
// and int32 quantity (hundredths) at 37.
constexpr std::size_t PurchaseRecordSize = 41;
constexpr std::size_t PurchasePieceRecords = 195;
constexpr std::uint8_t PurchaseOfItem = 2;

// Adds every purchase of an item of the days from..to (YYMMDD texts, both included) to
// its field (received), with the progress line on the top window.
void LoadPurchases(const InventoryField& received, const std::string& from, const std::string& to);

} // namespace oak
