#pragma once

#include <memory>
#include <string>

#include "platform/presenter.h"

namespace oak {

// Starts the presenter for the controlling terminal (ncursesw on /dev/tty,
// falling back to standard input and output). Throws PresenterError when
// there is no terminal.
std::unique_ptr<Presenter> StartTerminalPresenter();

// Takes the character set of the user's locale for the screen, C.UTF-8 when
// that is not UTF-8. Only the character category changes: numbers and texts
// the program formats stay as in the C locale, whatever the user's settings.
void SelectCharacterLocale();

// The character shown for a cell: the code page 437 character, or for a code
// whose glyph the program redefined, a look-alike of that glyph.
char32_t PresentedChar(int code, bool redefined);

// The terminal colour (ANSI order, 0-15) of a PC colour: blue and red swap.
int AnsiColour(int pcColour);

} // namespace oak
