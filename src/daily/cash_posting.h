#pragma once

#include <functional>
#include <string>
#include <vector>

#include "daily/cash_entries.h"

namespace oak {

// Cash posting: every entry becomes one journal record (Code 5003, the entry's amount,
// Amount2 0, the kind's Attr, Reserved 0) at the end of the sales journal of its date,
// REPORTS\YYMMDD.JOU, created when missing; the kind's work file is emptied.
//
// A posting ended part-way (the program killed, the machine off) is finished at the next
// start, so that afterwards every entry is either still in the work file or in its
// journal, never both and never neither:
//   1. The kind's work file is held exclusively for the whole posting, so one posting or
//      finishing of a kind runs at a time on all workstations.
//   2. A marker file DATA\<work file base>.~PS is written and committed: the entries, a
//      phase (0: the work file still holds entries, 1: emptied) and, per journal, the
//      offset its records went to (-1 while not yet appended).
//   3. The work file is emptied and committed; the marker's phase becomes 1.
//   4. Per journal (dates in order of first appearance): under the journal's exclusive
//      lock the offset of the end is committed to the marker, then the journal's records
//      are written there in one write and committed.
//   5. The marker is deleted.
// Finishing reads the marker and repeats steps 3 to 5; a journal whose marker offset
// already holds exactly its records is not written again, and one that holds only their
// first bytes and nothing after them (a write torn by a power cut) gets them written
// there whole. A marker too short to be whole was cut off in step 2, before anything else
// had changed, and is dropped.

// The marker file of a kind.
std::string CashPostingMarkerPath(int kind);

// Appends entries to the journals and empties the kind's work file (steps 1 to 5).
void AppendCashEntries(int kind, const std::vector<CashEntry>& entries);

// Posts what the kind's work file holds while it is held (steps 1 to 5 over the entries
// read in step 1), so that an entry another workstation saved is posted with the rest
// and one it posted already is not posted again; gives the entries read.
std::vector<CashEntry> PostCashWorkFile(int kind);

// Posts the kind's work file for the open cash screen (CashData(), whose entries are
// saved there beforehand), leaves it the entries that cannot be posted and shows
// "Posting procedure complete."; nothing at all while the screen has no entries.
void PostCashEntries(int kind);

// Finishes an interrupted posting of the kind; true when a marker was found whole and
// its posting finished.
bool FinishInterruptedCashPosting(int kind);
// The same for every kind: the start-up step.
void FinishInterruptedCashPostings();

// The steps of a posting (and of its finishing), in order.
enum class CashPostingStep { MarkerWritten, WorkFileEmptied, OffsetRecorded, JournalAppended };

// A test seam: runs after each step; journal is the journal's number in the posting
// (1-based) for the last two steps, 0 for the others.
struct CashPostingState {
    std::function<void(CashPostingStep step, int journal)> AfterStep;
    void Reset() { *this = CashPostingState{}; }
};
CashPostingState& CashPosting();

} // namespace oak
