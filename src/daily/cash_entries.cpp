/*
 * Keeps the day's cash entries of four kinds, converts them between work-file records, entries and
 * list lines, and runs their screen and editor. Unlike the line, the entry holds the full amount,
 * so saving writes the entries and not the text. The shared CashState keeps both side by side,
 * entry n belonging to line n, and the screen's LineChanged hook repeats each change of a line on
 * its entry before it saves. When lines are replaced after a merge, FollowCashLines finds their
 * entries again among this screen's own and those last read from the file.
 */
#include "daily/cash_entries.h"

#include <algorithm>
#include <array>

#include "daily/cash_posting.h"
#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

// The order follows the kind numbers: CashKindOf takes kind - 1 as the index, so a row moved here
// would open another kind's work file.
const std::array<CashKindInfo, 4> Kinds = {{
    {"Deposit.~MP", "Deposits Maintenance", 100, "Edit A Deposit", 101, 3},
    {"PayOut.~MP", "Pay Outs Maintenance", 110, "Edit a Paid Out", 111, 2},
    {"CashAdj.~MP", "Cash Adjustments Maintenance", 120, "Edit a Cash Adjustment", 121, 8},
    {"CCSettle.~MP", "Credit Card Settlements", 130, "Edit a Credit Card Settlement", 131, 9},
}};

// The date, as YYMMDD, opens each record, and the amount starts at this offset.
constexpr std::size_t DateSize = 6;

constexpr int CashListId = 100;
constexpr int AddButtonId = 1, EditButtonId = 2, DeleteButtonId = 3;
constexpr int MonthFieldId = 1, DayFieldId = 2, YearFieldId = 3, AmountFieldId = 4;
constexpr int AddMode = -1;

int ClampedTo(std::string_view text, int top) {
    // Values out of range are moved to the nearest end: with a top of 12, 0 becomes 1 and 45
    // becomes 12.
    return std::clamp(RoundedValue(text), 1, top);
}

// The editor's fields as an entry, month and day brought into range.
CashEntryTyped Typed(const std::vector<DialogField>& fields) {
    CashEntryTyped typed;
    typed.Month = ClampedMonth(FieldText(fields, MonthFieldId));
    // The day is held to 1 to 31 only. Whether the month has that day is left to CheckCashEntry,
    // so that February 31 is refused with a message and not changed to another date unnoticed.
    typed.Day = ClampedDay(FieldText(fields, DayFieldId));
    typed.Year = std::clamp(RoundedValue(FieldText(fields, YearFieldId)), 0, 99);
    typed.Amount = TextHundredths(FieldText(fields, AmountFieldId));
    return typed;
}

void FocusOn(DialogHeader& header, const std::vector<DialogField>& fields, int id) {
    // An index of 0 means that the dialog has no such field; the focus then stays, but the redraw
    // is still asked for.
    if (const int f = FindField(fields, id)) header.Current = static_cast<std::uint8_t>(f);
    header.State = DialogRun::Redraw;
}

// What the list shows of a line (date, weekday, amount), the blanks run together.
std::string ShownEntry(const std::string& line) {
    std::string shown;
    // A blank is taken only behind a character that is not blank, so leading blanks vanish and a
    // run shrinks to one: "  Mon    50.00" becomes "Mon 50.00". The part from the date column on
    // is left out.
    for (char c : line.substr(0, CashColumn::Date.First - 1))
        if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

// Where this screen and another workstation changed the same entries, the work file's
// stand: an entry gone from it may have been posted, and this screen's version of it
// would then be posted a second time. The user is told which change was not saved.
bool KeepTheirs(const std::vector<std::string>&, const std::vector<std::string>& mine) {
    // LastChanged holds the line as it was before an edit or deletion, the form the user will
    // recognise. While it is empty, the first of this screen's clashing lines is named instead.
    const std::string& changed = CashData().LastChanged;
    const std::string entry =
        !changed.empty() ? ShownEntry(changed) : (mine.empty() ? "" : ShownEntry(mine.front()));
    ShowWarning2("Changed or posted on another workstation:",
                 "Your change to " + entry + " NOT saved!");
    return false;
}

} // namespace

