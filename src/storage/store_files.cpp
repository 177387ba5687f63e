/*
 * Tells store files from others by two tests that must both hold: the upper-cased extension is in
 * a fixed list, and the path lies inside the current directory.
 */
#include "storage/store_files.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/store_paths.h"

namespace oak {

namespace {

// JNL and ~PS: what an interrupted count or cash posting leaves for the next start.
constexpr std::array<const char*, 13> StoreExtensions = {
    "DAT", "~MP", "RCP", "BRD", "JOU", "TIM", "CNT", "PRC", "RP", "CFG", "TIP", "JNL", "~PS"};

std::string UpperExtension(const std::string& name) {
    // Cutting at the last separator first keeps a dot in a folder name from counting:
    // "A.DAT\notes" has no extension, while "C:x.dat" gives "DAT".
    const std::size_t cut = name.find_last_of("\\/:");
    const std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    std::string extension = last.substr(dot + 1);
    // toupper is undefined for negative values, hence the unsigned char.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

bool IsStoreFileName(const std::string& name) {
    const std::string extension = UpperExtension(name);
    const bool storeExtension = std::any_of(StoreExtensions.begin(), StoreExtensions.end(),
                                            [&](const char* known) { return extension == known; });
    return storeExtension && dos::InsideCurrentDirectory(name);
}

} // namespace oak
