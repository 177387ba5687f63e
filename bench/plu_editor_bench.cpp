// The recipe line editor over a product file of 1,999 named PLUs, on the
// headless screen: opening the product drop-down, typing to search, paging and
// accepting, as keys handled per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/fixtures.h"
#include "runtime/extended_memory.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/bread_recipes.h"
#include "tables/products.h"
#include "toolkit/keys.h"

namespace {

// Setup builds the product file, loads it and derives the names once, outside the timing; each
// pass then queues the whole script and runs the editor on it until it returns.
void EditRecipeLineOverAllProducts(benchmark::State& state) {
    oak::test::TempStore store;
    oak::test::HeadlessScreen screen;
    oak::test::ScopedTestClock clock; // a pressed button waits without taking time
    if (!oak::OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES")) {
        state.SkipWithError("no resource file");
        // Returns before the timed loop, which must not be run once the benchmark is marked as
        // skipped.
        return;
    }
    bool present = false;
    oak::StartExtendedMemory(present);
    const char* words[] = {"Turkey", "Tuna",  "Ham",    "Cheese",   "Chicken", "Beef",
                           "Bread",  "Bacon", "Veggie", "Meatball", "Salami",  "Roast"};
    std::vector<oak::fixtures::Product> products;
    // The number keeps names distinct while the words repeat every 12: PLU 1 is Tuna1, PLU 12 is
    // Turkey12 and PLU 13 is Tuna13.
    for (int p = 1; p <= oak::MaxPlu; ++p)
        products.push_back({p, std::string(words[p % 12]) + std::to_string(p)});
    // The order matters: the file has to be in the store before it is loaded, and the names are
    // built after the load.
    oak::fixtures::WriteProducts(store.Path(), products);
    oak::LoadProducts(false);
    oak::BuildProductNames();

    using oak::Key::AltO, oak::Key::AltQ, oak::Key::Backspace, oak::Key::Down, oak::Key::End,
        oak::Key::Home, oak::Key::PgDn, oak::Key::PgUp, oak::Key::Space;
    // 25 keys. The three backspaces match the three letters of TUR, so the search for CHI starts
    // afresh.
    const std::vector<int> script = {'T',   'U',  'R',  Backspace, Backspace, Backspace, 'C',
                                     'H',   'I',  PgDn, Down,      Down,      End,       Home,
                                     PgDn,  PgUp, 'M',  'E',       'A',       'Z',       Backspace,
                                     Space, AltQ, '1',  AltO};
    long keys = 0;
    for (auto _ : state) {
        // All keys are queued first because EditRecipeLine does not return until the edit ends.
        for (int k : script)
            screen.Press(k);
        std::string line;
        // Starts at -1 so that a result the editor never set cannot pass for the 0 checked below.
        int result = -1;
        oak::EditRecipeLine(line, -1, result);
        // Keys left over mean the editor ended early; they would also spill into the next pass and
        // be counted without being handled.
        if (result != 0 || screen.KeysLeft() != 0) {
            state.SkipWithError("the editor did not take the script");
            break;
        }
        // Added after the check, so only passes that used the whole script count.
        keys += static_cast<long>(script.size());
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(keys);
    // kIsRate divides the total by the elapsed time, so the counter takes the sum of keys over all
    // passes.
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}
BENCHMARK(EditRecipeLineOverAllProducts)->Unit(benchmark::kMicrosecond);

} // namespace
