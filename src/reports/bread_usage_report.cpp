/*
 * Builds two bread usage reports: one from the work files of counts not yet posted, one from the
 * posted count files of a range of journal days. Both gather their figures per bread in the shared
 * BreadDay table, then have the actual and theoretical usage worked out, and only then open the
 * report file and write it. ReportBuild must come first, since it clears that table and loads the
 * bread types the blocks are named from. The posted report also lists the days whose start count
 * differs from the ending count of the day before.
 */
#include "reports/bread_usage_report.h"

#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "daily/bread_counts.h"
#include "daily/count_posting.h"
#include "pos/posted_counts_reader.h"
#include "report_output/report_writer.h"
#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "storage/dates.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/bread_recipes.h"
#include "tables/bread_types.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int LeftColumn = 1;
constexpr int RightColumn = 41;
// Lines a block moves the cursor: eleven lines of figures and one blank line.
constexpr int BlockLines = 13;
// The most a posted count file gives: five records of each of 20 breads.
constexpr std::size_t PostedRecordsRead = 100;

namespace PostedKind {
constexpr int Start = 1, Baked = 2, ThrownOut = 3, Free = 4, Ending = 5;
}

// Takes any number: PutBreadBlocks also asks about the one after the last bread, so the range is
// checked before the line is fetched.
bool InUse(int bread) {
    const TableLines& breads = BreadTypes();
    return bread >= 1 && bread <= BreadTypeCount && bread <= breads.Count &&
           BreadInUse(breads.Line(bread));
}

// A number outside the table gives blanks of the usual name width.
std::string NameOf(int bread) {
    const TableLines& breads = BreadTypes();
    if (bread < 1 || bread > breads.Count) return std::string(BreadNameWidth, ' ');
    return BreadName(breads.Line(bread));
}

std::string Count(std::int64_t hundredths) {
    return FormatHundredths(hundredths, Pictures::Qty4);
}

// The date text of a journal file name ("240105.JOU" gives "240105").
std::string DateText(const std::vector<std::string>& names, int index) {
    // An index outside names throws std::out_of_range.
    return names.at(static_cast<std::size_t>(index)).substr(0, 6);
}

std::int32_t DateNumber(const std::string& date6) {
    return RoundedValue(date6);
}

// int32 sums: a sum outside the range is the overflow run-time error.
void AddCount(std::int32_t& field, std::int32_t count) {
    // Added in 64 bits, so that the range can be checked before the sum is narrowed.
    const std::int64_t sum = std::int64_t{field} + count;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max())
        throw RunTimeError(6, "bread usage count sum");
    field = static_cast<std::int32_t>(sum);
}

// The first 100 records of BREAD\date6.BRD; nothing when the file does not exist.
// posted lists the posted days, so that a day without a file costs no lookup.
std::optional<std::vector<PostedCountRecord>> ReadPostedDay(const DatedFileList& posted,
                                                            const std::string& date6) {
    if (!posted.Has(date6)) return std::nullopt;
    // Lets go of a day file left open by an earlier read before the next one is opened.
    CloseBreadDay();
    OpenBreadDay(date6 + ".BRD");
    if (BreadDayFile().fileNo == 0) return std::nullopt;
    std::vector<PostedCountRecord> records;
    for (std::string chunk = ReadBreadDayChunk();
         !chunk.empty() && records.size() < PostedRecordsRead; chunk = ReadBreadDayChunk()) {
        const std::size_t count = PostedCountRecordCount(chunk);
        // The limit is tested here as well, because one chunk may carry the count past 100.
        for (std::size_t i = 0; i < count && records.size() < PostedRecordsRead; ++i)
            records.push_back(DecodePostedCount(chunk, i));
    }
    CloseBreadDay();
    return records;
}

// Bread comes from the file and is used as an array index, so the callers drop records that fail
// this test.
bool ValidBread(const PostedCountRecord& record) {
    return record.Bread >= 1 && record.Bread <= BreadDayBreads;
}

// Ending counts per bread (1 to 20) of a posted day; 0 for a bread without one.
using EndingCounts = std::array<std::int32_t, BreadDayBreads + 1>;

EndingCounts EndingsOf(const std::vector<PostedCountRecord>& records) {
    EndingCounts endings{};
    // If a bread has several ending records, the last one counts.
    for (const PostedCountRecord& r : records)
        if (r.Kind == PostedKind::Ending && ValidBread(r)) endings[r.Bread] = r.Count;
    return endings;
}

