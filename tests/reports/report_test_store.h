#pragma once

// A temporary store folder with the report writer back at its program-start state
// on the way in and out.

#include "reports/report_writer.h"
#include "support/temp_store.h"

namespace oak::test {

class ReportStore : public TempStore {
public:
    ReportStore() { ReportWriter().Reset(); }
    ~ReportStore() { ReportWriter().Reset(); }
};

} // namespace oak::test
