#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/chunked_file.h"

namespace oak {

// The daily sales journals REPORTS\YYMMDD.JOU written by the point-of-sale system: plain
// sequences of 14-byte records, no header.
struct JournalRecord {
    std::int16_t Code = 0;    // record kind, or the PLU of an item sale
    std::int32_t Amount = 0;  // money in cents
    std::int32_t Amount2 = 0; // second money field (tax records)
    std::int16_t Attr = 0;    // attribute word, its meaning depends on the kind
    std::int16_t Reserved = 0;
};

inline constexpr std::size_t JournalRecordSize = 14;
// Where the fields of a record start.
namespace JournalOffset {
inline constexpr std::size_t Code = 0, Amount = 2, Amount2 = 6, Attr = 10, Reserved = 12;
} // namespace JournalOffset
inline constexpr std::size_t JournalChunkRecords = 570;
inline constexpr std::size_t JournalChunkBytes = JournalRecordSize * JournalChunkRecords;

// Record codes the program reads; every other code is skipped.
namespace JournalCode {
inline constexpr std::int16_t TicketStart = 1000;
inline constexpr std::int16_t TicketStatus = 1500;
inline constexpr std::int16_t ItemFirst = -1999; // item sales run from ItemFirst to ItemLast
inline constexpr std::int16_t ItemLast = 999;
inline constexpr std::int16_t TaxFirst = 1011;
inline constexpr std::int16_t TaxLast = 1014;
inline constexpr std::int16_t PostedCash = 5003;
} // namespace JournalCode

// Attr of a posted cash entry.
namespace CashAttr {
inline constexpr std::int16_t Deposit = 3;
inline constexpr std::int16_t PayOut = 2;
inline constexpr std::int16_t CashAdjustment = 8;
inline constexpr std::int16_t CreditCardSettlement = 9;
} // namespace CashAttr

enum class JournalKind { TicketStart, TicketStatus, ItemSale, SalesTax, PostedCash, Other };
inline JournalKind KindOf(const JournalRecord& record) {
    const int code = record.Code;
    if (code >= JournalCode::ItemFirst && code <= JournalCode::ItemLast)
        return JournalKind::ItemSale;
    if (code == JournalCode::TicketStart) return JournalKind::TicketStart;
    if (code == JournalCode::TicketStatus) return JournalKind::TicketStatus;
    if (code >= JournalCode::TaxFirst && code <= JournalCode::TaxLast) return JournalKind::SalesTax;
    if (code == JournalCode::PostedCash) return JournalKind::PostedCash;
    return JournalKind::Other;
}

// Item sales: the PLU (|Code|, 0 to 1999) and the sales group (low byte of Attr).
inline int ItemPlu(const JournalRecord& record) {
    return record.Code < 0 ? -record.Code : record.Code;
}
inline int ItemGroup(const JournalRecord& record) {
    return record.Attr & 0xFF;
}
// A ticket status record that marks its ticket reversed (Attr bit 0).
inline bool TicketReversed(const JournalRecord& record) {
    return (record.Attr & 1) != 0;
}

// The unit sign a reader keeps while walking records in file order: 0 until the first
// ticket start, +1 after a ticket start, -1 after a reversed ticket status. A reader
// decides how long a run lasts (one journal, or a whole week).
class TicketSign {
public:
    // Follows a record by its Code as stored.
    void Follow(const JournalRecord& record) { FollowCode(record.Code, record); }
    // Follows a record as if its Code were code (the PLU count reads codes by absolute
    // value, so that -1000 starts a ticket there).
    void FollowCode(int code, const JournalRecord& record) {
        if (code == JournalCode::TicketStart)
            sign_ = 1;
        else if (code == JournalCode::TicketStatus && TicketReversed(record))
            sign_ = -1;
    }
    int Value() const { return sign_; }
    void Reset() { sign_ = 0; }
    // True for the records that set the sign (Follow changes it or keeps it at 1).
    static bool Sets(const JournalRecord& record) {
        return record.Code == JournalCode::TicketStart ||
               (record.Code == JournalCode::TicketStatus && TicketReversed(record));
    }

private:
    int sign_ = 0;
};

// Record index (0-based) of a chunk; fields past the end of chunk read as 0.
JournalRecord DecodeJournalRecord(std::string_view chunk, std::size_t index);
// The record whose 14 bytes start at at (the caller has checked they are there).
inline JournalRecord JournalRecordAt(const char* at) {
    return {LoadInt16(at + JournalOffset::Code), LoadInt32(at + JournalOffset::Amount),
            LoadInt32(at + JournalOffset::Amount2), LoadInt16(at + JournalOffset::Attr),
            LoadInt16(at + JournalOffset::Reserved)};
}
std::string EncodeJournalRecord(const JournalRecord& record);
// Whole records in a chunk (a trailing fragment is ignored).
inline std::size_t JournalRecordCount(std::string_view chunk) {
    return chunk.size() / JournalRecordSize;
}

// "YYMMDD.JOU" for a date number.
std::string JournalName(std::int32_t dateNumber);

// The one open journal of the program (fileNo 0: none).
struct JournalState : ChunkedFile {
    void Reset() { *this = JournalState{}; }
};
JournalState& Journals();

// Opens REPORTS\ + name read-only ("BR") when name is not empty and the file exists,
// closing any journal still open first; otherwise does nothing.
void OpenJournal(const std::string& name);
// OpenJournal, telling whether it opened name.
bool OpenedJournal(const std::string& name);
// The next 570 whole records of the open journal, fewer at the end; "" at the end of the
// file or when no journal is open.
std::string ReadJournalChunk();
// The same chunk without a copy, valid until the journal is read again or closed.
std::string_view NextJournalChunk();
// Closes the open journal, if any.
void CloseJournal();

// Calls visit for every whole record of REPORTS\ + name, in file order (nothing when the
// journal does not exist). The journal is open only during the call.
template <typename Visit> void ForEachJournalRecord(const std::string& name, Visit&& visit) {
    if (!OpenedJournal(name)) return;
    for (std::string_view chunk = NextJournalChunk(); !chunk.empty(); chunk = NextJournalChunk()) {
        const char* const end = chunk.data() + JournalRecordCount(chunk) * JournalRecordSize;
        for (const char* at = chunk.data(); at != end; at += JournalRecordSize)
            visit(JournalRecordAt(at));
    }
    CloseJournal();
}

// Several journals read and visited on worker threads while the caller goes on. The
// journals REPORTS\ + name are opened here, on the calling thread, read-only as
// OpenJournal opens them (a missing one is left out), and held until Finish or the
// end of the object. visit(index, records) gets the whole records of names[index] in
// file order, a block at a time, and then ended(index), when given, is called (also for
// a journal that is not there), all on one thread; different journals may be visited
// at the same time on different threads,
// so visit and ended keep each journal's results apart and use nothing else the
// program has. Finish visits what no worker has started, waits for the rest, closes
// the journals and rethrows the first exception a visit or a read threw.
class JournalsAlongside {
public:
    using Visit = std::function<void(std::size_t index, std::string_view records)>;
    using Ended = std::function<void(std::size_t index)>;
    JournalsAlongside(const std::vector<std::string>& names, Visit visit, Ended ended = {});
    ~JournalsAlongside();
    JournalsAlongside(const JournalsAlongside&) = delete;
    JournalsAlongside& operator=(const JournalsAlongside&) = delete;

    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Appends whole records (a multiple of 14 bytes) to REPORTS\ + name with one write,
// holding the journal's exclusive lock ("BW", the protocol every writer of the journals
// follows) from before its end is found until the write is on the disk; a missing journal
// is created. The records go after the last whole record: a trailing fragment, which no
// reader reads, is written over, so that the new records stay aligned. before, when given,
// runs under the lock with the journal's file number and the offset the records will go
// to, and returns false to leave the journal as it is. Returns that offset, or -1 when
// before declined or there was nothing to write.
std::int64_t
AppendJournalRecords(const std::string& name, std::string_view records,
                     const std::function<bool(int fileNo, std::int64_t offset)>& before = {});

// Adds the journal's unit sales per PLU to sold (indexed by PLU 0 to 1999; entries beyond
// sold's size are left out), with a sign run of its own that starts at 0. Codes are taken
// by absolute value, so -1000 starts a ticket and PLUs 1000 to 1999 are not counted. The
// counts are 32-bit so that long date ranges of a busy PLU cannot overflow them.
void AddJournalPluSales(std::vector<std::int32_t>& sold, const std::string& name);

// AddJournalPluSales for the journal of every date number from first to last
// (ForEachDateNumber); days without a journal add nothing. The journals are found with
// one search of REPORTS made by this call.
void AddRangePluSales(std::vector<std::int32_t>& sold, std::int32_t first, std::int32_t last);

} // namespace oak
