/*
 * Merges three versions of a table file's lines (base, mine, theirs) into one, calling the
 * question callback where both sides changed the same thing in different ways. MergeTables picks
 * one of three strategies by the table's record identity. Keyed and positional tables are settled
 * record by record through Resolve, while ordered lists are first turned into each side's changes
 * against base and overlapping changes are then settled together. The callback takes theirs before
 * mine and returns true to keep mine; AskKeepMine is a version of it that asks the user.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/data_files.h"
#include "tables/table_maintenance.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

namespace {

using Records = std::vector<std::string>;
using Record = std::optional<std::string>;

// Lines may be longer than Count; only the first Count entries are records, so Count must not
// exceed the size of Lines.
Records RecordsOf(const TableLines& table) {
    return Records(table.Lines.begin(), table.Lines.begin() + table.Count);
}

// One record's three versions (nothing: not there) resolved: an unchanged side
// takes the other's, the same change on both sides is one, and otherwise the
// user chooses.
Record Resolve(const Record& base, const Record& mine, const Record& theirs,
               const MergeQuestion& keepMine) {
    // Two absent records compare equal, so additions and removals need no cases of their own. With
    // base "A", mine absent and theirs "A", the next test returns mine, and the record is dropped
    // without a question.
    if (mine == base) return theirs;
    if (theirs == base || mine == theirs) return mine;
    // The question works on lists of lines, so an absent record goes in as an empty list, which
    // Shown prints as "(removed)".
    const Records theirsVersion = theirs ? Records{*theirs} : Records{};
    const Records mineVersion = mine ? Records{*mine} : Records{};
    return keepMine(theirsVersion, mineVersion) ? mine : theirs;
}

// The index is the identity, so a line past the end of a version counts as absent. Base a,b with
// mine a,c and theirs a,b,d gives a,c,d: index 1 takes mine's change and index 2 is theirs'
// addition. A line removed from the middle shifts the later ones, which are then compared with
// different neighbours.
Records MergeByPosition(const Records& base, const Records& mine, const Records& theirs,
                        const MergeQuestion& keepMine) {
    auto at = [](const Records& records, std::size_t i) {
        return i < records.size() ? Record(records[i]) : Record();
    };
    Records merged;
    const std::size_t count = std::max({base.size(), mine.size(), theirs.size()});
    for (std::size_t i = 0; i < count; ++i)
        if (Record line = Resolve(at(base, i), at(mine, i), at(theirs, i), keepMine))
            merged.push_back(*line);
    return merged;
}

// A record's identity in a keyed table: its key and which occurrence of the key.
using RecordId = std::pair<std::string, int>;

// Numbering the occurrences keeps duplicates apart: keys A, B, A become (A,1), (B,1), (A,2). The
// ids within one list are therefore unique, and the maps built from them in MergeByKey lose no
// record.
std::vector<std::pair<RecordId, std::string>>
KeyedRecords(const Records& records, const std::function<std::string(const std::string&)>& key) {
    std::map<std::string, int> seen;
    std::vector<std::pair<RecordId, std::string>> keyed;
    for (const std::string& line : records) {
        // Without a key function the whole line is its own key, so an edited line counts as one
        // record removed and another added.
        const std::string text = key ? key(line) : line;
        keyed.push_back({{text, ++seen[text]}, line});
    }
    return keyed;
}

// The result follows theirs' order, with the records found only in mine after it in mine's order.
// The vectors supply that order; the maps, sorted by id, serve only for lookups. A record left
// only in base was removed by both sides, and neither loop visits it.
Records MergeByKey(const Records& base, const Records& mine, const Records& theirs,
                   const std::function<std::string(const std::string&)>& key,
                   const MergeQuestion& keepMine) {
    const auto baseRecords = KeyedRecords(base, key);
    const auto mineRecords = KeyedRecords(mine, key);
    const auto theirRecords = KeyedRecords(theirs, key);
    const std::map<RecordId, std::string> baseById(baseRecords.begin(), baseRecords.end());
    const std::map<RecordId, std::string> mineById(mineRecords.begin(), mineRecords.end());
    const std::map<RecordId, std::string> theirsById(theirRecords.begin(), theirRecords.end());
    auto find = [](const std::map<RecordId, std::string>& records, const RecordId& id) {
        const auto found = records.find(id);
        return found == records.end() ? Record() : Record(found->second);
    };
    Records merged;
    for (const auto& [id, line] : theirRecords)
        if (Record kept = Resolve(find(baseById, id), find(mineById, id), line, keepMine))
            merged.push_back(*kept);
    for (const auto& [id, line] : mineRecords) {
        // Ids present in theirs were settled by the first loop, even when the outcome was removal,
        // so taking them again would duplicate or revive them.
        if (theirsById.count(id) != 0) continue;
        if (Record kept = Resolve(find(baseById, id), line, Record(), keepMine))
            merged.push_back(*kept);
    }
    return merged;
}

// For each line of from, the index of its partner in to in a longest common
// subsequence of the two lists, -1 for a line with none.
std::vector<int> CommonLines(const Records& from, const Records& to) {
    const std::size_t n = from.size();
    const std::size_t m = to.size();
    // longest[i][j] is the length of the longest common subsequence of from's lines from i on and
    // to's lines from j on. The extra row and column of zeros stand for an exhausted list. Time
    // and memory grow with the product of the two line counts.
    std::vector<std::vector<int>> longest(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            longest[i][j] = from[i] == to[j] ? longest[i + 1][j + 1] + 1
                                             : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::vector<int> partner(n, -1);
    // Walks forward through the finished table, skipping a line on the side where that keeps the
    // longer match. From a,b,c and to a,c,d give partners 0, -1, 1. Partners rise strictly, which
    // ChangesOf relies on when it slices the side between them.
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (from[i] == to[j]) {
            partner[i] = static_cast<int>(j);
            ++i;
            ++j;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return partner;
}

Records Slice(const Records& records, std::size_t from, std::size_t to) {
    return Records(records.begin() + static_cast<std::ptrdiff_t>(from),
                   records.begin() + static_cast<std::ptrdiff_t>(to));
}

// One side's change to a list: base lines From to To (not included) became
// Lines; From == To is lines put in before base line From.
struct Change {
    std::size_t From, To;
    Records Lines;
    bool Mine;
};

// b and s mark the first base and side lines not yet accounted for, and each matched pair closes
// the gap before it. Base a,b,c against side a,x,c gives one change with From 1, To 2 and Lines x.
// Since a matched line separates them, one side's changes never touch each other and come out in
// ascending order.
std::vector<Change> ChangesOf(const Records& base, const Records& side, bool mine) {
    const std::vector<int> partner = CommonLines(base, side);
    std::vector<Change> changes;
    std::size_t b = 0, s = 0;
    // The extra round at base.size() acts as a match at the end of both lists, so lines added or
    // removed after the last common line are caught too.
    for (std::size_t i = 0; i <= base.size(); ++i) {
        if (i < base.size() && partner[i] < 0) continue;
        const std::size_t sideEnd =
            i < base.size() ? static_cast<std::size_t>(partner[i]) : side.size();
        if (i > b || sideEnd > s) changes.push_back({b, i, Slice(side, s, sideEnd), mine});
        b = i + 1;
        s = sideEnd + 1;
    }
    return changes;
}

// Changes that touch the same base lines, or put lines in at the same place
// or inside the other's stretch.
bool Overlap(std::size_t fromA, std::size_t toA, std::size_t fromB, std::size_t toB) {
    // Stretches are half open: 2 to 4 and 3 to 5 overlap, 2 to 4 and 4 to 6 do not. Lines put in
    // at 3 fall inside 2 to 4, but lines put in at 2 stand before it and stay separate.
    if (fromA < toB && fromB < toA) return true;
    if (fromA == toA && fromB == toB) return fromA == fromB;
    if (fromA == toA) return fromB < fromA && fromA < toB;
    return fromB == toB && fromA < fromB && fromB < toA;
}

// Base lines from to to with the given side's changes among changes made.
Records Applied(const Records& base, std::size_t from, std::size_t to,
                const std::vector<Change>& changes, bool mine) {
    // The changes must be in ascending order and lie within from and to, since at only moves
    // forward. When the side has no change in the group, the result is simply the base lines.
    Records lines;
    std::size_t at = from;
    for (const Change& change : changes) {
        if (change.Mine != mine) continue;
        lines.insert(lines.end(), base.begin() + static_cast<std::ptrdiff_t>(at),
                     base.begin() + static_cast<std::ptrdiff_t>(change.From));
        lines.insert(lines.end(), change.Lines.begin(), change.Lines.end());
        at = change.To;
    }
    lines.insert(lines.end(), base.begin() + static_cast<std::ptrdiff_t>(at),
                 base.begin() + static_cast<std::ptrdiff_t>(to));
    return lines;
}

// Each side's changes against base; changes of one side alone are made, and
// where changes of both sides overlap the stretch is resolved as a whole.
Records MergeByOrder(const Records& base, const Records& mine, const Records& theirs,
                     const MergeQuestion& keepMine) {
    std::vector<Change> changes = ChangesOf(base, mine, true);
    for (Change& change : ChangesOf(base, theirs, false))
        changes.push_back(std::move(change));
    // Ordering by From lets the group's start stay fixed while its end grows. At equal From an
    // insertion, whose To is smaller, precedes a change to the line itself.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.From != b.From ? a.From < b.From : a.To < b.To;
    });
    Records merged;
    std::size_t at = 0;
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t from = changes[first].From, to = changes[first].To;
        std::size_t last = first + 1;
        // The end grows with each member, so a chain becomes one group: 1 to 3, 2 to 5 and 4 to 6
        // are settled together as 1 to 6, although the first and last do not overlap.
        while (last < changes.size() && Overlap(from, to, changes[last].From, changes[last].To)) {
            to = std::max(to, changes[last].To);
            ++last;
        }
        const std::vector<Change> group(changes.begin() + static_cast<std::ptrdiff_t>(first),
                                        changes.begin() + static_cast<std::ptrdiff_t>(last));
        const Records mineNow = Applied(base, from, to, group, true);
        const Records theirsNow = Applied(base, from, to, group, false);
        const bool both =
            std::any_of(group.begin(), group.end(), [](const Change& c) { return c.Mine; }) &&
            std::any_of(group.begin(), group.end(), [](const Change& c) { return !c.Mine; });
        // Copies the base lines between the previous group and this one, which neither side
        // changed.
        merged.insert(merged.end(), base.begin() + static_cast<std::ptrdiff_t>(at),
                      base.begin() + static_cast<std::ptrdiff_t>(from));
        Records kept;
        if (!both) {
            kept = group.front().Mine ? mineNow : theirsNow;
        } else if (from == to) {
            // Both put lines in here: each workstation's entries are kept.
            kept = theirsNow;
            kept.insert(kept.end(), mineNow.begin(), mineNow.end());
        } else if (mineNow == theirsNow) {
            // This test comes after the insertion case, so a line that both sides put in at the
            // same place appears twice, while the same edit of existing lines is taken once.
            kept = mineNow;
        } else {
            kept = keepMine(theirsNow, mineNow) ? mineNow : theirsNow;
        }
        merged.insert(merged.end(), kept.begin(), kept.end());
        at = to;
        first = last;
    }
    merged.insert(merged.end(), base.begin() + static_cast<std::ptrdiff_t>(at), base.end());
    return merged;
}

// A version of records for the question: its first line with the blanks run
// together, and how many more lines it holds.
std::string Shown(const std::vector<std::string>& version) {
    // Blanks are kept only after a non-blank, so the leading ones vanish too: "  AB   12 " becomes
    // "AB 12", and a version of three lines reads "AB 12 and 2 more".
    if (version.empty()) return "(removed)";
    std::string shown;
    for (char c : version.front())
        if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    if (version.size() > 1) shown += " and " + std::to_string(version.size() - 1) + " more";
    return shown;
}

} // namespace

TableFileCopy ReadTableFileCopy(const TableMerge& merge) {
    TableFileCopy copy;
    // The read record is created before the reload and asked for its content after it, so it
    // exists while the lines are being read.
    TableReadRecord record(merge.File);
    if (merge.Reload) merge.Reload(copy.Lines);
    copy.Content = record.Content();
    return copy;
}

TableLines MergeTables(const TableMerge& merge, const TableLines& base, const TableLines& mine,
                       const TableLines& theirs, const MergeQuestion& keepMine) {
    Records merged;
    switch (merge.Identity) {
    case RecordIdentity::ByKey:
        merged =
            MergeByKey(RecordsOf(base), RecordsOf(mine), RecordsOf(theirs), merge.Key, keepMine);
        break;
    case RecordIdentity::ByPosition:
        merged = MergeByPosition(RecordsOf(base), RecordsOf(mine), RecordsOf(theirs), keepMine);
        break;
    case RecordIdentity::ByOrder:
        merged = MergeByOrder(RecordsOf(base), RecordsOf(mine), RecordsOf(theirs), keepMine);
        break;
    }
    TableLines result;
    // The size asked for is never below the number of merged lines appended next, nor below the
    // length of mine's own line array.
    result.Clear(static_cast<int>(std::max(mine.Lines.size(), merged.size())));
    for (const std::string& line : merged)
        result.Append(line);
    // The changed mark comes from mine alone; the merge does not set it, even when lines from
    // theirs came in.
    result.Changed = mine.Changed;
    return result;
}

bool AskKeepMine(const std::vector<std::string>& theirs, const std::vector<std::string>& mine) {
    // Starting at 0 means theirs is kept unless the dialog sets another value.
    int answer = 0;
    AskYesNo("Another workstation: " + Shown(theirs), "Keep yours, " + Shown(mine) + "?", answer);
    return answer != 0;
}

} // namespace oak
