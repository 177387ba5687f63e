#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The resource compiler: readable sources (resources/FORMAT.md) to the
// program's resource file, and any resource file back to sources.
namespace oak::rescomp {

struct SourceFile {
    std::string name; // shown in messages
    std::string text; // UTF-8
};

struct BuildResult {
    bool ok = false;
    std::string bytes;               // the resource file, when ok
    std::vector<std::string> errors; // "file:line: message"
};

// Compiles all sources together into one resource file. The output depends
// only on the sources' contents, not on their order.
BuildResult Compile(const std::vector<SourceFile>& sources);

// Source text for a resource file; compiling it gives the same entries byte
// for byte. Throws std::runtime_error for a file that is not a resource file.
std::string Dump(const std::string& fileBytes);

// What the program relies on in a dialog it loads. A requirement with a hot
// key is met by any field of that id, kind and key (a hidden label beside the
// button it presses); one without is checked on the first field of its id,
// the one the program's FindField finds.
constexpr int AnyMode = -1;
struct FieldRequirement {
    int record = 0;         // 1-based record position, 0 for any position
    std::optional<int> id;  // the field's Id, none for any id
    std::vector<int> kinds; // acceptable kinds, empty for any
    int hotKey = 0;         // required hot key, 0 for any
    std::string role;       // what the program does with it
    int maxWidth = 0;       // widest the field may be, 0 for any width
    int minWidth = 0;       // narrowest that shows the program's values, 0 for any
    int mode = AnyMode;     // entry fields: the mode that takes the program's values
};
struct DialogRequirement {
    std::string name; // as the program spells it
    std::vector<FieldRequirement> fields;
};
const std::vector<DialogRequirement>& RequiredDialogs();

// Help topics the program shows by number (besides the dialogs' own): the
// compiler refuses the entry named here when no help text holds the topic.
struct HelpTopicRequirement {
    int id = 0;
    std::string shownFor;
    std::string entry; // the dialog (or menu) whose screen shows it
};
const std::vector<HelpTopicRequirement>& ProgramHelpTopics();

// Every entry name the program asks for, as the program spells it.
const std::vector<std::string>& ProgramEntryNames();

// The required table as readable text (oakrc required).
std::string DescribeRequirements();

} // namespace oak::rescomp
