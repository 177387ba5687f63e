#include "daily/count_posting.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "daily/bread_counts.h"
#include "platform/dos_files.h"
#include "pos/bread_day.h"
#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/bread_types.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int MonthFieldId = 1, DayFieldId = 2, YearFieldId = 3;
constexpr int FirstBread = 1;

namespace PostedKind {
constexpr std::uint8_t Start = 1, Baked = 2, ThrownOut = 3, Free = 4, Ending = 5;
}

// int32 arithmetic: a result outside the range is the overflow run-time error.
std::int32_t Checked(std::int64_t value, const char* what) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw RunTimeError(6, what);
    return static_cast<std::int32_t>(value);
}

bool InUse(int bread) {
    const TableLines& breads = BreadTypes();
    return bread >= FirstBread && bread <= breads.Count && BreadInUse(breads.Line(bread));
}

template <typename Each>
void ForEachWorkRecord(const std::string& file, int maxRecords, Each each) {
    ReadFixedRecords(file, CountRecordSize, maxRecords, [&each](std::string_view record) {
        const int bread = GetInt16(record, 0);
        if (bread >= FirstBread && bread <= BreadDayBreads)
            each(BreadDay()[bread], GetInt32(record, 2));
    });
}

std::string PostedRecord(std::uint8_t kind, int bread, std::int32_t count) {
    return std::string(1, static_cast<char>(kind)) + Int16Bytes(static_cast<std::int16_t>(bread)) +
           Int32Bytes(count);
}

// ---- The posting journal ---------------------------------------------------------

// "CNTPOST1", the date (6 characters), int32 length and bytes of the posted
// file, int32 length and bytes of the new Start.~MP, int32 check sum of all
// the bytes before it.
constexpr std::string_view JournalMark = "CNTPOST1";
constexpr std::size_t DateSize = 6;
constexpr std::size_t MostPostedBytes = PostedCountSize * 5 * BreadDayBreads;
constexpr std::size_t MostStartBytes = CountRecordSize * CountLinesMax;
constexpr std::size_t MostJournalBytes =
    JournalMark.size() + DateSize + 4 + MostPostedBytes + 4 + MostStartBytes + 4;

struct PostingJournal {
    std::string Date6;
    std::string Posted;
    std::string Start;
};

std::string JournalPath() {
    return BreadDir + PostingJournalFile;
}

std::uint32_t CheckSum(std::string_view bytes) {
    std::uint32_t sum = 2166136261u;
    for (char c : bytes) {
        sum ^= static_cast<std::uint8_t>(c);
        sum *= 16777619u;
    }
    return sum;
}

std::string JournalImage(const PostingJournal& journal) {
    std::string image(JournalMark);
    image += journal.Date6;
    image += Int32Bytes(static_cast<std::int32_t>(journal.Posted.size())) + journal.Posted;
    image += Int32Bytes(static_cast<std::int32_t>(journal.Start.size())) + journal.Start;
    image += Int32Bytes(static_cast<std::int32_t>(CheckSum(image)));
    return image;
}

