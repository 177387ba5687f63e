#include "pos/sales_journals.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "runtime/background_jobs.h"
#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/number_pictures.h"

namespace oak {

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

struct JournalsAlongside::Impl {
    std::vector<int> fileNos; // per name; 0: no such journal
    std::vector<int> handles;
    std::vector<std::size_t> expected; // what each journal's open found
    Visit visit;
    Ended ended;
    std::optional<BackgroundJobs> jobs;

    void Read(std::size_t index) const {
        const int handle = handles[index];
        if (handle < 0) {
            if (ended) ended(index);
            return;
        }
        // Blocks of whole records, as the chunked reader reads them.
        const std::size_t blockBytes = JournalChunkBytes * ChunksPerBlock;
        const auto block = std::make_unique_for_overwrite<char[]>(blockBytes);
        std::size_t left = expected[index];
        for (;;) {
            const std::size_t got = ReadHandleInto(handle, block.get(), blockBytes, left);
            if (left != SIZE_MAX) left = left > got ? left - got : 0;
            const std::size_t whole = got - got % JournalRecordSize;
            if (whole > 0) visit(index, std::string_view(block.get(), whole));
            if (got < blockBytes) break;
        }
        if (ended) ended(index);
    }

    void CloseAll() {
        for (int& fileNo : fileNos) {
            if (fileNo != 0) CloseDataFile(fileNo);
            fileNo = 0;
        }
    }
};

JournalsAlongside::JournalsAlongside(const std::vector<std::string>& names, Visit visit,
                                     Ended ended)
    : impl_(std::make_unique<Impl>()) {
    Impl& impl = *impl_;
    impl.visit = std::move(visit);
    impl.ended = std::move(ended);
    try {
        for (const std::string& name : names) {
            const int fileNo = name.empty() ? 0 : OpenDataFileIfPresent(ReportsDir + name, "BR");
            impl.fileNos.push_back(fileNo);
            impl.handles.push_back(fileNo == 0 ? -1 : SystemHandle(fileNo));
            impl.expected.push_back(fileNo == 0 ? 0 : ExpectedBytesOf(fileNo));
        }
        impl.jobs.emplace(
            names.size(), [&impl](std::size_t index) { impl.Read(index); },
            BackgroundJobs::WorkerThreads);
    } catch (...) {
        impl.CloseAll();
        throw;
    }
}

JournalsAlongside::~JournalsAlongside() {
    if (!impl_) return;
    impl_->jobs.reset();
    impl_->CloseAll();
}

void JournalsAlongside::Finish() {
    try {
        impl_->jobs->Finish();
    } catch (...) {
        impl_->CloseAll();
        throw;
    }
    impl_->CloseAll();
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

namespace {

// Unit counts of item sales by PLU, over one journal or several, each journal with a
// sign run of its own.
class PluUnitCounter {
public:
    void Add(const std::string& name);
    // Adds the counts of PLUs 0 to 999 to sold (entries beyond its size left out).
    void AddTo(std::vector<std::int32_t>& sold) const;

private:
    // A slot for every |Code|: a record that is no item adds its sign to the slot of its
    // code, which nothing reads, so that the loop has no branch on the kind of record
    // (a till's mix of records makes such branches unpredictable). Unsigned, so that
    // those slots may wrap.
    std::vector<std::uint32_t> units_ = std::vector<std::uint32_t>(32769);
};

void PluUnitCounter::Add(const std::string& name) {
    if (!OpenedJournal(name)) return;
    std::uint32_t sign = 0;
    std::uint32_t* const units = units_.data();
    const auto count = [units, &sign](const char* at) {
        const int code = LoadInt16(at + JournalOffset::Code);
        const auto c = static_cast<std::uint32_t>(code < 0 ? -code : code);
        units[c] += sign;
        if (c == JournalCode::TicketStatus && (at[JournalOffset::Attr] & 1) != 0)
            sign = static_cast<std::uint32_t>(-1);
        sign = c == JournalCode::TicketStart ? 1 : sign;
    };
    for (std::string_view chunk = NextJournalChunk(); !chunk.empty(); chunk = NextJournalChunk()) {
        const char* at = chunk.data();
        const char* const end = at + JournalRecordCount(chunk) * JournalRecordSize;
        // Two records a turn while two are left.
        for (; end - at >= static_cast<std::ptrdiff_t>(2 * JournalRecordSize);
             at += 2 * JournalRecordSize) {
            count(at);
            count(at + JournalRecordSize);
        }
        if (at != end) count(at);
    }
    CloseJournal();
}

void PluUnitCounter::AddTo(std::vector<std::int32_t>& sold) const {
    const std::size_t plus = std::min<std::size_t>(sold.size(), JournalCode::ItemLast + 1);
    for (std::size_t p = 0; p < plus; ++p)
        sold[p] = static_cast<std::int32_t>(static_cast<std::uint32_t>(sold[p]) + units_[p]);
}

} // namespace

void AddJournalPluSales(std::vector<std::int32_t>& sold, const std::string& name) {
    PluUnitCounter counter;
    counter.Add(name);
    counter.AddTo(sold);
}

void AddRangePluSales(std::vector<std::int32_t>& sold, std::int32_t first, std::int32_t last) {
    // One search of REPORTS instead of a lookup for every day of the range.
    const DatedFileList journals(ReportsDir, ".JOU");
    PluUnitCounter counter;
    ForEachListedDate(journals, first, last,
                      [&counter](std::int32_t d) { counter.Add(JournalName(d)); });
    counter.AddTo(sold);
}

} // namespace oak
