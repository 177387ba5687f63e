#pragma once

// Resource files for tests: sources from resources/ (and any
// extra source text) compiled with the resource compiler, written into the
// current directory and opened as the program's resource file.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rescomp/rescomp.h"
#include "toolkit/resource_file.h"

namespace oak::test {

inline std::string ResourceSource(const std::string& fileName) {
    std::ifstream in(std::string(OAK_SOURCE_DIR) + "/resources/" + fileName);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles the named files of resources/ with extra and opens the result as
// TEST.RES in the current directory. Returns false (with the compiler's
// messages as a test failure) when it does not compile.
inline bool OpenTestResources(const std::vector<std::string>& files,
                              const std::string& extra = "") {
    std::vector<rescomp::SourceFile> sources;
    for (const std::string& file : files)
        sources.push_back({file, ResourceSource(file)});
    if (!extra.empty()) sources.push_back({"test source", extra});
    const rescomp::BuildResult built = rescomp::Compile(sources);
    if (!built.ok) {
        std::string messages;
        for (const std::string& error : built.errors)
            messages += error + "\n";
        ADD_FAILURE() << "resource sources do not compile:\n" << messages;
        return false;
    }
    std::ofstream("TEST.RES", std::ios::binary) << built.bytes;
    if (!OpenResourceFile("TEST.RES")) {
        ADD_FAILURE() << "TEST.RES does not open";
        return false;
    }
    return true;
}

// The house schemes and the toolkit's own dialogs.
inline const std::vector<std::string> ToolkitSources = {"schemes.res.txt",
                                                        "toolkit_dialogs.res.txt"};

} // namespace oak::test
