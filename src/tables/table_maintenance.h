#pragma once

// The table-maintenance pattern shared by every store table and daily-entry
// list.
//
// A table is held as display lines (TableLines): line n is at the same time
// what the list field shows and the record being edited, every field at fixed
// columns of the line (LineColumn, which also reads and writes numbers and
// hundredths through the number pictures). Loaders build the lines from the
// whole file (LoadFixedRecords appends a line per record and may skip records;
// LoadRecordsOntoLines fills lines built beforehand, the last record of a key
// counting; ReadFixedRecords walks the records for other uses); savers write
// the whole file back from the lines (SaveFixedRecords). A short last record
// (a damaged file) is no record and is dropped.
//
// A maintenance screen is a MaintenanceScreen description run by
// RunMaintenanceScreen: the list dialog runs in a loop with the main menu's
// keys as extra exit keys (none when MenuBar is false); the add, edit and
// delete buttons call the screen's editor and change the lines (Ins, Enter on
// the list and Del reach them through hidden labels of the dialog that carry
// those keys); a menu key goes to the main menu through ScreenMenu(), which
// answers stay, print the listing (201), post (202) or close (9999). The
// listing and posting are offered only while the table has lines. On close
// the table is saved when an add, edit, delete or posting changed it.
//
// A table screen is then a few lines; a list of groups with its listing:
//
//     constexpr LineColumn GroupNumber{16, 2};
//     MaintenanceScreen screen;
//     screen.DialogName = "SGroups.DLG";
//     screen.ListId = 100;
//     screen.Title = "Meat Sales Maintenance";
//     screen.HelpTopic = 200;
//     screen.Limit = 100;
//     screen.AddButton = 1;
//     screen.EditButton = 2;
//     screen.DeleteButton = 3;
//     screen.SelectAddedLine = true;
//     screen.Edit = [](std::string& line, bool adding) { return EditGroup(line, adding); };
//     screen.Save = [](const TableLines& table) {
//         SaveFixedRecords("DATA\\MGroups.DAT", table, [](const std::string& line) {
//             return Int16Bytes(static_cast<std::int16_t>(GroupNumber.Number(line)));
//         });
//     };
//     screen.Listing = TableListing("Meat Sales Groups Report", "Group Name       #",
//                                   std::string(24, '-'));
//     screen.Listing->OutputTitle = "Sales Groups Report";
//     RunMaintenanceScreen(screen, table);
//
// where EditGroup runs the editor dialog through the pattern (GroupItems: item
// v is the name of group v - 1):
//
//     bool EditGroup(std::string& line, bool adding) {
//         EditorHooks editor;
//         editor.DialogName = "E-SGroup.DLG";
//         editor.SkipBlankItems = true;
//         editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
//             items = GroupItems;
//             count = static_cast<int>(items.size());
//         };
//         editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
//             if (!adding) SetFieldValue(fields, 1, 1 + GroupNumber.Number(line));
//         };
//         editor.Build = [&](const std::vector<DialogField>& fields) {
//             const int v = FieldValue(fields, 1);
//             line = PadRight(GroupItems[v - 1], 15);
//             GroupNumber.PutNumber(line, v - 1, Pictures::D2);
//         };
//         return RunTableEditor(editor) == 0;
//     }
//
// A listing (TableListing, PrintTableListing) is the standard heading, the
// column heading and its underline, every line (optionally rearranged by
// FormatLine) centred, optional totals, then the report output dialog.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// Display lines 1 to Count. Line n is Lines[n - 1], so Lines is the item array
// the list field shows; places after Count are empty.
struct TableLines {
    std::vector<std::string> Lines;
    int Count = 0;
    bool Changed = false;

    std::string& Line(int n) { return Lines[n - 1]; }
    const std::string& Line(int n) const { return Lines[n - 1]; }

    // Empties the table, keeping room for capacity lines.
    void Clear(int capacity);
    // Stores line as line Count + 1 (growing the room when full).
    void Append(const std::string& line);
    // Removes line n; the lines below move up and the freed last place is empty.
    void Remove(int n);
};

// A field at fixed columns of a display line.
struct LineColumn {
    int First; // first column, counting from 1
    int Width;

    // The field's characters (blank-padded when the line is short).
    std::string Text(const std::string& line) const;
    // The field's characters without leading and trailing blanks.
    std::string Trimmed(const std::string& line) const;
    // Writes text left-aligned, blank-padded or cut to the width.
    void Put(std::string& line, const std::string& text) const;
    // Writes text right-aligned in the width (cut to its last Width characters).
    void PutRight(std::string& line, const std::string& text) const;

