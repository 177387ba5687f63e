#pragma once

#include <string>

namespace oak {

// The ready-made message boxes: centred, top on row 10, white on red with a
// shadow, at least 30 columns wide (longest line + 8).

// Beeps, shows "Warning!" with the message, waits for a key and closes.
void ShowWarning(const std::string& message);
// The same with two message lines.
void ShowWarning2(const std::string& line1, const std::string& line2);
// Sounds a low tone, shows "Notice:" with the message, waits for a key and closes.
void ShowNotice(const std::string& message);
// Shows the message in a box and returns at once; the caller closes it with
// CloseWindow() when the work is done.
void ShowBusy(const std::string& message);

// Width and left column of a message box for its longest line.
int MessageBoxWidth(int longestLine);
int MessageBoxLeft(int width);

} // namespace oak
