#pragma once

#include <map>
#include <string>
#include <vector>

#include "rescomp/rescomp.h"

// Parts of the compiler shared with the dumper.
namespace oak::rescomp {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

struct Place {
    std::string file;
    int line = 0;
};

struct CompiledEntries {
    std::vector<Diagnostic> errors;
    std::map<std::string, std::string> entries; // upper-case name -> entry bytes
    std::map<std::string, Place> places;        // upper-case name -> its definition
};

// Parses and checks all sources; entries are filled only when there is no error.
CompiledEntries CompileEntries(const std::vector<SourceFile>& sources);

// The resource file holding entries, directory and data in name order.
std::string AssembleResourceFile(const std::map<std::string, std::string>& entries);

} // namespace oak::rescomp
