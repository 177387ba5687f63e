#include "tables/table_maintenance.h"

#include <algorithm>
#include <exception>

#include "reports/report_output.h"
#include "reports/report_writer.h"
#include "shell/config.h"
#include "shell/fatal_error.h"
#include "storage/data_files.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_text.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

void TableLines::Clear(int capacity) {
    Lines.assign(static_cast<std::size_t>(std::max(capacity, 0)), std::string());
    Count = 0;
    Changed = false;
}

void TableLines::Append(const std::string& line) {
    if (static_cast<std::size_t>(Count) >= Lines.size()) Lines.resize(Count + 1);
    Lines[Count] = line;
    ++Count;
}

void TableLines::Remove(int n) {
    if (n < 1 || n > Count) return;
    for (int i = n; i < Count; ++i)
        Line(i) = Line(i + 1);
    Line(Count).clear();
    --Count;
}

std::string LineColumn::Text(const std::string& line) const {
    std::string text = static_cast<std::size_t>(First - 1) < line.size()
                           ? line.substr(First - 1, Width)
                           : std::string();
    text.resize(Width, ' ');
    return text;
}

std::string LineColumn::Trimmed(const std::string& line) const {
    std::string text = Text(line);
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void LineColumn::Put(std::string& line, const std::string& text) const {
    if (line.size() < static_cast<std::size_t>(First - 1 + Width))
        line.resize(First - 1 + Width, ' ');
    line.replace(First - 1, Width, PadRight(text, Width));
}

void LineColumn::PutRight(std::string& line, const std::string& text) const {
    std::string cut = text.size() > static_cast<std::size_t>(Width)
                          ? text.substr(text.size() - Width)
                          : std::string(Width - text.size(), ' ') + text;
    Put(line, cut);
}

void LoadFixedRecords(const std::string& file, std::size_t recordSize, int maxRecords,
                      const std::function<std::string(std::string_view record)>& toLine,
                      TableLines& table) {
    table.Clear(maxRecords);
    if (recordSize == 0 || maxRecords <= 0) return;
    const std::string image =
        ReadWholeTable(file, recordSize * static_cast<std::size_t>(maxRecords));
    std::string_view rest(image);
    while (!rest.empty() && table.Count < maxRecords) {
        const std::size_t take = std::min(recordSize, rest.size());
        table.Append(toLine(rest.substr(0, take)));
        rest.remove_prefix(take);
    }
}

void SaveFixedRecords(const std::string& file, const TableLines& table,
                      const std::function<std::string(const std::string& line)>& toRecord) {
    std::string image;
    for (int n = 1; n <= table.Count; ++n)
        image += toRecord(table.Line(n));
    WriteWholeTable(file, image);
}

ScreenMenuLink& ScreenMenu() {
    static ScreenMenuLink link;
    return link;
}

namespace {

// The list selection as a line number, 0 when it names no line.
int SelectedLine(const std::vector<DialogField>& fields, int listIndex, const TableLines& table) {
    if (listIndex < 1) return 0;
    const int value = fields[listIndex - 1].Value;
    return value >= 1 && value <= table.Count ? value : 0;
}

void AddLine(const MaintenanceScreen& screen, DialogHeader& dlg, std::vector<DialogField>& fields,
             int listIndex, TableLines& table) {
    if (!screen.Edit || table.Count >= screen.Limit) return;
    std::string line;
    if (!screen.Edit(line, true)) return;
    table.Append(line);
    table.Changed = true;
    if (screen.SelectAddedLine && listIndex >= 1) fields[listIndex - 1].Value = table.Count;
    dlg.State = DialogRun::Redraw;
}

void EditLine(const MaintenanceScreen& screen, DialogHeader& dlg,
              const std::vector<DialogField>& fields, int listIndex, TableLines& table) {
    const int n = SelectedLine(fields, listIndex, table);
    if (!screen.Edit || n == 0) return;
    std::string line = table.Line(n);
    if (!screen.Edit(line, false)) return;
    if (screen.ApplyEdit)
        screen.ApplyEdit(table.Line(n), line);
    else
        table.Line(n) = line;
    table.Changed = true;
    dlg.State = DialogRun::Redraw;
}

void DeleteLine(DialogHeader& dlg, std::vector<DialogField>& fields, int listIndex,
                TableLines& table) {
    const int n = SelectedLine(fields, listIndex, table);
    if (n == 0) return;
    table.Remove(n);
    table.Changed = true;
    // The list must not keep a selection past the new end.
    DialogField& list = fields[listIndex - 1];
    if (list.Value > table.Count) list.Value = static_cast<std::int16_t>(std::max(table.Count, 1));
    dlg.State = DialogRun::Redraw;
}

// Names the screen's table in the fatal block while it holds edits not yet written. The
// mark stays when the screen is left by the program ending, so the block can name it.
class UnsavedMark {
public:
    explicit UnsavedMark(std::string table) : table_(std::move(table)) {}
    ~UnsavedMark() {
        if (std::uncaught_exceptions() == 0) Set(false);
    }
    UnsavedMark(const UnsavedMark&) = delete;
    UnsavedMark& operator=(const UnsavedMark&) = delete;

    void Set(bool unsaved) {
        auto& names = Fatal().UnsavedTables;
        const auto found = std::find(names.begin(), names.end(), table_);
        if (unsaved && found == names.end()) names.push_back(table_);
        if (!unsaved && found != names.end()) names.erase(found);
    }

private:
    std::string table_;
};

// Saves the table as the screen closes. A save that failed left the file as it was; the
// user is told and chooses between going back to the screen with the edits (false) and
// leaving without them.
bool SavedOnClose(const MaintenanceScreen& screen, const TableLines& table) {
    try {
        screen.Save(table);
        return true;
    } catch (const TableNotSaved& failure) {
        const std::string state = failure.Damaged ? " may be damaged: " : " is unchanged: ";
        int answer = 0;
        AskYesNo(failure.File + state + failure.Reason,
                 "Changes NOT saved! Back to the screen to keep them?", answer);
        return answer == 0;
    }
}

} // namespace

void RunMaintenanceScreen(const MaintenanceScreen& screen, TableLines& table) {
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog(screen.DialogName, dlg, fields);
    const int listIndex = FindField(fields, screen.ListId);
    if (!screen.Title.empty()) dlg.Title = screen.Title;
    if (screen.HelpTopic != 0) dlg.HelpTopic = static_cast<std::int16_t>(screen.HelpTopic);
    if (screen.Prepare) screen.Prepare(dlg, fields);
    if (listIndex >= 1) dlg.Current = static_cast<std::uint8_t>(listIndex);

    ScreenMenuLink& menu = ScreenMenu();
    const std::string title = fieldtext::TrimRight(dlg.Title);
    UnsavedMark unsaved(title.empty() ? screen.DialogName : title);
    for (bool closing = false;;) {
        if (closing) {
            if (!table.Changed || !screen.Save || SavedOnClose(screen, table)) break;
            closing = false;
        }
        unsaved.Set(table.Changed);
        std::string keys = menu.Keys;
        RunDialog(dlg, fields, keys, table.Lines, table.Count);
        unsaved.Set(table.Changed);
        if (dlg.ExitCode == DialogExit::Changed) {
            const int id = dlg.Result;
            if (id == CancelButtonId) {
                closing = true;
                continue;
            }
            const bool lineAction =
                id == screen.AddButton || id == screen.EditButton || id == screen.DeleteButton;
            if (screen.AddButton != 0 && id == screen.AddButton)
                AddLine(screen, dlg, fields, listIndex, table);
            else if (screen.EditButton != 0 && id == screen.EditButton)
                EditLine(screen, dlg, fields, listIndex, table);
            else if (screen.DeleteButton != 0 && id == screen.DeleteButton)
                DeleteLine(dlg, fields, listIndex, table);
            else if (screen.OtherButton)
                screen.OtherButton(id, dlg, fields, table);
            // The focus goes back to the list, so that the Enter which the Item menu's
            // Edit sends opens the selected line instead of pressing the button again.
            if (lineAction && id != 0 && listIndex >= 1) {
                dlg.Current = static_cast<std::uint8_t>(listIndex);
                dlg.State = DialogRun::Redraw;
            }
        } else if (dlg.ExitCode == DialogExit::ExitKey && !keys.empty()) {
            const int key = static_cast<unsigned char>(keys[0]);
            if (!menu.Handle) continue;
            int result = 0;
            menu.Handle(key, result);
            if (result == 9999) closing = true;
            if (result == 201 && screen.PrintListing) screen.PrintListing(table);
            if (result == 202 && screen.PostEntries) screen.PostEntries(table);
        }
    }
    CloseWindow();
}

int RunTableEditor(const EditorHooks& hooks) {
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog(hooks.DialogName, dlg, fields);
    if (hooks.Fill) hooks.Fill(dlg, fields);

    std::vector<std::string> items;
    int itemCount = 0;
    int result = -1;
    for (;;) {
        std::string keys;
        RunDialog(dlg, fields, keys, items, itemCount);
        if (dlg.ExitCode == DialogExit::Changed) {
            if (dlg.Result == AcceptButtonId) {
                if (hooks.CheckAccept && !hooks.CheckAccept(dlg, fields)) continue;
                result = 0;
                break;
            }
            if (dlg.Result == CancelButtonId) break;
            if (hooks.FieldLeft) hooks.FieldLeft(dlg.Result, dlg, fields);
        } else if (dlg.ExitCode == DialogExit::WantsItems) {
            if (hooks.DropDownItems) hooks.DropDownItems(dlg.Result, items, itemCount);
        }
    }
    if (result == 0 && hooks.Build) hooks.Build(fields);
    CloseWindow();
    return result;
}

void BuildTableListing(const std::string& title, const std::string& heading,
                       const std::string& underline, const TableLines& table,
                       const std::function<void()>& totals) {
    ShowBusy("Building Report...");
    std::string name = ReportsDir + "Report.RP";
    ReportOpen(name);
    PutReportHeading(title, "-{34}");
    ReportPut(-2, 1, "");
    ReportPut(-1, ReportCentred, heading);
    ReportPut(-1, ReportCentred, underline);
    for (int n = 1; n <= table.Count; ++n)
        ReportPut(-1, ReportCentred, table.Line(n));
    if (totals) totals();
    ReportFinish();
    CloseWindow();
}

void PrintTableListing(const std::string& title, const std::string& heading,
                       const std::string& underline, const TableLines& table,
                       const std::function<void()>& totals) {
    BuildTableListing(title, heading, underline, table, totals);
    ReportOutputDialog(title, "", "");
}

} // namespace oak
