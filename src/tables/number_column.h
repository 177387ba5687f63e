#pragma once

#include <string>
#include <string_view>

namespace oak {

// A number at the end of a display line, written with a "#" picture (the group
// number of a sales group line, the item number of a meat and cheese line). A
// number too wide for its picture is written in full behind a "%" and runs on
// past the picture's columns; Value reads it either way, so such a line saves
// the number it shows instead of 0.
struct NumberColumn {
    int First; // first column, counting from 1
    std::string_view Picture;

    // The line's characters from First on, formatted value appended.
    std::string Text(int value) const;
    // The numeric value of the text from First to the end of the line, a "%"
    // overflow mark skipped; 0 when the line is shorter.
    int Value(const std::string& line) const;
};

} // namespace oak
