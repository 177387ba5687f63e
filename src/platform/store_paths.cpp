/*
 * Decides whether a path stays in the current directory's tree by resolving both to canonical form
 * and comparing them part by part.
 */
#include "platform/store_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/dos_files.h"

namespace oak::dos {

bool InsideCurrentDirectory(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::error_code error;
    const fs::path host = path.front() == '/' ? fs::path(path) : fs::path(HostPath(path));
    // The weak form accepts a path whose last parts do not exist yet, such as a file about to be
    // created.
    const fs::path target = fs::weakly_canonical(fs::absolute(host, error), error);
    if (error) return false;
    const fs::path store = fs::canonical(fs::current_path(error), error);
    if (error) return false;
    const fs::path relative = target.lexically_relative(store);
    // From /a/b, the target /a/c is "../c" and lies outside; /a/b itself is "." and counts as
    // inside.
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace oak::dos
