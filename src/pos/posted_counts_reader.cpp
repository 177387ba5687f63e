/*
 * Reads posted bread counts through one program-wide file state, so open, read and close act on
 * the same file and the two chunk readers advance one shared position.
 */
#include "pos/posted_counts_reader.h"

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/chunked_file.h"
#include "storage/data_files.h"

namespace oak {

PostedCountRecord DecodePostedCount(std::string_view chunk, std::size_t index) {
    // Index 2 starts at byte 14: kind at 14, bread at 15, count at 17 to 20.
    const std::size_t at = index * PostedCountRecordSize;
    PostedCountRecord r;
    // Guards chunk[at] below; an empty chunk therefore yields the all-zero record.
    if (at >= chunk.size()) return r;
    r.Kind = static_cast<std::uint8_t>(chunk[at]);
    r.Bread = GetInt16(chunk, at + 1);
    r.Count = GetInt32(chunk, at + 3);
    return r;
}

BreadDayFileState& BreadDayFile() {
    return ProgramState<BreadDayFileState>();
}

void OpenBreadDay(const std::string& name) {
    OpenChunkedFile(BreadDayFile(), BreadDir, name);
}

std::string ReadBreadDayChunk() {
    return ReadChunk(BreadDayFile(), PostedCountRecordSize, PostedCountChunkRecords);
}

std::string_view NextBreadDayChunk() {
    return NextChunk(BreadDayFile(), PostedCountRecordSize, PostedCountChunkRecords);
}

void CloseBreadDay() {
    CloseChunkedFile(BreadDayFile());
}

} // namespace oak
