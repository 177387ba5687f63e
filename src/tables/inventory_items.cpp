/*
 * Reads the inventory item file chunk by chunk into the program-wide table and sorts it by number
 * text. Lookups compare that same text, so a number has to go through InvItemNumberText before it
 * is searched. Each load rebuilds the table, so positions found earlier may no longer fit.
 */
#include "tables/inventory_items.h"

#include <algorithm>

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr std::size_t RecordsPerChunk = 153;
constexpr std::size_t NameOffset = 2;
constexpr std::size_t UnitPriceOffset = 34;

} // namespace

InventoryItemsState& InventoryItemsData() {
    return ProgramState<InventoryItemsState>();
}

std::string InvItemNumberText(int number) {
    return FormatPicture(number, Pictures::D5);
}

int FindInvItem(const std::string& numberText) {
    const std::vector<InvItem>& items = InvItems();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const InvItem& item) { return item.Number == numberText; });
    return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
}

void LoadInvItems(const std::function<bool(const std::string& numberText)>& keep) {
    std::vector<InvItem>& items = InvItems();
    items.clear();
    ChunkedFile file;
    // The table is already empty at this point, so a file that does not open leaves no items of an
    // earlier load.
    if (!OpenChunkedFile(file, InvDir, InvItemsFile)) return;
    ShowBusy("Loading Inventory Items...");
    for (std::string_view chunk = NextChunk(file, InvItemRecordSize, RecordsPerChunk);
         !chunk.empty() && items.size() < InvItemLimit;
         chunk = NextChunk(file, InvItemRecordSize, RecordsPerChunk)) {
        // An incomplete record at the end of a chunk is skipped. The limit counts items kept, so
        // records refused by keep use up no place.
        for (std::size_t at = 0;
             at + InvItemRecordSize <= chunk.size() && items.size() < InvItemLimit;
             at += InvItemRecordSize) {
            const std::string_view record(chunk.data() + at, InvItemRecordSize);
            InvItem item;
            item.Number = InvItemNumberText(GetInt16(record, 0));
            if (keep && !keep(item.Number)) continue;
            item.Name = std::string(record.substr(NameOffset, InvItemNameWidth));
            item.UnitPrice = GetInt32(record, UnitPriceOffset);
            items.push_back(std::move(item));
        }
    }
    CloseChunkedFile(file);
    // Being stable, the sort leaves equal numbers in file order, and FindInvItem then returns the
    // one that came first in the file.
    std::stable_sort(items.begin(), items.end(),
                     [](const InvItem& a, const InvItem& b) { return a.Number < b.Number; });
    CloseWindow();
}

} // namespace oak