const CashKindInfo& CashKindOf(int kind) {
    // Tested before the table is indexed, as kind 0 would otherwise turn into a huge unsigned
    // index.
    if (kind < CashKind::First || kind > CashKind::Last)
        throw RunTimeError(9, "cash kind " + std::to_string(kind));
    return Kinds[static_cast<std::size_t>(kind - 1)];
}

std::string CashWorkPath(int kind) {
    return DataDir + CashKindOf(kind).WorkFile;
}

CashState& CashData() {
    return ProgramState<CashState>();
}

// The date is put in twice: spelled out for the reader, and as YYMMDD in the column from which
// CashEntryFromLine takes it back.
std::string CashLine(const CashEntry& entry) {
    std::string line(CashLineWidth, ' ');
    CashColumn::LongDate.Put(line, FormatLongDate(entry.Date));
    CashColumn::Separator.Put(line, " - ");
    CashColumn::Weekday.Put(line, WeekdayName(entry.Date));
    // An amount too wide for the column (only a damaged file has one) shows its "%".
    CashColumn::Amount.Put(line, FormatHundredths(entry.Amount, Pictures::Money5));
    CashColumn::Date.Put(line, entry.Date);
    return line;
}

// Reads only what the columns hold. An amount too wide for its column cannot be regained this way,
// so FollowCashLines looks for the original entry first.
CashEntry CashEntryFromLine(const std::string& line) {
    return {CashColumn::Date.Text(line), CashColumn::Amount.Hundredths(line)};
}

std::string CashWorkImage(const std::vector<CashEntry>& entries) {
    std::string image;
    for (const CashEntry& entry : entries)
        image += PadRight(entry.Date, DateSize) + Int32Bytes(entry.Amount);
    return image;
}

std::vector<CashEntry> CashEntriesFromImage(std::string_view image) {
    std::vector<CashEntry> entries;
    // Only whole records are taken: with ten bytes to a record, 25 bytes give two entries and the
    // last five are dropped. Entries beyond MaxCashEntries are dropped as well.
    for (std::size_t at = 0; at + CashRecordSize <= image.size() && entries.size() < MaxCashEntries;
         at += CashRecordSize)
        entries.push_back(
            {std::string(image.substr(at, DateSize)), GetInt32(image, at + DateSize)});
    return entries;
}

void LoadCashEntries(int kind) {
    CashState& cash = CashData();
    cash.Entries =
        CashEntriesFromImage(ReadWholeTable(CashWorkPath(kind), CashRecordSize * MaxCashEntries));
    // Only the entries are filled here; the lines stay empty until FormatCashLines makes them.
    cash.Lines.Clear(MaxCashEntries);
}

void FormatCashLines() {
    CashState& cash = CashData();
    // The flag is carried over the rebuild, because formatting the same entries again is no change
    // by the user and must not hide an earlier one either.
    const bool changed = cash.Lines.Changed;
    cash.Lines.Clear(MaxCashEntries);
    for (const CashEntry& entry : cash.Entries)
        cash.Lines.Append(CashLine(entry));
    cash.Lines.Changed = changed;
}

void SaveCashEntries(int kind) {
    // Written from the entries, so an amount that its line cannot show in full is still saved
    // whole.
    WriteWholeTable(CashWorkPath(kind), CashWorkImage(CashData().Entries));
}

void LoadCashFileLines(int kind, TableLines& lines) {
    CashState& cash = CashData();
    // The file's state goes into FileEntries and leaves Entries alone, as FollowCashLines needs
    // both sets to choose from.
    cash.FileEntries =
        CashEntriesFromImage(ReadWholeTable(CashWorkPath(kind), CashRecordSize * MaxCashEntries));
    lines.Clear(MaxCashEntries);
    for (const CashEntry& entry : cash.FileEntries)
        lines.Append(CashLine(entry));
}

