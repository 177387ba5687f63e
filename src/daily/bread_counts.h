#pragma once

// The bread counts of the business day: the five work files of BREAD\, their
// display lines, the two kinds of count screens and their editors.
//
// Per-bread counts (kind 1 starting, 2 ending: Start.~MP, End.~MP) hold one
// line per bread type in use, in bread-number order. Entry lists (kind 1
// baked, 2 thrown out, 3 free: Baked.~MP, T-Out.~MP, Free.~MP) hold any
// number of entries in the order entered, several per bread allowed.
//
// Every work file is 6-byte records back to back: int16 bread number, int32
// count in hundredths of a bread. A display line is 33 characters: the bread
// name (columns 1-20), two blanks, the number "##" (23-24), two blanks and
// the count in breads "####.##" (27-33).

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/table_maintenance.h"

namespace oak {

namespace CountKind {
constexpr int Starting = 1, Ending = 2;
}
namespace EntryKind {
constexpr int Baked = 1, ThrownOut = 2, Free = 3;
}

inline constexpr std::size_t CountRecordSize = 6;
inline constexpr int CountLinesMax = 20;  // a per-bread file holds at most 120 bytes
inline constexpr int EntryLinesMax = 400; // an entry file holds at most 2400 bytes
inline constexpr int CountLineWidth = 33;
// The counts the "####.##" column can hold, in hundredths.
inline constexpr std::int32_t LowestLineCount = -99999;
inline constexpr std::int32_t HighestLineCount = 999999;

// Columns of a count line.
inline constexpr LineColumn CountNameColumn{1, 20};
inline constexpr LineColumn CountBreadColumn{23, 2};
inline constexpr LineColumn CountValueColumn{27, 7};

// A count line: name, bread number and count (hundredths). A count too wide for
// its column (only a damaged work file holds one) is written in full behind a "%"
// and runs on past column 33, so that the line saves the count it came with.
std::string CountLine(const std::string& name, int bread, std::int32_t hundredths);
int CountLineBread(const std::string& line); // value of columns 23-24
// The count text of a line: columns 27-33, or on to the end of the line for a count
// too wide for them, without the "%" of that form.
std::string CountLineText(const std::string& line);
std::int32_t CountLineHundredths(const std::string& line); // that text times 100, rounded
void PutCountLineHundredths(std::string& line, std::int32_t hundredths);
// One 6-byte work-file record of a line.
std::string CountRecordOf(const std::string& line);

// The work files as DOS paths (BREAD\Start.~MP ...); kinds as above.
std::string CountWorkFile(int kind);
std::string EntryWorkFile(int kind);

// The lines of the count screen that is open.
struct BreadCountsState {
    TableLines CountLines; // lines 1 to CountLines.Count: the breads in use
    TableLines EntryLines; // lines 1 to EntryLines.Count, at most 400
    void Reset() { *this = BreadCountsState{}; }
};
BreadCountsState& BreadCountsData();
inline TableLines& CountLines() {
    return BreadCountsData().CountLines;
}
inline TableLines& EntryLines() {
    return BreadCountsData().EntryLines;
}

// Per-bread counts: one line per bread in use (BreadTypes must be loaded),
// filled from the kind's file; records of breads not in use are dropped, of a
// bread with several records the last counts.
void LoadCountLines(int kind);
void LoadCountLines(int kind, TableLines& lines); // the same into lines
void SaveCountLines(int kind);
// Entry lists: one line per whole record of the kind's file, in file order; a
// record whose bread number the two-column form cannot show (below -9 or above 99,
// never a bread) is left out, as it would come back as another bread's entry.
void LoadEntryLines(int kind);
void LoadEntryLines(int kind, TableLines& lines); // the same into lines
void SaveEntryLines(int kind);

// The screens (main-menu commands 701 and 705, 702 to 704).
void RunCountsScreen(int kind);
void RunEntryCountsScreen(int kind);

// The editors: line in and out; mode 0 edits the line, -1 adds one (entry
// lists only); result 0 accepted, -1 cancelled.
void EditCount(std::string& line, int mode, int kind, int& result);
void EditEntryCount(std::string& line, int mode, int kind, int& result);

} // namespace oak
