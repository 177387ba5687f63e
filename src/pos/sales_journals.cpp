#include "pos/sales_journals.h"

#include <algorithm>
#include <array>

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/number_pictures.h"

namespace oak {

void TicketSign::FollowCode(int code, const JournalRecord& record) {
    if (code == JournalCode::TicketStart)
        sign_ = 1;
    else if (code == JournalCode::TicketStatus && TicketReversed(record))
        sign_ = -1;
}

JournalRecord DecodeJournalRecord(std::string_view chunk, std::size_t index) {
    const std::size_t at = index * JournalRecordSize;
    JournalRecord r;
    r.Code = GetInt16(chunk, at);
    r.Amount = GetInt32(chunk, at + 2);
    r.Amount2 = GetInt32(chunk, at + 6);
    r.Attr = GetInt16(chunk, at + 10);
    r.Reserved = GetInt16(chunk, at + 12);
    return r;
}

std::string EncodeJournalRecord(const JournalRecord& record) {
    return Int16Bytes(record.Code) + Int32Bytes(record.Amount) + Int32Bytes(record.Amount2) +
           Int16Bytes(record.Attr) + Int16Bytes(record.Reserved);
}

std::string JournalName(std::int32_t dateNumber) {
    return ZeroFilled(dateNumber, 6) + ".JOU";
}

JournalState& Journals() {
    return ProgramState<JournalState>();
}

void OpenJournal(const std::string& name) {
    OpenedJournal(name);
}

bool OpenedJournal(const std::string& name) {
    return OpenChunkedFile(Journals(), ReportsDir, name);
}

std::string ReadJournalChunk() {
    return ReadChunk(Journals(), JournalRecordSize, JournalChunkRecords);
}

std::string_view NextJournalChunk() {
    return NextChunk(Journals(), JournalRecordSize, JournalChunkRecords);
}

void CloseJournal() {
    CloseChunkedFile(Journals());
}

std::int64_t
AppendJournalRecords(const std::string& name, std::string_view records,
                     const std::function<bool(int fileNo, std::int64_t offset)>& before) {
    if (records.empty()) return -1;
    const int fileNo = OpenDataFile(ReportsDir + name, "BW");
    const std::int64_t length = FileLength(fileNo);
    const std::int64_t offset = length - length % static_cast<std::int64_t>(JournalRecordSize);
    std::int64_t written = -1;
    if (!before || before(fileNo, offset)) {
        SeekFile(fileNo, offset);
        WriteBytes(fileNo, records);
        CommitFile(fileNo);
        written = offset;
    }
    CloseDataFile(fileNo);
    return written;
}

void AddJournalPluSales(std::vector<std::int32_t>& sold, const std::string& name) {
    if (!OpenedJournal(name)) return;
    // The units of PLU 0 to 999, and one slot more where every other record adds its
    // sign: the loop then has no branch on the kind of record, which a till's mix of
    // records makes unpredictable.
    constexpr std::size_t Plus = JournalCode::ItemLast + 1;
    std::array<std::int32_t, Plus + 1> units{};
    int sign = 0;
    for (std::string_view chunk = NextJournalChunk(); !chunk.empty(); chunk = NextJournalChunk()) {
        const char* const end = chunk.data() + JournalRecordCount(chunk) * JournalRecordSize;
        for (const char* at = chunk.data(); at != end; at += JournalRecordSize) {
            const int code = LoadInt16(at + JournalOffset::Code);
            const int c = code < 0 ? -code : code;
            units[c <= JournalCode::ItemLast ? static_cast<std::size_t>(c) : Plus] += sign;
            const bool reversed =
                c == JournalCode::TicketStatus && (at[JournalOffset::Attr] & 1) != 0;
            sign = c == JournalCode::TicketStart ? 1 : reversed ? -1 : sign;
        }
    }
    CloseJournal();
    for (std::size_t p = 0; p < std::min(sold.size(), Plus); ++p)
        sold[p] += units[p];
}

void AddRangePluSales(std::vector<std::int32_t>& sold, std::int32_t first, std::int32_t last) {
    // One search of REPORTS instead of a lookup for every day of the range.
    const DatedFileList journals(ReportsDir, ".JOU");
    ForEachListedDate(journals, first, last,
                      [&sold](std::int32_t d) { AddJournalPluSales(sold, JournalName(d)); });
}

} // namespace oak
