/*
 * Checks the presenter's lookup from code page 437 codes and PC colour numbers to what a terminal
 * shows, and the locale it selects. The two lookup tests only compare tables, while the locale
 * test changes LC_ALL and the process-wide locale, so it sets the locale back to C and removes the
 * variable.
 */
#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <langinfo.h>

#include "platform/terminal_presenter.h"

namespace oak {
namespace {

TEST(TerminalPresenter, RedefinedGlyphsShowAsLookAlikes) {
    struct Case {
        int code;
        char32_t redefined;
    };
    const Case cases[] = {
        {209, U'┌'}, {210, U'─'}, {211, U'┐'}, {212, U'│'}, {213, U'┘'}, {214, U'─'}, {215, U'└'},
        {216, U'│'}, {251, U'√'}, {225, U'©'}, {1, U'○'},   {2, U' '},   {3, U'◉'},   {4, U' '},
        {5, U'☐'},   {6, U' '},   {7, U'☒'},   {8, U' '},   {28, U'['},  {29, U'↓'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresentedChar(c.code, true), c.redefined) << c.code;
    // The same codes without a redefinition keep their code page 437 look.
    EXPECT_EQ(PresentedChar(209, false), U'╤');
    EXPECT_EQ(PresentedChar(225, false), U'ß');
    EXPECT_EQ(PresentedChar(1, false), U'☺');
    EXPECT_EQ(PresentedChar(28, false), U'∟');
    EXPECT_EQ(PresentedChar('A', true), U'A');
    EXPECT_EQ(PresentedChar(0, false), U' ');
}

TEST(TerminalPresenter, PcColoursSwapBlueAndRedAgainstTerminalColours) {
    // Bits 0 and 2 trade places while bits 1 and 3 stay: 1 becomes 4, 3 becomes 6 and 9 becomes
    // 12, but 5 has both bits set and stays 5.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc)
        EXPECT_EQ(AnsiColour(pc), ansi[pc]) << pc;
}

// Only the character category follows the environment: number formatting
// keeps the C locale's decimal point in files and reports.
TEST(TerminalPresenter, TheScreenLocaleChangesOnlyTheCharacterSet) {
    for (const char* environment : {"C.UTF-8", "C", "no_such_locale"}) {
        setenv("LC_ALL", environment, 1);
        SelectCharacterLocale();
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << environment;
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << environment;
        EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C") << environment;
        // Without this reset a name that selects nothing could pass on the UTF-8 codeset left by
        // the round before.
        std::setlocale(LC_ALL, "C");
    }
    unsetenv("LC_ALL");
}

} // namespace
} // namespace oak
