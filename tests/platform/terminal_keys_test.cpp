/*
 * Checks how terminal input becomes PC key events, whether it arrives as raw bytes or as key names
 * from a terminal library. Whole byte strings go through DecodeBytes and single names through
 * DecodeKeyName, while the last tests feed a KeyDecoder directly to see what it holds back between
 * inputs. The key constants give the expected events, and Describe turns decoded events into text
 * for failure messages. The broad checks are tables of input and expected keys, so another
 * sequence needs just another row.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal_keys.h"

namespace oak {
namespace {

using Keys = std::vector<KeyEvent>;

const KeyEvent Esc = CharKey(27);

// The scan codes behind the codes of the key table (code = 115 + scan).
const KeyEvent Up = ScanKey(72), Down = ScanKey(80), Left = ScanKey(75), Right = ScanKey(77);
const KeyEvent Home = ScanKey(71), End = ScanKey(79), PgUp = ScanKey(73), PgDn = ScanKey(81);
const KeyEvent Ins = ScanKey(82), Del = ScanKey(83), ShiftTab = ScanKey(15);
// Holds for n from 1 to 10: F(1) is scan code 58 + 1 = 59 and F(10) is 68. F11 does not continue
// the run, since the name table below expects 133 for it, so such keys are written with ScanKey.
KeyEvent F(int n) {
    return ScanKey(58 + n);
}

// Gives the kind of key along with its number, because the number alone is ambiguous: scan 80 is
// Down, while char 80 is the letter P.
std::string Describe(const Keys& keys) {
    std::string text;
    for (const auto& key : keys)
        text += (key.extended ? "scan " : "char ") + std::to_string(key.code) +
                (key.ctrl ? "+ctrl " : " ");
    return text;
}

TEST(TerminalKeys, RawByteSequencesDecodeToPcKeys) {
    struct Case {
        std::string bytes;
        Keys keys;
    };
    // A hex escape takes in every hex digit that follows it, so ESC followed by 1 is written as
    // two adjoining literals; in one literal the escape would read as 0x1b1. In the key sequences
    // the number after the first semicolon is the modifier, with 2 for Shift, 3 for Alt and 5 for
    // Ctrl: ESC [ 97 ; 5 u is Ctrl with the letter a and becomes character 1.
    const Case cases[] = {
        // Cursor keys in both cursor modes, with and without modifiers.
        {"\x1b[A", {Up}},
        {"\x1bOB", {Down}},
        {"\x1b[C\x1b[D", {Right, Left}},
        {"\x1b[H", {Home}},
        {"\x1bOF", {End}},
        {"\x1b[1~", {Home}},
        {"\x1b[4~", {End}},
        {"\x1b[5~\x1b[6~", {PgUp, PgDn}},
        {"\x1b[2~\x1b[3~", {Ins, Del}},
        {"\x1b[1;5A", {ScanKey(141)}},
        {"\x1b[1;5B", {ScanKey(145)}},
        {"\x1b[1;5D", {ScanKey(115)}},
        {"\x1b[1;5H", {ScanKey(119)}},
        {"\x1b[1;5F", {ScanKey(117)}},
        {"\x1b[5;5~", {ScanKey(132)}},
        {"\x1b[6;5~", {ScanKey(118)}},
        {"\x1b[2;5~", {ScanKey(146)}},
        {"\x1b[3;5~", {ScanKey(147)}},
        {"\x1b[1;2A", {Up}},
        {"\x1b[1;3A", {ScanKey(152)}},
        // Function keys.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"\x1b[15~\x1b[17~\x1b[21~", {F(5), F(6), F(10)}},
        {"\x1b[11~", {F(1)}},
        {"\x1b[[A\x1b[[E", {F(1), F(5)}},
        {"\x1b[18;5~\x1b[19;5~", {ScanKey(100), ScanKey(101)}},
        {"\x1b[1;2P", {ScanKey(84)}},
        // Tab, Shift-Tab, Alt.
        {"\x1b[Z", {ShiftTab}},
        {"\t", {CharKey(9)}},
        {"\x1br", {ScanKey(19)}},
        {"\x1bR", {ScanKey(19)}},
        {"\x1bq\x1bm", {ScanKey(16), ScanKey(50)}},
        {"\x1b\t", {ScanKey(165)}},
        {"\x1b"
         "1",
         {ScanKey(120)}},
        {"\x1b\x7f", {ScanKey(14)}},
        // Extended keyboard reports (modifyOtherKeys and CSI u).
        {"\x1b[13;5u", {CharKey(13, true)}},
        {"\x1b[27;5;13~", {CharKey(13, true)}},
        // Ctrl-Tab is the extended key (code 158), not Ctrl held with 9.
        {"\x1b[9;5u", {ScanKey(148)}},
        {"\x1b[27;5;9~", {ScanKey(148)}},
        {"\x1b[27;3;9~", {ScanKey(165)}},
        {"\x1b[27;5;8~", {CharKey(8, true)}},
        {"\x1b[1000000;3u", {}},
        {"\x1b€", {}},
        {"\x1b[127;5u", {CharKey(8, true)}},
        {"\x1b[114;3u", {ScanKey(19)}},
        {"\x1b[9;2u", {ShiftTab}},
        {"\x1b[27u", {Esc}},
        {"\x1b[97;5u", {CharKey(1)}},
        // Backspace, Ctrl-Backspace, Enter, Esc.
        {"\x7f", {CharKey(8)}},
        {"\x08", {CharKey(8, true)}},
        {"\r", {CharKey(13)}},
        {"\x1b", {Esc}},
        {"\x1b\x1b", {Esc, Esc}},
        // Unknown sequences are read to their end and dropped.
        {"\x1b[?1;2c"
         "a",
         {CharKey('a')}},
        {"\x1b[200~x", {CharKey('x')}},
        {"\x1b[99~b", {CharKey('b')}},
        {"\x1b[1;5X"
         "c",
         {CharKey('c')}},
        {"\x1b[12;40R", {}},
        {"\x1b[", {}},
        {"\x1b[1;5", {}},
        {"\x1bO", {ScanKey(24)}},
        // Typed characters are the fields' characters 32 to 127 of code page 437;
        // others never become keys.
        {"abc", {CharKey('a'), CharKey('b'), CharKey('c')}},
        {"é£", {}},
        {"€z", {CharKey('z')}},
        {"\"", {CharKey(34)}},
        {std::string(1, '\0'), {}},
        {"\x03", {CharKey(3)}},
    };
    for (const auto& c : cases) {
        Keys decoded = DecodeBytes(c.bytes);
        std::string printable;
        // ESC is spelled out so that a failure message shows the sequence instead of making the
        // terminal act on it.
        for (char ch : c.bytes)
            printable += ch == 27 ? std::string("ESC") : std::string(1, ch);
        EXPECT_EQ(decoded, c.keys) << printable << " gave " << Describe(decoded);
    }
}

TEST(TerminalKeys, CharactersTheFieldsDoNotTakeAreDroppedAndTold) {
    struct Case {
        std::string bytes;
        Keys keys;
        bool refused;
    };
    const Case cases[] = {
        // Letters whose code page 437 codes are extended keys: 130 would be Alt-=, 129 Alt--.
        {"xéy", {CharKey('x'), CharKey('y')}, true},
        {"ü", {}, true},
        // No code page 437 code at all.
        {"€", {}, true},
        // A character whose code is a control key (the smiley is code 1, Ctrl-A).
        {"\u263A", {}, true},
        // With a modifier from the extended keyboard reports, as typed.
        {"\x1b[233;2u", {}, true},
        // The house sign is code 127, a character the fields take.
        {"\u2302", {CharKey(127)}, false},
        {"a~ \t\r\x1b",
         {CharKey('a'), CharKey('~'), CharKey(' '), CharKey(9), CharKey(13), Esc},
         false},
    };
    for (const auto& c : cases) {
        // Set back for each row, so that true can come only from the bytes of that row. A refused
        // character does not stop the decoding: the first row still gives x and y.
        bool refused = false;
        const Keys decoded = DecodeBytes(c.bytes, &refused);
        EXPECT_EQ(decoded, c.keys) << c.bytes << " gave " << Describe(decoded);
        EXPECT_EQ(refused, c.refused) << c.bytes;
    }
}

TEST(TerminalKeys, LibraryKeyNamesDecodeToPcKeys) {
    struct Case {
        std::string name;
        std::optional<KeyEvent> key;
    };
    // The high function key numbers stand for function keys with modifiers and have to agree with
    // the byte table above: KEY_F(13) gives 84 like ESC [ 1 ; 2 P, and KEY_F(31) gives 100 like
    // ESC [ 18 ; 5 ~.
    const Case cases[] = {
        {"KEY_UP", Up},
        {"KEY_DOWN", Down},
        {"KEY_LEFT", Left},
        {"KEY_RIGHT", Right},
        {"KEY_HOME", Home},
        {"KEY_END", End},
        {"KEY_PPAGE", PgUp},
        {"KEY_NPAGE", PgDn},
        {"KEY_IC", Ins},
        {"KEY_DC", Del},
        {"KEY_BTAB", ShiftTab},
        {"KEY_BACKSPACE", CharKey(8)},
        {"KEY_ENTER", CharKey(13)},
        {"KEY_F(1)", F(1)},
        {"KEY_F(10)", F(10)},
        {"KEY_F(11)", ScanKey(133)},
        {"KEY_F(13)", ScanKey(84)},
        {"KEY_F(31)", ScanKey(100)},
        {"KEY_F(32)", ScanKey(101)},
        {"KEY_F(55)", ScanKey(110)},
        {"kUP5", ScanKey(141)},
        {"kDN5", ScanKey(145)},
        {"kLFT5", ScanKey(115)},
        {"kRIT5", ScanKey(116)},
        {"kHOM5", ScanKey(119)},
        {"kEND5", ScanKey(117)},
        {"kPRV5", ScanKey(132)},
        {"kNXT5", ScanKey(118)},
        {"kIC5", ScanKey(146)},
        {"kDC5", ScanKey(147)},
        {"kUP6", ScanKey(141)},
        {"kUP3", ScanKey(152)},
        {"kDC3", ScanKey(163)},
        {"KEY_SR", Up},
        {"KEY_SLEFT", Left},
        {"KEY_A1", Home},
        {"KEY_F(64)", std::nullopt},
        {"KEY_MOUSE", std::nullopt},
        {"kUP9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeKeyName(c.name), c.key) << c.name;
}

TEST(TerminalKeys, AnEscIsHeldUntilTheNextInputOrThePause) {
    KeyDecoder decoder;
    Keys out;
    decoder.Feed(TermChar(27), out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_FALSE(decoder.InSequence());
    // Idle stands for the pause: with no further byte to make a sequence, the held ESC comes out
    // as the Esc key.
    decoder.Idle(out);
    EXPECT_EQ(out, (Keys{Esc}));
    EXPECT_FALSE(decoder.Pending());

    // The same decoder goes on, so this also shows that Idle left nothing behind. A named key
    // cannot continue an escape sequence, so the held Esc comes out first and Up follows it, in
    // the order of typing.
    out.clear();
    decoder.Feed(TermChar(27), out);
    decoder.Feed(TermKey("KEY_UP"), out);
    EXPECT_EQ(out, (Keys{Esc, Up}));
}

TEST(TerminalKeys, ASequenceCutByOtherInputIsDroppedAndTheInputKept) {
    KeyDecoder decoder;
    Keys out;
    decoder.Feed(TermChar(27), out);
    decoder.Feed(TermChar('['), out);
    EXPECT_TRUE(decoder.InSequence());
    // ESC [ 1 is unfinished when the named key arrives. Once the bracket has come, ESC no longer
    // counts as the Esc key, so neither Esc nor the bracket nor the digit appears in the output.
    decoder.Feed(TermChar('1'), out);
    decoder.Feed(TermKey("KEY_F(2)"), out);
    decoder.Feed(TermChar(27), out);
    decoder.Feed(TermChar('['), out);
    decoder.Feed(TermChar('\r'), out);
    EXPECT_EQ(out, (Keys{F(2), CharKey(13)}));
    EXPECT_FALSE(decoder.Pending());
}

TEST(TerminalKeys, OverlongParametersDoNotGrowWithoutEnd) {
    // The digits form one parameter far too large for an integer type. The sequence is still read
    // up to its ~ and dropped; giving up earlier would let the remaining digits through as typed
    // characters.
    std::string bytes = "\x1b[" + std::string(10000, '1') + "~q";
    EXPECT_EQ(DecodeBytes(bytes), (Keys{CharKey('q')}));
}

} // namespace
} // namespace oak
