/*
 * Checks the two-way mapping between code page 437 and Unicode, first for single characters and
 * then for UTF-8 text, where whatever can't be converted has to come out as a question mark.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace oak {
namespace {

TEST(Cp437, KnownCodesMapToTheirUnicodeCharacters) {
    struct Case {
        int code;
        char32_t unicode;
    };
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x19, U'\u2193'},
        {0x1F, U'\u25BC'}, {'A', U'A'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0x82, U'\u00E9'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'},
        {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
        {0xE1, U'\u00DF'}, {0xFA, U'\u00B7'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode) << c.code;
        // Code 0 maps to a space, the character of code 32, so the way back can't be expected to
        // give 0.
        if (c.code != 0) {
            EXPECT_EQ(UnicodeToCp437(c.unicode), c.code) << c.code;
        }
    }
}

TEST(Cp437, EveryCodeAbove127RoundTrips) {
    for (int code = 128; code <= 255; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);
    EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), -1);
    // A control character keeps its own number.
    EXPECT_EQ(UnicodeToCp437(U'\t'), 9);
}

TEST(Cp437, TextConvertsBothWays) {
    // The literal is split before the 5 because a hex escape takes in every hex digit after it:
    // \x9C5 would be a single, too large number.
    const std::string cp437 = "\xC9\xCD\xBB Caf\x82 \x9C"
                              "5";
    EXPECT_EQ(Cp437ToUtf8(cp437), "╔═╗ Café £5");
    EXPECT_EQ(Utf8ToCp437("╔═╗ Café £5"), cp437);
    EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");
    EXPECT_EQ(Utf8ToCp437("x\xC3"), "x?");      // cut short
    EXPECT_EQ(Utf8ToCp437("\x80y"), "?y");      // stray continuation byte
    EXPECT_EQ(Utf8ToCp437("\xE2\x94z"), "??z"); // broken sequence
}

} // namespace
} // namespace oak
