/*
 * Formats a number for the end of a display line and reads it back, taking everything to the
 * line's end so that overflowing digits are not cut off.
 */
#include "tables/number_column.h"

#include "storage/number_pictures.h"
#include "storage/sequential_text.h"

namespace oak {

std::string NumberColumn::Text(int value) const {
    return FormatPicture(value, Picture);
}

int NumberColumn::Value(const std::string& line) const {
    if (static_cast<std::size_t>(First - 1) >= line.size()) return 0;
    std::string_view text(line);
    text.remove_prefix(First - 1);
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    text.remove_prefix(start);
    // "%123456" reads as 123456; with the mark left in, the conversion would stop at once and give
    // 0.
    if (text.front() == '%') text.remove_prefix(1);
    return RoundedValue(text);
}

} // namespace oak
