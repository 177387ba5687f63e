/*
 * Reads the product file into a block of the extended-memory store and derives from it the list of
 * names that the lookups and drop-downs use. The two steps are separate: after LoadProducts the
 * names and the count still show the previous state until BuildProductNames runs. Lookups read
 * only that list and do not touch the store.
 */
#include "tables/products.h"

#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int ProductStoreFatal = 15;

std::string BlankProduct() {
    // Zero bytes throughout, except for a name of 17 blanks, which BuildProductNames takes as no
    // product.
    std::string record(ProductRecordSize, '\0');
    record.replace(0, ProductNameWidth, ProductNameWidth, ' ');
    return record;
}

int ProductBlock() {
    ProductState& state = Products();
    // Block 0 means not yet allocated. Later loads reuse the block, so a reload takes no further
    // memory from the store.
    if (state.Block == 0) {
        state.Block = AllocateBlock(1, MaxPlu, ProductRecordSize);
        if (state.Block == 0) {
            Fatal().ErrorDetails = "Load Product.DAT";
            FatalError(ProductStoreFatal);
        }
    }
    return state.Block;
}

} // namespace

ProductState& Products() {
    return ProgramState<ProductState>();
}

void LoadProducts(bool showBusy) {
    const int block = ProductBlock();
    const std::string blank = BlankProduct();
    // Blanking all records first keeps a product that has left the file from surviving a reload;
    // with no file at all, every product ends up blank.
    for (int p = 1; p <= MaxPlu; ++p)
        PutElement(block, p, blank);
    if (!FileExists(ProductFile)) return;

    if (showBusy) ShowBusy("Loading Product.DAT...");
    ChunkedFile file;
    OpenChunkedFile(file, "", ProductFile);
    for (std::string_view chunk = NextChunk(file, ProductFileRecordSize, ProductChunkRecords);
         !chunk.empty(); chunk = NextChunk(file, ProductFileRecordSize, ProductChunkRecords)) {
        const std::string_view records(chunk);
        // The bound admits whole 66-byte records only, so a shorter remainder at the end of a
        // chunk is not read.
        for (std::size_t at = 0; at + ProductFileRecordSize <= records.size();
             at += ProductFileRecordSize) {
            const int plu = GetInt16(records, at);
            if (plu < 1 || plu > MaxPlu) continue;
            // Skips the 2-byte PLU and stores the 64 bytes after it. If a PLU occurs twice, the
            // later record replaces the earlier one.
            PutElement(block, plu, records.substr(at + 2, ProductRecordSize));
        }
    }
    CloseChunkedFile(file);
    if (showBusy) CloseWindow();
}

void BuildProductNames() {
    ProductState& state = Products();
    state.Count = 0;
    std::string record;
    for (int p = 1; p <= MaxPlu; ++p) {
        // Before the first load there is no store block: every name is blank.
        record = BlankProduct();
        if (state.Block != 0) GetElement(state.Block, p, record);
        std::string& name = state.Names[static_cast<std::size_t>(p - 1)];
        name = record.substr(0, ProductNameWidth);
        if (name.find_first_not_of(' ') != std::string::npos) ++state.Count;
    }
}

const std::string& ProductName(int plu) {
    // Static, because the method returns a reference that must stay valid after the call.
    static const std::string none;
    if (plu < 1 || plu > MaxPlu) return none;
    return Products().Names[static_cast<std::size_t>(plu - 1)];
}

const std::vector<std::string>& ProductNames() {
    return Products().Names;
}

int ProductCount() {
    return Products().Count;
}

} // namespace oak