// Gives each line the entry it was made from, by formatting the candidates and comparing the whole
// text. This screen's entries come first in the pool, then the file's, so its own are taken where
// both match.
void FollowCashLines(const TableLines& lines) {
    CashState& cash = CashData();
    std::vector<CashEntry> pool = cash.Entries;
    pool.insert(pool.end(), cash.FileEntries.begin(), cash.FileEntries.end());
    // Each candidate is used once. Two deposits of the same date and amount make equal lines, and
    // each line then takes an entry of its own.
    std::vector<bool> taken(pool.size(), false);
    std::vector<CashEntry> entries;
    for (int n = 1; n <= lines.Count; ++n) {
        const std::string& line = lines.Line(n);
        // Stands when no candidate matches: the entry is then read from the text of the line.
        CashEntry entry = CashEntryFromLine(line);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (taken[i] || CashLine(pool[i]) != line) continue;
            taken[i] = true;
            entry = pool[i];
            break;
        }
        entries.push_back(entry);
    }
    // The new order is that of the lines, which restores the pairing of entry n with line n that
    // LineChanged counts on.
    cash.Entries = std::move(entries);
}

std::string CashEntryTyped::Date() const {
    // Two digits for each part, the year first: year 24, month 1 and day 8 give "240108".
    return ZeroFilled(Year, 2) + ZeroFilled(Month, 2) + ZeroFilled(Day, 2);
}

int ClampedMonth(std::string_view text) {
    return ClampedTo(text, 12);
}

int ClampedDay(std::string_view text) {
    // The top is 31 for any month, since the day field can be left before the month is right.
    return ClampedTo(text, 31);
}

// Expects a month and day already brought into range, as Typed does, and reports only the first
// problem found. Zero is tested by itself because it lies within the allowed range.
CashEntryProblem CheckCashEntry(const CashEntryTyped& typed) {
    if (typed.Amount == 0) return CashEntryProblem::NoAmount;
    if (typed.Amount < MinCashAmount || typed.Amount > MaxCashAmount)
        return CashEntryProblem::AmountOutOfRange;
    // The year counts for February: day 29 passes in year 24 and is refused in year 23.
    if (typed.Day > DaysInMonth(typed.Month, typed.Year)) return CashEntryProblem::NoSuchDay;
    return CashEntryProblem::None;
}

std::string CashEntryWarning(CashEntryProblem problem, const CashEntryTyped& typed) {
    switch (problem) {
    case CashEntryProblem::NoAmount:
        return "You must enter a valid amount!";
    case CashEntryProblem::AmountOutOfRange:
        return "The amount must lie between -9999.99 and 99999.99!";
    case CashEntryProblem::NoSuchDay: {
        // The first of the month is used because each month has one. The long date's first three
        // characters and those from position 8 on are kept, which leaves out the day between them.
        const std::string month =
            FormatLongDate(ZeroFilled(typed.Year, 2) + ZeroFilled(typed.Month, 2) + "01");
        return month.substr(0, 3) + " " + month.substr(8) + " has only " +
               std::to_string(DaysInMonth(typed.Month, typed.Year)) + " days!";
    }
    case CashEntryProblem::None:
        break;
    }
    return {};
}

void EditCashEntry(int kind, std::string& line, int mode, int& result) {
    const CashKindInfo& info = CashKindOf(kind);
    EditorHooks editor;
    editor.DialogName = "E-Cash.DLG";
    editor.Title = info.EditorTitle;
    editor.HelpTopic = info.EditorHelpTopic;
    editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        // A new entry starts on today's date with its amount not filled in; an existing one starts
        // from the values of its line.
        const std::string date = mode == AddMode ? TodayYYMMDD() : CashColumn::Date.Text(line);
        // The positions follow YYMMDD: in "240108" the month 01 is at 2, the day 08 at 4 and the
        // year 24 at 0.
        SetFieldText(fields, MonthFieldId, date.substr(2, 2));
        SetFieldText(fields, DayFieldId, date.substr(4, 2));
        SetFieldText(fields, YearFieldId, date.substr(0, 2));
        if (mode != AddMode) SetFieldText(fields, AmountFieldId, CashColumn::Amount.Text(line));
    };
    editor.FieldLeft = [](int id, DialogHeader& header, std::vector<DialogField>& fields) {
        const std::string text = FieldText(fields, id);
        if (id == MonthFieldId || id == DayFieldId) {
            // The corrected value is written back at once, so the user sees it: a month of 13
            // turns into 12.
            SetFieldText(fields, id,
                         ZeroFilled(id == MonthFieldId ? ClampedMonth(text) : ClampedDay(text), 2));
            header.State = DialogRun::Redraw;
        } else if (id == AmountFieldId && TextHundredths(text) == 0) {
            // Leaving the field at zero only warns; it is CheckAccept that keeps such an entry
            // from being accepted.
            ShowWarning(CashEntryWarning(CashEntryProblem::NoAmount, {}));
        }
    };
    editor.CheckAccept = [](DialogHeader& header, std::vector<DialogField>& fields) {
        const CashEntryTyped typed = Typed(fields);
        // Accepting from the month or day field takes them as leaving it would.
        SetFieldText(fields, MonthFieldId, ZeroFilled(typed.Month, 2));
        // Written back before the check, so that the dialog shows the same day that a warning
        // would be about.
        SetFieldText(fields, DayFieldId, ZeroFilled(typed.Day, 2));
        header.State = DialogRun::Redraw;
        const CashEntryProblem problem = CheckCashEntry(typed);
        if (problem == CashEntryProblem::None) return true;
        ShowWarning(CashEntryWarning(problem, typed));
        FocusOn(header, fields,
                problem == CashEntryProblem::NoSuchDay ? DayFieldId : AmountFieldId);
        return false;
    };
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        // The fields are read through Typed again, so the line gets the same values in range that
        // CheckAccept tested.
        const CashEntryTyped typed = Typed(fields);
        line = CashLine({typed.Date(), typed.Amount});
    };
    result = RunTableEditor(editor);
}

