// The journal readers on a store with years of history: one small journal found and read
// in a REPORTS folder of 2,000 and of 20,000 journals, and one long journal read and
// decoded, each against the plain system calls doing the same.

#include <cstdio>
#include <filesystem>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench_support.h"
#include "fixtures/fixtures.h"
#include "pos/sales_journals.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "support/temp_store.h"

using namespace oak;
using namespace oak::bench;

namespace {

volatile std::int64_t sink = 0; // keeps the sums computed

// A REPORTS folder of journals named for consecutive days from 1990 on, each a ticket
// with one item (28 bytes). Written once per size, beside each other.
void FillReports(const std::filesystem::path& store, int journals) {
    const std::string bytes =
        fixtures::JournalRowBytes({fixtures::JournalTicketStart, 1, 0, 0, 0}) +
        fixtures::JournalRowBytes({12, 495, 0, 0, 0});
    std::filesystem::create_directories(store / "REPORTS");
    int written = 0;
    for (std::int32_t d = 900101; written < journals; d = NextDateNumber(d)) {
        if (!IsValidDate(d)) continue;
        const std::string path = (store / "REPORTS" / (DateNumberText(d) + ".JOU")).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(fd);
        ++written;
    }
}

// The baseline: what the file system does for one read of a file, 64 KiB at most.
std::int64_t PlainRead(const char* path, std::vector<char>& buffer) {
    struct stat st {};
    if (::stat(path, &st) != 0) return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    return got;
}

// The baseline of the date list: the names of the folder read with readdir.
int PlainListing(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) return -1;
    int names = 0;
    while (::readdir(dir) != nullptr)
        ++names;
    ::closedir(dir);
    return names;
}

// The journal read record by record the way the reports read it.
std::int64_t JournalSum(const std::string& name) {
    std::int64_t sum = 0;
    ForEachJournalRecord(name, [&](const JournalRecord& r) { sum += r.Amount + r.Code; });
    return sum;
}

// The same records through stdio: a plain 64 KiB fread loop with the same decoding.
std::int64_t FreadSum(const char* path) {
    constexpr std::size_t BlockRecords = 65536 / JournalRecordSize;
    static std::vector<char> block(BlockRecords * JournalRecordSize);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    std::int64_t sum = 0;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        const char* const end = block.data() + got / JournalRecordSize * JournalRecordSize;
        for (const char* at = block.data(); at != end; at += JournalRecordSize) {
            const JournalRecord r = JournalRecordAt(at);
            sum += r.Amount + r.Code;
        }
        if (got < block.size()) break;
    }
    std::fclose(file);
    return sum;
}

} // namespace

int main() {
    bool met = true;
    std::vector<char> buffer(65536);
    std::printf("Journal readers (median of interleaved rounds)\n");
    for (int journals : {2000, 20000}) {
        test::TempStore store;
        FillReports(store.Path(), journals);
        const std::string name = "900105.JOU";
        std::vector<std::int32_t> sold(2000, 0);
        AddJournalPluSales(sold, name);
        if (sold[12] != 1 || PlainRead("REPORTS/900105.JOU", buffer) != 28) {
            std::fprintf(stderr, "the journal did not read back\n");
            return 1;
        }
        const Comparison c = Compare([&] { AddJournalPluSales(sold, name); },
                                     [&] { PlainRead("REPORTS/900105.JOU", buffer); });
        std::vector<std::string> display, names(731);
        int count = 0;
        const Comparison list = Compare([&] { ListDatedFiles(display, names, count); },
                                        [&] { PlainListing("REPORTS"); }, 7, 0.1);
        std::printf("%-44s %12s   baseline %12s   ratio %5.2f   (one scan, %d listed)\n",
                    ("date list of " + std::to_string(journals) + " (vs readdir)").c_str(),
                    Micros(list.subject).c_str(), Micros(list.baseline).c_str(), list.Ratio(),
                    count);
        met &= Report("one journal among " + std::to_string(journals) + " (vs stat+open+read)", c,
                      2.0);
    }
    {
        test::TempStore store;
        fixtures::Journal journal;
        for (int i = 0; i < 20000; ++i)
            journal.Item(i % 1000, 100 + i % 7, 1);
        fixtures::WriteJournal(store.Path(), "240105", journal);
        if (JournalSum("240105.JOU") != FreadSum("REPORTS/240105.JOU")) {
            std::fprintf(stderr, "the two readers disagree\n");
            return 1;
        }
        const Comparison c = Compare([&] { sink = JournalSum("240105.JOU"); },
                                     [&] { sink = FreadSum("REPORTS/240105.JOU"); });
        met &= Report("20,000-record journal (vs 64 KiB fread loop)", c, 1.5);
    }
    return met ? 0 : 1;
}
