// The weekly recap report against one plain read of its input files: a week of seven
// 20,000-record journals with their time cards, posted counts and inventory counts, and
// the tables the report reads. Prints both times and their ratio (the report should take
// at most 1.5 times the read), with the files in the system's cache and read from the
// disk.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "bench_support.h"
#include "fixtures/fixtures.h"
#include "reports/weekly_recap_report.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"

namespace {

namespace fx = oak::fixtures;

constexpr int JournalRecords = 20000;
const char* const WeekDates[] = {"240108", "240109", "240110", "240111",
                                 "240112", "240113", "240114"};

void WriteWeek(const oak::test::TempStore& store) {
    const auto& p = store.Path();
    fx::WriteGroupNames(p, {{1, "Subs"}, {2, "Drinks"}, {3, "Sides"}, {5, "Catering"}});
    fx::WriteSalesGroupList(p, 1, {1, 6});
    fx::WriteSalesGroupList(p, 2, {5});
    std::vector<fx::PluQuantity> quantities, recipe;
    std::vector<std::int32_t> subPlus;
    for (int plu = 1; plu <= 40; ++plu) {
        quantities.push_back({plu, 100});
        recipe.push_back({plu, 50});
        subPlus.push_back(plu);
    }
    for (int kind = 1; kind <= 3; ++kind)
        fx::WritePluQuantities(p, kind, quantities);
    fx::WriteSubPlus(p, subPlus);
    for (int bread = 1; bread <= 6; ++bread)
        fx::WriteRecipe(p, bread, recipe);
    fx::WriteEmployees(p, {{1, "A", "B", {1, 0, 0, 0, 0}, {1200, 0, 0, 0, 0}}});
    fx::WriteInvItems(p, {{101, "Turkey", 489}, {102, "Ham", 399}});
    fx::WriteMandC(p, {101, 102});
    for (const char* date : WeekDates) {
        fx::Journal journal;
        int plu = 0;
        while (journal.RecordCount() + 6 <= JournalRecords) {
            journal.Ticket(1);
            for (int item = 0; item < 4; ++item, plu = (plu + 7) % 120)
                journal.Item(plu, 100 + plu, 1 + plu % 6);
            journal.Tax(33);
        }
        while (journal.RecordCount() < JournalRecords)
            journal.Cash(fx::CashDeposit, 100);
        fx::WriteJournal(p, date, journal);
        fx::WriteTimeCards(p, date, {{1, 1, 900, 1700}});
        fx::WritePostedCounts(p, date, fx::PostedRecords({{1, 1000, 500, 0, 0, 700}}));
        fx::WriteInventoryCounts(p, date, {{101, 5000}, {102, 3000}});
    }
}

// Every file the report reads: the week's day files and the tables.
std::vector<std::filesystem::path> WeekInputs(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& [folder, extensions] :
         std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"DATA", {".DAT"}},
             {"BREAD/RECIPE", {".RCP"}},
             {"BREAD", {".BRD"}},
             {"INV", {".DAT", ".CNT", ".PRC"}},
             {"REPORTS", {".JOU", ".TIM"}}}) {
        for (auto& file : oak::bench::FilesIn(root / folder, extensions))
            inputs.push_back(std::move(file));
    }
    return inputs;
}

// Drops the files from the system's cache (they were written out first), so that the
// next read of them comes from the disk.
void DropFromCache(const std::vector<std::filesystem::path>& files) {
    for (const auto& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Each round reads the input files once and then builds the report, so that a busy
// machine slows both alike; the figures are the medians of the rounds. With fromDisk,
// the files are dropped from the cache before the read and again before the report.
void WeeklyRecapAgainstOneRead(benchmark::State& state, bool fromDisk) {
    oak::test::TempStore store;
    oak::test::HeadlessScreen screen;
    WriteWeek(store);
    const auto inputs = WeekInputs(store.Path());
    std::vector<double> reads, reports;
    for (auto _ : state) {
        if (fromDisk) DropFromCache(inputs);
        const auto start = oak::bench::WallClock::now();
        benchmark::DoNotOptimize(oak::bench::ReadFilesOnce(inputs));
        reads.push_back(oak::bench::SecondsSince(start));
        if (fromDisk) DropFromCache(inputs);
        const auto middle = oak::bench::WallClock::now();
        oak::WeeklyRecapReport(240114);
        reports.push_back(oak::bench::SecondsSince(middle));
    }
    const double read = oak::bench::Median(reads), report = oak::bench::Median(reports);
    state.counters["read_ms"] = read * 1000.0;
    state.counters["report_ms"] = report * 1000.0;
    state.counters["ratio"] = report / read;
}

// The files in the cache, as right after the till wrote them: the report's own work
// counts most.
void BM_WeeklyRecapAgainstOneRead(benchmark::State& state) {
    WeeklyRecapAgainstOneRead(state, false);
}
BENCHMARK(BM_WeeklyRecapAgainstOneRead)->Unit(benchmark::kMillisecond);

// The files read from the disk, as on a workstation that did not write them lately.
void BM_WeeklyRecapAgainstOneReadFromDisk(benchmark::State& state) {
    WeeklyRecapAgainstOneRead(state, true);
}
BENCHMARK(BM_WeeklyRecapAgainstOneReadFromDisk)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
