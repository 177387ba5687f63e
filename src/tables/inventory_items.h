#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oak {

// The inventory system's item file INV\InvItems.DAT as the program reads it:
// records of 52 bytes (int16 item number, 16-byte name, 16 bytes of the
// inventory system's own, int32 price per unit in cents, 14 more bytes).
constexpr std::size_t InvItemRecordSize = 52;
constexpr int InvItemLimit = 2000; // further records of the file are ignored
constexpr int InvItemNameWidth = 16;
inline const std::string InvItemsFile = "InvItems.DAT"; // in InvDir

// One item of the table. The weekly recap report fills the working fields, all
// in hundredths of the item's unit.
struct InvItem {
    std::string Number;         // the item number as "#####"
    std::string Name;           // 16 characters
    std::int32_t UnitPrice = 0; // cents per unit
    std::int32_t Beginning = 0;
    std::int32_t Received = 0;
    std::int32_t Ending = 0;
    std::int32_t Total = 0;
    std::int32_t Usage = 0;
    std::int32_t OrderAmount = 0;
};

struct InventoryItemsState {
    std::vector<InvItem> Items; // item i (from 1) is Items[i - 1]
    void Reset() { *this = InventoryItemsState{}; }
};
InventoryItemsState& InventoryItemsData();
// The program-wide table, in ascending order of the item numbers' text.
inline std::vector<InvItem>& InvItems() {
    return InventoryItemsData().Items;
}
inline int InvItemCount() {
    return static_cast<int>(InvItems().size());
}

// The text form of an item number in the table and in meat and cheese lines.
std::string InvItemNumberText(int number);

// The position (from 1) of the first item whose number text is numberText, 0
// when there is none.
int FindInvItem(const std::string& numberText);

// Builds the table from the file (empty without it) under the busy box
// "Loading Inventory Items...", sorted by item number with equal numbers kept
// in file order. With keep, only the records whose number text it accepts.
void LoadInvItems(const std::function<bool(const std::string& numberText)>& keep = {});

} // namespace oak
