// The data-file access layer, the sequential text reader and the extended-memory store
// at the sizes the store's files and the product table have.

#include <benchmark/benchmark.h>

#include "runtime/extended_memory.h"
#include "storage/data_files.h"
#include "storage/sequential_text.h"
#include "support/temp_store.h"

namespace {

// The table is written as BREAD/Breads.DAT but opened as bread\breads.dat, so each timed open
// includes matching a name whose separator and letter case both differ.
void BM_OpenAndCloseTable(benchmark::State& state) {
    oak::test::TempStore store;
    store.Write("BREAD/Breads.DAT", std::string(2000, 'x'));
    for (auto _ : state) {
        const int fileNo = oak::OpenDataFile("bread\\breads.dat", "BR");
        oak::CloseDataFile(fileNo);
    }
}
BENCHMARK(BM_OpenAndCloseTable);

// The argument is the table size in bytes, 4 KiB or 128 KiB. The same contents are written on
// every pass, so the file keeps its size and each read asks for exactly what was just written.
void BM_ReadAndRewriteWholeTable(benchmark::State& state) {
    oak::test::TempStore store;
    const std::string table(std::size_t(state.range(0)), 'x');
    for (auto _ : state) {
        oak::WriteWholeTable("BREAD\\Breads.DAT", table);
        benchmark::DoNotOptimize(oak::ReadWholeTable("BREAD\\Breads.DAT", table.size()));
    }
    // Times two because a pass writes the table and reads it back: the 4 KiB case counts 8,192
    // bytes per pass.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ReadAndRewriteWholeTable)->Arg(4 << 10)->Arg(128 << 10);

void BM_SequentialRecords(benchmark::State& state) {
    oak::test::TempStore store;
    std::string file;
    for (int i = 0; i < state.range(0); ++i) {
        // Record 7 reads 7,"Employee 7, Jr.",12.50,40 and ends in CR LF. The comma inside the
        // quotes belongs to the name, so the text field cannot simply be cut at the next comma.
        file += std::to_string(i) + ",\"Employee " + std::to_string(i) + ", Jr.\",12.50,40\r\n";
    }
    store.Write("DATA/Employee.DAT", file);
    for (auto _ : state) {
        // Opened anew on each pass, because the reader runs to the end of the file.
        const int fileNo = oak::OpenDataFile("DATA\\Employee.DAT", "I");
        oak::SequentialReader reader(fileNo);
        // The four reads follow the field order of the records written above; adding a field there
        // needs a read here, or later reads fall out of step.
        while (!reader.AtEnd()) {
            benchmark::DoNotOptimize(reader.ReadNumber());
            benchmark::DoNotOptimize(reader.ReadText());
            benchmark::DoNotOptimize(reader.ReadNumber());
            benchmark::DoNotOptimize(reader.ReadNumber());
        }
        oak::CloseDataFile(fileNo);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SequentialRecords)->Arg(100)->Arg(5000);

// The product table: 1999 elements of 64 bytes, copied one by one each way.
void BM_ProductTableThroughExtendedMemory(benchmark::State& state) {
    // The extended-memory store is shared by the program, so it is emptied before the block is
    // allocated and again at the end; the library may call this function several times while
    // choosing an iteration count.
    oak::ExtendedMemory().Reset();
    bool present = false;
    oak::StartExtendedMemory(present);
    const int block = oak::AllocateBlock(1, 1999, 64);
    std::string record(64, 'p');
    for (auto _ : state) {
        // Elements are numbered from 1. One direction moves 1999 * 64 = 127,936 bytes.
        for (int index = 1; index <= 1999; ++index)
            oak::PutElement(block, index, record);
        for (int index = 1; index <= 1999; ++index)
            oak::GetElement(block, index, record);
    }
    oak::ExtendedMemory().Reset();
}
BENCHMARK(BM_ProductTableThroughExtendedMemory);

} // namespace
