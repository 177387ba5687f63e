// Typing into a drop-down list over a product file's worth of names, with the
// blank names hidden, on the headless screen: keys handled per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"

namespace {

constexpr int ProductCount = 1999;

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

// Each pass queues the same 24 keys, runs the dialog until it stops asking for items, and checks
// that the keys were all used. The dialog and screen are built once, outside the timed loop, so
// their state carries over from pass to pass.
void TypeIntoDropDown(benchmark::State& state) {
    oak::test::HeadlessScreen screen;
    const std::vector<std::string> names = ProductNames();

    oak::test::DialogBuilder dialog(2, 5, 20, 50, "Products");
    dialog.Add(oak::FieldKind::DropDown, 2, 3, 30, "", 10, 0, 15, 0, 1);
    dialog.Add(oak::FieldKind::PushButton, 18, 3, 8, "OK", 9998);
    oak::DialogHeader& header = dialog.header;

    using oak::Key::Backspace, oak::Key::Down, oak::Key::End, oak::Key::Home, oak::Key::PgDn,
        oak::Key::Space;
    // The closing Space has to be the key that ends the dialog with Changed. A key added after it
    // would stay in the queue and fail the check below.
    const std::vector<int> script = {Space,     'T',       'U',       'R', Backspace, Backspace,
                                     Backspace, 'C',       'H',       'I', PgDn,      Down,
                                     Down,      End,       Home,      'M', 'E',       'A',
                                     'Z',       Backspace, Backspace, 'R', 'O',       Space};
    long keys = 0;
    for (auto _ : state) {
        for (int k : script)
            screen.Press(k);
        std::string exitKeys;
        // WantsItems means the dialog came back for its list, not that the typing is over. The
        // blank-skipping flag is set before the dialog is entered again, and the queued keys
        // simply wait in between.
        do {
            if (header.ExitCode == oak::DialogExit::WantsItems)
                oak::ListFields().SkipBlankItems = true;
            exitKeys.clear();
            oak::RunDialog(header, dialog.fields, exitKeys, names, ProductCount);
        } while (header.ExitCode == oak::DialogExit::WantsItems);
        // A leftover key would be played into the next pass and shift its whole script, so the run
        // stops here.
        if (header.ExitCode != oak::DialogExit::Changed || screen.KeysLeft() != 0) {
            state.SkipWithError("the drop-down did not take the script");
            break;
        }
        // Counted only after the check, so a failed pass adds nothing to the key rate.
        keys += static_cast<long>(script.size());
        benchmark::DoNotOptimize(dialog.fields[0].Value);
    }
    state.SetItemsProcessed(keys);
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}
BENCHMARK(TypeIntoDropDown)->Unit(benchmark::kMicrosecond);

} // namespace
