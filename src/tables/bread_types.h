#pragma once

#include <string>

#include "tables/table_maintenance.h"

namespace oak {

// The bread types: lines 1 to 20 of 24 characters, the index is the bread
// number: name (columns 1-20), two blanks, the number right-aligned (23-24).
constexpr int BreadTypeCount = 20;
constexpr int BreadNameWidth = 20;
constexpr int BreadLineWidth = 24;
inline const std::string BreadTypesFile = "Breads.DAT"; // in BreadDir

struct BreadTypesState {
    TableLines Table; // always 20 lines once loaded
    void Reset() { *this = BreadTypesState{}; }
};
BreadTypesState& BreadTypesData();
// The program-wide table.
inline TableLines& BreadTypes() {
    return BreadTypesData().Table;
}

// Keeps BreadTypes as it stands and puts it back when it goes. A posting or a
// report reads the bread types from the file into the program-wide table; a
// screen open below it keeps its own unsaved names.
class KeptBreadTypes {
public:
    KeptBreadTypes() : kept_(BreadTypes()) {}
    ~KeptBreadTypes() { BreadTypes() = kept_; }
    KeptBreadTypes(const KeptBreadTypes&) = delete;
    KeptBreadTypes& operator=(const KeptBreadTypes&) = delete;

private:
    TableLines kept_;
};

// Fields of a bread type line.
std::string BreadName(const std::string& line); // columns 1-20
int BreadNumber(const std::string& line);       // columns 23-24
bool BreadInUse(const std::string& line);       // the name holds a non-blank
std::string BreadTypeLine(const std::string& name, int number);

// Builds BreadTypes from BREAD\Breads.DAT (twenty blank names without the file).
void LoadBreadTypes();
// The same into table.
void LoadBreadTypes(TableLines& table);
// Writes BREAD\Breads.DAT from BreadTypes (400 bytes).
void SaveBreadTypes();

// The bread types screen (menu command 608).
void RunBreadTypesScreen();

// The bread type editor: line in and out; result 0 accepted, -1 cancelled.
void EditBreadType(std::string& line, int& result);

} // namespace oak
