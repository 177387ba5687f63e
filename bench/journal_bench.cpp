// The journal date list and the chunked journal reader on store-sized folders.

#include <benchmark/benchmark.h>

#include "fixtures/fixtures.h"
#include "pos/sales_journals.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "support/temp_store.h"

namespace {

// A REPORTS folder of the given number of daily journals (small ones: only the names
// matter to the list).
void FillReports(const oak::test::TempStore& store, int journals) {
    oak::fixtures::Journal journal;
    journal.Ticket().Item(12, 495);
    int written = 0;
    for (std::int32_t d = 900101; written < journals; d = oak::NextDateNumber(d)) {
        if (!oak::IsValidDate(d)) continue;
        oak::fixtures::WriteJournal(store.Path(), oak::DateNumberText(d), journal);
        ++written;
    }
}

void BM_ListDatedFiles(benchmark::State& state) {
    oak::test::TempStore store;
    FillReports(store, static_cast<int>(state.range(0)));
    std::vector<std::string> display, names(731);
    int count = 0;
    for (auto _ : state) {
        oak::ListDatedFiles(display, names, count);
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = count;
}
BENCHMARK(BM_ListDatedFiles)->Arg(2000)->Unit(benchmark::kMillisecond);

// One day's unit sales from a REPORTS folder of 2,000 journals: the cost is the existence
// test on the folder plus the read of one small journal.
void BM_AddJournalPluSales(benchmark::State& state) {
    oak::test::TempStore store;
    FillReports(store, static_cast<int>(state.range(0)));
    std::vector<std::int32_t> sold(2000, 0);
    for (auto _ : state) {
        oak::AddJournalPluSales(sold, "900105.JOU");
        benchmark::DoNotOptimize(sold.data());
    }
    state.counters["units"] = sold[12];
}
BENCHMARK(BM_AddJournalPluSales)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ReadJournal(benchmark::State& state) {
    oak::test::TempStore store;
    const auto records = static_cast<int>(state.range(0));
    oak::fixtures::Journal journal;
    for (int i = 0; i < records; ++i)
        journal.Item(i % 1000, 100, 1);
    oak::fixtures::WriteJournal(store.Path(), "240105", journal);
    std::int64_t reads = 0;
    std::int64_t decoded = 0;
    for (auto _ : state) {
        oak::OpenJournal("240105.JOU");
        for (std::string chunk = oak::ReadJournalChunk();; chunk = oak::ReadJournalChunk()) {
            ++reads;
            if (chunk.empty()) break;
            for (std::size_t i = 0; i < oak::JournalRecordCount(chunk); ++i)
                decoded += oak::DecodeJournalRecord(chunk, i).Amount;
        }
        oak::CloseJournal();
    }
    benchmark::DoNotOptimize(decoded);
    // Reads per pass, the last (empty) one included: records / 570 rounded up, plus one.
    state.counters["reads_per_pass"] =
        static_cast<double>(reads) / static_cast<double>(state.iterations());
    state.counters["records"] = records;
}
BENCHMARK(BM_ReadJournal)->Arg(570)->Arg(5700)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