// Writes one block from the line after the cursor. The blanks before each figure's label bring it
// to 21 characters, as in 10 + 11 for "Start count" and 6 + 15 for "Throw Out count", so that the
// colons stand in one column.
void PutBlock(int column, int bread, const BreadDayRecord& day) {
    ReportPut(-1, column, "   Bread Type: " + NameOf(bread));
    ReportPut(-1, column, "   -{32}");
    ReportPut(-1, column, " {10}Start count: " + Count(day.Start));
    ReportPut(-1, column, " {10}Baked count: " + Count(day.Baked));
    ReportPut(-1, column, " {6}Throw Out count: " + Count(day.ThrownOut));
    ReportPut(-1, column, " {6}Free Unit count: " + Count(day.Free));
    ReportPut(-1, column, " {12}End count: " + Count(day.Ending));
    ReportPut(-1, column, "   -{32}");
    ReportPut(-1, column, " {9}Actual Usage: " + Count(day.ActualUsage));
    ReportPut(-1, column, " {4}Theoretical Usage: " + Count(day.TheoreticalUsage));
    // Positive when the theoretical usage is above the actual one.
    ReportPut(-1, column, " {13}Variance: " + Count(day.TheoreticalUsage - day.ActualUsage));
    // Moves two lines down without text. With the eleven lines above, the cursor ends 13 lines
    // below where it stood, which is the distance BlockLines takes back.
    ReportPut(-2, LeftColumn, "");
}

// Heading, range line and a blank line.
void PutReportTop(const std::string& title, const std::string& underline,
                  const std::string& rangeLine) {
    // A copy, because ReportOpen cuts the extension off the variable it is given.
    std::string name = ReportFileName;
    ReportOpen(name);
    PutReportHeading(title, underline);
    ReportPut(-1, ReportCentred, rangeLine);
    ReportPut(-2, LeftColumn, "");
}

// The figures of the report are built with the busy box up and the file's
// bread types in BreadTypes.
class ReportBuild {
public:
    // kept_ is constructed before this body loads the bread types, and destroyed after the
    // destructor has closed the busy box.
    explicit ReportBuild(const std::string& textName) {
        ReportWriter().ReportTextName = textName;
        ShowBusy("Building Report");
        ClearBreadDay();
        LoadBreadTypes();
    }
    // Runs also when building the report throws, so the busy box does not stay on the screen.
    ~ReportBuild() { CloseWindow(); }
    ReportBuild(const ReportBuild&) = delete;
    ReportBuild& operator=(const ReportBuild&) = delete;

private:
    KeptBreadTypes kept_;
};

} // namespace

// Two blocks stand side by side only when their bread numbers follow each other. With breads 1, 2
// and 4 in use, 1 goes left and 2 right. Bread 4 then goes left under BackToLeft, but stays in the
// right column under LeftOnlyWhenNext, because 3 was not in use when the column was chosen.
void PutBreadBlocks(BlockColumnRule rule) {
    const BreadDayTable& days = BreadDay();
    int column = LeftColumn;
    for (int b = 1; b <= BreadDayBreads; ++b) {
        if (!InUse(b)) continue;
        PutBlock(column, b, days[b]);
        const bool nextInUse = InUse(b + 1);
        if (column == LeftColumn && nextInUse) {
            // Back up to the block's first line, so that the next one stands beside it.
            ReportWriter().ReportRowStep = -1;
            ReportPut(-BlockLines, RightColumn, "");
            // Must be set back, or the relative rows of the next block would count upwards.
            ReportWriter().ReportRowStep = 1;
            column = RightColumn;
        } else if (rule == BlockColumnRule::BackToLeft || nextInUse) {
            column = LeftColumn;
        }
    }
}

void PutVariances(const std::vector<BreadVariance>& variances) {
    if (variances.empty()) return;
    ReportPut(-2, ReportCentred, "** Variances **");
    ReportPut(-1, LeftColumn, "-{80}");
    constexpr int DateColumn = 18;
    for (const BreadVariance& v : variances) {
        ReportPut(-2, ReportCentred, "Bread Type: " + NameOf(v.Bread));
        ReportPut(-1, ReportCentred, "-{36}");
        // " {8}End Count" and " {6}Start Count" are both 17 characters, so the two counts line up
        // when the dates print equally long.
        ReportPut(-2, DateColumn,
                  "Date: " + FormatLongDate(v.PreviousDate) +
                      " {8}End Count: " + Count(v.PreviousEnding));
        ReportPut(-1, DateColumn,
                  "Date: " + FormatLongDate(v.Date) + " {6}Start Count: " + Count(v.Start));
    }
}

