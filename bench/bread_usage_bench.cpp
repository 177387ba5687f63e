// The bread usage reports over two years of a busy store: 730 journal days of
// 20,000 records each, a posted count file for every day and a recipe for each
// of 20 breads. Each report is set against reading its input files once with plain
// reads, in alternating rounds; the target is at most twice that time.
//
//   build-release/bench/bread_usage_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fixtures/fixtures.h"
#include "reports/bread_usage_report.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"

namespace {

namespace fx = oak::fixtures;

constexpr int Days = 730;
constexpr int RecordsPerDay = 20000;
constexpr int Breads = 20;

// A day of a till: tickets of a few items over PLUs 1 to 1200, sales tax, now
// and then a reversed ticket; RecordsPerDay records in all.
fx::Journal BusyDay() {
    fx::Journal day;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    while (day.RecordCount() + 8 <= RecordsPerDay) {
        day.Ticket();
        const int items = 1 + static_cast<int>(next() % 5);
        for (int i = 0; i < items; ++i)
            day.Item(static_cast<std::int32_t>(1 + next() % 1200), 495, 3);
        if (next() % 50 == 0) day.Reversed();
        day.Tax(40);
    }
    while (day.RecordCount() < RecordsPerDay)
        day.Item(12, 495, 3);
    return day;
}

// The store, written once for all the benchmarks into root; returns the date
// list. Start counts follow the ending counts of the day before, as posting
// leaves them, but for one bread on every 30th day.
std::vector<std::string> WriteBusyStore(const std::filesystem::path& root) {
    fx::CreateStoreFolders(root);
    std::map<int, std::string> names;
    for (int b = 1; b <= Breads; ++b) {
        names[b] = "Bread " + std::to_string(b);
        std::vector<fx::PluQuantity> recipe;
        for (int p = b; p <= 1200; p += 7)
            recipe.push_back({p, 25 + b});
        fx::WriteRecipe(root, b, recipe);
    }
    fx::WriteBreadTypes(root, names);
    const fx::Journal day = BusyDay();
    std::vector<std::string> dates = {""};
    std::vector<std::int32_t> onHand(Breads + 1, 4000);
    for (std::int32_t d = 250101; static_cast<int>(dates.size()) <= Days;
         d = oak::NextDateNumber(d)) {
        if (!oak::IsValidDate(d)) continue;
        const std::string date = oak::DateNumberText(d);
        fx::WriteJournal(root, date, day);
        std::vector<fx::PostedBread> posted;
        for (int b = 1; b <= Breads; ++b) {
            const std::int32_t start = onHand[b] + (b == 1 && dates.size() % 30 == 0 ? 100 : 0);
            const std::int32_t ending = 3000 + ((d + b) % 9) * 150;
            posted.push_back({b, start, 2000, 150, 50, ending});
            onHand[b] = ending;
        }
        fx::WritePostedCounts(root, date, fx::PostedRecords(posted));
        dates.push_back(date + ".JOU");
    }
    return dates;
}

// The files a report reads: the journals of the range (the whole store), the recipes,
// the bread types, the count work files and, for the posted report, the posted counts.
std::vector<std::filesystem::path> InputFiles(const std::filesystem::path& root, bool posted) {
    namespace bench = oak::bench;
    std::vector<std::filesystem::path> files = bench::FilesIn(root / "REPORTS", {".JOU"});
    for (auto& file : bench::FilesIn(root / "BREAD" / "RECIPE", {".RCP"}))
        files.push_back(std::move(file));
    const std::vector<std::string> bread = posted ? std::vector<std::string>{".DAT", ".BRD"}
                                                  : std::vector<std::string>{".DAT", ".~MP"};
    for (auto& file : bench::FilesIn(root / "BREAD", bread))
        files.push_back(std::move(file));
    return files;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The store folder is the current directory while the benchmarks run. It is
// left at exit without the test store's state reset, which would meet program
// state already destroyed.
class BusyStore {
public:
    BusyStore()
        : root(std::filesystem::temp_directory_path() / "oak-bread-usage-bench"),
          previous(std::filesystem::current_path()) {
        std::filesystem::remove_all(root);
        dates = WriteBusyStore(root);
        std::filesystem::current_path(root);
        oak::test::TempStore::ResetProgramState();
    }
    ~BusyStore() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root, previous;
    std::vector<std::string> dates;
};

BusyStore& Store() {
    static BusyStore busy;
    return busy;
}

// Each round reads the report's input files once and then builds the report, so that
// a busy machine slows both alike; the figures are the medians of the rounds.
void Report(benchmark::State& state, bool posted) {
    BusyStore& busy = Store();
    oak::test::HeadlessScreen screen;
    const auto inputs = InputFiles(busy.root, posted);
    std::vector<double> reads, reports;
    for (auto _ : state) {
        reads.push_back(
            Seconds([&] { benchmark::DoNotOptimize(oak::bench::ReadFilesOnce(inputs)); }));
        reports.push_back(Seconds([&] {
            int first = 1, second = Days;
            if (posted)
                oak::BreadUsageReport(first, second, busy.dates);
            else
                oak::UnpostedBreadUsageReport(first, second, busy.dates);
        }));
    }
    const double read = oak::bench::Median(reads), report = oak::bench::Median(reports);
    state.counters["report_ms"] = report * 1000.0;
    state.counters["read_once_ms"] = read * 1000.0;
    state.counters["ratio"] = report / read;
}

void BM_BreadUsageReport730Days(benchmark::State& state) {
    Report(state, true);
}
BENCHMARK(BM_BreadUsageReport730Days)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_UnpostedBreadUsageReport730Days(benchmark::State& state) {
    Report(state, false);
}
BENCHMARK(BM_UnpostedBreadUsageReport730Days)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
