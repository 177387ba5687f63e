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
#include "shell/main_menu.h"
#include "tables/bread_types.h"
#include "tables/table_maintenance.h"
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

// The program's own resource file opened as start-up opens it (help included),
// with the main menu, its link to the screens and the bread types cleared.
inline bool OpenProgramResources() {
    BreadTypesData().Reset();
    MainMenu().Reset();
    ScreenMenu().Reset();
    if (!OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES")) {
        ADD_FAILURE() << OAK_BINARY_DIR "/oakleaf.RES does not open";
        return false;
    }
    LoadHelpResource("Oakleaf.HLP", "Oakleaf Help");
    return true;
}

// A tip-of-the-day dialog whose tip field has an interior of 6 rows by 30
// columns (text width 28), for tests that bring their own tips list.
inline const std::string TipDialogSource = R"(
dialog "TipODay.DLG"
  title  "Tip of the Day"
  at     5 10
  size   12 40
  scheme oak
  group    id=500 at=1,2 size=8,32 text="Tip"
  button   id=1 at=9,4 width=10 text="|Next" key=Alt-N
  button   id=9999 at=9,20 width=10 text="|Close" key=Alt-C
end
)";

// The house schemes and the toolkit's own dialogs.
inline const std::vector<std::string> ToolkitSources = {"schemes.res.txt",
                                                        "toolkit_dialogs.res.txt"};

} // namespace oak::test
