/*
 * Streams a count file in pieces of whole records and writes each quantity through the pointer the
 * caller's lookup returns. Opening and closing counts share one loader and differ only in the
 * lookup passed.
 */
#include "pos/inventory_counts.h"

#include "runtime/directory_names.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"

namespace oak {

namespace {

// The quantity fills bytes 36 to 39, the last four of the record.
constexpr std::size_t CountQuantityOffset = 36;

void LoadCounts(const InventoryField& field, const std::string& date) {
    ChunkedFile file;
    if (!OpenChunkedFile(file, InvDir, date + ".CNT")) return;
    for (std::string_view piece =
             NextChunk(file, InventoryCountRecordSize, InventoryCountPieceRecords);
         !piece.empty();
         piece = NextChunk(file, InventoryCountRecordSize, InventoryCountPieceRecords)) {
        for (std::size_t at = 0; at < piece.size(); at += InventoryCountRecordSize) {
            // Assigned, not added: counts of 500 and then 700 leave 700. A null pointer skips the
            // record.
            if (std::int32_t* value = field(InventoryNumberText(GetInt32(piece, at))))
                *value = GetInt32(piece, at + CountQuantityOffset);
        }
    }
    CloseChunkedFile(file);
}

} // namespace

std::string InventoryNumberText(std::int32_t number) {
    return FormatPicture(number, Pictures::D5);
}

void LoadOpeningCounts(const InventoryField& beginning, const std::string& date) {
    LoadCounts(beginning, date);
}

void LoadClosingCounts(const InventoryField& ending, const std::string& date) {
    LoadCounts(ending, date);
}

} // namespace oak
