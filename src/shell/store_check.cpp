/*
 * Goes through the store's data files group by group and gathers what is wrong or unusual as a
 * list of findings. CheckStore makes one Checker and hands it to each group check in turn. A group
 * check describes a file as a RecordFile, and Checker::Records reads it, judges its size and
 * record count, then runs the optional per-record check. A missing file adds no finding by itself,
 * because Records then returns nullopt. Some checks use the returned bytes again, to cross-check
 * one file against another or to count records.
 */
#include "shell/store_check.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "daily/bread_counts.h"
#include "daily/cash_entries.h"
#include "daily/cash_posting.h"
#include "daily/count_posting.h"
#include "pos/posted_counts_reader.h"
#include "pos/sales_journals.h"
#include "runtime/directory_names.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "tables/bread_types.h"
#include "tables/inventory_items.h"
#include "tables/meat_and_cheese.h"
#include "tables/sales_groups.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

namespace {

// Record problems named per file; the rest of a badly damaged file is counted.
constexpr int RecordProblemsShown = 10;

// Both ends are allowed values, since OutOfRange compares inclusively.
constexpr int LowestPlu = 1, HighestPlu = 1999;
constexpr std::size_t PluRecordSize = 6; // int16 PLU, int32 quantity
constexpr std::size_t PluRecordsRead = 1000;
constexpr std::size_t NumberRecordSize = 2; // int16 numbers back to back
constexpr std::size_t SubPlusRead = 1999;
constexpr std::size_t ProductRecordSize = 66;
constexpr std::size_t PostedCountsRead = 100;
constexpr int LowestCountKind = 1, HighestCountKind = 5;
constexpr std::size_t TimeCardSize = 8;
constexpr std::size_t InventoryCountSize = 40;
constexpr std::size_t PurchaseSize = 41;

const std::string ProductFileName = "Product.DAT";
const std::vector<std::string> PluQuantityFiles = {"CaterPLU.DAT", "HeftyPLU.DAT", "UnitPLUs.DAT"};
const std::string SubPlusFileName = "SubPLUs.DAT";

// What one record of a file is found to be: "" when it is sound.
using RecordCheck = std::function<std::string(std::string_view record)>;

// A file of fixed-size records and how the program reads it.
struct RecordFile {
    std::string Name;         // as the program opens it
    std::size_t RecordSize;   // bytes of a record
    std::size_t MostRead = 0; // records the program reads, 0: all of them
    RecordCheck Check = {};   // each record that is read
};

// Collects findings in the order the checks run. One instance must serve the whole run, because
// CheckStore returns its list as the result.
class Checker {
public:
    std::vector<StoreFinding> Findings;

    // The last field tells the two kinds of finding apart: false here for a problem, true in Note
    // for a state worth mentioning.
    void Problem(const std::string& file, const std::string& text) {
        Findings.push_back({file, text, false});
    }
    void Note(const std::string& file, const std::string& text) {
        Findings.push_back({file, text, true});
    }

    // The file's bytes, read whole through the access layer ("" without the file).
    static std::optional<std::string> Bytes(const std::string& name) {
        // Keeps a missing file (nullopt) distinct from an empty one, which gives an empty string
        // and passes the size checks with zero records.
        if (!FileExists(name)) return std::nullopt;
        const int file = OpenDataFile(name, "BR");
        std::string bytes = ReadBytes(file, static_cast<std::size_t>(FileLength(file)));
        CloseDataFile(file);
        return bytes;
    }

