/*
 * Puts the built resource file and TIPS in place for start-up, and clears both away again in the
 * destructor.
 */
#include "support/program_start.h"

#include <cstdlib>
#include <filesystem>

#include "platform/process.h"
#include "shell/startup.h"

namespace oak::test {

namespace fs = std::filesystem;

ProgramStartUp::ProgramStartUp(const std::string& tips)
    : resourceCopy_(ResourceFileNameFor(OwnProgramPath())) {
    if (tips.empty())
        unsetenv("TIPS");
    else
        setenv("TIPS", tips.c_str(), 1);
    // Overwriting lets a copy left behind by an earlier run be replaced.
    fs::copy_file(OAK_BINARY_DIR "/oakleaf.RES", resourceCopy_,
                  fs::copy_options::overwrite_existing);
}

ProgramStartUp::~ProgramStartUp() {
    unsetenv("TIPS");
    std::error_code ignored;
    fs::remove(resourceCopy_, ignored);
}

} // namespace oak::test
