#pragma once

// The table-maintenance pattern shared by every store table and daily-entry
// list.
//
// A table is held as display lines (TableLines): line n is at the same time
// what the list field shows and the record being edited, every field at fixed
// columns of the line (LineColumn). Loaders build the lines from the whole file
// (LoadFixedRecords, or ReadWholeTable for other layouts); savers write the
// whole file back from the lines (SaveFixedRecords / WriteWholeTable).
//
// A maintenance screen is a MaintenanceScreen description run by
// RunMaintenanceScreen: the list dialog runs in a loop with the main menu's
// keys as extra exit keys; the add, edit and delete buttons call the screen's
// editor and change the lines (Ins, Enter on the list and Del reach them
// through hidden labels of the dialog that carry those keys); a menu key
// goes to the main menu's HandleScreenMenuKey through ScreenMenu(), which
// answers stay, print the listing (201), post (202) or close (9999). On close
// the table is saved when an add, edit or delete was accepted.
//
// A table screen is then a few lines, as the bread types screen shows:
//
//     MaintenanceScreen screen;
//     screen.DialogName = "SGroups.DLG";
//     screen.ListId = 100;
//     screen.Limit = 50;
//     screen.AddButton = 1; screen.EditButton = 2; screen.DeleteButton = 3;
//     screen.Edit = [](std::string& line, bool adding) { ... RunTableEditor ... };
//     screen.Save = [](const TableLines& t) { SaveFixedRecords(file, t, toRecord); };
//     screen.PrintListing = [](const TableLines& t) { PrintTableListing(...); };
//     RunMaintenanceScreen(screen, table);
//
// An editor is an EditorHooks description run by RunTableEditor: the editor
// dialog runs until its 9998 (accept) or 9999 (cancel) button; the hooks put
// the line into the fields, check fields, fill drop-downs and rebuild the line.
//
// A listing is printed with PrintTableListing: the standard heading, the
// column heading and its underline, every line centred, optional totals, then
// the report output dialog.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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
};

// Whole-table load: the file image split into records of recordSize bytes (at
// most maxRecords; a short last record is passed as it is), each turned into a
// display line. A missing file gives an empty table. Changed is cleared.
void LoadFixedRecords(const std::string& file, std::size_t recordSize, int maxRecords,
                      const std::function<std::string(std::string_view record)>& toLine,
                      TableLines& table);
// Whole-table save: lines 1 to Count turned into records and written as one image.
void SaveFixedRecords(const std::string& file, const TableLines& table,
                      const std::function<std::string(const std::string& line)>& toRecord);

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

    // The editor: line in and out; true when the user accepted.
    std::function<bool(std::string& line, bool adding)> Edit;
    // How an accepted edit changes the selected line (default: replaced whole).
    std::function<void(std::string& selected, const std::string& edited)> ApplyEdit;
    // Writes the table; called on close when something was accepted.
    std::function<void(const TableLines& table)> Save;
    // Builds and shows the listing (command 201); empty when the screen has none.
    std::function<void(const TableLines& table)> PrintListing;
    // Posts the entries (command 202); empty when the screen has none.
    std::function<void(TableLines& table)> PostEntries;
    // Any other button id; the dialog runs again afterwards.
    std::function<void(int buttonId, DialogHeader& header, std::vector<DialogField>& fields,
                       TableLines& table)>
        OtherButton;
    // Called once after the dialog is loaded, before it is first shown.
    std::function<void(DialogHeader& header, std::vector<DialogField>& fields)> Prepare;
};

// Runs the screen over table until the screen closes (button 9999 or
// HandleScreenMenuKey result 9999); saves on close when table.Changed.
void RunMaintenanceScreen(const MaintenanceScreen& screen, TableLines& table);

// An editor dialog.
struct EditorHooks {
    std::string DialogName; // e.g. "E-Bread.DLG"
    // Puts the line's values into the fields (edit mode, or add mode where a
    // table sets defaults).
    std::function<void(DialogHeader& header, std::vector<DialogField>& fields)> Fill;
    // An entry field with this id was left; may change fields and set State 2.
    std::function<void(int fieldId, DialogHeader& header, std::vector<DialogField>& fields)>
        FieldLeft;
    // A drop-down asks for its items: fill items (1-based) and count.
    std::function<void(int fieldId, std::vector<std::string>& items, int& count)> DropDownItems;
    // Accept pressed: false keeps the editor open (the hook tells the user why).
    std::function<bool(DialogHeader& header, std::vector<DialogField>& fields)> CheckAccept;
    // Accepted: rebuilds the line from the fields.
    std::function<void(const std::vector<DialogField>& fields)> Build;
};

// Runs the editor; 0 when the user accepted (Build has run), -1 when cancelled.
int RunTableEditor(const EditorHooks& hooks);

// The listing report of a table: title, column heading and underline, then
// every line centred and the optional totals (further ReportPut calls).
void BuildTableListing(const std::string& title, const std::string& heading,
                       const std::string& underline, const TableLines& table,
                       const std::function<void()>& totals = {});
// BuildTableListing followed by the report output dialog with no dates.
void PrintTableListing(const std::string& title, const std::string& heading,
                       const std::string& underline, const TableLines& table,
                       const std::function<void()>& totals = {});

} // namespace oak
