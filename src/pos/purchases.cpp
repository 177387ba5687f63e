#include "pos/purchases.h"

#include <cstdint>

#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "storage/sequential_text.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr std::size_t PurchaseItemOffset = 29;
constexpr std::size_t PurchaseQuantityOffset = 37;
constexpr int ProgressAttr = 0x4F;
const std::string PurchasesProgress = "     Loading purchases      ";

void AddPurchasesOf(const InventoryField& received, const std::string& date6) {
    ChunkedFile file;
    if (!OpenChunkedFile(file, InvDir, date6 + ".PRC")) return;
    for (std::string_view piece = NextChunk(file, PurchaseRecordSize, PurchasePieceRecords);
         !piece.empty(); piece = NextChunk(file, PurchaseRecordSize, PurchasePieceRecords)) {
        for (std::size_t at = 0; at < piece.size(); at += PurchaseRecordSize) {
            if (static_cast<std::uint8_t>(piece[at]) != PurchaseOfItem) continue;
            std::int32_t* value =
                received(InventoryNumberText(GetInt32(piece, at + PurchaseItemOffset)));
            if (value == nullptr) continue;
            // A total past the item's 32-bit field is an overflow, as for the counts, never
            // a wrapped figure.
            const std::int64_t total =
                static_cast<std::int64_t>(*value) + GetInt32(piece, at + PurchaseQuantityOffset);
            if (total < INT32_MIN || total > INT32_MAX)
                throw RunTimeError(6, "purchase total of " + date6 + ".PRC");
            *value = static_cast<std::int32_t>(total);
        }
    }
    CloseChunkedFile(file);
}

} // namespace

void LoadPurchases(const InventoryField& received, const std::string& from, const std::string& to) {
    WindowText(3, PurchasesProgress, ProgressAttr);
    const std::string last = DateNumberText(RoundedValue(to));
    // One search of INV instead of a lookup for every day.
    const DatedFileList purchases(InvDir, ".PRC");
    std::int32_t d = RoundedValue(from);
    while (DateNotAfter(d, last)) {
        if (purchases.Has(d)) AddPurchasesOf(received, DateNumberText(d));
        const std::int32_t next = NextDateNumber(d);
        // The step from 791231 goes back to 800101 (1980): the walk ends there instead of
        // going round the century again.
        if (!DateNotAfter(d, DateNumberText(next))) break;
        d = next;
    }
}

} // namespace oak
