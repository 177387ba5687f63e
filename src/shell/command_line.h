#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace oak {

// The program run with arguments: reports built and the store checked without the
// screen, through the same code as the menu, with the messages on the error output.
//
//   oakleaf report weekly DATE
//   oakleaf report bread-usage FROM TO
//   oakleaf report unposted-bread-usage FROM TO
//   oakleaf report listing KIND
//   oakleaf check
//   oakleaf --help | --version
//
// with --store DIR, and for reports --now "YYYY-MM-DD HH:MM", --export FILE ("-" for
// the standard output, the default when --print is not given) and --print.

namespace ExitStatus {
constexpr int Done = 0;
constexpr int StoreUnreadable = 1; // also: the check found a problem, the printer failed
constexpr int Usage = 2;           // also: a date not in the store's date list
} // namespace ExitStatus

enum class CommandKind { Help, Version, Report, Check };
enum class ReportKind { Weekly, BreadUsage, UnpostedBreadUsage, Listing };

struct CommandLine {
    CommandKind Command = CommandKind::Help;
    ReportKind Report = ReportKind::Weekly;
    std::vector<std::int32_t> Dates;   // DATE, or FROM and TO, as YYMMDD numbers
    std::string Listing;               // KIND of a listing
    std::string Store;                 // --store; empty: the current directory
    std::optional<DateTime> Now;       // --now
    std::optional<std::string> Export; // --export
    bool Print = false;                // --print
};

struct ParsedCommandLine {
    CommandLine Line;
    std::string Error; // why the arguments were refused; empty when they are good
};
// The arguments after the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// A date as typed, YYMMDD or YYYY-MM-DD, naming a calendar day of 1980 to 2079, as a
// YYMMDD number; -1 for anything else.
std::int32_t TypedDate(const std::string& text);

// The listing kinds and the screen commands whose listings they are.
struct ListingKind {
    std::string Name; // as typed, e.g. "meat-groups"
    int Command;      // the table screen's command, e.g. 601
    std::string What; // the table, for messages
};
const std::vector<ListingKind>& ListingKinds();

std::string UsageText();

// Runs the command the arguments give and returns the exit status. Exports to the
// standard output go to out, messages to err; progress shows a progress line on err
// while a report gathers (for a terminal only).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool progress = false);

} // namespace oak
