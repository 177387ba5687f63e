#pragma once

// A temporary store folder with the report writer back at its program-start state
// on the way in and out, and the case record of the text-to-text tables.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "report_output/report_writer.h"
#include "support/temp_store.h"

namespace oak::test {

// A text and what an operation should turn it into.
struct TextCase {
    std::string text;
    std::string expected;
};

inline void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Test names for tables whose cases carry a name.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

class ReportStore : public TempStore {
public:
    ReportStore() { ReportWriter().Reset(); }
    ~ReportStore() { ReportWriter().Reset(); }
};

} // namespace oak::test
