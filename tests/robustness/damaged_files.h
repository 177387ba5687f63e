#pragma once

// What the damaged-file tests share: a damaged copy of a file, named for the test
// output, and random bytes from a fixed seed.

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

namespace oak::test {

struct Damaged {
    std::string name;
    std::string bytes;
};

inline void PrintTo(const Damaged& d, std::ostream* os) {
    *os << d.name << " (" << d.bytes.size() << " bytes)";
}

// Bytes from a fixed seed: the raw output of mt19937 is the same on every library.
inline std::string RandomBytes(std::uint32_t seed, std::size_t count) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

} // namespace oak::test