    // The whole records the program reads of a record file, after naming what is wrong
    // with its size and with each record; nullopt without the file.
    std::optional<std::string> Records(const RecordFile& file) {
        const std::optional<std::string> bytes = Bytes(file.Name);
        if (!bytes) return std::nullopt;
        const std::size_t size = bytes->size();
        // Integer division drops a partial record at the end. For example, 20 bytes of 6-byte
        // records give 3 whole records and a remainder of 2, so a problem is added and 18 bytes go
        // on to be checked.
        const std::size_t whole = size / file.RecordSize;
        if (size % file.RecordSize != 0)
            Problem(file.Name, std::to_string(size) + " bytes, not a whole number of " +
                                   std::to_string(file.RecordSize) + "-byte records (the last " +
                                   std::to_string(size % file.RecordSize) + " bytes are not read)");
        std::size_t read = whole;
        // A file holding exactly MostRead records passes; only a larger one is reported and cut.
        // Zero turns the limit off.
        if (file.MostRead > 0 && whole > file.MostRead) {
            Problem(file.Name, std::to_string(whole) + " records, more than the " +
                                   std::to_string(file.MostRead) +
                                   " the program reads (the rest are not read)");
            read = file.MostRead;
        }
        // Cuts off both the partial record and the surplus ones, so the loop below and the callers
        // can step through the result in whole records.
        std::string records = bytes->substr(0, read * file.RecordSize);
        if (file.Check) {
            int shown = 0, more = 0;
            for (std::size_t i = 0; i < read; ++i) {
                const std::string problem = file.Check(
                    std::string_view(records).substr(i * file.RecordSize, file.RecordSize));
                if (problem.empty()) continue;
                // The counter rises on each bad record, so the first ten are named and later ones
                // are only counted. With 13 bad records there are ten named problems and one line
                // saying 3 more.
                if (shown++ < RecordProblemsShown)
                    Problem(file.Name, "record " + std::to_string(i + 1) + ": " + problem);
                else
                    ++more;
            }
            if (more > 0) Problem(file.Name, std::to_string(more) + " more records with problems");
        }
        // Records that failed their check are still in the result; a caller that decodes them must
        // not assume they are sound.
        return records;
    }
};

// Gives the empty string for a value in range, which is what a RecordCheck returns for a sound
// record, so the result can be passed straight on.
std::string OutOfRange(const std::string& what, long value, long lowest, long highest) {
    if (value >= lowest && value <= highest) return "";
    return what + " " + std::to_string(value) + " is outside " + std::to_string(lowest) + " to " +
           std::to_string(highest);
}

// The returned check captures by copy because it outlives this call and its arguments. The offset
// counts bytes from the start of the record, and the record must be long enough to hold two bytes
// there.
RecordCheck Int16InRange(const std::string& what, int lowest, int highest, std::size_t offset = 0) {
    return [=](std::string_view record) {
        return OutOfRange(what, GetInt16(record, offset), lowest, highest);
    };
}

// The six-digit date that starts a dated file name, or nullopt when the name does not
// start with six digits.
std::optional<std::int32_t> NameDate(const std::string& name) {
    if (name.size() < 6) return std::nullopt;
    // The cast matters: isdigit is undefined for negative values, which a plain char above 127 can
    // have.
    for (std::size_t i = 0; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    return DateOfFileName(name);
}

// Six digits are not enough: 999999 gets through NameDate and is then left to IsValidDate. The
// test of date comes first so that an empty optional is not dereferenced.
bool NamesRealDay(const std::string& name) {
    const std::optional<std::int32_t> date = NameDate(name);
    return date && IsValidDate(*date);
}

void CheckBreadTables(Checker& check) {
    // No record check is given, so only the size and the number of records are judged.
    check.Records({BreadDir + BreadTypesFile, BreadNameWidth, BreadTypeCount});
    // Recipe files are numbered with two digits, so bread 7 is looked up as 07.RCP. A bread
    // without a recipe file is passed over silently.
    for (int bread = 1; bread <= BreadTypeCount; ++bread)
        check.Records({BreadRecipeDir + (bread < 10 ? "0" : "") + std::to_string(bread) + ".RCP",
                       PluRecordSize, PluRecordsRead, Int16InRange("PLU", LowestPlu, HighestPlu)});
}

void CheckPluTables(Checker& check) {
    // The zero is MostRead, so all records of this file are checked, unlike the PLU lists below,
    // which have a limit.
    check.Records(
        {ProductFileName, ProductRecordSize, 0, Int16InRange("PLU", LowestPlu, HighestPlu)});
    // Only the PLU at the start of each record is checked; the quantity after it is not looked at.
    for (const std::string& file : PluQuantityFiles)
        check.Records({DataDir + file, PluRecordSize, PluRecordsRead,
                       Int16InRange("PLU", LowestPlu, HighestPlu)});
    check.Records({DataDir + SubPlusFileName, NumberRecordSize, SubPlusRead,
                   Int16InRange("PLU", LowestPlu, HighestPlu)});
}

void CheckGroupsAndItems(Checker& check) {
    // Group 0 is accepted here, while the PLU checks start at 1.
    for (SalesGroupKind kind : {SalesGroupKind::Meat, SalesGroupKind::Catering})
        check.Records({DataDir + SalesGroupKindOf(kind).File, NumberRecordSize, SalesGroupLimit,
                       Int16InRange("group", 0, MaxGroupNumber)});

    // Filled from the inventory before the list that refers to it is checked. Items beyond
    // InvItemLimit are already cut off by Records and so count as unknown. Without an inventory
    // file the set stays empty and each record of the list is reported.
    std::set<std::string> items;
    const std::optional<std::string> inventory = check.Records(
        {InvDir + InvItemsFile, InvItemRecordSize, static_cast<std::size_t>(InvItemLimit)});
    if (inventory) {
        for (std::size_t i = 0; i + InvItemRecordSize <= inventory->size(); i += InvItemRecordSize)
            items.insert(InvItemNumberText(GetInt16(*inventory, i)));
    }
    check.Records({DataDir + MandCFile, NumberRecordSize, MandCLimit,
                   [&items](std::string_view record) -> std::string {
                       // Looks the number up in the same text form used to fill the set; the two
                       // conversions must stay alike or matching items would not be found.
                       // Capturing the set by reference works because Records runs the check
                       // before it returns.
                       const int item = GetInt16(record, 0);
                       if (items.count(InvItemNumberText(item)) > 0) return "";
                       return "item " + std::to_string(item) + " is not in " + InvDir +
                              InvItemsFile + " (it is left out of the list)";
                   }});
}

void CheckBreadWork(Checker& check) {
    // One check serves all the work files below, as each is tested for a bread number in the first
    // two bytes of its records.
    const RecordCheck bread = Int16InRange("bread", 1, BreadTypeCount);
    for (int kind : {1, 2})
        check.Records({CountWorkFile(kind), CountRecordSize, CountLinesMax, bread});
    for (int kind : {1, 2, 3})
        check.Records({EntryWorkFile(kind), CountRecordSize, EntryLinesMax, bread});
    if (FileExists(BreadDir + PostingJournalFile))
        check.Note(BreadDir + PostingJournalFile,
                   "a count posting was cut short; the screen program finishes it when it "
                   "next starts");
}

void CheckCashWork(Checker& check) {
    // Runs over the cash kinds with both ends included, so First to Last must stay consecutive
    // numbers.
    for (int kind = CashKind::First; kind <= CashKind::Last; ++kind) {
        check.Records({CashWorkPath(kind), CashRecordSize, MaxCashEntries,
                       [](std::string_view record) -> std::string {
                           // The date is the first six bytes of the record, as text. Digits are
                           // tested first, so DateOfFileName is only given six digits, and the two
                           // faults get different messages.
                           const std::string date(record.substr(0, 6));
                           if (!NameDate(date)) return "date \"" + date + "\" is not six digits";
                           if (IsValidDate(DateOfFileName(date))) return "";
                           return "dated " + date +
                                  ", a day that does not exist (it would be "
                                  "posted to " +
                                  ReportsDir + date + ".JOU)";
                       }});
        // The marker's presence alone is the signal; its content is not read.
        if (FileExists(CashPostingMarkerPath(kind)))
            check.Note(CashPostingMarkerPath(kind),
                       "a cash posting was cut short; the screen program finishes it when it "
                       "next starts");
    }
}

void CheckPostedCounts(Checker& check) {
    // The pattern fixes the length of the name but does not ask for digits, hence the date test on
    // each name. A badly named file still has its records checked.
    for (const std::string& name : FindFileNames(BreadDir + "??????.BRD")) {
        const std::string file = BreadDir + name;
        if (!NamesRealDay(name)) check.Problem(file, "its date name is not a real day");
        check.Records({file, PostedCountRecordSize, PostedCountsRead, [](std::string_view record) {
                           const PostedCountRecord count = DecodePostedCount(record, 0);
                           // The bread number is tested only when the kind is in range, so a
                           // record yields at most one problem text.
                           std::string problem = OutOfRange("count kind", count.Kind,
                                                            LowestCountKind, HighestCountKind);
                           if (problem.empty())
                               problem = OutOfRange("bread", count.Bread, 1, BreadTypeCount);
                           return problem;
                       }});
    }
}

void CheckJournals(Checker& check) {
    for (const std::string& name : FindFileNames(ReportsDir + "??????.JOU")) {
        const std::string file = ReportsDir + name;
        const std::optional<std::string> records = check.Records({file, JournalRecordSize});
        // Everything below in this loop is for journals with an impossible date. It counts the
        // cash records in them, the outcome that CheckCashWork warns of while the entries are
        // still in the work file.
        if (NamesRealDay(name)) continue;
        check.Problem(file, "its date name is not a real day");
        int cash = 0;
        // The test of records covers a file that was listed but is gone when it is opened; the
        // count then stays 0 and no cash problem is added.
        for (std::size_t i = 0; records && i < JournalRecordCount(*records); ++i)
            if (KindOf(DecodeJournalRecord(*records, i)) == JournalKind::PostedCash) ++cash;
        if (cash > 0)
            check.Problem(file, std::to_string(cash) +
                                    " cash records posted to a day that does not exist");
    }

    // A second pass, over the days ListOfferedDates gives instead of the directory listing. Its
    // names are used from index 1 to count inclusive.
    std::vector<std::string> items, names;
    const int count = ListOfferedDates(items, names);
    for (int i = 1; i <= count; ++i) {
        // The first six characters of the journal name are the key shared with the posted counts,
        // which are looked up under the same six characters plus .BRD.
        const std::string date = names[static_cast<std::size_t>(i)].substr(0, 6);
        if (!FileExists(BreadDir + date + ".BRD"))
            check.Note(ReportsDir + names[static_cast<std::size_t>(i)],
                       "no posted counts for this journal day (" + BreadDir + date + ".BRD)");
    }
}

void CheckBackOfficeFiles(Checker& check) {
    // Takes the directory from the pattern up to and including its first backslash, to put it back
    // in front of the found names. A pattern with a deeper path would therefore lose its lower
    // directories; one without a backslash gives an empty directory, since npos + 1 wraps to 0.
    const auto dated = [&check](const std::string& pattern, std::size_t recordSize) {
        const std::string dir = pattern.substr(0, pattern.find('\\') + 1);
        for (const std::string& name : FindFileNames(pattern)) {
            if (!NamesRealDay(name)) check.Problem(dir + name, "its date name is not a real day");
            check.Records({dir + name, recordSize});
        }
    };
    dated(ReportsDir + "??????.TIM", TimeCardSize);
    dated(InvDir + "??????.PRC", PurchaseSize);
    // These names may have any length and are not tested as dates; only the file size is judged.
    for (const std::string& name : FindFileNames(InvDir + "*.CNT"))
        check.Records({InvDir + name, InventoryCountSize});
}

} // namespace

// The group checks share nothing but the Checker, so their order here only sets the order of the
// findings. An empty list means that none of them had anything to report.
std::vector<StoreFinding> CheckStore() {
    Checker check;
    CheckBreadTables(check);
    CheckPluTables(check);
    CheckGroupsAndItems(check);
    CheckBreadWork(check);
    CheckCashWork(check);
    CheckPostedCounts(check);
    CheckJournals(check);
    CheckBackOfficeFiles(check);
    return check.Findings;
}

} // namespace oak
