#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oak {

// The point-of-sale product file Product.DAT (working directory): records of
// 66 bytes, an int16 PLU and the till's 64-byte product record, whose first 17
// bytes are the product name. The products are kept in one block of the
// extended-memory store, record p for PLU p.
constexpr int MaxPlu = 1999;
constexpr int ProductRecordSize = 64;
constexpr int ProductFileRecordSize = 2 + ProductRecordSize;
constexpr int ProductChunkRecords = 121;
constexpr int ProductNameWidth = 17;
inline const std::string ProductFile = "Product.DAT";

// True for a PLU the program's tables can hold (0 to 1999).
inline bool PluInTable(int plu) {
    return plu >= 0 && plu <= MaxPlu;
}

struct ProductState {
    int Block = 0; // the store block, allocated by the first load of the run
    // Names[p - 1] is the name of PLU p (1 to 1999), so Names is the item list
    // of the product drop-downs.
    std::vector<std::string> Names =
        std::vector<std::string>(MaxPlu, std::string(ProductNameWidth, ' '));
    int Count = 0;
    void Reset() { *this = ProductState{}; }
};
ProductState& Products();

// Fills the product store from Product.DAT: every record blank first, then the
// file's records at their PLUs (records for PLUs outside 1 to 1999 are
// skipped). showBusy shows "Loading Product.DAT..." while the file is read.
// When the store cannot hold the products the program ends with fatal error 15.
void LoadProducts(bool showBusy);
// ProductNames and ProductCount from the store.
void BuildProductNames();
// The name of PLU p as the latest BuildProductNames found it; 17 blanks for a
// PLU without a product, "" for one outside 1 to 1999.
const std::string& ProductName(int plu);
// The names as drop-down items: item p is PLU p, 1999 items.
const std::vector<std::string>& ProductNames();
// PLUs with a non-blank name, counted by the latest BuildProductNames.
int ProductCount();

} // namespace oak
