/*
 * Runs the program without its screen: it parses the arguments, builds one report or checks the
 * store, and writes the result to a stream, a file or the printer. Parsing only fills a
 * CommandLine or an error text and touches no store. RunCommandLine then installs the screenless
 * presenter and the notices, and RunStoreCommand changes to the store folder, reads the settings
 * and does the work. A command that cannot be carried out is thrown as a Refusal, which
 * RunCommandLine turns into a message and an exit status.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "platform/dos_files.h"
#include "platform/no_screen_presenter.h"
#include "report_output/report_output.h"
#include "report_output/report_reader.h"
#include "report_output/report_writer.h"
#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "runtime/program_names.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "shell/store_check.h"
#include "storage/data_files.h"
#include "storage/dates.h"
#include "storage/store_files.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

namespace {

const std::string Me = "oakleaf: ";

// Empty text does not count as digits. The cast matters because isdigit is undefined for negative
// char values.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Digits of text from start, as a number (the caller checked they are digits).
int Digits(const std::string& text, std::size_t start, std::size_t count) {
    return std::stoi(text.substr(start, count));
}

// A position past the end counts as no digit, so short text fails instead of being read out of
// bounds. The separators between the digits are left to the caller.
bool DigitsAt(const std::string& text, std::initializer_list<std::size_t> positions) {
    return std::all_of(positions.begin(), positions.end(), [&text](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    });
}

// "YYYY-MM-DD HH:MM" as a clock reading; nullopt for anything else.
std::optional<DateTime> TypedDateTime(const std::string& text) {
    // The length is tested first, which makes the fixed positions after it valid.
    if (text.size() != 16 || text[10] != ' ' || text[13] != ':' ||
        !DigitsAt(text, {11, 12, 14, 15}))
        return std::nullopt;
    // Ten characters can match only the dashed form in TypedDate, so YYMMDD is not accepted
    // together with a time.
    const std::int32_t date = TypedDate(text.substr(0, 10));
    if (date < 0) return std::nullopt;
    DateTime now;
    // The year is read again from the text, because TypedDate keeps just its last two digits.
    now.year = Digits(text, 0, 4);
    now.month = Digits(text, 5, 2);
    now.day = Digits(text, 8, 2);
    now.hour = Digits(text, 11, 2);
    now.minute = Digits(text, 14, 2);
    if (now.hour > 23 || now.minute > 59) return std::nullopt;
    return now;
}

struct ReportCommand {
    std::string Name;
    ReportKind Kind;
    // How many words must follow the report's name; ReadCommand refuses any other number.
    int Arguments;
};
const std::vector<ReportCommand> ReportCommands = {
    {"weekly", ReportKind::Weekly, 1},
    {"bread-usage", ReportKind::BreadUsage, 2},
    {"unposted-bread-usage", ReportKind::UnpostedBreadUsage, 2},
    {"listing", ReportKind::Listing, 1},
};

// Sets the value of an option given as "--name value" or "--name=value".
class OptionReader {
public:
    explicit OptionReader(const std::vector<std::string>& args) : args_(args) {}

    bool Done() const { return next_ >= args_.size(); }
    // Must not be called once Done() is true, as the index is not checked here.
    const std::string& Next() { return args_[next_++]; }
    // The value of the option just read: after its "=", or the next argument.
    std::optional<std::string> ValueOf(const std::string& arg) {
        // Only the first "=" separates, so "--export=a=b" gives "a=b". Without one, the next
        // argument is taken whatever it looks like, even if it starts with a dash.
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) return arg.substr(equals + 1);
        if (Done()) return std::nullopt;
        return Next();
    }

private:
    // A reference, so the argument vector must outlive the reader.
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

std::string OptionName(const std::string& arg) {
    // Without an "=" find gives npos, and substr then returns the whole argument.
    return arg.substr(0, arg.find('='));
}

// The refusal of the positional arguments, "" when they make a command.
std::string ReadCommand(const std::vector<std::string>& words, CommandLine& line) {
    // Fields of line are filled while the words are checked, so after a refusal it may be half
    // filled and only the error text counts.
    if (words.empty()) return "no command given";
    if (words[0] == "check") {
        line.Command = CommandKind::Check;
        return words.size() == 1 ? "" : "check takes no arguments";
    }
    if (words[0] != "report") return "unknown command \"" + words[0] + "\"";
    line.Command = CommandKind::Report;
    if (words.size() < 2)
        return "report needs a kind: weekly, bread-usage, "
               "unposted-bread-usage or listing";
    const auto found = std::find_if(ReportCommands.begin(), ReportCommands.end(),
                                    [&](const ReportCommand& c) { return c.Name == words[1]; });
    if (found == ReportCommands.end()) return "unknown report \"" + words[1] + "\"";
    line.Report = found->Kind;
    const std::vector<std::string> rest(words.begin() + 2, words.end());
    if (static_cast<int>(rest.size()) != found->Arguments) {
        if (found->Kind == ReportKind::Listing) return "report listing needs one KIND";
        return "report " + found->Name +
               (found->Arguments == 1 ? " needs one DATE" : " needs FROM and TO");
    }
    // The name is checked against ListingKinds here, and BuildAskedReport relies on that when it
    // looks the name up again.
    if (found->Kind == ReportKind::Listing) {
        const auto& kinds = ListingKinds();
        const bool known = std::any_of(kinds.begin(), kinds.end(),
                                       [&](const ListingKind& k) { return k.Name == rest[0]; });
        if (!known) return "unknown listing \"" + rest[0] + "\"";
        line.Listing = rest[0];
        return "";
    }
    // Dates keeps the typed order: the first is DATE or FROM, the second TO.
    for (const std::string& text : rest) {
        const std::int32_t date = TypedDate(text);
        if (date < 0) return "\"" + text + "\" is not a date (YYMMDD or YYYY-MM-DD)";
        line.Dates.push_back(date);
    }
    return "";
}

} // namespace

// Turns either typed form into one YYMMDD number, or -1 when the text is no valid date. "261221"
// and "2026-12-21" both give 26 * 10000 + 12 * 100 + 21 = 261221. A leading zero disappears in the
// number, so "050102" becomes 50102.
std::int32_t TypedDate(const std::string& text) {
    int yy = 0, month = 0, day = 0;
    if (text.size() == 6 && AllDigits(text)) {
        yy = Digits(text, 0, 2);
        month = Digits(text, 2, 2);
        day = Digits(text, 4, 2);
    } else if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
               DigitsAt(text, {0, 1, 2, 3, 5, 6, 8, 9})) {
        const int year = Digits(text, 0, 4);
        // The range spans exactly one hundred years, so dropping the century leaves no two
        // accepted years with the same two digits.
        if (year < 1980 || year > 2079) return -1;
        yy = year % 100;
        month = Digits(text, 5, 2);
        day = Digits(text, 8, 2);
    } else {
        return -1;
    }
    const std::int32_t date = yy * 10000 + month * 100 + day;
    return IsValidDate(date) ? date : -1;
}

// Name is what the user types, Command is the key into the program's listing actions, and What
// goes into messages. The parser, the usage text and the report builder all read this one table,
// so a new row reaches all three.
const std::vector<ListingKind>& ListingKinds() {
    static const std::vector<ListingKind> kinds = {
        {"meat-groups", Command::MeatSales, "meat sales groups"},
        {"catering-groups", Command::CateringSales, "catering sales groups"},
        {"catering-plus", Command::CateringPlus, "catering PLU"},
        {"hefty-plus", Command::HeftyPlus, "Hefty PLU"},
        {"unit-plus", Command::UnitPlus, "unit PLU"},
        {"sub-plus", Command::SubSalesPlus, "sub sales PLU"},
        {"meat-and-cheese", Command::MeatAndCheese, "meat and cheese"},
    };
    return kinds;
}

// Options and command words may be mixed in any order; the words are collected and read as a
// command after the loop. A bad option is refused at once, even when --help is also given. Callers
// must look at Error before they use Line.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CommandLine& line = parsed.Line;
    bool help = false, version = false;
    std::vector<std::string> words;
    OptionReader reader(args);
    // Returns a copy of parsed with the error set, so a refusal can be returned in one statement.
    auto refuse = [&parsed](const std::string& why) {
        parsed.Error = why;
        return parsed;
    };
    while (!reader.Done()) {
        const std::string arg = reader.Next();
        // A lone "-" is an ordinary word here. As the value of --export it does not pass this
        // test, because ValueOf has already consumed it.
        if (!arg.starts_with("-") || arg == "-") {
            words.push_back(arg);
            continue;
        }
        const std::string name = OptionName(arg);
        const bool takesValue = name == "--store" || name == "--now" || name == "--export";
        // The name differs from the argument only when an "=" was present, as in "--print=x".
        if (!takesValue && name != arg) return refuse(name + " takes no value");
        if (name == "--help") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--print") {
            line.Print = true;
        } else if (takesValue) {
            const std::optional<std::string> value = reader.ValueOf(arg);
            // Refusing an empty value also lets an empty line.Store mean that --store has not been
            // given yet.
            if (!value || value->empty()) return refuse(name + " needs a value");
            if (name == "--store") {
                if (!line.Store.empty()) return refuse("--store given twice");
                line.Store = *value;
            } else if (name == "--now") {
                if (line.Now) return refuse("--now given twice");
                line.Now = TypedDateTime(*value);
                if (!line.Now)
                    return refuse("--now takes \"YYYY-MM-DD HH:MM\", not \"" + *value + "\"");
            } else {
                if (line.Export) return refuse("--export given twice");
                line.Export = *value;
            }
        } else {
            return refuse("unknown option " + name);
        }
    }
    // Help, then version, is settled before the words are read, so neither needs a valid command.
    if (help) {
        line.Command = CommandKind::Help;
        return parsed;
    }
    if (version) {
        line.Command = CommandKind::Version;
        return parsed;
    }
    const std::string problem = ReadCommand(words, line);
    if (!problem.empty()) return refuse(problem);
    // --store is left out of this test because check accepts it too.
    if (line.Command == CommandKind::Check && (line.Now || line.Export || line.Print))
        return refuse("--now, --export and --print go with report");
    return parsed;
}

std::string UsageText() {
    std::string kinds;
    for (const ListingKind& kind : ListingKinds())
        kinds += (kinds.empty() ? "" : ", ") + kind.Name;
    return "Usage:\n"
           "  oakleaf                                  the screen program\n"
           "  oakleaf [--store DIR] report weekly DATE [OUTPUT]\n"
           "  oakleaf [--store DIR] report bread-usage FROM TO [OUTPUT]\n"
           "  oakleaf [--store DIR] report unposted-bread-usage FROM TO [OUTPUT]\n"
           "  oakleaf [--store DIR] report listing KIND [OUTPUT]\n"
           "  oakleaf [--store DIR] check\n"
           "  oakleaf --help | --version\n"
           "\n"
           "DATE, FROM and TO are journal dates of the store, YYMMDD or YYYY-MM-DD.\n"
           "KIND is one of " +
           kinds +
           ".\n"
           "OUTPUT: --export FILE (\"-\" for the standard output, the default),\n"
           "        --print (the store's printer), --now \"YYYY-MM-DD HH:MM\" (the time\n"
           "        the report heading shows).\n"
           "--store DIR runs in the store folder DIR instead of the current directory.\n"
           "Exit status: 0 done; 1 the store could not be read, or check found a problem;\n"
           "2 a usage error or a date not in the store's date list.\n";
}

namespace {

// Where the run's messages go, and whether a progress line may be shown.
struct Output {
    // Both streams are held by reference and must outlive every object that keeps them.
    std::ostream& out;
    std::ostream& err;
    bool progress;
};

// A progress line for the time it lives, wiped when it goes.
class ProgressLine {
public:
    // Width 0 stands for no progress display, and the destructor then writes nothing either.
    ProgressLine(const Output& output, const std::string& text)
        : err_(output.err), width_(output.progress ? text.size() : 0) {
        if (width_ > 0) err_ << text << std::flush;
    }
    ~ProgressLine() {
        // Overwrites the text with as many spaces: the 29 characters of "Building the weekly
        // report..." take 29 spaces between two carriage returns. It also runs when a build
        // throws, so the line is gone before RunCommandLine prints the refusal.
        if (width_ > 0) err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    }
    // A copy would wipe the line a second time, perhaps over later output.
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    std::ostream& err_;
    std::size_t width_;
};

// The notices of the screen program, told on the error output: the fatal block as
// text, and the waits for a file another program holds locked.
class CommandLineNotices {
public:
    // Saves the hooks in force before replacing them, so the destructor can put them back. The new
    // hooks refer to the error stream, which therefore has to live at least as long as this
    // object.
    explicit CommandLineNotices(const Output& output)
        : fatal_(FatalScreen()), retry_(LockRetryNotices()) {
        std::ostream& err = output.err;
        FatalScreen() = [&err](int code) {
            for (const std::string& line : FatalBlockHead(code))
                err << line << '\n';
            const std::string& files = OpenFileList();
            if (!files.empty()) {
                err << "Currently Open Files:\n";
                // Each name follows a "|", so "|A.DAT|B.DAT" prints A.DAT and then B.DAT. With
                // start at 0 and next at 6, the first name is the 5 characters from position 1;
                // the last name has no "|" after it and runs to the end.
                std::size_t start = files.find('|');
                while (start != std::string::npos) {
                    const std::size_t next = files.find('|', start + 1);
                    err << files.substr(start + 1, next == std::string::npos ? std::string::npos
                                                                             : next - start - 1)
                        << '\n';
                    start = next;
                }
                err << std::string(41, '-') << '\n';
            }
            err.flush();
        };
        const bool terminal = output.progress;
        LockRetryNotices() =
            LockRetryNotice{[&err, terminal](std::int64_t tries, const std::string& name) {
                                // On a terminal the line is rewritten in place at each call.
                                // Otherwise the equality test below prints its message at a single
                                // count of tries, so a log file is not filled with repeats.
                                if (terminal) {
                                    err << "\rLock Retry " << tries << ": " << name << std::flush;
                                    return true;
                                }
                                if (tries == SilentOpenRetries + 1)
                                    err << Me << "waiting for " << name
                                        << ", locked by another program\n"
                                        << std::flush;
                                return false;
                            },
                            [&err] { err << '\r' << std::string(60, ' ') << '\r' << std::flush; },
                            {}};
    }
    // Without this the global hooks would go on using a stream that may no longer exist.
    ~CommandLineNotices() {
        FatalScreen() = fatal_;
        LockRetryNotices() = retry_;
    }
    CommandLineNotices(const CommandLineNotices&) = delete;
    CommandLineNotices& operator=(const CommandLineNotices&) = delete;

private:
    FatalScreenHook fatal_;
    LockRetryNotice retry_;
};

// A command that cannot be carried out as asked: the message and the exit status.
struct Refusal {
    std::string Message;
    // The default suits a request that was wrong in itself; failures of the store, the printer or
    // the target file pass StoreUnreadable instead.
    int Status = ExitStatus::Usage;
};

std::string DateText(std::int32_t date) {
    return DateNumberText(date);
}

// "Dec 21, 2026 (261221)".
std::string ShownDate(std::int32_t date) {
    return FormatLongDate(DateText(date)) + " (" + DateText(date) + ")";
}

// The journal days the date dialogs offer.
struct DateList {
    std::vector<std::string> Names; // Names[1..Count], "YYMMDD.JOU", oldest first
    int Count = 0;

    DateList() {
        std::vector<std::string> items;
        Count = ListOfferedDates(items, Names);
    }

    // The index of date in the list; a refusal naming the nearest dates when it is not there.
    int IndexOf(std::int32_t date) const {
        for (int i = 1; i <= Count; ++i)
            if (DateOfFileName(Names[static_cast<std::size_t>(i)]) == date) return i;
        // Keeps the default status, so a date outside the list ends as a usage error.
        throw Refusal{NotListed(date)};
    }

private:
    std::string NotListed(std::int32_t date) const {
        std::string message = "no journal for " + ShownDate(date) + " in the store's date list";
        // Leaves early for an empty list. Otherwise there is at least one neighbour, which the
        // wording at the end depends on.
        if (Count == 0) return message + "; REPORTS holds no journals";
        // Days are compared by serial because YYMMDD numbers misorder across the century: 991231
        // is larger than 101, the number of "000101".
        const std::int32_t serial = DaySerial(DateText(date));
        int before = 0, after = 0;
        for (int i = 1; i <= Count; ++i) {
            const std::int32_t day = DateOfFileName(Names[static_cast<std::size_t>(i)]);
            const std::int32_t daySerial = DaySerial(DateText(day));
            // The list runs from oldest to newest, so the last earlier day and the first later day
            // are the nearest. For 261221 among 261219, 261220 and 261223, before ends at 2 and
            // after at 3. Index 0 means there is none on that side.
            if (daySerial < serial) before = i;
            if (daySerial > serial && after == 0) after = i;
        }
        std::vector<std::string> nearest;
        for (int i : {before, after})
            if (i > 0)
                nearest.push_back(ShownDate(DateOfFileName(Names[static_cast<std::size_t>(i)])));
        return message + "; the nearest " +
               (nearest.size() == 1 ? "is " + nearest[0]
                                    : "are " + nearest[0] + " and " + nearest[1]);
    }
};

std::string NotAvailable(const std::string& what) {
    return what + " is not available in this build of the program";
}

// The export's target: "-" or a file, made absolute against the directory the program
// was started in.
std::string ExportTarget(const CommandLine& line) {
    // An empty result means no export. The standard output is the default only without --print,
    // while --print together with --export does both.
    if (!line.Export) return line.Print ? "" : "-";
    if (*line.Export == "-") return "-";
    return std::filesystem::absolute(*line.Export).lexically_normal().string();
}

// The finished report as the output dialog takes it: the build's own copy.
ReportFileReader FinishedReport() {
    // Falls back to the report file when the writer holds no finished copy.
    const auto& finished = ReportWriter().Finished;
    return finished ? ReportFileReader(*finished) : ReportFileReader(ReportFileName);
}

void WriteOutputs(const CommandLine& line, const std::string& exportTarget, const Output& output) {
    const ReportFileReader report = FinishedReport();
    // Printing comes first, and its failure is thrown, so nothing is exported after a failed
    // print.
    if (line.Print) {
        const std::string problem = PrintReportQuietly(report);
        if (!problem.empty()) throw Refusal{"not printed: " + problem, ExitStatus::StoreUnreadable};
    }
    if (exportTarget == "-") {
        // Only the report goes to this stream; progress and messages use the error stream, so
        // redirected output holds the report alone.
        output.out << ReportTextBytes(report) << std::flush;
    } else if (!exportTarget.empty()) {
        // Tested before the file is tried or written, so a refused name reaches neither
        // CanCreateFile nor WriteReportText.
        if (dos::SameFile(exportTarget, ReportFileName) || IsStoreFileName(exportTarget))
            throw Refusal{exportTarget + " is a store file: not exported"};
        if (!CanCreateFile(exportTarget))
            throw Refusal{"cannot create " + exportTarget, ExitStatus::StoreUnreadable};
        const std::string problem = WriteReportText(report, exportTarget);
        if (!problem.empty())
            throw Refusal{exportTarget + " not saved: " + problem, ExitStatus::StoreUnreadable};
    }
}

// Builds the report the command line names; false when there was nothing to build.
bool BuildAskedReport(const CommandLine& line, const Output& output) {
    const CommandActions actions = ProgramCommands();
    if (line.Report == ReportKind::Listing) {
        const auto& kinds = ListingKinds();
        // The result is used without an end test, so line.Listing must be one of the ListingKinds
        // names, as ReadCommand ensures.
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const ListingKind& k) {
            return k.Name == line.Listing;
        });
        const auto listing = actions.Listings.find(kind->Command);
        // An action can be absent from the map or present but empty; both count as not available.
        if (listing == actions.Listings.end() || !listing->second)
            throw Refusal{NotAvailable("the " + kind->What + " listing")};
        ProgressLine busy(output, "Building the " + kind->What + " listing...");
        if (listing->second()) return true;
        output.err << Me << "the " << kind->What << " table is empty: no listing built\n";
        return false;
    }

    const DateList dates;
    std::vector<int> chosen;
    // All dates are looked up before any report starts, so an unlisted one throws with nothing
    // built.
    for (std::int32_t date : line.Dates)
        chosen.push_back(dates.IndexOf(date));
    if (line.Report == ReportKind::Weekly) {
        if (!actions.WeeklyReport) throw Refusal{NotAvailable("the weekly report")};
        ProgressLine busy(output, "Building the weekly report...");
        // The weekly report takes the date itself, while the bread usage reports below take the
        // name list and two indexes into it. ReadCommand has checked the number of dates, so
        // chosen holds one entry here and two there.
        actions.WeeklyReport(DateOfFileName(dates.Names[static_cast<std::size_t>(chosen[0])]));
        return true;
    }
    const bool unposted = line.Report == ReportKind::UnpostedBreadUsage;
    const auto& report = unposted ? actions.UnpostedBreadUsageReport : actions.BreadUsageReport;
    const std::string what =
        unposted ? "the unposted bread usage report" : "the bread usage report";
    if (!report) throw Refusal{NotAvailable(what)};
    ProgressLine busy(output, "Building " + what + "...");
    report(dates.Names, chosen[0], chosen[1]);
    return true;
}

int RunCheck(const Output& output) {
    bool faulty = false;
    for (const StoreFinding& finding : CheckStore()) {
        output.out << finding.File << ": " << (finding.Note ? "note: " : "") << finding.Text
                   << '\n';
        // Notes are printed but do not count; a single finding that is not a note makes the whole
        // check fail.
        faulty = faulty || !finding.Note;
    }
    output.out << std::flush;
    return faulty ? ExitStatus::StoreUnreadable : ExitStatus::Done;
}

int RunStoreCommand(const CommandLine& line, const Output& output) {
    // Worked out before the folder changes, so a relative export file is placed where the user
    // started the program and not in the store folder.
    const std::string exportTarget = ExportTarget(line);
    if (!line.Store.empty()) {
        std::error_code failed;
        // The error_code form does not throw on a bad folder, so the failure can be reported with
        // its own message and status.
        std::filesystem::current_path(line.Store, failed);
        if (failed)
            throw Refusal{"cannot use the store folder " + line.Store + ": " + failed.message(),
                          ExitStatus::StoreUnreadable};
    }
    // Set before the build, so the report heading shows the given time.
    if (line.Now) SetClock(FixedTimeClock(*line.Now));
    // The setup follows the folder change because the settings file is named by a path relative to
    // the store folder.
    SetIdentity();
    ReadStoreSettings();
    StartExtendedMemoryStore();
    if (line.Command == CommandKind::Check) return RunCheck(output);
    bool built = false;
    try {
        built = BuildAskedReport(line, output);
    } catch (const ReportFileError& failure) {
        // Abandons the half-built report before the error becomes a refusal. This handler covers
        // the build alone; failures of output are raised by WriteOutputs itself.
        ReportAbandon();
        throw Refusal{"the report was not built: " + failure.Reason, ExitStatus::StoreUnreadable};
    }
    // With an empty listing table built stays false: nothing is written, and the status is still
    // Done.
    if (built) WriteOutputs(line, exportTarget, output);
    return ExitStatus::Done;
}

} // namespace

// Returns the exit status and leaves ending the process to the caller. Usage errors, help and
// version return early, before a presenter is installed or a store is opened.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool progress) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.Error.empty()) {
        err << Me << parsed.Error << "\n\n" << UsageText() << std::flush;
        return ExitStatus::Usage;
    }
    const CommandLine& line = parsed.Line;
    if (line.Command == CommandKind::Help) {
        out << UsageText() << std::flush;
        return ExitStatus::Done;
    }
    if (line.Command == CommandKind::Version) {
        out << ProgramName << ' ' << ProgramVersion << '\n' << std::flush;
        return ExitStatus::Done;
    }

    // The terminal is never taken: nothing is shown and no key is read.
    InstallPresenter(StartNoScreenPresenter());
    const Output output{out, err, progress};
    // Lives until the function returns, so the notices also cover the clean-up at the end.
    const CommandLineNotices notices(output);
    int status = ExitStatus::Done;
    try {
        // Two levels are needed because a handler cannot catch what a sibling handler of the same
        // try throws. A ProgramEnd raised by TrapException in the inner level is thus still caught
        // by the outer one and gives the exit status.
        try {
            status = RunStoreCommand(line, output);
        } catch (const ProgramEnd&) {
            throw;
        } catch (const Refusal&) {
            throw;
        } catch (...) {
            TrapException(std::current_exception());
        }
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    } catch (const Refusal& refusal) {
        err << Me << refusal.Message << '\n' << std::flush;
        status = refusal.Status;
    }
    // Reached after success and after either handled exception, so the blocks and the data file
    // state do not stay behind if the process goes on. Blocks already released here are skipped by
    // the handler that runs at exit.
    ReleaseAllBlocks();
    DataFiles().Reset();
    return status;
}

} // namespace oak