bool IsDate6(std::string_view text) {
    if (text.size() != DateSize) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A journal read back: false unless it is whole, exactly as written.
bool ReadJournal(std::string_view image, PostingJournal& journal) {
    std::size_t at = JournalMark.size();
    if (image.substr(0, at) != JournalMark || image.size() < at + DateSize + 4) return false;
    journal.Date6 = std::string(image.substr(at, DateSize));
    at += DateSize;
    if (!IsDate6(journal.Date6)) return false;
    for (std::string* part : {&journal.Posted, &journal.Start}) {
        const std::int32_t length = GetInt32(image, at);
        const std::size_t most = part == &journal.Posted ? MostPostedBytes : MostStartBytes;
        at += 4;
        if (length < 0 || static_cast<std::size_t>(length) > most ||
            image.size() < at + static_cast<std::size_t>(length) + 4)
            return false;
        *part = std::string(image.substr(at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
    }
    return image.size() == at + 4 &&
           static_cast<std::uint32_t>(GetInt32(image, at)) == CheckSum(image.substr(0, at));
}

// The steps after the journal. Each may be done again after an interruption
// and gives the same store.
void CarryOut(const PostingJournal& journal) {
    PostingFileSteps& files = CountPosting().Files;
    files.Write(BreadDir + journal.Date6 + ".BRD", journal.Posted);
    files.Delete(BreadDir + "*.~MP");
    files.Write(CountWorkFile(CountKind::Starting), journal.Start);
    FlushDirectory(BreadDir);
    files.Delete(JournalPath());
    FlushDirectory(BreadDir);
}

enum class LeftJournal { None, Whole, Torn };

// What the journal held open as fileNo holds, settled: a whole one carried
// out, a torn one removed (its posting had not touched the store yet). Either
// takes the journal's name away.
LeftJournal SettleLeftJournal(int fileNo) {
    SeekFile(fileNo, 0);
    const std::string image = ReadBytes(fileNo, MostJournalBytes + 1);
    if (image.empty()) return LeftJournal::None;
    PostingJournal journal;
    if (ReadJournal(image, journal)) {
        CarryOut(journal);
        return LeftJournal::Whole;
    }
    CountPosting().Files.Delete(JournalPath());
    FlushDirectory(BreadDir);
    return LeftJournal::Torn;
}

void ReadWorkFiles() {
    ClearBreadDay();
    ReadCountWork(CountKind::Starting);
    ReadCountWork(CountKind::Ending);
    ReadEntryWork(EntryKind::Baked);
    ReadEntryWork(EntryKind::ThrownOut);
    ReadEntryWork(EntryKind::Free);
}

// ---- The posting dialog ----------------------------------------------------------

// The number typed into a date field.
int FieldNumber(const std::vector<DialogField>& fields, int id) {
    return static_cast<int>(RoundedValue(FieldText(fields, id)));
}

// Shows value in a date field as two digits; a change redraws the dialog.
void ShowFieldNumber(DialogHeader& header, std::vector<DialogField>& fields, int id, int value) {
    const int index = FindField(fields, id);
    if (index < 1) return;
    const std::string text = ZeroFilled(value, 2);
    if (fields[index - 1].Text.substr(0, 2) == text) return;
    fields[index - 1].Text = text;
    header.State = DialogRun::Redraw;
}

// The month within 1 to 12 and the day within 1 to 31 as they are left; the
// day shown and posted is the one typed (typedDay), cut to the length of the
// month in the typed year (the year is taken as typed), so that a day typed
// before its year is not cut by the year that was there.
void ClampDateFields(DialogHeader& header, std::vector<DialogField>& fields, int leftField,
                     int& typedDay) {
    const int month = std::min(std::max(FieldNumber(fields, MonthFieldId), 1), 12);
    const int year = FieldNumber(fields, YearFieldId);
    if (leftField == DayFieldId)
        typedDay = std::min(std::max(FieldNumber(fields, DayFieldId), 1), 31);
    ShowFieldNumber(header, fields, MonthFieldId, month);
    ShowFieldNumber(header, fields, DayFieldId, std::min(typedDay, DaysInMonth(month, year)));
}

std::string DateOfFields(const std::vector<DialogField>& fields) {
    return ZeroFilled(FieldNumber(fields, YearFieldId), 2) +
           ZeroFilled(FieldNumber(fields, MonthFieldId), 2) +
           ZeroFilled(FieldNumber(fields, DayFieldId), 2);
}

} // namespace

void ReadCountWork(int kind) {
    const bool starting = kind == CountKind::Starting;
    ForEachWorkRecord(CountWorkFile(kind), CountLinesMax,
                      [starting](BreadDayRecord& day, std::int32_t count) {
                          (starting ? day.Start : day.Ending) = count;
                      });
}

void ReadEntryWork(int kind) {
    ForEachWorkRecord(EntryWorkFile(kind), EntryLinesMax,
                      [kind](BreadDayRecord& day, std::int32_t count) {
                          std::int32_t& field = kind == EntryKind::Baked       ? day.Baked
                                                : kind == EntryKind::ThrownOut ? day.ThrownOut
                                                                               : day.Free;
                          field = Checked(std::int64_t{field} + count, "bread entry sum");
                      });
}

void ComputeActualUsage() {
    for (int b = FirstBread; b <= BreadDayBreads; ++b) {
        BreadDayRecord& day = BreadDay()[b];
        day.ActualUsage =
            Checked(std::int64_t{day.Start} + day.Baked - day.ThrownOut - day.Free - day.Ending,
                    "actual bread usage");
    }
}

std::string PostedCountsImage() {
    std::string image;
    for (int b = FirstBread; b <= BreadDayBreads; ++b) {
        if (!InUse(b)) continue;
        const BreadDayRecord& day = BreadDay()[b];
        image += PostedRecord(PostedKind::Start, b, day.Start);
        image += PostedRecord(PostedKind::Baked, b, day.Baked);
        image += PostedRecord(PostedKind::ThrownOut, b, day.ThrownOut);
        image += PostedRecord(PostedKind::Free, b, day.Free);
        image += PostedRecord(PostedKind::Ending, b, day.Ending);
    }
    return image;
}

std::string NextStartingCountsImage() {
    std::string image;
    for (int b = FirstBread; b <= BreadDayBreads; ++b)
        if (InUse(b))
            image += Int16Bytes(static_cast<std::int16_t>(b)) + Int32Bytes(BreadDay()[b].Ending);
    return image;
}

PostingOutcome PostCountsFor(const std::string& date6) {
    const PostingLock lock(PostingLock::Use::Post);
    if (FileExists(BreadDir + date6 + ".BRD")) return PostingOutcome::AlreadyPosted;
    if (!DateNotAfter(RoundedValue(date6), TodayYYMMDD())) return PostingOutcome::InTheFuture;
    ReadWorkFiles();
    const PostingJournal journal{date6, PostedCountsImage(), NextStartingCountsImage()};
    CountPosting().Files.Write(JournalPath(), JournalImage(journal));
    FlushDirectory(BreadDir);
    CarryOut(journal);
    return PostingOutcome::Posted;
}

bool FinishInterruptedPosting() {
    if (!FileExists(JournalPath())) return false;
    const PostingLock lock(PostingLock::Use::Settle);
    return lock.SettledPosting();
}

std::string PostedDayNames() {
    std::string names;
    for (const std::string& name : FindFileNames(BreadDir + "*.BRD"))
        names += name + "|";
    return names;
}

PostingLock::PostingLock(Use use) {
    CountPostingState& state = CountPosting();
    // Another open of the name would wait for this program's own lock.
    if (state.LockFileNo != 0) return;
    for (;;) {
        int fileNo = 0;
        const int error = TryOpenDataFile(JournalPath(), "BW", use != Use::Settle, fileNo);
        if (error == dos::Err::PermissionDenied && use == Use::Settle) return;
        if (error != dos::Err::None) {
            if (use == Use::Save) return;
            // Ends the program with the open's error, as every failed open does.
            fileNo = OpenDataFile(JournalPath(), "BW");
        }
        // The name was removed (a posting finished) between the open and the lock.
        if (!StillNamed(fileNo, JournalPath())) {
            CloseDataFile(fileNo);
            continue;
        }
        fileNo_ = fileNo;
        state.LockFileNo = fileNo;
        LeftJournal left = LeftJournal::None;
        try {
            left = SettleLeftJournal(fileNo);
        } catch (...) {
            Release();
            throw;
        }
        if (left == LeftJournal::None) return;
        settled_ = settled_ || left == LeftJournal::Whole;
        // The settled journal took the name with it: the lock is taken on a new one.
        Release();
        if (use == Use::Settle) return;
    }
}

PostingLock::~PostingLock() {
    Release();
}

void PostingLock::Release() {
    if (fileNo_ == 0) return;
    try {
        if (StillNamed(fileNo_, JournalPath()) && FileLength(fileNo_) == 0)
            DeleteFiles(JournalPath());
    } catch (const dos::DosIoError&) {
        // An empty journal left behind is removed by whoever takes the lock next.
    }
    CloseDataFile(fileNo_);
    CountPosting().LockFileNo = 0;
    fileNo_ = 0;
}

void PostCounts() {
    ClearBreadDay();
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog("CntDate.DLG", dlg, fields);
    const KeptBreadTypes kept;
    LoadBreadTypes();
    ReadWorkFiles();

    const std::string today = TodayYYMMDD();
    SetFieldText(fields, MonthFieldId, today.substr(2, 2));
    SetFieldText(fields, DayFieldId, today.substr(4, 2));
    SetFieldText(fields, YearFieldId, today.substr(0, 2));

    int typedDay = FieldNumber(fields, DayFieldId);
    bool posted = false;
    for (;;) {
        std::string keys;
        RunDialog(dlg, fields, keys);
        if (dlg.ExitCode != DialogExit::Changed) continue;
        if (dlg.Result == CancelButtonId) break;
        if (dlg.Result == AcceptButtonId) {
            ClampDateFields(dlg, fields, 0, typedDay);
            const PostingOutcome outcome = PostCountsFor(DateOfFields(fields));
            if (outcome == PostingOutcome::AlreadyPosted)
                ShowWarning("Counts already posted for this date!");
            else if (outcome == PostingOutcome::InTheFuture)
                ShowWarning2("Can not post counts to a date", "in the future!");
            posted = outcome == PostingOutcome::Posted;
            break;
        }
        if (dlg.Result == MonthFieldId || dlg.Result == DayFieldId || dlg.Result == YearFieldId)
            ClampDateFields(dlg, fields, dlg.Result, typedDay);
    }
    CloseWindow();
    if (posted) ShowNotice("Posting procedure complete.");
}

PostingFileSteps StorePostingFileSteps() {
    PostingFileSteps steps;
    steps.Write = [](const std::string& name, std::string_view bytes) {
        // The journal is written through the lock that holds it open.
        const int held = CountPosting().LockFileNo;
        const bool journal = held != 0 && name == JournalPath();
        const int fileNo = journal ? held : OpenDataFile(name, "BW");
        if (journal) SeekFile(fileNo, 0);
        if (!bytes.empty()) WriteBytes(fileNo, bytes);
        WriteBytes(fileNo, std::string_view());
        FlushDataFile(fileNo);
        if (!journal) CloseDataFile(fileNo);
    };
    steps.Delete = [](const std::string& pattern) { DeleteFiles(pattern); };
    return steps;
}

CountPostingState& CountPosting() {
    return ProgramState<CountPostingState>();
}

} // namespace oak
