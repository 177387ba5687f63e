/*
 * Holds the day's bread counts as text lines, moves them between those lines and 6-byte work-file
 * records, and runs the screens that change them. The line is the working form: a load turns
 * records into lines, the editors rewrite lines, and a save reads bread number and count back out
 * of the text. Per-bread kinds start from a zero line for each bread in use and lay the records
 * over them, while entry kinds take the records in file order. Both screen functions load the
 * bread types first, since names and the in-use test come from there, then the lines, and then
 * hand their hooks to the common maintenance screen.
 */
#include "daily/bread_counts.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "daily/count_posting.h"
#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "tables/bread_types.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

// What each kind's screen and editor are called and where its counts live.
struct CountScreenKind {
    // The name without its folder; the work-file functions put BreadDir in front.
    const char* File;
    const char* ScreenTitle;
    int ScreenHelp;
    const char* EditorTitle;
    int EditorHelp;
};

// The order follows the CountKind numbers, as PerBreadKind takes kind - 1 as the index: Ending is
// 2 and finds the second row.
constexpr CountScreenKind PerBreadKinds[] = {
    {"Start.~MP", "Starting Counts Maintenance", 418, "Edit a Starting Count", 419},
    {"End.~MP", "Ending Counts Maintenance", 416, "Edit an Ending Count", 417},
};
// Ordered by the EntryKind numbers in the same way, so a row moved here would send one kind's
// counts to another kind's file.
constexpr CountScreenKind EntryKinds[] = {
    {"Baked.~MP", "Baked Count Maintenance", 410, "Edit a Baked Count", 411},
    {"T-Out.~MP", "Throw - Out Count Maintenance", 412, "Edit a Throw -Out Count", 413},
    {"Free.~MP", "Free Count Maintenance", 414, "Edit a Free Count", 415},
};

const CountScreenKind& PerBreadKind(int kind) {
    // Tested before the table is indexed: kind 0 would otherwise read the place before the first
    // row.
    if (kind < CountKind::Starting || kind > CountKind::Ending)
        throw RunTimeError(5, "per-bread count kind " + std::to_string(kind));
    return PerBreadKinds[kind - 1];
}

const CountScreenKind& EntryKindOf(int kind) {
    if (kind < EntryKind::Baked || kind > EntryKind::Free)
        throw RunTimeError(5, "entry count kind " + std::to_string(kind));
    return EntryKinds[kind - 1];
}

constexpr int CountListId = 500;
constexpr int EditCountButton = 1;                                            // per-bread screen
// The ids belong to two different dialogs: button 1 edits on the per-bread screen but adds on the
// entry screen.
constexpr int AddEntryButton = 1, EditEntryButton = 2, DeleteEntryButton = 3; // entry lists
constexpr int BreadFieldId = 1; // the name (E-Count.DLG) or the drop-down (E-Count2.DLG)
constexpr int CountFieldId = 2;
constexpr int FirstBread = 1;

std::string BreadNumberText(int bread) {
    return FormatPicture(bread, Pictures::D2);
}

// The range is tested before the line is fetched, so a number from a damaged record, such as 0 or
// -3, gives false instead of reaching for a line that does not exist.
bool InUse(int bread) {
    const TableLines& breads = BreadTypes();
    return bread >= FirstBread && bread <= breads.Count && BreadInUse(breads.Line(bread));
}

// The name of bread b from BreadTypes (blank when b is not in use).
std::string NameOfBread(int bread) {
    // The blank name has the full width, so that text put behind it, as in the drop-down items,
    // starts in the same column for each bread.
    return InUse(bread) ? BreadName(BreadTypes().Line(bread)) : std::string(BreadNameWidth, ' ');
}

std::int16_t RecordBread(std::string_view record) {
    return GetInt16(record, 0);
}

// The count follows the two bytes of the bread number, in hundredths: 1250 is 12.50 breads.
std::int32_t RecordCount(std::string_view record) {
    return GetInt32(record, 2);
}

