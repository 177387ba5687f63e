#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_maintenance.h"

namespace oak {

// The cash movements the manager enters by hand: bank deposits, pay-outs from the till,
// cash adjustments and credit-card settlements. Each kind waits in its work file in
// DATA\ until it is posted to the sales journals (daily/cash_posting.h).

namespace CashKind {
constexpr int Deposits = 1, PayOuts = 2, CashAdjustments = 3, CardSettlements = 4;
constexpr int First = Deposits, Last = CardSettlements;
} // namespace CashKind

struct CashKindInfo {
    std::string WorkFile; // in DataDir
    std::string ScreenTitle;
    int HelpTopic = 0;
    std::string EditorTitle;
    int EditorHelpTopic = 0;
    std::int16_t JournalAttr = 0; // Attr of the kind's posted journal records
};
// Kind 1 to 4; any other kind is a program error (run-time error 9).
const CashKindInfo& CashKindOf(int kind);
// DATA\ + the kind's work file.
std::string CashWorkPath(int kind);

constexpr int MaxCashEntries = 100;
constexpr std::size_t CashRecordSize = 10; // 6 date characters, int32 cents
constexpr int CashLineWidth = 34;

// A cash line: long date, " - ", weekday, two blanks, the amount in "#####.##" and the
// YYMMDD date, which the list leaves hidden.
namespace CashColumn {
constexpr LineColumn LongDate{1, 12};
constexpr LineColumn Separator{13, 3};
constexpr LineColumn Weekday{16, 3};
constexpr LineColumn Amount{21, 8};
constexpr LineColumn Date{29, 6};
} // namespace CashColumn

// The amounts, in cents, that the line's "#####.##" can show.
constexpr std::int32_t MinCashAmount = -999999;
constexpr std::int32_t MaxCashAmount = 9999999;

struct CashEntry {
    std::string Date;        // YYMMDD, six characters
    std::int32_t Amount = 0; // cents, signed
    bool operator==(const CashEntry&) const = default;
};

// The entries of the open cash screen and their display lines, in the order entered.
// Entry n (1-based) is Entries[n - 1] and is shown as Lines.Line(n); the entries are
// what is saved and posted, so an amount the line cannot show is kept as it was read.
struct CashState {
    std::vector<CashEntry> Entries;
    TableLines Lines;
    // The work file's entries as the screen last read it: where the lines of another
    // workstation's entries come from.
    std::vector<CashEntry> FileEntries;
    // The entry the latest accepted edit or delete changed, as its line was before.
    std::string LastChanged;
    int Count() const { return static_cast<int>(Entries.size()); }
    void Reset() { *this = CashState{}; }
};
CashState& CashData();

// The display line of an entry.
std::string CashLine(const CashEntry& entry);
// The entry a line stands for: the date from columns 29-34, the amount the value of
// columns 21-28 times 100, rounded to the cent.
CashEntry CashEntryFromLine(const std::string& line);

// The work-file image of entries: 10 bytes each, no header.
std::string CashWorkImage(const std::vector<CashEntry>& entries);
// The entries of a work-file image: at most 100 whole records (a fragment at the end is
// not a record).
std::vector<CashEntry> CashEntriesFromImage(std::string_view image);

// Reads the kind's work file into CashData() (no entries without the file) and clears
// the lines.
void LoadCashEntries(int kind);
// Builds the lines 1 to Count from the entries.
void FormatCashLines();
// Rewrites the kind's work file from the entries.
void SaveCashEntries(int kind);

// Reads the kind's work file into FileEntries and lines (one line per entry).
void LoadCashFileLines(int kind, TableLines& lines);
// Makes the entries those of lines, which were put together from the screen's lines and
// the file's: each line stands for an entry of the screen or of FileEntries that it
// shows (the screen's first), so an amount the line cannot show is kept as it was.
void FollowCashLines(const TableLines& lines);

// What keeps a typed entry from being accepted.
enum class CashEntryProblem { None, NoAmount, AmountOutOfRange, NoSuchDay };
// The typed fields of the editor as the entry they give.
struct CashEntryTyped {
    int Month = 1, Day = 1, Year = 0; // already brought into range
    std::int32_t Amount = 0;          // cents
    std::string Date() const;         // YYMMDD
};
// Month and day as leaving their fields leaves them: above the top the top, 0 or below 1.
int ClampedMonth(std::string_view text);
int ClampedDay(std::string_view text);
CashEntryProblem CheckCashEntry(const CashEntryTyped& typed);
// The warning the editor shows for a problem.
std::string CashEntryWarning(CashEntryProblem problem, const CashEntryTyped& typed);

// The editor: mode 0 edits line, -1 adds (line comes back filled); result 0 accepted,
// -1 cancelled.
void EditCashEntry(int kind, std::string& line, int mode, int& result);

// The maintenance screen of a kind (menu commands 401 to 404).
void RunCashScreen(int kind);

} // namespace oak
