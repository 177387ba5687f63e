// Typing into a drop-down list over a product file's worth of names, with the blank
// names hidden: through the terminal presenter on a pseudo-terminal (the program as the
// user meets it: keys per second and bytes sent to the terminal per key), beside the
// same script on the headless screen (the toolkit alone).

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/presenter.h"
#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/screen.h"

using namespace oak;
using namespace oak::bench;

namespace {

constexpr int ProductCount = 1999;
constexpr int TerminalRounds = 1500;
const char* const Term = "tmux-256color"; // no back-colour erase: the costly kind

// Product names as a store has them: words and numbers, every seventh blank.
std::vector<std::string> ProductNames() {
    // The remainder of a division by 12 picks the word, so this list must keep at least twelve
    // entries.
    const char* words[] = {"Turkey", "Tuna",  "Ham",    "Cheese",   "Chicken", "Beef",
                           "Bread",  "Bacon", "Veggie", "Meatball", "Salami",  "Roast"};
    std::vector<std::string> names;
    for (int i = 1; i <= ProductCount; ++i) {
        // Numbers 7, 14 and so on become 20 spaces: 285 blanks and 1714 real names. Number 1 gives
        // "Tuna 1" and number 12 gives "Turkey 12".
        if (i % 7 == 0)
            names.emplace_back(20, ' ');
        else
            names.push_back(std::string(words[i % 12]) + " " + std::to_string(i));
    }
    return names;
}

// One script of keys as GetKey codes and as the terminal sends them.
struct ScriptKey {
    int code;
    const char* typed;
};
const std::vector<ScriptKey> Script = {
    {Key::Space, " "},
    {'T', "T"},
    {'U', "U"},
    {'R', "R"},
    {Key::Backspace, "\x7f"},
    {Key::Backspace, "\x7f"},
    {Key::Backspace, "\x7f"},
    {'C', "C"},
    {'H', "H"},
    {'I', "I"},
    {Key::PgDn, "\x1b[6~"},
    {Key::Down, "\x1bOB"},
    {Key::Down, "\x1bOB"},
    {Key::End, "\x1b[4~"},
    {Key::Home, "\x1b[1~"},
    {'M', "M"},
    {'E', "E"},
    {'A', "A"},
    {'Z', "Z"},
    {Key::Backspace, "\x7f"},
    {Key::Backspace, "\x7f"},
    {'R', "R"},
    {'O', "O"},
    {Key::Space, " "},
};

// The dialog with its drop-down, run once over the script's keys; false when it did
// not end the way the script leads it.
class DropDown {
public:
    DropDown() : names_(ProductNames()), dialog_(2, 5, 20, 50, "Products") {
        dialog_.Add(FieldKind::DropDown, 2, 3, 30, "", 10, 0, 15, 0, 1);
        dialog_.Add(FieldKind::PushButton, 18, 3, 8, "OK", 9998);
    }
    bool RunScript() {
        DialogHeader& header = dialog_.header;
        std::string exitKeys;
        do {
            if (header.ExitCode == DialogExit::WantsItems) ListFields().SkipBlankItems = true;
            exitKeys.clear();
            RunDialog(header, dialog_.fields, exitKeys, names_, ProductCount);
        } while (header.ExitCode == DialogExit::WantsItems);
        return header.ExitCode == DialogExit::Changed;
    }

private:
    std::vector<std::string> names_;
    test::DialogBuilder dialog_;
};

// Keys per second on the headless screen.
double HeadlessKeysPerSecond(int rounds) {
    test::HeadlessScreen screen;
    DropDown dropDown;
    const auto start = WallClock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const ScriptKey& key : Script)
            screen.Press(key.code);
        if (!dropDown.RunScript() || screen.KeysLeft() != 0) return 0;
    }
    return static_cast<double>(rounds * Script.size()) / SecondsSince(start);
}

// The child on the pseudo-terminal: waits for a first key, then runs the rounds and
// writes "<keys> <seconds>" to its result pipe.
int TerminalChild(int resultFd) {
    Screen().Reset();
    Windows().Reset();
    Keyboard().Reset();
    DropDown dropDown;
    GetKey(); // the terminal presenter starts here, with the first screen
    const auto start = WallClock::now();
    for (int round = 0; round < TerminalRounds; ++round) {
        if (!dropDown.RunScript()) return 2;
    }
    const double seconds = SecondsSince(start);
    const std::string line =
        std::to_string(TerminalRounds * Script.size()) + " " + std::to_string(seconds) + "\n";
    if (::write(resultFd, line.data(), line.size()) < 0) return 3;
    ShutdownPresenter();
    return 0;
}

} // namespace

int main() {
    std::string typed = "S";
    for (int round = 0; round < TerminalRounds; ++round)
        for (const ScriptKey& key : Script)
            typed += key.typed;
    const PtyResult run = RunOnPty(Term, typed, TerminalChild);
    long keys = 0;
    double seconds = 0;
    if (std::sscanf(run.results.c_str(), "%ld %lf", &keys, &seconds) != 2 || keys == 0) {
        std::fprintf(stderr,
                     "the drop-down did not take the script on the terminal (status %d, "
                     "results \"%s\", %zu bytes shown)\n",
                     run.status, run.results.c_str(), run.output.size());
        return 1;
    }
    const double terminalRate = static_cast<double>(keys) / seconds;
    const double bytesPerKey =
        static_cast<double>(run.beforeResults - run.beforeInput) / static_cast<double>(keys);
    const double headlessRate = HeadlessKeysPerSecond(TerminalRounds * 4);
    if (headlessRate == 0) {
        std::fprintf(stderr, "the drop-down did not take the script on the headless screen\n");
        return 1;
    }
    std::printf("Drop-down of %d names, %ld keys, TERM=%s\n", ProductCount, keys, Term);
    bool met = Target("terminal presenter: keys per second", terminalRate, "keys/s", 10000, false);
    met &= Target("terminal presenter: bytes per key", bytesPerKey, "bytes", 300, true);
    std::printf("%-44s %12.0f keys/s     (terminal at %.2f of it)\n",
                "baseline: headless screen (toolkit alone)", headlessRate,
                terminalRate / headlessRate);
    return met ? 0 : 1;
}
