#pragma once

#include <memory>
#include <string>

#include "platform/presenter.h"

namespace oak {

// Starts the presenter for the controlling terminal (ncursesw on /dev/tty,
// falling back to standard input and output). Throws PresenterError when
// there is no terminal.
std::unique_ptr<Presenter> StartTerminalPresenter();

// The character shown for a cell: the code page 437 character, or for a code
// whose glyph the program redefined, a look-alike of that glyph.
char32_t PresentedChar(int code, bool redefined);

// The terminal colour (ANSI order, 0-15) of a PC colour: blue and red swap.
int AnsiColour(int pcColour);

} // namespace oak