// A count the line cannot hold is refused: the user is told, and the focus
// goes back to the count.
bool CountFits(DialogHeader& header, const std::vector<DialogField>& fields) {
    // Compared in hundredths, the unit of the limits: 9999.99 gives 999999 and passes, 10000 gives
    // 1000000 and is refused.
    const std::int32_t count = TextHundredths(FieldText(fields, CountFieldId));
    if (count >= LowestLineCount && count <= HighestLineCount) return true;
    ShowWarning2("A count must lie between", "-999.99 and 9999.99!");
    // An index of 0 stands for a field that was not found; the focus then stays where it is.
    if (const int index = FindField(fields, CountFieldId)) {
        header.Current = static_cast<std::uint8_t>(index);
        header.State = DialogRun::Redraw;
    }
    return false;
}

// The business day the counts belong to. A posting on another workstation
// (or from the menu bar after a save that failed) moves the work files on to
// the next day; edits made on the day before are then not written into them.
TablePeriod CountsDay() {
    TablePeriod day;
    // The lock is a local object, so it is held for the whole of the step and let go when the step
    // returns or throws.
    day.Hold = [](const std::function<void()>& step) {
        const PostingLock lock(PostingLock::Use::Save);
        step();
    };
    day.Current = PostedDayNames;
    day.ClosedLine1 = "The day's counts were posted meanwhile:";
    day.ClosedLine2 = "these changes are NOT saved!";
    return day;
}

} // namespace

BreadCountsState& BreadCountsData() {
    return ProgramState<BreadCountsState>();
}

// The count goes in last, because putting it cuts the line off at column 27 and writes on from
// there.
std::string CountLine(const std::string& name, int bread, std::int32_t hundredths) {
    std::string line(CountLineWidth, ' ');
    CountNameColumn.Put(line, name);
    CountBreadColumn.PutNumber(line, bread, Pictures::D2);
    PutCountLineHundredths(line, hundredths);
    return line;
}

int CountLineBread(const std::string& line) {
    return CountBreadColumn.Number(line);
}

std::string CountLineText(const std::string& line) {
    // Columns count from 1 and string positions from 0, so column 27 is position 26. The text is
    // taken to the end of the line and not for seven characters, as a count in the wide form runs
    // on.
    const std::size_t first = CountValueColumn.First - 1;
    if (first >= line.size()) return {};
    std::string text = line.substr(first);
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return text;
}

// Goes through CountLineText and so reads both forms: "%12345.67" gives 1234567.
std::int32_t CountLineHundredths(const std::string& line) {
    return TextHundredths(CountLineText(line));
}

void PutCountLineHundredths(std::string& line, std::int32_t hundredths) {
    // Cuts away the old count with any tail past column 33, which a shorter new count would
    // otherwise leave behind, and fills up a line that is too short.
    line.resize(CountValueColumn.First - 1, ' ');
    // When the count does not fit, everything from column 27 on is replaced by its full text:
    // 1234567 needs the eight characters 12345.67 where the column has seven.
    if (!CountValueColumn.PutHundredths(line, hundredths, Pictures::Qty4))
        line.replace(CountValueColumn.First - 1, std::string::npos,
                     FormatHundredths(hundredths, Pictures::Qty4));
}

// Built from the text alone, so what the line shows is what is saved: bread 7 with 12.50 becomes
// an int16 of 7 and an int32 of 1250, together CountRecordSize bytes.
std::string CountRecordOf(const std::string& line) {
    return Int16Bytes(static_cast<std::int16_t>(CountLineBread(line))) +
           Int32Bytes(CountLineHundredths(line));
}

// A kind out of range throws in PerBreadKind before a path is made.
std::string CountWorkFile(int kind) {
    return BreadDir + PerBreadKind(kind).File;
}

std::string EntryWorkFile(int kind) {
    return BreadDir + EntryKindOf(kind).File;
}

void LoadCountLines(int kind) {
    LoadCountLines(kind, CountLines());
}

