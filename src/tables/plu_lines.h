#pragma once

// PLU quantity tables: the recipes of the breads and the catering, Hefty and
// unit PLU assignments share one file format, one line layout and one editor.
//
// File: 6-byte records back to back, an int16 PLU and an int32 quantity in
// hundredths; at most 1000 records are read and the last record of a PLU
// counts. Memory: a PLU-indexed quantity array (0 = not assigned) and the
// display lines PluLines, 31 characters each:
//   columns 1-17 product name, 18-19 blanks, 20-23 PLU "####", 24 blank,
//   25-31 quantity in units "####.##".

#include <array>
#include <cstdint>
#include <string>

#include "tables/products.h"
#include "tables/table_maintenance.h"

namespace oak {

using PluQuantities = std::array<std::int32_t, MaxPlu + 1>;

constexpr std::size_t PluQuantityRecordSize = 6;
constexpr int MaxPluQuantityRecords = 1000;
constexpr int PluLineLimit = 500; // lines a screen holds for adding

// Typed quantities are held to what the "####.##" column shows.
constexpr std::int32_t MinTypedQuantity = -99999; // -999.99
constexpr std::int32_t MaxTypedQuantity = 999999; // 9999.99
inline const std::string QuantityRangeWarning = "Quantity must be -999.99 to 9999.99!";

inline constexpr LineColumn PluNameColumn{1, ProductNameWidth};
inline constexpr LineColumn PluColumn{20, 4};
inline constexpr LineColumn QuantityColumn{25, 7};

// The PLU of a line (columns 20-23).
int LinePlu(const std::string& line);
// The quantity text of a line (columns 25-31, or on to the end of the line for
// a quantity too wide for them, without the "%" of that form).
std::string QuantityText(const std::string& line);
// The quantity of a line in hundredths (columns 25-31; a quantity too wide for
// its columns runs on to the end of the line and is read whole).
std::int32_t LineQuantity(const std::string& line);
// name + 2 blanks + PLU; with the quantity, + 1 blank + quantity.
std::string PluLine(int plu);
std::string PluQuantityLine(int plu, std::int32_t hundredths);

// Clears quantities and fills them from file (a DOS path); records for a PLU
// outside 0 to 1999 are skipped, a missing file leaves every quantity 0.
void ReadPluQuantities(const std::string& file, PluQuantities& quantities);
// Writes file from the lines 1 to Count, in list order (whole-file rewrite).
void WritePluQuantityLines(const std::string& file, const TableLines& lines);

// The display lines of the open recipe or PLU screen.
struct PluLinesState {
    TableLines Lines;
    // The PLU of the last accepted line of each editor, for the PLU proposed by
    // the next add: 0 when the program starts.
    int LastAssignmentPlu = 0; // shared by the catering, Hefty and unit PLUs
    int LastSubPlu = 0;
    int LastRecipePlu = 0; // shared by the recipes of all breads
    void Reset() { *this = PluLinesState{}; }
};
PluLinesState& PluLinesData();
inline TableLines& PluLines() {
    return PluLinesData().Lines;
}

// Builds PluLines from quantities: one line per PLU 1 to 1999 with a non-zero
// quantity, in PLU order.
void FormatPluLines(const PluQuantities& quantities);
// The same into lines.
void FormatPluLines(const PluQuantities& quantities, TableLines& lines);

// The editor of a PLU line: a drop-down over the product names (field 1) and,
// with WithQuantity, the quantity (field 2).
struct PluLineEditor {
    std::string DialogName;
    std::string Title;         // replaces the dialog's title when not empty
    int HelpTopic = 0;         // replaces the dialog's help topic when not 0
    int* Remembered = nullptr; // the PLU of the last accepted line
    bool WithQuantity = true;
    bool ZeroQuantityCancels = false; // a quantity of 0 counts as a cancel
};
// Edits line (in and out; adding: the remembered PLU + 1 is proposed, at most
// 1999). 0 when accepted, -1 when cancelled.
int EditPluLine(std::string& line, bool adding, const PluLineEditor& editor);

} // namespace oak
