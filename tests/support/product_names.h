#pragma once

// A product's name as the product, PLU and recipe lines show it: padded to the
// name's width.

#include <string>

#include "fixtures/fixtures.h"
#include "tables/products.h"

namespace oak::test {

inline std::string PaddedName(const std::string& name) {
    return fixtures::Padded(name, ProductNameWidth);
}

} // namespace oak::test