    // The numeric value of the field's text (text that is no number gives 0).
    double Value(const std::string& line) const;
    // That value rounded to an integer: a bread number, a PLU, an item number.
    std::int32_t Number(const std::string& line) const;
    // That value times 100, rounded: a count, quantity or amount in hundredths.
    std::int32_t Hundredths(const std::string& line) const;
    // Writes value in picture (e.g. Pictures::D4), right-aligned. False when the
    // picture cannot hold it: the column then holds the cut "%" form.
    bool PutNumber(std::string& line, std::int64_t value, std::string_view picture) const;
    // Writes hundredths / 100 in picture (e.g. Pictures::Qty4); false as above.
    bool PutHundredths(std::string& line, std::int64_t hundredths, std::string_view picture) const;
};

// Typed text as hundredths: its value times 100, rounded (12.346 gives 1235).
std::int32_t TextHundredths(std::string_view text);

// Whole-table load: the file's whole records of recordSize bytes (at most
// maxRecords), each turned into a display line by toLine; a record for which
// toLine gives no line is skipped. A missing file gives an empty table.
// Changed is cleared.
void LoadFixedRecords(
    const std::string& file, std::size_t recordSize, int maxRecords,
    const std::function<std::optional<std::string>(std::string_view record)>& toLine,
    TableLines& table);
// Whole-table load onto lines already in table (a line per key, e.g. per bread
// in use): each record is given to update with the first line whose keyColumn
// text equals keyOf(record), so the last record of a key counts; records whose
// key has no line are dropped. Changed is cleared.
void LoadRecordsOntoLines(
    const std::string& file, std::size_t recordSize, int maxRecords, const LineColumn& keyColumn,
    const std::function<std::string(std::string_view record)>& keyOf,
    const std::function<void(std::string& line, std::string_view record)>& update,
    TableLines& table);
// Whole-table read for tables that are not lines (a PLU-indexed quantity array):
// each whole record, in file order, at most maxRecords. Nothing without the file.
void ReadFixedRecords(const std::string& file, std::size_t recordSize, int maxRecords,
                      const std::function<void(std::string_view record)>& each);
// Whole-table save: lines 1 to Count turned into records and written as one image.
void SaveFixedRecords(const std::string& file, const TableLines& table,
                      const std::function<std::string(const std::string& line)>& toRecord);

// Dialog fields by id, for the hooks; a missing id reads as "" / 0 and is not set.
std::string FieldText(const std::vector<DialogField>& fields, int id);
void SetFieldText(std::vector<DialogField>& fields, int id, const std::string& text);
int FieldValue(const std::vector<DialogField>& fields, int id);
void SetFieldValue(std::vector<DialogField>& fields, int id, int value);

// The main menu as the screens see it. The main menu installs it when it loads
// its menu (screens sit below the menu and do not call it by name): Keys are
// the menu's keys (MenuKeys), Handle runs the menu bar for one of them and
// sets the screen's next step (0 stay, 201 listing, 202 post, 9999 close).
// Without a handler a screen has no menu keys and closes only by its 9999
// button.
struct ScreenMenuLink {
    std::string Keys;
    std::function<void(int key, int& result)> Handle;
    void Reset() { *this = ScreenMenuLink{}; }
};
ScreenMenuLink& ScreenMenu();

// The listing report of a table.
struct TableListing {
    TableListing() = default;
    TableListing(std::string title, std::string heading, std::string headingUnderline)
        : Title(std::move(title)), Heading(std::move(heading)),
          HeadingUnderline(std::move(headingUnderline)) {}

    std::string Title;                    // the report's title
    std::string TitleUnderline = "-{34}"; // the line under the title
    std::string Heading;                  // the column heading
    std::string HeadingUnderline;         // the line under the column heading
    std::string OutputTitle;              // the output dialog's title; empty: Title
    // The report line of a table line (columns rearranged); empty: the line itself.
    std::function<std::string(const std::string& line)> FormatLine;
    // Further ReportPut calls after the lines (totals); empty: none.
    std::function<void(const TableLines& table)> Totals;
};

// Several workstations share the store's files, and a screen holds its table
// from opening to closing. A screen that says how its records are identified
// (TableMerge) never saves over a change another workstation made meanwhile:
// when the file no longer holds what the screen read, its records are merged
// with the file's as it is now. Records this screen did not change take the
// other workstation's values, its own changes are kept, and where both changed
// the same record (or the same stretch of a list whose order counts) the user
// is asked which to keep. Without a TableMerge the file is rewritten as always.
//
// Which of two versions of a stretch of records to keep, when this screen
// (mine) and another workstation (theirs) both changed it: true keeps mine.
// An empty version is records taken out.
using MergeQuestion = std::function<bool(const std::vector<std::string>& theirs,
                                         const std::vector<std::string>& mine)>;

