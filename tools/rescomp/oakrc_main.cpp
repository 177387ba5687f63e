/*
 * Command line front end that builds a resource file from sources, dumps one as source text, or
 * prints the requirements. The first argument selects the command, and a wrong argument count
 * falls through to the usage text. Results go to standard output or the named file, messages to
 * standard error. The exit code is 0 for success, 1 for a failed command and 2 for wrong usage.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rescomp/rescomp.h"

namespace {

int Usage() {
    std::cerr << "usage: oakrc build -o OUT.RES SOURCE...\n"
                 "       oakrc dump FILE.RES\n"
                 "       oakrc required\n";
    return 2;
}

// Binary mode keeps CR LF and other bytes unchanged. On failure to open, bytes is left as it was.
bool ReadFile(const std::string& name, std::string& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

int Build(const std::string& output, const std::vector<std::string>& names) {
    std::vector<oak::rescomp::SourceFile> sources;
    for (const std::string& name : names) {
        oak::rescomp::SourceFile source{name, ""};
        if (!ReadFile(name, source.text)) {
            std::cerr << name << ": cannot be read\n";
            return 1;
        }
        sources.push_back(source);
    }
    const oak::rescomp::BuildResult result = oak::rescomp::Compile(sources);
    if (!result.ok) {
        for (const std::string& error : result.errors)
            std::cerr << error << "\n";
        std::cerr << result.errors.size() << " error(s); " << output << " not written\n";
        return 1;
    }
    // Written under a temporary name first, so a failed write leaves an existing output file
    // untouched.
    const std::string partial = output + ".part";
    {
        // The stream lives in its own block so that it is closed before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
        if (!out) {
            std::cerr << partial << ": cannot be written\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args[0] == "build") {
        if (args.size() < 4 || args[1] != "-o") return Usage();
        return Build(args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    if (args[0] == "dump" && args.size() == 2) {
        std::string bytes;
        if (!ReadFile(args[1], bytes)) {
            std::cerr << args[1] << ": cannot be read\n";
            return 1;
        }
        try {
            // Dump returns the complete text or throws, so a damaged file leaves no partial dump
            // on standard output.
            std::cout << oak::rescomp::Dump(bytes);
        } catch (const std::exception& e) {
            std::cerr << args[1] << ": " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (args[0] == "required" && args.size() == 1) {
        std::cout << oak::rescomp::DescribeRequirements();
        return 0;
    }
    return Usage();
}
