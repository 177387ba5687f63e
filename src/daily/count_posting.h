#pragma once

// Count posting: the day's five work files summed per bread into the posted
// count file BREAD\YYMMDD.BRD, the work files removed and the day's ending
// counts written as the next day's starting counts.
//
// A posting leaves the store either as it was before or as it is after. It
// first writes a journal (BREAD\CntPost.JNL: the date, the posted file's
// bytes and the new Start.~MP, with a check sum) and waits until it is on
// the disk; only then are the posted file, the deletions and Start.~MP
// carried out, and the journal removed last. A posting that ends part-way
// is settled at the next start of the program: a whole journal is carried
// out again (every step may be repeated), a torn one is removed, since the
// store has not been touched yet when the journal is incomplete.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace oak {

inline const std::string PostingJournalFile = "CntPost.JNL"; // in BreadDir
inline constexpr std::size_t PostedCountSize = 7;

// BreadDay(b).Start (kind 1) or .Ending (kind 2) set from Start.~MP / End.~MP.
void ReadCountWork(int kind);
// Each entry of Baked.~MP (1), T-Out.~MP (2) or Free.~MP (3) added to
// BreadDay(b).Baked, .ThrownOut or .Free of its bread.
void ReadEntryWork(int kind);
// ActualUsage = Start + Baked - ThrownOut - Free - Ending, for breads 1 to 20.
void ComputeActualUsage();

// The posting dialog (main-menu command 706, also from the menu bar of a screen).
void PostCounts();

enum class PostingOutcome { Posted, AlreadyPosted, InTheFuture };
// Posts BreadDay (as read from the work files) for date6 (YYMMDD) over the
// bread types in use of BreadTypes, unless that date is posted already or
// lies after today.
PostingOutcome PostCountsFor(const std::string& date6);

// The posted count file: per bread in use, in number order, five 7-byte
// records of kind 1 to 5 (start, baked, thrown out, free, ending).
std::string PostedCountsImage();
// The next day's Start.~MP: per bread in use, its number and ending count.
std::string NextStartingCountsImage();

// Settles a posting that ended part-way (run once at start-up); true when a
// posting was carried out to its end.
bool FinishInterruptedPosting();

// The file operations a posting is made of. Tests replace them to stop a
// posting at any step, as a power cut or a full disk would.
struct PostingFileSteps {
    // Writes name whole and returns once the bytes are on the disk.
    std::function<void(const std::string& name, std::string_view bytes)> Write;
    // Deletes every ordinary file matching pattern.
    std::function<void(const std::string& pattern)> Delete;
};
PostingFileSteps StorePostingFileSteps();

struct CountPostingState {
    PostingFileSteps Files = StorePostingFileSteps();
    void Reset() { *this = CountPostingState{}; }
};
CountPostingState& CountPosting();

} // namespace oak