// The period a table's records belong to, where another workstation can close
// it while the screen is open: the day's counts, which a posting elsewhere
// moves on to the next day. A screen's edits belong to the period its lines
// were read in. Once that period has closed they are not written into the
// next one: the user is told, and the screen takes the file as it is now.
struct TablePeriod {
    // Runs step with the period held open (nobody closes it meanwhile).
    std::function<void(const std::function<void()>& step)> Hold;
    // What names the period now (asked while it is held); it changes when the
    // period closes.
    std::function<std::string()> Current;
    // The warning when a screen's edits were dropped.
    std::string ClosedLine1;
    std::string ClosedLine2;
};

enum class RecordIdentity {
    ByKey,      // a key names a record (a PLU, a group, a bread number);
                // a key listed twice is matched by its occurrence
    ByPosition, // line n is record n (bread types: line n is bread n)
    ByOrder,    // a list in the order entered: changes at different places merge,
                // both changing the same place asks
};

struct TableMerge {
    RecordIdentity Identity = RecordIdentity::ByOrder;
    // ByKey: what names the record of a line (its PLU, group or bread number).
    std::function<std::string(const std::string& line)> Key;
    std::string File; // the table's file, as its loader and saver name it
    // Reads the file into lines as the screen's loader does (the other tables
    // the lines draw on, such as the bread types, already loaded). The pattern
    // reads the table through it when the screen opens, and again when the
    // file changed, so it always knows which file the lines came from.
    std::function<void(TableLines& table)> Reload;
    // Runs after the pattern replaced the screen's lines: with the file's when the
    // screen opens and after a posting, with the merged ones after another
    // workstation's change. Data a screen keeps beside its lines follows them here.
    std::function<void(TableLines& table)> LinesReplaced = {};
    // Settles a stretch both changed; empty: the user is asked (AskKeepMine). A
    // list whose records leave it by posting settles it itself: what the other
    // workstation took out may have been posted, and must not come back.
    MergeQuestion Settle = {};
    // Set for records of a period that another workstation can close while the
    // screen is open (see TablePeriod).
    std::optional<TablePeriod> Period = {};
};

// A table file as this screen last read or wrote it: the lines then, the
// file's whole content ("" for no file) and the period the lines belong to.
struct TableFileCopy {
    TableLines Lines;
    std::string Content;
    std::string Period;
};

// Reads the table through merge.Reload, recording the file read.
TableFileCopy ReadTableFileCopy(const TableMerge& merge);

// The three-way merge of a table: base as read, mine as this screen has it,
// theirs as the file holds it now. The result has the room of mine's lines.
// ByKey and ByPosition records keep theirs' order (records only mine added
// follow, in mine's order); ByOrder lists merge stretch by stretch between
// lines that neither side changed, and where both added lines at the same
// place without changing any, theirs' (saved first) come before mine.
TableLines MergeTables(const TableMerge& merge, const TableLines& base, const TableLines& mine,
                       const TableLines& theirs, const MergeQuestion& keepMine);

// The standard question of a merge (a yes/no dialog): the other workstation's
// version on the first line, "Keep yours, ...?" on the second.
bool AskKeepMine(const std::vector<std::string>& theirs, const std::vector<std::string>& mine);

struct MaintenanceScreen;

// What an accepted add, edit or delete did to a line.
enum class LineChange { Added, Edited, Deleted };

// The running list dialog as the screen's hooks see it.
struct ListDialog {
    const MaintenanceScreen& Screen;
    DialogHeader& Header;
    std::vector<DialogField>& Fields;
    TableLines& Table;
    int ListIndex = 0; // the list field's index (1-based), 0 when the dialog has none
    // The file as the screen last read or wrote it (with a TableMerge).
    TableFileCopy* Stored = nullptr;

    // The selected line number, 0 when the selection names no line.
    int Selected() const;
    // Selects line n (kept within the lines) and asks for a redraw.
    void Select(int n);
};

// A maintenance screen.
struct MaintenanceScreen {
    std::string DialogName; // the list dialog, e.g. "Breads.DLG"
    int ListId = 500;       // id of its list field
    std::string Title;      // replaces the dialog's title when not empty
    int HelpTopic = 0;      // replaces the dialog's help topic when not 0
    int Limit = 0;          // most lines the table can hold
    int AddButton = 0;      // button ids; 0 when the screen has no such button
    int EditButton = 0;
    int DeleteButton = 0;
    bool SelectAddedLine = false; // move the selection to a line just added
    bool MenuBar = true;          // false: no menu keys, the 9999 button closes

