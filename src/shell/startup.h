#pragma once

#include <string>

namespace oak {

// Runs the whole program: start-up, the main menu, shutdown. Returns the
// process exit status.
int RunProgram();

// The steps of the start-up that stand on their own.

// Step 1: the identity and directory names are constants; the settings start empty.
void SetIdentity();
// Steps 3 to 5: the data version of GLOBAL.DAT, the child directories and
// DATA\Manager.CFG (fatal 6 or 255 when the store cannot be used).
void ReadStoreSettings();
// Step 7: the extended-memory store.
void StartExtendedMemoryStore();

// The resource file beside the program file: its base name (a trailing ".EXE" in any
// case dropped) + ".RES", spelled as on disk when a file of that name exists.
std::string ResourceFileNameFor(const std::string& programPath);
// Opens the resource file and the help resource, prepares the screen and draws the
// title screen (fatal 255 when the resource file is missing).
void OpenResourcesAndShowTitle();
// Prepares the text screen (character cells, colours, glyphs, window stack) and draws the
// title screen.
void ShowTitleScreen();
// The bottom line of the title screen.
std::string TitleNoticeLine();
// Resets the display and releases what the program still holds (extended-memory
// blocks, open files).
void Shutdown();

} // namespace oak
