/*
 * Holds a table in memory as numbered text lines, converts those lines from and to fixed-size file
 * records, and runs the list and editor dialogs that change them. RunMaintenanceScreen drives it:
 * each round shows the list dialog, passes the answer to a button or menu handler, and the
 * handlers set Changed, which decides whether closing writes anything. SaveTable does the writing;
 * with a TableMerge it compares against the copy last read, so that copy and the lines have to be
 * replaced together. Line numbers, field indexes and columns count from 1, with 0 meaning none.
 */
#include "tables/table_maintenance.h"

#include <algorithm>
#include <exception>

#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_text.h"
#include "toolkit/list_fields.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

// A negative capacity counts as 0. Old texts are overwritten as well as forgotten, which keeps the
// places after Count empty.
void TableLines::Clear(int capacity) {
    Lines.assign(static_cast<std::size_t>(std::max(capacity, 0)), std::string());
    Count = 0;
    Changed = false;
}

void TableLines::Append(const std::string& line) {
    // The room only grows when every place is taken, so after Clear(100) the first 100 appends
    // fill places that already exist.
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
    // The start is tested first because substr throws when it lies beyond the end of the line. A
    // column {16, 2} reads offsets 15 and 16.
    std::string text = static_cast<std::size_t>(First - 1) < line.size()
                           ? line.substr(First - 1, Width)
                           : std::string();
    // The result has exactly Width characters even for a short line; key comparisons in
    // LoadRecordsOntoLines depend on that.
    text.resize(Width, ' ');
    return text;
}

