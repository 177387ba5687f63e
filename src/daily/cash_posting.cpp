#include "daily/cash_posting.h"

#include <algorithm>

#include "pos/sales_journals.h"
#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

const std::string MarkerExtension = ".~PS";

// Marker layout: int16 kind, int16 phase, int16 entry count n, n work-file records, then
// one int32 journal offset per journal group.
constexpr std::size_t PhaseOffset = 2;
constexpr std::size_t MarkerHeaderSize = 6;
constexpr std::int16_t WorkFileFull = 0;
constexpr std::int16_t WorkFileEmptied = 1;
constexpr std::int32_t NotAppended = -1;

// A date the journals can be named by and the reports find: a calendar day in six digits.
bool Postable(const CashEntry& entry) {
    return entry.Date.size() == 6 &&
           std::all_of(entry.Date.begin(), entry.Date.end(),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           IsValidDate(std::stoi(entry.Date));
}

// The journal records of one date, in list order.
struct JournalGroup {
    std::string Date;
    std::string Records;
};

std::vector<JournalGroup> JournalGroups(int kind, const std::vector<CashEntry>& entries) {
    std::vector<JournalGroup> groups;
    for (const CashEntry& entry : entries) {
        if (!Postable(entry)) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const JournalGroup& g) { return g.Date == entry.Date; });
        if (group == groups.end()) group = groups.insert(groups.end(), {entry.Date, ""});
        JournalRecord record;
        record.Code = JournalCode::PostedCash;
        record.Amount = entry.Amount;
        record.Attr = CashKindOf(kind).JournalAttr;
        group->Records += EncodeJournalRecord(record);
    }
    return groups;
}

// What the work file keeps: the entries that cannot be posted.
std::vector<CashEntry> Unpostable(const std::vector<CashEntry>& entries) {
    std::vector<CashEntry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept),
                 [](const CashEntry& e) { return !Postable(e); });
    return kept;
}

struct Marker {
    int Kind = 0;
    std::int16_t Phase = WorkFileFull;
    std::vector<CashEntry> Entries;
    std::vector<JournalGroup> Groups;
    std::vector<std::int32_t> Offsets; // one per group
};

std::size_t OffsetPosition(const Marker& marker, std::size_t group) {
    return MarkerHeaderSize + marker.Entries.size() * CashRecordSize + 4 * group;
}

std::string MarkerImage(const Marker& marker) {
    std::string image = Int16Bytes(static_cast<std::int16_t>(marker.Kind)) +
                        Int16Bytes(marker.Phase) +
                        Int16Bytes(static_cast<std::int16_t>(marker.Entries.size())) +
                        CashWorkImage(marker.Entries);
    for (std::int32_t offset : marker.Offsets)
        image += Int32Bytes(offset);
    return image;
}

// False when the bytes are no whole marker of the kind.
bool ReadMarker(int kind, std::string_view bytes, Marker& marker) {
    if (bytes.size() < MarkerHeaderSize || GetInt16(bytes, 0) != kind) return false;
    const int count = GetInt16(bytes, 4);
    const std::size_t entriesEnd = MarkerHeaderSize + CashRecordSize * std::max(count, 0);
    if (count < 1 || count > MaxCashEntries || bytes.size() < entriesEnd) return false;
    marker.Kind = kind;
    marker.Phase = GetInt16(bytes, PhaseOffset);
    marker.Entries =
        CashEntriesFromImage(bytes.substr(MarkerHeaderSize, entriesEnd - MarkerHeaderSize));
    marker.Groups = JournalGroups(kind, marker.Entries);
    if (bytes.size() != OffsetPosition(marker, marker.Groups.size())) return false;
    marker.Offsets.clear();
    for (std::size_t g = 0; g < marker.Groups.size(); ++g)
        marker.Offsets.push_back(GetInt32(bytes, OffsetPosition(marker, g)));
    return true;
}

void WriteCommitted(int fileNo, std::size_t position, const std::string& bytes) {
    SeekFile(fileNo, static_cast<std::int64_t>(position));
    WriteBytes(fileNo, bytes);
    CommitFile(fileNo);
}

void Reached(CashPostingStep step, int journal) {
    if (CashPosting().AfterStep) CashPosting().AfterStep(step, journal);
}

bool JournalHolds(int journal, std::int32_t offset, const std::string& records) {
    if (offset < 0 || FileLength(journal) < offset + static_cast<std::int64_t>(records.size()))
        return false;
    SeekFile(journal, offset);
    return ReadBytes(journal, records.size()) == records;
}

// A power cut can leave only the first bytes of an append at its recorded offset, with
// nothing after them: the append is written there again, whole, instead of a second time
// behind the part that landed. True when it was.
bool CompletedTornAppend(int journal, std::int32_t offset, const std::string& records) {
    const std::int64_t length = FileLength(journal);
    if (offset < 0 || length <= offset ||
        length - offset >= static_cast<std::int64_t>(records.size()))
        return false;
    SeekFile(journal, offset);
    const std::string landed = ReadBytes(journal, static_cast<std::size_t>(length - offset));
    if (records.compare(0, landed.size(), landed) != 0) return false;
    SeekFile(journal, offset);
    WriteBytes(journal, records);
    CommitFile(journal);
    return true;
}

