#pragma once

#include <cstdint>
#include <string>

namespace oak {

// Code page 437, the character set of the PC text screen and of every text the
// program holds. Codes 1-31 and 127 are the screen's pictures (smileys, arrows,
// house), not control characters; code 0 shows as a space.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 when it has none.
// Plain ASCII maps to itself (control characters included).
int UnicodeToCp437(char32_t ch);

void AppendUtf8(std::string& out, char32_t ch);
std::string Cp437ToUtf8(const std::string& text);
// UTF-8 to code page 437; characters without a code become '?'.
std::string Utf8ToCp437(const std::string& text);

} // namespace oak
