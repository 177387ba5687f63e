#pragma once

#include <string>
#include <vector>

namespace oak {

// Shows the tip-of-the-day dialog for the tips list listName ("Oak-TIPS",
// "Oak-Tips.LST"): one tip after another until the user closes it.
void TipOfDay(const std::string& listName);

// The tip to show next from the list base + ".LST"; advances the counter kept in
// the file base + ".TIP" of the working directory. When another program holds
// the counter file the first tip is returned and the counter stays as it is.
std::string NextTip(const std::string& baseName);

// The base of a list name: the part before its first "." with all blanks removed.
std::string TipBaseName(const std::string& listName);

// The rows a tip takes in a field interior of innerWidth columns (one blank
// column kept on each side): words separated by runs of blanks, a word that
// does not fit starts a new row, a word containing "^" always starts a new row
// and loses its "^".
std::vector<std::string> WrapTip(const std::string& tip, int innerWidth);

} // namespace oak