void LoadCountLines(int kind, TableLines& lines) {
    lines.Clear(CountLinesMax);
    // Each bread in use gets its line before the file is read, so one without a record stays at 0
    // and the lines stand in bread-number order whatever the order of the file.
    for (int bread = FirstBread; bread <= BreadTypeCount; ++bread)
        if (InUse(bread)) lines.Append(CountLine(NameOfBread(bread), bread, 0));
    // Records find their line by the text of the bread column, so the key has to be formatted with
    // the same picture as CountLine uses.
    LoadRecordsOntoLines(
        CountWorkFile(kind), CountRecordSize, CountLinesMax, CountBreadColumn,
        [](std::string_view record) { return BreadNumberText(RecordBread(record)); },
        [](std::string& line, std::string_view record) {
            // The record's count replaces the one on the line and is not added to it.
            PutCountLineHundredths(line, RecordCount(record));
        },
        lines);
}

void SaveCountLines(int kind) {
    SaveFixedRecords(CountWorkFile(kind), CountLines(), CountRecordOf);
}

void LoadEntryLines(int kind) {
    LoadEntryLines(kind, EntryLines());
}

void LoadEntryLines(int kind, TableLines& lines) {
    LoadFixedRecords(
        EntryWorkFile(kind), CountRecordSize, EntryLinesMax,
        [](std::string_view record) -> std::optional<std::string> {
            const int bread = RecordBread(record);
            // A number that fits comes out exactly as wide as the column: 99 and -9 pass, 100 and
            // -10 are longer and the record is skipped.
            if (BreadNumberText(bread).size() != static_cast<std::size_t>(CountBreadColumn.Width))
                return std::nullopt;
            // An entry of a bread no longer in use is kept with a blank name, so its count is
            // still there at the next save.
            return CountLine(NameOfBread(bread), bread, RecordCount(record));
        },
        lines);
}

void SaveEntryLines(int kind) {
    SaveFixedRecords(EntryWorkFile(kind), EntryLines(), CountRecordOf);
}

// The mode has no effect: per-bread lines come from the bread types and are not added by hand.
void EditCount(std::string& line, int /*mode*/, int kind, int& result) {
    const CountScreenKind& info = PerBreadKind(kind);
    EditorHooks editor;
    editor.DialogName = "E-Count.DLG";
    editor.Title = info.EditorTitle;
    editor.HelpTopic = info.EditorHelp;
    editor.Fill = [&line](DialogHeader&, std::vector<DialogField>& fields) {
        SetFieldText(fields, BreadFieldId, CountNameColumn.Text(line));
        SetFieldText(fields, CountFieldId, CountLineText(line));
    };
    editor.CheckAccept = CountFits;
    // Only the count is written back; the name and the bread number of the line stay as they were.
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        PutCountLineHundredths(line, TextHundredths(FieldText(fields, CountFieldId)));
    };
    result = RunTableEditor(editor);
}

void EditEntryCount(std::string& line, int mode, int kind, int& result) {
    const CountScreenKind& info = EntryKindOf(kind);
    const bool adding = mode == -1;
    EditorHooks editor;
    editor.DialogName = "E-Count2.DLG";
    editor.Title = info.EditorTitle;
    editor.HelpTopic = info.EditorHelp;
    // The drop-down keeps an empty item for each bread not in use, so that an item's position is
    // its bread number; the blanks are passed over.
    editor.SkipBlankItems = true;
    editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        if (!adding) {
            SetFieldValue(fields, BreadFieldId, CountLineBread(line));
            SetFieldText(fields, CountFieldId, CountLineText(line));
            return;
        }
        // A new entry starts on the first bread in use, not on an empty place.
        for (int b = FirstBread; b <= BreadTypeCount; ++b) {
            // With no bread in use the loop ends without setting the field, and CheckAccept then
            // refuses the entry.
            if (!InUse(b)) continue;
            SetFieldValue(fields, BreadFieldId, b);
            break;
        }
    };
    editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        items.assign(BreadTypeCount, std::string());
        // Bread b goes to position b - 1, and the count covers the empty places too. Leaving them
        // out would shift the later breads, and the field's value would no longer be the bread
        // number.
        for (int b = FirstBread; b <= BreadTypeCount; ++b)
            if (InUse(b)) items[b - 1] = NameOfBread(b) + BreadNumberText(b);
        count = BreadTypeCount;
    };
    // A new entry needs a bread in use; an edited one may keep a bread taken
    // out of use since.
    editor.CheckAccept = [&](DialogHeader& header, std::vector<DialogField>& fields) {
        const int bread = FieldValue(fields, BreadFieldId);
        // An entry of bread 9, since taken out of use, can still have its count corrected;
        // changing it to another bread not in use is refused.
        if (!InUse(bread) && (adding || bread != CountLineBread(line))) {
            ShowWarning("Choose a bread type first!");
            return false;
        }
        return CountFits(header, fields);
    };
    // The whole line is made anew, as the bread may have changed and the name has to follow it.
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        const int bread = FieldValue(fields, BreadFieldId);
        line =
            CountLine(NameOfBread(bread), bread, TextHundredths(FieldText(fields, CountFieldId)));
    };
    result = RunTableEditor(editor);
}