std::string LineColumn::Trimmed(const std::string& line) const {
    std::string text = Text(line);
    std::size_t first = text.find_first_not_of(' ');
    // An all-blank field has no first character to cut from and gives an empty string.
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void LineColumn::Put(std::string& line, const std::string& text) const {
    // A short line is filled with blanks up to the end of this column, so replace stays within the
    // string and columns skipped so far read as blank.
    if (line.size() < static_cast<std::size_t>(First - 1 + Width))
        line.resize(First - 1 + Width, ' ');
    line.replace(First - 1, Width, PadRight(text, Width));
}

// The cut drops characters from the left: in a width of 3, "12345" becomes "345" and "7" becomes
// two blanks and "7". The text handed to Put already has the exact width.
void LineColumn::PutRight(std::string& line, const std::string& text) const {
    std::string cut = text.size() > static_cast<std::size_t>(Width)
                          ? text.substr(text.size() - Width)
                          : std::string(Width - text.size(), ' ') + text;
    Put(line, cut);
}

double LineColumn::Value(const std::string& line) const {
    return NumericValue(Text(line));
}

std::int32_t LineColumn::Number(const std::string& line) const {
    return RoundedValue(Text(line));
}

std::int32_t LineColumn::Hundredths(const std::string& line) const {
    return TextHundredths(Text(line));
}

// The line is written even when the result is false, so a caller that must keep the old value has
// to save it first. A text wider than the column also counts as failure, because PutRight would
// have cut its leading digits.
bool LineColumn::PutNumber(std::string& line, std::int64_t value, std::string_view picture) const {
    const std::string text = FormatPicture(static_cast<double>(value), picture);
    PutRight(line, text);
    return text.size() <= static_cast<std::size_t>(Width) && text.find('%') == std::string::npos;
}

bool LineColumn::PutHundredths(std::string& line, std::int64_t hundredths,
                               std::string_view picture) const {
    const std::string text = FormatHundredths(hundredths, picture);
    PutRight(line, text);
    return text.size() <= static_cast<std::size_t>(Width) && text.find('%') == std::string::npos;
}

std::int32_t TextHundredths(std::string_view text) {
    // Rounding comes after the multiplication because binary fractions fall slightly short: 0.29 *
    // 100.0 is a little under 29 and would lose a hundredth if truncated.
    return RoundedNumber(NumericValue(text) * 100.0);
}

void ReadFixedRecords(const std::string& file, std::size_t recordSize, int maxRecords,
                      const std::function<void(std::string_view record)>& each) {
    // Zero and negative limits stop here; cast to size_t, -1 would become a huge limit.
    if (maxRecords <= 0) return;
    const std::string image =
        ReadWholeRecords(file, recordSize, static_cast<std::size_t>(maxRecords));
    // recordSize must be above 0, or the loop would not advance. The views point into the local
    // image, so a callback must copy whatever it wants to keep after the read.
    for (std::size_t at = 0; at < image.size(); at += recordSize)
        each(std::string_view(image).substr(at, recordSize));
}

void LoadFixedRecords(
    const std::string& file, std::size_t recordSize, int maxRecords,
    const std::function<std::optional<std::string>(std::string_view record)>& toLine,
    TableLines& table) {
    table.Clear(maxRecords);
    // The limit counts records read, not lines kept: with maxRecords 100 and 10 records skipped,
    // at most 90 lines result.
    ReadFixedRecords(file, recordSize, maxRecords, [&](std::string_view record) {
        if (std::optional<std::string> line = toLine(record)) table.Append(*line);
    });
}

// The set of lines and their order stay as the caller built them; only their contents change
// through update.
void LoadRecordsOntoLines(
    const std::string& file, std::size_t recordSize, int maxRecords, const LineColumn& keyColumn,
    const std::function<std::string(std::string_view record)>& keyOf,
    const std::function<void(std::string& line, std::string_view record)>& update,
    TableLines& table) {
    ReadFixedRecords(file, recordSize, maxRecords, [&](std::string_view record) {
        const std::string key = keyOf(record);
        for (int n = 1; n <= table.Count; ++n) {
            // The column text is compared with its blanks, so keyOf must return the key at the
            // full column width and aligned as on the line.
            if (keyColumn.Text(table.Line(n)) == key) {
                update(table.Line(n), record);
                break;
            }
        }
    });
    table.Changed = false;
}

// The whole image is built before anything is written, so an exception from toRecord leaves the
// file untouched. Record lengths are not checked here: toRecord must return the size the loader
// reads, or later records would shift. A table without lines passes an empty image.
void SaveFixedRecords(const std::string& file, const TableLines& table,
                      const std::function<std::string(const std::string& line)>& toRecord) {
    std::string image;
    for (int n = 1; n <= table.Count; ++n)
        image += toRecord(table.Line(n));
    WriteWholeTable(file, image);
}

std::string FieldText(const std::vector<DialogField>& fields, int id) {
    // FindField gives a position counted from 1, with 0 for a missing id, hence the f - 1 here and
    // in the helpers below.
    const int f = FindField(fields, id);
    return f ? fields[f - 1].Text : std::string();
}

void SetFieldText(std::vector<DialogField>& fields, int id, const std::string& text) {
    if (const int f = FindField(fields, id)) fields[f - 1].Text = text;
}

int FieldValue(const std::vector<DialogField>& fields, int id) {
    const int f = FindField(fields, id);
    return f ? fields[f - 1].Value : 0;
}

void SetFieldValue(std::vector<DialogField>& fields, int id, int value) {
    // The field stores 16 bits, so value should lie within -32768 to 32767.
    if (const int f = FindField(fields, id)) fields[f - 1].Value = static_cast<std::int16_t>(value);
}

ScreenMenuLink& ScreenMenu() {
    return ProgramState<ScreenMenuLink>();
}

int ListDialog::Selected() const {
    if (ListIndex < 1) return 0;
    const int value = Fields[ListIndex - 1].Value;
    // The field may hold a number that names no line, such as 1 in an empty table; that reads as
    // no selection.
    return value >= 1 && value <= Table.Count ? value : 0;
}

void ListDialog::Select(int n) {
    if (ListIndex < 1) return;
    // The upper bound is at least 1 because clamp needs a range that is not reversed. With 5
    // lines, 6 becomes 5; with none, the field gets 1, which Selected reports as 0.
    Fields[ListIndex - 1].Value =
        static_cast<std::int16_t>(std::clamp(n, 1, std::max(Table.Count, 1)));
    Header.State = DialogRun::Redraw;
}

// The accepted flag is ignored, so the selection also moves after a cancelled edit. With nothing
// selected, 0 + 1 selects the first line.
void SelectNextLine(ListDialog& list, bool) {
    list.Select(list.Selected() + 1);
}

namespace {

// Runs step with the table's period held, where it has one.
void InPeriod(const TableMerge& merge, const std::function<void()>& step) {
    // Callers read variables that step fills as soon as this returns, so Hold has to run step
    // before it returns.
    if (merge.Period && merge.Period->Hold)
        merge.Period->Hold(step);
    else
        step();
}

std::string PeriodNow(const TableMerge& merge) {
    // A table without a period, or without a way to name it, gets an empty name.
    return merge.Period && merge.Period->Current ? merge.Period->Current() : std::string();
}

// The file as it is now, read within its period and naming it.
TableFileCopy ReadCurrentCopy(const TableMerge& merge) {
    TableFileCopy copy;
    // Lines and period name are read under one hold. Read separately, the period could close in
    // between and old lines would carry the new period's name.
    InPeriod(merge, [&] {
        copy = ReadTableFileCopy(merge);
        copy.Period = PeriodNow(merge);
    });
    return copy;
}

// The period the screen's lines belong to closed elsewhere: its edits are not
// written into the next one; the screen takes the file as that period left it.
void DropEditsOfClosedPeriod(const TableMerge& merge, TableLines& table, TableFileCopy& stored) {
    // The caller reaches this only after finding merge.Period set, so it is used without a test.
    ShowWarning2(merge.Period->ClosedLine1, merge.Period->ClosedLine2);
    stored = ReadCurrentCopy(merge);
    table = stored.Lines;
    // The lines now match the file, so closing the screen has nothing to write.
    table.Changed = false;
    if (merge.LinesReplaced) merge.LinesReplaced(table);
}

} // namespace

void SaveTable(const MaintenanceScreen& screen, TableLines& table, TableFileCopy* stored) {
    if (!screen.Save) return;
    // Without a merge description or a stored copy there is nothing to compare with, and the table
    // is written directly.
    if (!screen.Merge || !stored) {
        screen.Save(table);
        return;
    }
    const TableMerge& merge = *screen.Merge;
    // Each round tries to write against the stored copy. A refusal replaces that copy with the
    // newer file, merges, and tries again, since yet another save may have come in between.
    for (;;) {
        bool closed = false;
        bool refused = false;
        // The period is checked and the file written while nobody can close it.
        InPeriod(merge, [&] {
            // The return below leaves only the lambda, so the outcome is passed out through closed
            // and refused. The warning and the merge, which may wait for the user, then run after
            // the hold has ended.
            if (merge.Period && PeriodNow(merge) != stored->Period) {
                closed = true;
                return;
            }
            // The guard has to exist while screen.Save writes, and it is asked for the outcome
            // before it goes out of scope.
            TableWriteGuard guard(merge.File, stored->Content);
            screen.Save(table);
            refused = guard.Refused();
            if (!refused && guard.Written())
                *stored = TableFileCopy{table, *guard.Written(), stored->Period};
        });
        if (closed) {
            DropEditsOfClosedPeriod(merge, table, *stored);
            return;
        }
        if (!refused) return;
        // Another workstation saved since this screen read the file: its version
        // becomes the base, with this screen's changes merged into it. The edits
        // still belong to the period they were made in.
        TableFileCopy theirs = ReadTableFileCopy(merge);
        // Keeping the old period name lets the next round notice a close that happened meanwhile:
        // with edits from period A and the file now in B, the check finds them different and drops
        // the edits instead of writing them into B.
        theirs.Period = stored->Period;
        // The assignment from MergeTables replaces the flag along with the lines, so it is carried
        // across.
        const bool changed = table.Changed;
        table = MergeTables(merge, stored->Lines, table, theirs.Lines,
                            merge.Settle ? merge.Settle : MergeQuestion(AskKeepMine));
        table.Changed = changed;
        if (merge.LinesReplaced) merge.LinesReplaced(table);
        *stored = std::move(theirs);
        const TableLines& now = stored->Lines;
        // If the merged lines equal the file's, for example because only the other workstation
        // changed records, there is nothing left to write. Counts are compared first so that both
        // ranges have the same length.
        if (table.Count == now.Count &&
            std::equal(table.Lines.begin(), table.Lines.begin() + table.Count, now.Lines.begin()))
            return;
    }
}

namespace {

// Shows lines the table was given in place of its own, the selection kept within them.
void ShowNewLines(ListDialog& list) {
    // The raw field value is tested because Selected() would already turn a number past the end
    // into 0.
    if (list.ListIndex >= 1 && list.Fields[list.ListIndex - 1].Value > list.Table.Count)
        list.Select(list.Table.Count);
    list.Header.State = DialogRun::Redraw;
}

} // namespace

void SaveChangesNow(ListDialog& list) {
    if (!list.Table.Changed) return;
    // Compared after the save, whether it worked or failed: SaveTable may have merged in other
    // lines before a later try threw.
    const TableLines before = list.Table;
    try {
        SaveTable(list.Screen, list.Table, list.Stored);
        // Reached only when SaveTable did not throw, so a failed save leaves the flag set.
        // PostEntries relies on that to detect the failure.
        list.Table.Changed = false;
    } catch (const TableNotSaved& failure) {
        // The edits stay, marked as changed, for the save on close.
        ShowWarning2(failure.File + (failure.Damaged ? " may be damaged:" : " is unchanged:"),
                     failure.Reason + ". Changes NOT saved!");
    }
    // A merge may have brought other lines.
    if (list.Table.Lines != before.Lines || list.Table.Count != before.Count) ShowNewLines(list);
}

namespace {

// The main menu's answers (see ScreenMenuLink).
constexpr int MenuPrintListing = 201;
constexpr int MenuPostEntries = 202;
constexpr int MenuClose = 9999;

void AddLine(const MaintenanceScreen& screen, ListDialog& list) {
    // A screen whose Limit stays at 0 accepts no added lines.
    if (!screen.Edit || list.Table.Count >= screen.Limit) return;
    std::string line;
    // The editor works on a separate string, so cancelling leaves the table as it was.
    if (!screen.Edit(line, true)) return;
    list.Table.Append(line);
    list.Table.Changed = true;
    // Selecting has to follow Append, because Select limits the number to the current Count.
    if (screen.SelectAddedLine) list.Select(list.Table.Count);
    list.Header.State = DialogRun::Redraw;
    if (screen.LineChanged) screen.LineChanged(list, LineChange::Added, list.Table.Count);
}

void EditLine(const MaintenanceScreen& screen, ListDialog& list) {
    const int n = list.Selected();
    if (!screen.Edit || n == 0) return;
    // The editor gets a copy; the table line changes only after acceptance, either replaced whole
    // or through ApplyEdit, which can keep parts of the old line.
    std::string line = list.Table.Line(n);
    const bool accepted = screen.Edit(line, false);
    if (accepted) {
        if (screen.ApplyEdit)
            screen.ApplyEdit(list.Table.Line(n), line);
        else
            list.Table.Line(n) = line;
        list.Table.Changed = true;
        list.Header.State = DialogRun::Redraw;
        if (screen.LineChanged) screen.LineChanged(list, LineChange::Edited, n);
    }
    // Runs last, after LineChanged, so a hook that moves the selection cannot disturb the line
    // number reported there.
    if (screen.AfterEdit) screen.AfterEdit(list, accepted);
}

void DeleteLine(const MaintenanceScreen& screen, ListDialog& list) {
    const int n = list.Selected();
    // A number above 0 also proves that the dialog has a list field, which makes the Fields access
    // below valid.
    if (n == 0) return;
    list.Table.Remove(n);
    list.Table.Changed = true;
    // The list must not keep a selection past the new end.
    if (list.Fields[list.ListIndex - 1].Value > list.Table.Count) list.Select(list.Table.Count);
    list.Header.State = DialogRun::Redraw;
    // The line is already gone, so n now names the line that moved up, or the place past the end
    // if the last line was deleted.
    if (screen.LineChanged) screen.LineChanged(list, LineChange::Deleted, n);
}

// A posting of a screen with a TableMerge works on the file: the screen's changes go
// there first, and the screen then holds the file as the posting left it.
void PostEntries(const MaintenanceScreen& screen, ListDialog& list) {
    TableLines& table = list.Table;
    const bool onTheFile = screen.Merge && list.Stored;
    if (onTheFile) {
        SaveChangesNow(list);
        // SaveChangesNow reports a failed save itself and does not throw it further; the flag
        // still being set is the sign of failure.
        if (table.Changed) {
            ShowWarning("Nothing posted: the changes are not saved.");
            return;
        }
    }
    screen.PostEntries(table);
    if (onTheFile) {
        *list.Stored = ReadCurrentCopy(*screen.Merge);
        table = list.Stored->Lines;
        if (screen.Merge->LinesReplaced) screen.Merge->LinesReplaced(table);
        ShowNewLines(list);
    }
    // Must come after the lines are replaced, since that assignment overwrites the flag too.
    table.Changed = true;
}

void HandleMenuAnswer(const MaintenanceScreen& screen, int answer, ListDialog& list) {
    // Neither the listing nor posting has anything to do without lines.
    if (list.Table.Count == 0) return;
    if (answer == MenuPrintListing && screen.Listing)
        PrintTableListing(*screen.Listing, list.Table);
    else if (answer == MenuPostEntries && screen.PostEntries)
        PostEntries(screen, list);
}

// Names the screen's table in the fatal block while it holds edits not yet written. The
// mark stays when the screen is left by the program ending, so the block can name it.
class UnsavedMark {
public:
    explicit UnsavedMark(std::string table) : table_(std::move(table)) {}
    // The count is above 0 while an exception unwinds through the screen, which is how an abnormal
    // exit is told from a normal one.
    ~UnsavedMark() {
        if (std::uncaught_exceptions() == 0) Set(false);
    }
    // A copy would take the name out of the list when destroyed, while the screen may still hold
    // edits.
    UnsavedMark(const UnsavedMark&) = delete;
    UnsavedMark& operator=(const UnsavedMark&) = delete;

    // The name is looked up first, so repeated calls with the same value neither add it twice nor
    // fail when it is absent.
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
bool SavedOnClose(const MaintenanceScreen& screen, TableLines& table, TableFileCopy& stored) {
    try {
        SaveTable(screen, table, &stored);
        return true;
    } catch (const TableNotSaved& failure) {
        const std::string state = failure.Damaged ? " may be damaged: " : " is unchanged: ";
        int answer = 0;
        AskYesNo(failure.File + state + failure.Reason,
                 "Changes NOT saved! Back to the screen to keep them?", answer);
        // True means the screen may close, not that the edits were written: an answer of 0 gives
        // them up.
        return answer == 0;
    }
}

} // namespace

void RunMaintenanceScreen(const MaintenanceScreen& screen, TableLines& table) {
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog(screen.DialogName, dlg, fields);
    TableFileCopy stored;
    // The list refers to these locals and to table, so hooks must not keep it after the screen has
    // closed.
    ListDialog list{screen, dlg, fields, table, FindField(fields, screen.ListId), &stored};
    if (!screen.Title.empty()) dlg.Title = screen.Title;
    if (screen.HelpTopic != 0) dlg.HelpTopic = static_cast<std::int16_t>(screen.HelpTopic);
    // Runs before the merge read, which replaces any lines Prepare puts into the table; those
    // lines last only on a screen without a TableMerge.
    if (screen.Prepare) screen.Prepare(list);
    if (screen.Merge) {
        stored = ReadCurrentCopy(*screen.Merge);
        table = stored.Lines;
        if (screen.Merge->LinesReplaced) screen.Merge->LinesReplaced(table);
    }
    if (list.ListIndex >= 1) dlg.Current = static_cast<std::uint8_t>(list.ListIndex);

    ScreenMenuLink& menu = ScreenMenu();
    // Taken after Prepare, which can still change the dialog's title.
    const std::string title = fieldtext::TrimRight(dlg.Title);
    UnsavedMark unsaved(title.empty() ? screen.DialogName : title);
    // The close button and the menu's close answer both set closing and go round once more, so the
    // save test stands in one place. A failed save can cancel the close and show the dialog again.
    for (bool closing = false;;) {
        if (closing) {
            if (!table.Changed || !screen.Save || SavedOnClose(screen, table, stored)) break;
            closing = false;
        }
        // Edits are made by the handlers after the dialog returns, so the mark is brought up to
        // date before the next wait for the user.
        unsaved.Set(table.Changed);
        // Filled again each round because RunDialog hands the pressed key back in the same string.
        std::string keys = screen.MenuBar ? menu.Keys : std::string();
        RunDialog(dlg, fields, keys, table.Lines, table.Count);
        unsaved.Set(table.Changed);
        if (dlg.ExitCode == DialogExit::Changed) {
            const int id = dlg.Result;
            if (id == CancelButtonId) {
                closing = true;
                continue;
            }
            // Buttons the screen lacks have id 0, so a result of 0 must not match them.
            const bool lineAction = id != 0 && (id == screen.AddButton || id == screen.EditButton ||
                                                id == screen.DeleteButton);
            if (screen.AddButton != 0 && id == screen.AddButton)
                AddLine(screen, list);
            else if (screen.EditButton != 0 && id == screen.EditButton)
                EditLine(screen, list);
            else if (screen.DeleteButton != 0 && id == screen.DeleteButton)
                DeleteLine(screen, list);
            else if (screen.OtherButton)
                screen.OtherButton(id, list);
            // The focus goes back to the list, so that the Enter which the Item menu's
            // Edit sends opens the selected line instead of pressing the button again.
            if (lineAction && list.ListIndex >= 1) {
                dlg.Current = static_cast<std::uint8_t>(list.ListIndex);
                dlg.State = DialogRun::Redraw;
            }
        } else if (dlg.ExitCode == DialogExit::ExitKey && !keys.empty()) {
            // Going through unsigned char keeps key codes from 128 up positive where char is
            // signed.
            const int key = static_cast<unsigned char>(keys[0]);
            if (!menu.Handle) continue;
            if (screen.BeforeMenuKey) screen.BeforeMenuKey(list);
            // Starts at 0, so a handler that sets nothing keeps the screen open.
            int answer = 0;
            menu.Handle(key, answer);
            if (answer == MenuClose) {
                closing = true;
                continue;
            }
            HandleMenuAnswer(screen, answer, list);
        }
    }
    CloseWindow();
}

int RunTableEditor(const EditorHooks& hooks) {
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog(hooks.DialogName, dlg, fields);
    if (!hooks.Title.empty()) dlg.Title = hooks.Title;
    if (hooks.HelpTopic != 0) dlg.HelpTopic = static_cast<std::int16_t>(hooks.HelpTopic);
    if (hooks.Fill) hooks.Fill(dlg, fields);

    // Both outlive a single round: DropDownItems fills them after the dialog asks, and the next
    // RunDialog call receives them.
    std::vector<std::string> items;
    int itemCount = 0;
    int result = -1;
    for (;;) {
        std::string keys;
        if (hooks.SkipBlankItems) ListFields().SkipBlankItems = true;
        RunDialog(dlg, fields, keys, items, itemCount);
        if (dlg.ExitCode == DialogExit::Changed) {
            if (dlg.Result == AcceptButtonId) {
                // A refused accept runs the same dialog again with the fields as the user left
                // them.
                if (hooks.CheckAccept && !hooks.CheckAccept(dlg, fields)) continue;
                result = 0;
                break;
            }
            // The result stays -1, so Build is skipped and the caller's line is not rebuilt.
            if (dlg.Result == CancelButtonId) break;
            if (hooks.FieldLeft) hooks.FieldLeft(dlg.Result, dlg, fields);
        } else if (dlg.ExitCode == DialogExit::WantsItems) {
            if (hooks.DropDownItems) hooks.DropDownItems(dlg.Result, items, itemCount);
        }
    }
    // Build reads the fields after the loop, so it runs once per accepted editor and only on
    // values CheckAccept let through.
    if (result == 0 && hooks.Build) hooks.Build(fields);
    CloseWindow();
    return result;
}

bool BuildTableListing(const TableListing& listing, const TableLines& table) {
    return BuildReport([&] {
        ShowBusy("Building Report...");
        std::string name = ReportFileName;
        ReportOpen(name);
        PutReportHeading(listing.Title, listing.TitleUnderline);
        ReportPut(-2, 1, "");
        ReportPut(-1, ReportCentred, listing.Heading);
        ReportPut(-1, ReportCentred, listing.HeadingUnderline);
        for (int n = 1; n <= table.Count; ++n)
            ReportPut(-1, ReportCentred,
                      listing.FormatLine ? listing.FormatLine(table.Line(n)) : table.Line(n));
        if (listing.Totals) listing.Totals(table);
        ReportFinish();
        CloseWindow();
    });
}

void PrintTableListing(const TableListing& listing, const TableLines& table) {
    // Without a finished report the output dialog is not opened.
    if (!BuildTableListing(listing, table)) return;
    ReportOutputDialog(listing.OutputTitle.empty() ? listing.Title : listing.OutputTitle, "", "");
}

} // namespace oak
