#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// Context help: the help dialog "Do-Help.DLG" over the help entry remembered
// by LoadHelpResource. Returns when the user closes help; a topic id that the
// help entry does not hold shows "No Help defined for Topic ID: <id>".
void ShowHelp(int topicId);

// Cuts the topic text at offset (from the start of the help entry's bytes)
// into HelpLineWidth-column lines, the last padded with spaces. lines[0] is unused so
// that lines[i] is line i; a text that runs past the entry is cut short.
void LoadHelpTopic(std::string_view helpEntry, std::int32_t offset, std::vector<std::string>& lines,
                   int& lineCount);

// Draws the help text area of field (a custom area) from topLine on; while
// the dialog is running (ExitCode 6) it also scrolls it with the keys until
// a key of CustomFieldKey is pressed.
void HelpTextView(DialogHeader& header, const DialogField& field,
                  const std::vector<std::string>& lines, int lineCount, int& topLine);

} // namespace oak
