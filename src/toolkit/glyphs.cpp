/*
 * Builds the 8-by-16 character bitmaps that the list controls use for frames and buttons, and
 * writes them into the shared screen state. Table makes the whole set for one cell width,
 * LoadToolkitGlyphs hands it row by row to DefineGlyph, and ToolkitGlyph picks a single bitmap
 * without touching the screen. The set follows EightDotMode as it stands at load time, so a change
 * of mode needs another load to reach the right frame edge.
 */
#include <algorithm>
#include <cstring>

#include "toolkit/screen.h"

namespace oak {
namespace {

using Bitmap = std::array<std::uint8_t, 16>;

// Expands (count, value) pairs from the top pixel row down: {2, 0xFF}, {14, 0xC0} gives two full
// rows, then fourteen with the two left pixels set. Rows past sixteen are dropped, and a short
// list leaves the rest blank.
Bitmap Rows(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    Bitmap bitmap{};
    std::size_t at = 0;
    for (auto [count, value] : runs)
        for (int i = 0; i < count && at < bitmap.size(); ++i)
            bitmap[at++] = value;
    return bitmap;
}

// The list may hold at most sixteen bytes; a shorter one, such as the ten bytes of 225, leaves the
// lower rows blank.
Bitmap Literal(std::initializer_list<std::uint8_t> bytes) {
    Bitmap bitmap{};
    std::copy(bytes.begin(), bytes.end(), bitmap.begin());
    return bitmap;
}

struct GlyphRow {
    int code;
    Bitmap bitmap;
};

// In the order LoadToolkitGlyphs defines them; 225 last, defined by start-up.
// R is the right edge of the thin frame: two pixel columns in 8-dot cells, one
// in 9-dot cells, where the hardware repeats the last column for these codes.
std::array<GlyphRow, 20> Table(bool eightDots) {
    const std::uint8_t R = eightDots ? 0x03 : 0x01;
    return {{
        {209, Rows({{2, 0xFF}, {14, 0xC0}})},
        {210, Rows({{2, 0xFF}, {14, 0x00}})},
        {211, Rows({{2, 0xFF}, {14, R}})},
        {212, Rows({{16, R}})},
        {213, Rows({{14, R}, {2, 0xFF}})},
        {214, Rows({{14, 0x00}, {2, 0xFF}})},
        {215, Rows({{14, 0xC0}, {2, 0xFF}})},
        {216, Rows({{16, 0xC0}})},
        {251, Literal({0x00, 0x01, 0x03, 0x03, 0x07, 0x06, 0x0E, 0x8C, 0xDC, 0xF8, 0x78, 0x30})},
        {1, Literal({0x01, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06,
                     0x03, 0x01, 0x00})},
        {2, Literal({0x00, 0x80, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0,
                     0x80, 0x00, 0x00})},
        {3, Literal({0x01, 0x03, 0x06, 0x0C, 0x19, 0x33, 0x67, 0xCF, 0x67, 0x33, 0x19, 0x0C, 0x06,
                     0x03, 0x01, 0x00})},
        {4, Literal({0x00, 0x80, 0xC0, 0x60, 0x30, 0x98, 0xCC, 0xE6, 0xCC, 0x98, 0x30, 0x60, 0xC0,
                     0x80, 0x00, 0x00})},
        {5, Rows({{2, 0x00}, {1, 0x7F}, {10, 0x40}, {1, 0x7F}, {1, 0x3F}, {1, 0x00}})},
        {6, Rows({{2, 0x00}, {1, 0xFC}, {10, 0x06}, {1, 0xFE}, {1, 0xFE}, {1, 0x00}})},
        {7, Literal({0x00, 0x00, 0x7F, 0x40, 0x58, 0x4C, 0x46, 0x43, 0x43, 0x46, 0x4C, 0x58, 0x40,
                     0x7F, 0x3F, 0x00})},
        {8, Literal({0x00, 0x00, 0xFC, 0x06, 0x36, 0x66, 0xC6, 0x86, 0x86, 0xC6, 0x66, 0x36, 0x06,
                     0xFE, 0xFE, 0x00})},
        {28, Literal({0xFF, 0x80, 0x83, 0x83, 0x83, 0x83, 0x9F, 0x8F, 0x87, 0x83, 0x81, 0x80, 0x9F,
                      0x80, 0x80, 0xFF})},
        {29, Literal({0xFF, 0x01, 0xC1, 0xC1, 0xC1, 0xC1, 0xF9, 0xF1, 0xE1, 0xC1, 0x81, 0x01, 0xF9,
                      0x01, 0x01, 0xFF})},
        {225, Literal({0x00, 0x00, 0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C})},
    }};
}

} // namespace

// Returns a copy, all blank for a code that is not in the table.
std::array<std::uint8_t, 16> ToolkitGlyph(int code, bool eightDots) {
    for (const auto& glyph : Table(eightDots))
        if (glyph.code == code) return glyph.bitmap;
    return {};
}

// Code 225 has no frame edge, so the eight-dot table serves both widths. The static copy keeps the
// returned pointer valid after the call.
const std::uint8_t* CircledCGlyph() {
    static const Bitmap circledC = ToolkitGlyph(225, true);
    return circledC.data();
}

// Reads sixteen bytes from bitmap; codes outside 0 to 255 are ignored before they are used as an
// index.
void DefineGlyph(int code, const std::uint8_t bitmap[16]) {
    if (code < 0 || code > 255) return;
    auto& screen = Screen();
    std::memcpy(screen.glyphs[code].data(), bitmap, 16);
    screen.redefined.set(static_cast<std::size_t>(code));
}

void LoadToolkitGlyphs() {
    for (const auto& glyph : Table(Screen().EightDotMode))
        if (glyph.code != 225) DefineGlyph(glyph.code, glyph.bitmap.data());
}

} // namespace oak