void RunCashScreen(int kind) {
    const CashKindInfo& info = CashKindOf(kind);
    // Comes before the screen runs, so that it does not offer entries which an unfinished posting
    // is about to take out of the work file.
    FinishInterruptedCashPosting(kind);
    // The state is shared by the four kinds; entries left from another kind's screen would
    // otherwise be saved into this kind's file.
    CashData().Reset();
    MaintenanceScreen screen;
    screen.DialogName = "Cash.DLG";
    screen.ListId = CashListId;
    screen.Title = info.ScreenTitle;
    screen.HelpTopic = info.HelpTopic;
    screen.Limit = MaxCashEntries;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.Edit = [kind](std::string& line, bool adding) {
        int result = 0;
        EditCashEntry(kind, line, adding ? AddMode : 0, result);
        return result == 0;
    };
    // The entries follow their lines; an accepted line stands for the entry it shows.
    // Each change is saved at once: another workstation then merges with one change at
    // a time, so that an entry added here never goes down with a change that clashed.
    screen.LineChanged = [](ListDialog& list, LineChange change, int n) {
        CashState& cash = CashData();
        // Lines count from 1, entries from 0. For an added line this place has no entry yet, so it
        // is not read in that case.
        const auto at = cash.Entries.begin() + (n - 1);
        if (change == LineChange::Added) {
            // Put at the end, which keeps the pairing because a new line is the last of the list.
            cash.Entries.push_back(CashEntryFromLine(list.Table.Line(n)));
        } else {
            // Has to be noted before the entry is overwritten or erased, as KeepTheirs names the
            // entry by its old text.
            cash.LastChanged = CashLine(*at);
            if (change == LineChange::Edited)
                *at = CashEntryFromLine(list.Table.Line(n));
            else
                cash.Entries.erase(at);
        }
        // Comes last, since the save writes the entries and they must already hold the change.
        SaveChangesNow(list);
    };
    // A posting another workstation left unfinished is finished before the work file is
    // written, so that the entries it had taken out cannot come back.
    screen.Save = [kind](const TableLines&) {
        FinishInterruptedCashPosting(kind);
        SaveCashEntries(kind);
    };
    screen.PostEntries = [kind](TableLines&) { PostCashEntries(kind); };
    // Entries may be alike in date and amount, so they are matched by order and not by a key. The
    // reload leaves the file's entries in FileEntries, where FollowCashLines looks for those that
    // the merged lines brought in.
    screen.Merge =
        TableMerge{.Identity = RecordIdentity::ByOrder,
                   .Key = {},
                   .File = CashWorkPath(kind),
                   .Reload = [kind](TableLines& lines) { LoadCashFileLines(kind, lines); },
                   .LinesReplaced = FollowCashLines,
                   .Settle = KeepTheirs};
    RunMaintenanceScreen(screen, CashData().Lines);
}

} // namespace oak