// Adds the posted days first to second into BreadDay, which must be clear beforehand, and returns
// the mismatches between one day's ending and the next day's start. Baked, thrown out and free
// counts are summed over the range, while the start comes from the first day alone and the ending
// from the last.
std::vector<BreadVariance> ReadPostedRange(int first, int second,
                                           const std::vector<std::string>& names) {
    BreadDayTable& days = BreadDay();
    std::vector<BreadVariance> variances;
    const DatedFileList posted(BreadDir, ".BRD");
    // The ending counts of the journal day before, when it has a posted count file.
    std::optional<EndingCounts> previous;
    // Index 1 counts as the earliest day, so a range starting there has nothing to be compared
    // with.
    if (first > 1) {
        if (const auto records = ReadPostedDay(posted, DateText(names, first - 1)))
            previous = EndingsOf(*records);
    }
    for (int i = first; i <= second; ++i) {
        const std::string date = DateText(names, i);
        const auto records = ReadPostedDay(posted, date);
        if (records) {
            for (const PostedCountRecord& r : *records) {
                if (!ValidBread(r)) continue;
                BreadDayRecord& day = days[r.Bread];
                switch (r.Kind) {
                case PostedKind::Start:
                    if (i == first) day.Start = r.Count;
                    // An ending of 1250 followed by a start of 1200 is reported as 12.50 against
                    // 12.00. A bread without an ending record the day before has 0 there, so any
                    // other start is reported too.
                    if (previous && (*previous)[r.Bread] != r.Count)
                        variances.push_back(
                            {DateText(names, i - 1), date, r.Bread, (*previous)[r.Bread], r.Count});
                    break;
                case PostedKind::Baked:
                    AddCount(day.Baked, r.Count);
                    break;
                case PostedKind::ThrownOut:
                    AddCount(day.ThrownOut, r.Count);
                    break;
                case PostedKind::Free:
                    AddCount(day.Free, r.Count);
                    break;
                case PostedKind::Ending:
                    if (i == second) day.Ending = r.Count;
                    break;
                default:
                    break;
                }
            }
        }
        // A day without a file clears previous, so the day after it is not compared with an older
        // ending.
        previous = records ? std::optional<EndingCounts>(EndingsOf(*records)) : std::nullopt;
    }
    return variances;
}

// The counts come from the work files; first and second only choose the dates for the theoretical
// usage and may come in either order.
void UnpostedBreadUsageReport(int first, int second, const std::vector<std::string>& names) {
    ReportBuild build("U-Brduse");
    // The work files there are, from one search of BREAD, where posted days gather: a
    // missing work file then costs no search of its own.
    const FileNameList workFiles(BreadDir + "*.~MP");
    const auto present = [&workFiles](const std::string& path) {
        // The list is searched by bare file name, so the directory at the front of the path is cut
        // off.
        return workFiles.Has(path.substr(BreadDir.size()));
    };
    for (const int kind : {CountKind::Starting, CountKind::Ending})
        if (present(CountWorkFile(kind))) ReadCountWork(kind);
    for (const int kind : {EntryKind::Baked, EntryKind::ThrownOut, EntryKind::Free})
        if (present(EntryWorkFile(kind))) ReadEntryWork(kind);
    ComputeActualUsage();

    std::string earlier = DateText(names, first);
    std::string later = DateText(names, second);
    // Swaps the local texts by date; the caller's indexes stay as they are.
    if (!DateNotAfter(DateNumber(earlier), later)) std::swap(earlier, later);
    AddTheoreticalUsage(DateNumber(earlier), DateNumber(later));

    PutReportTop("Unposted Bread Usage Report", "-{32}",
                 "Using Sales from: " + FormatLongDate(earlier) + " -----> " +
                     FormatLongDate(later));
    PutBreadBlocks(BlockColumnRule::BackToLeft);
    ReportFinish();
}

void BreadUsageReport(int& first, int& second, const std::vector<std::string>& names) {
    // Changes the caller's variables too. The order matters because ReadPostedRange counts upwards
    // and would read no day of a reversed range.
    if (first > second) std::swap(first, second);
    ReportBuild build("BreadUse");
    // Read before PutReportTop opens the report file, so its exclusive lock is not held while the
    // day files are read.
    const std::vector<BreadVariance> variances = ReadPostedRange(first, second, names);
    ComputeActualUsage();
    const std::string from = DateText(names, first);
    const std::string to = DateText(names, second);
    AddTheoreticalUsage(DateNumber(from), DateNumber(to));

    PutReportTop("Bread Usage Report", "-{22}",
                 "Report For: " + FormatLongDate(from) + " -----> " + FormatLongDate(to));
    PutBreadBlocks(BlockColumnRule::LeftOnlyWhenNext);
    // Follows the blocks and writes nothing, not even its heading, when no mismatch was found.
    PutVariances(variances);
    ReportFinish();
}

} // namespace oak