void RunCountsScreen(int kind) {
    const CountScreenKind& info = PerBreadKind(kind);
    // Must come before the counts are loaded: the lines are built from the breads in use and their
    // names.
    LoadBreadTypes();
    LoadCountLines(kind);
    MaintenanceScreen screen;
    screen.DialogName = "BCounts.DLG";
    screen.ListId = CountListId;
    screen.Title = info.ScreenTitle;
    screen.HelpTopic = info.ScreenHelp;
    screen.Limit = CountLinesMax;
    screen.EditButton = EditCountButton;
    screen.Edit = [kind](std::string& line, bool) {
        int result = 0;
        EditCount(line, 0, kind, result);
        return result == 0;
    };
    // Counts are entered bread after bread.
    screen.AfterEdit = SelectNextLine;
    // The counts entered so far are on disk before any command of the menu bar
    // runs (posting, the unposted usage report).
    screen.BeforeMenuKey = SaveChangesNow;
    // The table passed in is not used: SaveCountLines takes CountLines(), which is the table this
    // screen runs on.
    screen.Save = [kind](const TableLines&) { SaveCountLines(kind); };
    // The bread number can serve as the key because a per-bread list has one line for each bread.
    // The reload fills the table it is given, so the file's state can be read without touching the
    // lines on the screen.
    screen.Merge =
        TableMerge{.Identity = RecordIdentity::ByKey,
                   .Key = [](const std::string& line) { return CountBreadColumn.Text(line); },
                   .File = CountWorkFile(kind),
                   .Reload = [kind](TableLines& lines) { LoadCountLines(kind, lines); },
                   .Period = CountsDay()};
    RunMaintenanceScreen(screen, CountLines());
}

void RunEntryCountsScreen(int kind) {
    const CountScreenKind& info = EntryKindOf(kind);
    LoadBreadTypes();
    LoadEntryLines(kind);
    MaintenanceScreen screen;
    screen.DialogName = "BCounts2.DLG";
    screen.ListId = CountListId;
    screen.Title = info.ScreenTitle;
    screen.HelpTopic = info.ScreenHelp;
    screen.Limit = EntryLinesMax;
    screen.AddButton = AddEntryButton;
    screen.EditButton = EditEntryButton;
    screen.DeleteButton = DeleteEntryButton;
    screen.Edit = [kind](std::string& line, bool adding) {
        int result = 0;
        // The editor takes -1 for a new entry and 0 for an existing one; its result of 0 means
        // accepted.
        EditEntryCount(line, adding ? -1 : 0, kind, result);
        return result == 0;
    };
    screen.BeforeMenuKey = SaveChangesNow;
    screen.Save = [kind](const TableLines&) { SaveEntryLines(kind); };
    // Entries are matched by their order and have no key, since one bread may have several
    // entries, even with equal counts.
    screen.Merge = TableMerge{.Identity = RecordIdentity::ByOrder,
                              .Key = {},
                              .File = EntryWorkFile(kind),
                              .Reload = [kind](TableLines& lines) { LoadEntryLines(kind, lines); },
                              .Period = CountsDay()};
    RunMaintenanceScreen(screen, EntryLines());
}

} // namespace oak