// Steps 3 and 4 over a committed marker, with the work file and the marker open.
void RollForward(int workFile, int markerFile, Marker& marker) {
    if (marker.Phase == WorkFileFull) {
        SeekFile(workFile, 0);
        const std::string kept = CashWorkImage(Unpostable(marker.Entries));
        if (!kept.empty()) WriteBytes(workFile, kept);
        WriteBytes(workFile, std::string_view());
        CommitFile(workFile);
        marker.Phase = WorkFileEmptied;
        WriteCommitted(markerFile, PhaseOffset, Int16Bytes(marker.Phase));
        Reached(CashPostingStep::WorkFileEmptied, 0);
    }
    for (std::size_t g = 0; g < marker.Groups.size(); ++g) {
        const JournalGroup& group = marker.Groups[g];
        AppendJournalRecords(group.Date + ".JOU", group.Records,
                             [&](int journal, std::int64_t offset) {
                                 if (JournalHolds(journal, marker.Offsets[g], group.Records) ||
                                     CompletedTornAppend(journal, marker.Offsets[g], group.Records))
                                     return false;
                                 marker.Offsets[g] = static_cast<std::int32_t>(offset);
                                 WriteCommitted(markerFile, OffsetPosition(marker, g),
                                                Int32Bytes(marker.Offsets[g]));
                                 Reached(CashPostingStep::OffsetRecorded, static_cast<int>(g) + 1);
                                 return true;
                             });
        Reached(CashPostingStep::JournalAppended, static_cast<int>(g) + 1);
    }
}

// With the kind's work file held: finishes the posting a marker left behind (a whole
// one) and drops the marker; true when it was whole.
bool FinishMarker(int kind, int workFile) {
    const std::string markerPath = CashPostingMarkerPath(kind);
    if (!FileExists(markerPath)) return false;
    const int markerFile = OpenDataFile(markerPath, "BW");
    const std::string bytes =
        ReadBytes(markerFile, static_cast<std::size_t>(FileLength(markerFile)));
    Marker marker;
    const bool whole = ReadMarker(kind, bytes, marker);
    if (whole) RollForward(workFile, markerFile, marker);
    CloseDataFile(markerFile);
    DeleteFiles(markerPath);
    return whole;
}

} // namespace

CashPostingState& CashPosting() {
    return ProgramState<CashPostingState>();
}

std::string CashPostingMarkerPath(int kind) {
    const std::string& work = CashKindOf(kind).WorkFile;
    return DataDir + work.substr(0, work.find('.')) + MarkerExtension;
}

namespace {

// Steps 2 to 5 with the kind's work file held and a marker left behind finished.
void PostWhileHeld(int kind, int workFile, const std::vector<CashEntry>& entries) {
    Marker marker;
    marker.Kind = kind;
    marker.Entries = entries;
    marker.Groups = JournalGroups(kind, entries);
    marker.Offsets.assign(marker.Groups.size(), NotAppended);
    const std::string markerPath = CashPostingMarkerPath(kind);
    const int markerFile = OpenDataFile(markerPath, "BW");
    WriteBytes(markerFile, MarkerImage(marker));
    WriteBytes(markerFile, std::string_view());
    CommitFile(markerFile);
    Reached(CashPostingStep::MarkerWritten, 0);
    RollForward(workFile, markerFile, marker);
    CloseDataFile(markerFile);
    DeleteFiles(markerPath);
}

} // namespace

void AppendCashEntries(int kind, const std::vector<CashEntry>& entries) {
    if (entries.empty()) return;
    const int workFile = OpenDataFile(CashWorkPath(kind), "BW");
    FinishMarker(kind, workFile);
    PostWhileHeld(kind, workFile, entries);
    CloseDataFile(workFile);
}

std::vector<CashEntry> PostCashWorkFile(int kind) {
    const int workFile = OpenDataFile(CashWorkPath(kind), "BW");
    FinishMarker(kind, workFile);
    SeekFile(workFile, 0);
    const std::vector<CashEntry> entries = CashEntriesFromImage(ReadBytes(
        workFile, static_cast<std::size_t>(std::max<std::int64_t>(FileLength(workFile), 0))));
    if (!entries.empty()) PostWhileHeld(kind, workFile, entries);
    CloseDataFile(workFile);
    return entries;
}

void PostCashEntries(int kind) {
    CashState& cash = CashData();
    if (cash.Count() == 0) return;
    cash.Entries = Unpostable(PostCashWorkFile(kind));
    FormatCashLines();
    cash.Lines.Changed = true;
    const int kept = cash.Count();
    if (kept == 0)
        ShowNotice("Posting procedure complete.");
    else
        ShowWarning2(std::to_string(kept) + (kept == 1 ? " entry" : " entries") +
                         " without a valid date stayed in the list.",
                     "Correct the date and post again.");
}

bool FinishInterruptedCashPosting(int kind) {
    if (!FileExists(CashPostingMarkerPath(kind))) return false;
    // Waits while a posting of the kind still runs on another workstation; the marker is
    // gone when it has finished.
    const int workFile = OpenDataFile(CashWorkPath(kind), "BW");
    const bool finished = FinishMarker(kind, workFile);
    CloseDataFile(workFile);
    return finished;
}

void FinishInterruptedCashPostings() {
    // One search for every kind's marker: a store with none lists its folder once.
    if (FindFileNames(DataDir + "*" + MarkerExtension).empty()) return;
    for (int kind = CashKind::First; kind <= CashKind::Last; ++kind)
        FinishInterruptedCashPosting(kind);
}

} // namespace oak