    // The editor: line in and out; true when the user accepted.
    std::function<bool(std::string& line, bool adding)> Edit;
    // How an accepted edit changes the selected line (default: replaced whole).
    std::function<void(std::string& selected, const std::string& edited)> ApplyEdit;
    // Runs after every edit of a line, accepted or not (SelectNextLine moves down).
    std::function<void(ListDialog& list, bool accepted)> AfterEdit;
    // Runs after an accepted add, edit or delete changed line n (added: the new
    // last line; deleted: the line's number before it went), so that data kept
    // beside the lines can follow them.
    std::function<void(ListDialog& list, LineChange change, int n)> LineChanged;
    // Runs before a menu-bar key goes to the menu (SaveChangesNow saves there).
    std::function<void(ListDialog& list)> BeforeMenuKey;
    // Writes the table; called on close when the table changed.
    std::function<void(const TableLines& table)> Save;
    // The listing of command 201, printed only while the table has lines.
    std::optional<TableListing> Listing;
    // Posts the entries (command 202, only while the table has lines); the table
    // then counts as changed, so that what posting left is written on close.
    // With a TableMerge the posting works on the file: the screen's changes are
    // saved first (nothing is posted while they cannot be), and afterwards the
    // screen holds the file as the posting left it.
    std::function<void(TableLines& table)> PostEntries;
    // Any other button id; the dialog runs again afterwards.
    std::function<void(int buttonId, ListDialog& list)> OtherButton;
    // Called once after the dialog is loaded and titled, before it is first shown.
    std::function<void(ListDialog& list)> Prepare;
    // How the records are identified and the file re-read; set, the table is
    // read through it after Prepare and every save merges instead of overwriting
    // another workstation's change.
    std::optional<TableMerge> Merge;
};

// Runs the screen over table until the screen closes (button 9999 or
// HandleScreenMenuKey result 9999); saves on close when table.Changed.
// With a TableMerge, table is read through it once the dialog is prepared.
void RunMaintenanceScreen(const MaintenanceScreen& screen, TableLines& table);

// An AfterEdit step: the selection moves one line down (it stays on the last).
void SelectNextLine(ListDialog& list, bool accepted);
// A BeforeMenuKey step: saves now when the table changed and clears Changed,
// so that the menu's command sees the entries and a close right after it
// writes nothing. A save that merged another workstation's change shows the
// merged table.
void SaveChangesNow(ListDialog& list);
// The screen's save: screen.Save, or with a TableMerge the guarded save that
// merges into table until the file takes it (stored is the file as read and
// becomes the file as written). Without a Save nothing is written.
void SaveTable(const MaintenanceScreen& screen, TableLines& table, TableFileCopy* stored);

// An editor dialog.
struct EditorHooks {
    std::string DialogName;      // e.g. "E-Bread.DLG"
    std::string Title;           // replaces the dialog's title when not empty
    int HelpTopic = 0;           // replaces the dialog's help topic when not 0
    bool SkipBlankItems = false; // drop-downs offer only their non-blank items
    // Puts the line's values into the fields (edit mode, or add mode where a
    // table sets defaults).
    std::function<void(DialogHeader& header, std::vector<DialogField>& fields)> Fill;
    // The field with this id was left or changed (an entry left, a drop-down
    // item taken); may change fields (then State 2) or move the focus.
    std::function<void(int fieldId, DialogHeader& header, std::vector<DialogField>& fields)>
        FieldLeft;
    // A drop-down asks for its items: fill items (1-based) and count.
    std::function<void(int fieldId, std::vector<std::string>& items, int& count)> DropDownItems;
    // Accept pressed: false keeps the editor open (the hook tells the user why
    // and may move the focus).
    std::function<bool(DialogHeader& header, std::vector<DialogField>& fields)> CheckAccept;
    // Accepted: rebuilds the line from the fields.
    std::function<void(const std::vector<DialogField>& fields)> Build;
};

// Runs the editor; 0 when the user accepted (Build has run), -1 when cancelled.
int RunTableEditor(const EditorHooks& hooks);

// The listing report: title, column heading and underline, then every line
// centred and the optional totals. A report file that cannot be written is a
// warning and gives false (see BuildReport).
bool BuildTableListing(const TableListing& listing, const TableLines& table);
// BuildTableListing followed by the report output dialog with no dates.
void PrintTableListing(const TableListing& listing, const TableLines& table);

} // namespace oak
