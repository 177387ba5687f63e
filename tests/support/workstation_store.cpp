/*
 * Writes the demo store first and the bread types second, because the second write has to land on
 * top of the demo's own file.
 */
#include "support/workstation_store.h"

#include <chrono>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"

namespace oak::test {

void WorkstationStoreTest::WriteStore(const std::map<int, std::string>& breads) const {
    using namespace std::chrono;
    fixtures::WriteDemoStore(store.Path(), 2026y / December / 22d);
    store.Write("BREAD/Breads.DAT", fixtures::BreadTypesBytes(breads));
}

} // namespace oak::test
