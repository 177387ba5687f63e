#include "pos/sales_journals.h"

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/number_pictures.h"

namespace oak {

JournalKind KindOf(const JournalRecord& record) {
    const int code = record.Code;
    if (code == JournalCode::TicketStart) return JournalKind::TicketStart;
    if (code == JournalCode::TicketStatus) return JournalKind::TicketStatus;
    if (code >= JournalCode::ItemFirst && code <= JournalCode::ItemLast)
        return JournalKind::ItemSale;
    if (code >= JournalCode::TaxFirst && code <= JournalCode::TaxLast) return JournalKind::SalesTax;
    if (code == JournalCode::PostedCash) return JournalKind::PostedCash;
    return JournalKind::Other;
}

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
    TicketSign sign;
    ForEachJournalRecord(name, [&](const JournalRecord& r) {
        const int c = ItemPlu(r);
        sign.FollowCode(c, r);
        if (c <= JournalCode::ItemLast && static_cast<std::size_t>(c) < sold.size())
            sold[static_cast<std::size_t>(c)] += sign.Value();
    });
}

void AddRangePluSales(std::vector<std::int32_t>& sold, std::int32_t first, std::int32_t last) {
    ForEachDateNumber(first, last,
                      [&sold](std::int32_t d) { AddJournalPluSales(sold, JournalName(d)); });
}

} // namespace oak
