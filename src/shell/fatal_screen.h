#pragma once

namespace oak {

// The fatal-error block on the text screen: printed as plain teletype output over
// the whole screen, then the list of open files, then one key ends the program.
void ShowFatalBlock(int code);

// Installs the notices through which the lower layers reach the screen and the
// help: the fatal block, the lock-retry window and F1 in a dialog. Start-up calls
// it first.
void InstallShellNotices();

} // namespace oak
