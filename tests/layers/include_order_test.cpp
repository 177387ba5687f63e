// The folders of src/ are layers: a file includes only its own folder and the
// folders below it, and the system's POSIX and terminal headers only in platform.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

namespace fs = std::filesystem;

// From the bottom. A folder may include the folders of a lower rank.
const std::map<std::string, int> LayerRank = {
    {"platform", 0}, {"runtime", 1}, {"storage", 2}, {"toolkit", 3}, {"report_output", 4},
    {"pos", 5},      {"tables", 6},  {"daily", 7},   {"reports", 8}, {"shell", 9},
};

// Headers with a ".h" name that are not the system's POSIX or terminal interface.
const std::vector<std::string> PortableDotH = {"cxxabi.h"};

// One include directive as found. The file is relative to the scanned root, the line counts from
// 1, and the text keeps its quotes or angle brackets, because Problem tells project headers from
// system headers by that first character.
struct Include {
    std::string file;
    int line;
    std::string text;
};

// Collects the includes of the .h and .cpp files in the tree below root, at any depth. Lines are
// matched as plain text without preprocessing, so an include under a false #if is collected too.
std::vector<Include> IncludesUnder(const fs::path& root) {
    std::vector<Include> found;
    // Blanks are allowed around the hash sign, and group 1 keeps the delimiters: "#  include
    // <vector>" yields "<vector>".
    const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, include))
                found.push_back({fs::relative(entry.path(), root).string(), line, m[1]});
        }
    }
    return found;
}

// Gives the part before the first slash, so a nested file belongs to its topmost folder:
// "daily/bread_counts.h" gives "daily", while "main.cpp" gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The problem with one include of a file in folder, or "" when it keeps the order.
std::string Problem(const std::string& folder, const std::string& included) {
    // Drops the two delimiters. The text must therefore hold at least two characters, which the
    // pattern in IncludesUnder guarantees.
    const std::string name = included.substr(1, included.size() - 2);
    if (included.front() == '<') {
        // C++ library headers such as <vector> have no suffix and pass for every folder; a name
        // like <sys/stat.h> ends in ".h" and is held to platform.
        const bool dotH = name.size() > 2 && name.ends_with(".h");
        const bool portable =
            std::find(PortableDotH.begin(), PortableDotH.end(), name) != PortableDotH.end();
        if (dotH && !portable && folder != "platform")
            return "system header " + name + " outside src/platform";
        return "";
    }
    // A quoted name without a slash has an empty target, which has no rank and is reported as
    // unknown. Even a file's own neighbours must be included with their folder in front.
    const std::string target = FolderOf(name);
    if (target == folder) return "";
    const auto mine = LayerRank.find(folder);
    const auto theirs = LayerRank.find(target);
    if (theirs == LayerRank.end()) return "unknown folder " + target;
    // An unranked including folder is not reported here, once per include;
    // EverySourceFolderHasARank names it once instead.
    if (mine == LayerRank.end()) return "";
    if (theirs->second > mine->second) return folder + " includes " + target + ", a layer above it";
    if (theirs->second == mine->second) return folder + " includes its sibling " + target;
    return "";
}

TEST(IncludeOrder, EveryFolderIncludesOnlyTheLayersBelowIt) {
    const fs::path src = fs::path(OAK_SOURCE_DIR) / "src";
    std::vector<std::string> problems;
    for (const Include& inc : IncludesUnder(src)) {
        const std::string folder = FolderOf(inc.file);
        if (folder.empty()) continue; // main.cpp starts the program and may use any layer
        const std::string problem = Problem(folder, inc.text);
        if (!problem.empty())
            problems.push_back("src/" + inc.file + ":" + std::to_string(inc.line) + ": " + problem);
    }
    // Each problem becomes its own non-fatal failure, so one run lists all the offending includes
    // with file and line.
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

// Looks only at the folders directly under src, since FolderOf never yields a deeper one.
TEST(IncludeOrder, EverySourceFolderHasARank) {
    for (const auto& entry : fs::directory_iterator(fs::path(OAK_SOURCE_DIR) / "src")) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(LayerRank.count(entry.path().filename().string()))
            << "src/" << entry.path().filename().string() << " is not a known layer";
    }
}

// Checks Problem against fixed cases, independent of what the source tree holds at the moment. For
// example, pos has rank 5 and tables 6, so pos may not include tables, while daily at 7 may.
TEST(IncludeOrder, TheRulesTellEachKindOfInclude) {
    struct Case {
        const char* folder;
        const char* included;
        bool allowed;
    } cases[] = {
        {"toolkit", "\"storage/data_files.h\"", true},
        {"toolkit", "\"toolkit/keys.h\"", true},
        {"toolkit", "\"shell/main_menu.h\"", false},
        {"storage", "\"toolkit/screen.h\"", false},
        {"tables", "\"daily/cash_entries.h\"", false},
        {"daily", "\"tables/bread_types.h\"", true},
        {"pos", "\"tables/products.h\"", false},
        {"reports", "\"report_output/report_writer.h\"", true},
        {"shell", "\"nowhere/thing.h\"", false},
        {"toolkit", "<ncurses.h>", false},
        {"storage", "<unistd.h>", false},
        {"platform", "<unistd.h>", true},
        {"runtime", "<cxxabi.h>", true},
        {"runtime", "<vector>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Problem(c.folder, c.included).empty(), c.allowed)
            << c.folder << " including " << c.included;
}

} // namespace
} // namespace oak
