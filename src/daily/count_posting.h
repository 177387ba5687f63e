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
//
// Several workstations post and enter counts on one store. A posting holds
// the journal's name open exclusively (PostingLock) from its first look at
// the work files to its last step; a count screen holds it while it reads or
// writes its work file, and the start-up settles only a journal whose posting
// is not running elsewhere.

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
// Posts the work files for date6 (YYMMDD) over the bread types in use of
// BreadTypes, unless that date is posted already or lies after today. Under
// the lock BreadDay is read again from the work files, as another workstation
// may have posted or saved counts since they were first read.
PostingOutcome PostCountsFor(const std::string& date6);

// The posted count file: per bread in use, in number order, five 7-byte
// records of kind 1 to 5 (start, baked, thrown out, free, ending).
std::string PostedCountsImage();
// The next day's Start.~MP: per bread in use, its number and ending count.
std::string NextStartingCountsImage();

// Settles a posting that ended part-way (run once at start-up); true when a
// posting was carried out to its end. A journal whose posting is still running
// on another workstation is left to it, without waiting.
bool FinishInterruptedPosting();

// The names of the posted count files (BREAD\*.BRD), in one text: every
// posting adds one, so the text changes whenever a day is posted.
std::string PostedDayNames();

// The lock of the postings: BREAD\CntPost.JNL held open exclusively ("BW").
// Whoever takes it and finds a journal left by a posting that ended part-way
// settles that first (a whole one is carried out, a torn one removed). When
// the lock goes, the name is removed again unless it holds a journal. Taken
// again within a program that holds it, it changes nothing.
class PostingLock {
public:
    enum class Use {
        Post,   // waits for a lock held elsewhere; a failed open is fatal
        Settle, // taken only when it is free at once; a failed open is fatal
        Save,   // waits; where the name cannot be opened at all (a read-only
                // folder) the caller goes on without the lock
    };
    explicit PostingLock(Use use);
    ~PostingLock();
    PostingLock(const PostingLock&) = delete;
    PostingLock& operator=(const PostingLock&) = delete;

    bool Held() const { return fileNo_ != 0; }
    // True when a whole journal left by another posting was carried out.
    bool SettledPosting() const { return settled_; }

private:
    void Release();
    int fileNo_ = 0;
    bool settled_ = false;
};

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
    int LockFileNo = 0; // the journal's file number while this program holds the lock
    void Reset() { *this = CountPostingState{}; }
};
CountPostingState& CountPosting();

} // namespace oak
