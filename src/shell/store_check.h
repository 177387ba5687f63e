#pragma once

#include <string>
#include <vector>

namespace oak {

// The check of the store's files: every file the program reads, read through the
// access layer as the program reads it, with what its readers would silently drop or
// take wrongly named. Nothing is written.
//
// Problems: a table or record file whose size is not a whole number of records, or that
// holds more records than the program reads; a PLU, group, bread, count kind or item
// number out of its range; a cash work entry whose date is no day; a journal, posted
// count file or other dated file whose name is not a real day; cash records posted to a
// journal of a day that does not exist. Notes (not faults): a day of the journal list
// without posted counts, a posting cut short that the screen program finishes at its
// next start.
struct StoreFinding {
    std::string File; // as the program names it, e.g. "BREAD\Breads.DAT"
    std::string Text;
    bool Note = false;
};

// Checks the store in the current directory (start-up's settings already read).
std::vector<StoreFinding> CheckStore();

} // namespace oak
