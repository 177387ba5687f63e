/*
 * Compiles small resource sources held in memory and checks either the bytes or the error messages
 * that come back, then checks the resource file that the build produced. For accepted sources the
 * path is Compile, then a directory parser written here, then the toolkit's decoders on single
 * records. Rejected sources stop at Compile, and their messages are matched by file, line and
 * wording. Dump is tested by compiling its output again and comparing the result. The last two
 * tests need the built file in the binary directory, and the very last one loads it through the
 * shared Resources() object, which it resets before and after use.
 */
#include "rescomp/rescomp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "toolkit/keys.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {
namespace {

// Builds the value from the highest byte down, so 3A E2 01 00 grows as 0, 0x01, 0x01E2, 0x01E23A,
// which is 123450. The sum is unsigned so that no sign bit is shifted, and each byte is widened
// without its sign. The caller must make sure that four bytes exist from the given position.
std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
}

// The cast to int16_t gives the result its sign: FE FF is 65534 as an int and -2 after the cast.
// Lengths read this way are therefore right only up to 32767.
int Int16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The entries of a resource file by directory name, read without the reader.
std::map<std::string, std::string> EntriesOf(const std::string& file) {
    std::map<std::string, std::string> entries;
    // The header takes 25 bytes, the directory's length two more, and the directory itself starts
    // at 27. The data follows it.
    const int length = Int16At(file, 25);
    const std::string dir = file.substr(27, static_cast<std::size_t>(length));
    std::size_t at = 0;
    // Each round starts on the opening bar of a record: bar, name, bar, four bytes of position,
    // four bytes of size. For "|B|" at 0 the closing bar is at 2, the numbers at 3 and 7, and the
    // next record at 11. Stepping over the numbers by count matters, because their bytes may
    // themselves contain a bar.
    while (at < dir.size()) {
        const std::size_t close = dir.find('|', at + 1);
        const std::string name = dir.substr(at + 1, close - at - 1);
        // Positions count from the start of the file, not from the end of the directory, so they
        // index file directly. A repeated name would keep the later entry.
        entries[name] = file.substr(static_cast<std::size_t>(Int32At(dir, close + 1)),
                                    static_cast<std::size_t>(Int32At(dir, close + 5)));
        at = close + 9;
    }
    return entries;
}

// Compiles sources that are meant to be accepted. A failed compile is recorded with all its
// messages, but the function still returns, because the ASSERT macros cannot be used in a function
// that returns a value. Callers therefore check sizes before they decode.
std::string Built(const std::vector<SourceFile>& sources) {
    const BuildResult result = Compile(sources);
    std::string messages;
    for (const std::string& e : result.errors)
        messages += e + "\n";
    EXPECT_TRUE(result.ok) << messages;
    return result.bytes;
}

// The name must be given in upper case, as the directory holds it: source "Box.DLG" is looked up
// as "BOX.DLG". A missing entry is reported and gives an empty string, so that the end iterator is
// never dereferenced and the caller's size check stops the test.
std::string OneEntry(const std::string& source, const std::string& name) {
    const auto entries = EntriesOf(Built({{"t.res.txt", source}}));
    auto it = entries.find(name);
    EXPECT_NE(it, entries.end()) << name;
    return it == entries.end() ? std::string() : it->second;
}

// A dialog with any extra lines inside it.
std::string Dialog(const std::string& name, const std::string& lines,
                   const std::string& size = "10 40") {
    return "dialog \"" + name + "\"\n  title \"T\"\n  at 3 5\n  size " + size + "\n" + lines +
           "end\n";
}

TEST(ResourceCompiler, BuiltFileStartsWithTheHeaderAndListsEntriesInNameOrder) {
    const std::string file =
        Built({{"a.res.txt", "list \"Zeta.LST\"\n  z\nend\nlist \"alpha.lst\"\n  a\nend\n"}});
    ASSERT_GE(file.size(), 27u);
    EXPECT_EQ(file.substr(0, 25), std::string("Swift Panel Resource\x1a    "));
    // Each directory record is its name plus ten bytes, two bars and two four-byte numbers.
    // ALPHA.LST has 9 characters and ZETA.LST has 8, which makes 37.
    EXPECT_EQ(Int16At(file, 25), 2 * 10 + 9 + 8);
    // Zeta is written first in the source, so alpha can lead only if the entries were sorted, here
    // by their upper-case names.
    EXPECT_EQ(file.substr(27, 11), "|ALPHA.LST|");
    const auto entries = EntriesOf(file);
    EXPECT_EQ(entries.at("ALPHA.LST"), "a");
    EXPECT_EQ(entries.at("ZETA.LST"), "z");
}

TEST(ResourceCompiler, RejectsANameThatEarlierDirectoryBytesSpell) {
    // Entry A's size, 0x007C427C, is stored as the bytes "|B|" and a zero: a
    // lookup of B would stop there.
    const std::string line(64, '0');
    // The hex lines must add up to exactly 0x7C427C = 8143484 bytes, or the size bytes would no
    // longer spell the name. A line of 64 digits gives 32 bytes, so 254483 full lines give
    // 8143456.
    std::string source = "raw \"A\"\n";
    for (std::size_t i = 0; i < 0x7C427C / 32; ++i)
        source += line + "\n";
    // The remaining 28 bytes need 56 digits. Because the remainder is not zero, this line is never
    // empty and can be counted as a hex line below.
    source += std::string(2 * (0x7C427C % 32), '0') + "\nend\nlist \"B\"\n  b\nend\n";
    // The "raw" line, the full hex lines, the last hex line and "end" come first.
    const int listLine = 1 + 0x7C427C / 32 + 1 + 1 + 1;
    const BuildResult result = Compile({{"t.res.txt", source}});
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("t.res.txt:" + std::to_string(listLine) +
                                         ": B: the directory bytes before it spell its name",
                                     0),
              0u)
        << result.errors[0];
}

TEST(ResourceCompiler, OutputDoesNotDependOnTheOrderOfTheSources) {
    // The two sources depend on each other in both ways that order could affect: they share one
    // help entry under differently cased names, and the dialog of the second uses topic 7 from the
    // first.
    const SourceFile a{"a.res.txt", "help \"H.HLP\"\ntopic 7 \"Seven\"\n  seven\nend\n"
                                    "list \"L.LST\"\n  x\nend\n"};
    const SourceFile b{"b.res.txt", "help \"h.hlp\"\ntopic 3 \"Three\"\n  three\nend\n" +
                                        Dialog("D.DLG", "  help 7\n")};
    EXPECT_EQ(Built({a, b}), Built({b, a}));
}

TEST(ResourceCompiler, ColoursAndKeysByName) {
    struct Case {
        const char* colour;
        int attr;
    };
    // An attribute is background * 16 + foreground, so white (15) on blue (1) is 0x1F. The
    // background uses all four bits, as black on white, 0xF0, shows. Names ignore case and accept
    // a hyphen and either spelling of gray, and a plain hex number is taken as it is.
    const Case colours[] = {
        {"white on blue", 0x1F},     {"black on light gray", 0x70},
        {"yellow on red", 0x4E},     {"white on dark gray", 0x8F},
        {"Light-Grey on Red", 0x47}, {"0x4F", 0x4F},
        {"warning", 0xCE},           {"black on white", 0xF0},
    };
    for (const Case& c : colours) {
        // The colour definition is put before every dialog, though only the "warning" row uses it:
        // yellow (14) on light red (12) gives 0xCE.
        const std::string dialog =
            OneEntry("colour warning = yellow on light red\n" +
                         Dialog("D.DLG", std::string("  window ") + c.colour + "\n"),
                     "D.DLG");
        // A dialog without fields is just its header. The size is checked first because the next
        // line reads byte 35, the window's attribute.
        ASSERT_EQ(dialog.size(), DialogHeaderSize) << c.colour;
        EXPECT_EQ(static_cast<unsigned char>(dialog[35]), c.attr) << c.colour;
    }
    struct KeyCase {
        const char* key;
        int code;
    };
    // A key can be a name in any case, a quoted character that stands for its own code, or a bare
    // number.
    const KeyCase keys[] = {{"Alt-A", Key::AltA},       {"alt-z", Key::AltZ},  {"F1", Key::F1},
                            {"F10", Key::F10},          {"Enter", Key::Enter}, {"'Y'", 'Y'},
                            {"Ctrl-Tab", Key::CtrlTab}, {"Del", Key::Del},     {"200", 200}};
    for (const KeyCase& k : keys) {
        const std::string dialog =
            OneEntry(Dialog("D.DLG", std::string("  button id=5 at=2,2 width=8 text=\"Go\" key=") +
                                         k.key + "\n"),
                     "D.DLG");
        // One button means one field record after the header, so the rest of the entry can go to
        // the decoder whole.
        ASSERT_EQ(dialog.size(), DialogHeaderSize + DialogFieldSize) << k.key;
        EXPECT_EQ(DecodeDialogField(dialog.substr(DialogHeaderSize)).HotKey, k.code) << k.key;
    }
}

TEST(ResourceCompiler, DialogRecordsTakeTheirSettings) {
    const std::string dialog =
        OneEntry("scheme s\n  window white on blue\n  focus yellow on blue\nend\n"
                 "dialog \"Box.DLG\"\n  title \"Caption\"\n  at centre\n  size 11 40\n  scheme s\n"
                 "  focus black on cyan\n  help 0\n"
                 "  label at=1,2 text=\"|Name:\" align=right colour=\"white on red\"\n"
                 "  button id=9998 at=3,2 text=\"|OK\" key=Alt-O\n"
                 "  entry id=4 at=5,2 width=10 mode=decimal text=\"    0.00\"\n"
                 "  checkbox id=6 at=6,2 text=\"Tick\" on\n"
                 "  radio id=7 at=7,2 text=\"One\" radiogroup=2\n"
                 "  listbox id=8 at=1,20 size=8,15 value=3\n"
                 "end\n",
                 "BOX.DLG");
    // Six field lines must give six records, in source order. The indexes used below rely on that
    // order.
    ASSERT_EQ(dialog.size(), DialogHeaderSize + 6 * DialogFieldSize);
    const DialogHeader h = DecodeDialogHeader(dialog);
    EXPECT_EQ(h.Row, 8);  // (25 - 11) / 2 + 1
    EXPECT_EQ(h.Col, 21); // (80 - 40) / 2 + 1
    EXPECT_EQ(h.FieldCount, 6);
    // The window colour comes from the scheme alone. The focus colour is in both places, and the
    // dialog's own line wins: black on cyan is 0x30, where the scheme would have given 0x1E.
    EXPECT_EQ(h.WindowAttr, 0x1F);
    EXPECT_EQ(h.FocusAttr, 0x30);
    // Titles are padded with blanks to 30 characters, and field texts further down to 40.
    EXPECT_EQ(h.Title, "Caption" + std::string(23, ' '));
    auto field = [&](int i) {
        return DecodeDialogField(
            dialog.substr(DialogHeaderSize + i * DialogFieldSize, DialogFieldSize));
    };
    EXPECT_EQ(field(0).Kind, FieldKind::Label);
    EXPECT_EQ(field(0).Width, 5); // the caption without its bar
    // For a label, Mode holds the alignment and Value the colour; white on red is 0x4F.
    EXPECT_EQ(field(0).Mode, 2);
    EXPECT_EQ(field(0).Value, 0x4F);
    EXPECT_EQ(field(1).Width, 6); // caption + 4
    EXPECT_EQ(field(1).Id, 9998);
    // The same Mode member has another meaning on an entry field, where 10 stands for
    // mode=decimal.
    EXPECT_EQ(field(2).Mode, 10);
    EXPECT_EQ(field(2).Text, "    0.00" + std::string(32, ' '));
    // A ticked checkbox stores -1, not 1.
    EXPECT_EQ(field(3).Value, -1);
    EXPECT_EQ(field(3).Width, 7); // caption + 3
    EXPECT_EQ(field(4).Group, 2);
    EXPECT_EQ(field(5).Height, 8);
    EXPECT_EQ(field(5).Value, 3);
}

TEST(ResourceCompiler, MenuRecordsAndSeparators) {
    const std::string menu = OneEntry("menu \"M.MNU\"\n  at 1 1\n  width 80\n"
                                      "  bar\n    item \"|File\" key=Alt-F opens=2\n"
                                      "    item \"e|Xit\" key=Alt-X id=9999\n"
                                      "  group 2\n    item \"|One\" id=11 checked toggle\n"
                                      "    separator\n    item \"|Two\" id=12 disabled\n"
                                      "end\n",
                                      "M.MNU");
    // The separator takes a full item record of its own, which makes five items from four "item"
    // lines and shifts "|Two" to index 4.
    ASSERT_EQ(menu.size(), MenuHeaderSize + 5 * MenuItemSize);
    EXPECT_EQ(DecodeMenuHeader(menu).ItemCount, 5);
    EXPECT_EQ(DecodeMenuHeader(menu).Width, 80);
    auto item = [&](int i) {
        return DecodeMenuItem(menu.substr(MenuHeaderSize + i * MenuItemSize, MenuItemSize));
    };
    EXPECT_EQ(item(0).OpensGroup, 2);
    EXPECT_EQ(item(0).AccelKey, Key::AltF);
    EXPECT_EQ(item(1).Id, 9999);
    EXPECT_EQ(item(2).Group, 2);
    // "checked" and "toggle" together give 6, and "disabled" alone gives 1, so the three settings
    // do not share a bit.
    EXPECT_EQ(item(2).Flags, 6);
    // A separator is recognised by its text, a single dash padded to the 30 characters of an item.
    EXPECT_EQ(item(3).Text, "-" + std::string(29, ' '));
    EXPECT_EQ(item(4).Flags, 1);
}

TEST(ResourceCompiler, ListLinesAreJoinedWithCrLf) {
    // Plain lines lose the blanks at both ends, and empty lines and # lines are dropped. A line
    // starting with = is kept as it stands after the = and one blank, so a lone = gives an empty
    // line. Characters become single bytes of the PC character set: é is 0x82 and √ is 0xFB. No
    // line break follows the last line.
    EXPECT_EQ(OneEntry("list \"T.LST\"\n  first tip  \n\n# a comment\n=   kept  \n=\n  é √\nend\n",
                       "T.LST"),
              "first tip\r\n  kept  \r\n\r\n\x82 \xfb");
}

TEST(ResourceCompiler, HelpTextIsWrappedIntoSixtyColumnLines) {
    const std::string help =
        OneEntry("help \"H.HLP\"\n"
                 "topic 20 \"Second\"\n  two\n"
                 "topic 10 \"First\"\n"
                 "  The quick brown fox jumps over the lazy dog and keeps on running\n"
                 "  until |the highlighted phrase goes on| past the edge.\n"
                 "\n"
                 "  - a bullet whose text is long enough to need a second line of its own\n"
                 "= verbatim   line\n"
                 "end\n",
                 "H.HLP");
    // A help entry starts with a two-byte topic count, followed by the topic records and then the
    // texts.
    ASSERT_GE(help.size(), 2u + 2 * HelpTopicEntrySize);
    EXPECT_EQ(Int16At(help, 0), 2);
    const HelpTopicEntry first = DecodeHelpTopicEntry(help.substr(2, HelpTopicEntrySize));
    const HelpTopicEntry second = DecodeHelpTopicEntry(help.substr(2 + HelpTopicEntrySize));
    EXPECT_EQ(first.Id, 10); // topics are stored in id order
    EXPECT_EQ(first.Title, "First" + std::string(20, ' '));
    EXPECT_EQ(second.Id, 20);
    // A topic's offset counts from the start of the help entry and leads to a two-byte length,
    // with the text right behind it.
    const auto text = [&](const HelpTopicEntry& t) {
        const int length = Int16At(help, static_cast<std::size_t>(t.Offset));
        return help.substr(static_cast<std::size_t>(t.Offset) + 2,
                           static_cast<std::size_t>(length));
    };
    // Lines carry no line break; each one but the last is filled to 60 characters, so a line's
    // place follows from its number.
    auto pad = [](std::string s) {
        s.resize(60, ' ');
        return s;
    };
    // Consecutive source lines are joined before wrapping, and "running" moves down because it
    // would bring the first line to 64 characters. The bars count towards the sixty: with them
    // "edge." would end at 61 and wraps, without them it would fit at 59. An empty source line
    // gives a line of blanks, a bullet's second line is indented by two, and the last line is not
    // padded.
    EXPECT_EQ(text(first), pad("The quick brown fox jumps over the lazy dog and keeps on") +
                               pad("running until |the highlighted phrase goes on| past the") +
                               pad("edge.") + pad("") +
                               pad("- a bullet whose text is long enough to need a second line") +
                               pad("  of its own") + "verbatim   line");
    EXPECT_EQ(text(second), "two");
}

TEST(ResourceCompiler, AHighlightWrappedOntoTheNextLineIsReopenedThere) {
    const std::string help = OneEntry("help \"H.HLP\"\ntopic 1 \"T\"\n  " + std::string(45, 'x') +
                                          " |highlighted words| end\nend\n",
                                      "H.HLP");
    const HelpTopicEntry t = DecodeHelpTopicEntry(help.substr(2, HelpTopicEntrySize));
    // This entry has a single topic, so its text runs to the end and the length need not be read.
    const std::string text = help.substr(static_cast<std::size_t>(t.Offset) + 2);
    // 45 + 1 + 12 characters make 58, and " words|" would bring the line to 65. The break thus
    // falls inside the highlight, which gets no closing bar on the first line but a new opening
    // bar on the second. A highlight therefore never carries over from one stored line to the
    // next.
    EXPECT_EQ(text.substr(0, 60), std::string(45, 'x') + " |highlighted  ");
    EXPECT_EQ(text.substr(60), "|words| end");
}

TEST(ResourceCompiler, HelpTopicsOfOneEntryMergeAcrossFiles) {
    const std::string file =
        Built({{"a.res.txt", "help \"Oakleaf.HLP\"\ntopic 5 \"Five\"\n  5\nend\n"},
               {"b.res.txt", "help \"OAKLEAF.hlp\"\ntopic 2 \"Two\"\n  2\nend\n"}});
    const auto entries = EntriesOf(file);
    // The names differ only in case, so both blocks must end up in one entry. Topic 2 comes first
    // in it although its file was given last.
    ASSERT_EQ(entries.size(), 1u);
    const std::string& help = entries.at("OAKLEAF.HLP");
    EXPECT_EQ(Int16At(help, 0), 2);
    EXPECT_EQ(DecodeHelpTopicEntry(help.substr(2)).Id, 2);
}

// A source that must be rejected and the message it must give. A fault in a single line is
// reported at that line, and something missing from a whole entry at the entry's first line.
struct BadSource {
    const char* what;
    std::vector<SourceFile> sources;
    const char* where;   // "file:line" of the expected message
    const char* message; // a part of it
};

const std::string Help9 = "help \"Oakleaf.HLP\"\ntopic 9 \"Nine\"\n  nine\nend\n";
// A menu with one accelerator, Alt-B, under the entry name for which the compiler also demands the
// help topics that the program shows.
const std::string MenuAltB =
    "menu \"Oakleaf.MNU\"\n  at 1 1\n  width 80\n  bar\n    item \"|Bread\" key=Alt-B opens=2\n"
    "  group 2\n    item \"|One\" id=1\nend\n";

std::string Menu(const std::string& groups) {
    return "menu \"M.MNU\"\n  at 1 1\n  width 80\n  bar\n    item \"|A\" key=Alt-A opens=2\n" +
           groups + "end\n";
}

std::string ListOfLengths(std::size_t first, std::size_t second) {
    return "list \"Big.LST\"\n= " + std::string(first, 'a') + "\n= " + std::string(second, 'b') +
           "\nend\n";
}

TEST(ResourceCompiler, RejectsWhatWouldBreakAtRunTime) {
    // Field positions count from the frame, which is row 0 and column 0. In the usual dialog of 10
    // by 40 the far frame is therefore row 9 and column 39: an entry at column 30 with width 10
    // reaches 39, and a button on row 8 casts its shadow on row 9. Dialogs start at screen row 3,
    // so a height of 23 would end on row 25, past the limit of 24.
    const std::vector<BadSource> cases = {
        {"field past the right frame",
         {{"f.res.txt", Dialog("D.DLG", "  entry id=1 at=2,30 width=10\n")}},
         "f.res.txt:5",
         "outside the dialog's frame"},
        {"field on the frame line",
         {{"f.res.txt", Dialog("D.DLG", "  label at=0,2 text=\"x\"\n")}},
         "f.res.txt:5",
         "outside the dialog's frame"},
        {"button shadow on the bottom frame",
         {{"f.res.txt", Dialog("D.DLG", "  button id=1 at=8,2 width=8 text=\"OK\"\n")}},
         "f.res.txt:5",
         "(with its shadow)"},
        {"two focusable fields on the same cells",
         {{"f.res.txt", Dialog("D.DLG", "  entry id=1 at=2,2 width=10\n"
                                        "  checkbox id=2 at=2,8 text=\"Box\"\n")}},
         "f.res.txt:6",
         "covers cells of the entry of line 5"},
        {"required list missing",
         {{"f.res.txt", Dialog("SGroups.DLG", "  button id=1 at=2,2 text=\"A\"\n")}},
         "f.res.txt:1",
         "SGroups.DLG needs: dropdown or listbox with id 100"},
        {"required id of the wrong kind",
         {{"f.res.txt",
           Dialog("e-cash.dlg", "  entry id=1 at=1,2 width=4\n  entry id=2 at=2,2 width=4\n"
                                "  entry id=3 at=3,2 width=4\n  label id=4 at=4,2 text=\"x\"\n"
                                "  button id=9998 at=5,2 text=\"OK\"\n"
                                "  button id=9999 at=5,20 text=\"No\"\n")}},
         "f.res.txt:1",
         "needs: entry with id 4 (amount)"},
        {"record position of a standard dialog",
         {{"f.res.txt", Dialog("YesNo.DLG", "  button id=1 at=1,2 text=\"Yes\" key=Alt-Y\n"
                                            "  label at=3,2 text=\"q\"\n"
                                            "  button id=2 at=5,2 text=\"No\" key=Alt-N\n")}},
         "f.res.txt:1",
         "field 1 must be: label"},
        {"help topic that no text holds",
         {{"f.res.txt", Dialog("D.DLG", "  help 12\n") + Help9}},
         "f.res.txt:1",
         "help topic 12 is in no help text"},
        {"help topic the program shows for the menu that no text holds",
         {{"m.res.txt", MenuAltB}, {"h.res.txt", Help9}},
         "m.res.txt:1",
         "the program shows help topic 1 (Help, Contents), which is in no help text"},
        {"dialog key equal to a menu accelerator",
         {{"m.res.txt", MenuAltB},
          {"f.res.txt", Dialog("D.DLG", "  button id=1 at=2,2 text=\"|Back\" key=Alt-B\n")}},
         "f.res.txt:5",
         "Alt-B is a menu accelerator"},
        {"two fields with one key",
         {{"f.res.txt", Dialog("D.DLG", "  button id=1 at=2,2 text=\"|Go\" key=Alt-G\n"
                                        "  button id=2 at=4,2 text=\"|Get\" key=Alt-G\n")}},
         "f.res.txt:6",
         "already the key of line 5"},
        {"separator on the bar",
         {{"m.res.txt", "menu \"M.MNU\"\n  at 1 1\n  width 80\n  bar\n    item \"|A\" opens=2\n"
                        "    separator\n  group 2\n    item \"x\" id=1\nend\n"}},
         "m.res.txt:6",
         "the menu bar cannot hold a separator"},
        {"separator first in a group",
         {{"m.res.txt", Menu("  group 2\n    separator\n    item \"x\" id=1\n")}},
         "m.res.txt:7",
         "cannot be the first item"},
        {"separator last in a group",
         {{"m.res.txt", Menu("  group 2\n    item \"x\" id=1\n    separator\n")}},
         "m.res.txt:8",
         "cannot be the last item"},
        {"two separators in a row",
         {{"m.res.txt", Menu("  group 2\n    item \"x\" id=1\n    separator\n    separator\n"
                             "    item \"y\" id=2\n")}},
         "m.res.txt:9",
         "two separators in a row"},
        {"item opening a group that does not exist",
         {{"m.res.txt", Menu("  group 2\n    item \"x\" opens=3\n")}},
         "m.res.txt:7",
         "does not have"},
        {"group no item opens",
         {{"m.res.txt", Menu("  group 2\n    item \"x\" id=1\n  group 3\n    item \"y\" id=2\n")}},
         "m.res.txt:9",
         "no item opens group 3"},
        {"help topic written twice",
         {{"a.res.txt", Help9}, {"b.res.txt", Help9}},
         "b.res.txt:2",
         "already written at a.res.txt:2"},
        {"entry defined twice",
         {{"a.res.txt", "list \"A.LST\"\n  a\nend\n"}, {"b.res.txt", "list \"a.lst\"\n  b\nend\n"}},
         "b.res.txt:1",
         "already defined at a.res.txt:1"},
        {"list line across an 8000-byte piece",
         {{"l.res.txt", ListOfLengths(7990, 20)}},
         "l.res.txt:3",
         "crosses an 8000-byte boundary"},
        {"list ending in an empty line",
         {{"l.res.txt", "list \"A.LST\"\n  a\n=\nend\n"}},
         "l.res.txt:3",
         "cannot be empty"},
        {"window ending on the last row",
         {{"f.res.txt", Dialog("D.DLG", "", "23 40")}},
         "f.res.txt:1",
         "row 24 at the latest"},
        {"colour name defined twice",
         {{"a.res.txt", "colour warn = white on red\n"},
          {"b.res.txt", "\ncolour Warn=red on white\n"}},
         "b.res.txt:2",
         "already defined at a.res.txt:1"},
        {"unknown colour",
         {{"f.res.txt", Dialog("D.DLG", "  window white on purple\n")}},
         "f.res.txt:5",
         "is not a colour"},
        {"unknown key",
         {{"f.res.txt", Dialog("D.DLG", "  button id=1 at=2,2 text=\"x\" key=Alt-1\n")}},
         "f.res.txt:5",
         "is not a key"},
        {"field text over 40 characters",
         {{"f.res.txt",
           Dialog("D.DLG", "  label at=2,2 width=30 text=\"" + std::string(41, 'x') + "\"\n",
                  "10 60")}},
         "f.res.txt:5",
         "a field holds 40"},
        {"help title over 25 characters",
         {{"h.res.txt", "help \"H.HLP\"\ntopic 1 \"" + std::string(26, 't') + "\"\n  x\nend\n"}},
         "h.res.txt:2",
         "holds 25 characters"},
        {"word too long for a help line",
         {{"h.res.txt", "help \"H.HLP\"\ntopic 1 \"T\"\n  short words\n  " + std::string(61, 'w') +
                            "\n\n  more\nend\n"}},
         "h.res.txt:4",
         "too long for a line"},
        {"help topic list too wide",
         {{"d.res.txt",
           Dialog("Do-Help.DLG",
                  "  custom id=500 at=1,2 size=3,30\n"
                  "  dropdown id=200 at=5,2 size=8,30\n"
                  "  button id=101 at=6,2 text=\"P\"\n  button id=102 at=6,9 text=\"N\"\n"
                  "  button id=103 at=6,16 text=\"B\"\n  button id=9999 at=6,23 text=\"C\"\n")}},
         "d.res.txt:6",
         "at most 29 wide"},
        {"list box too narrow for the screen's lines",
         {{"f.res.txt",
           Dialog("MandC.DLG",
                  "  listbox id=100 at=1,2 size=7,24\n"
                  "  button id=1 at=1,28 text=\"A\"\n  button id=2 at=3,28 text=\"E\"\n"
                  "  button id=3 at=5,28 text=\"D\"\n  button id=9999 at=7,28 text=\"C\"\n")}},
         "f.res.txt:5",
         "needs a width of at least 25"},
        {"entry field too narrow for its value",
         {{"f.res.txt",
           Dialog("E-Count.DLG", "  label id=1 at=1,2 width=20\n  entry id=2 at=3,2 width=8\n"
                                 "  button id=9998 at=5,2 text=\"OK\"\n"
                                 "  button id=9999 at=5,20 text=\"No\"\n")}},
         "f.res.txt:6",
         "needs a width of at least 9"},
        {"entry field in a mode that does not take the program's values",
         {{"f.res.txt", Dialog("E-BPLU.DLG", "  dropdown id=1 at=1,2 size=8,21\n"
                                             "  entry id=2 at=3,2 width=9 text=\"   0.00\"\n"
                                             "  button id=9998 at=5,2 text=\"OK\"\n"
                                             "  button id=9999 at=5,20 text=\"No\"\n")}},
         "f.res.txt:6",
         "the quantity field takes the program's values with mode=decimal"},
        {"table screen without the label that makes Ins press Add",
         {{"f.res.txt",
           Dialog("SGroups.DLG",
                  "  listbox id=100 at=1,2 size=7,21\n"
                  "  button id=1 at=1,25 text=\"A\"\n  button id=2 at=3,25 text=\"E\"\n"
                  "  button id=3 at=5,25 text=\"D\"\n  button id=9999 at=7,25 text=\"C\"\n"
                  "  label id=1 at=1,1 width=0\n"
                  "  label id=2 at=1,1 width=0 key=Ctrl-Tab\n"
                  "  label id=3 at=1,1 width=0 key=Del\n")}},
         "f.res.txt:1",
         "SGroups.DLG needs: label with id 1 and key Ins (Ins adds)"},
        {"block without end",
         {{"f.res.txt", "list \"A.LST\"\n  a\n"}},
         "f.res.txt:1",
         "without its closing 'end'"},
        {"character outside the PC character set",
         {{"f.res.txt", "list \"A.LST\"\n  price in \xe2\x82\xac\nend\n"}},
         "f.res.txt:2",
         "not in the PC character set"},
        {"width missing",
         {{"f.res.txt", Dialog("D.DLG", "  entry id=1 at=2,2\n")}},
         "f.res.txt:5",
         "needs its width"},
    };
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        const BuildResult result = Compile(c.sources);
        EXPECT_FALSE(result.ok);
        // A failed compile must hand back no bytes at all, not a partial file.
        EXPECT_TRUE(result.bytes.empty());
        const std::string expected = std::string(c.where) + ": ";
        bool found = false;
        std::string all;
        for (const std::string& e : result.errors) {
            all += e + "\n";
            // One message has to match in both place and wording. Other errors may come with it,
            // since one fault can lead to several.
            if (e.rfind(expected, 0) == 0 && e.find(c.message) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "expected " << expected << "..." << c.message << "\ngot:\n" << all;
    }
}

// Reads the project's own sources from the resources directory under the source root. A missing
// directory makes the iterator throw, while one without matching files gives an empty list, which
// the caller must check.
std::vector<SourceFile> ProjectSources() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(OAK_SOURCE_DIR) + "/resources"))
        if (entry.path().filename().string().size() > 8 &&
            entry.path().filename().string().ends_with(".res.txt"))
            paths.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the list the same on every machine.
    std::sort(paths.begin(), paths.end());
    std::vector<SourceFile> sources;
    for (const auto& path : paths) {
        // Binary mode passes line endings to the compiler exactly as they are on disk.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({path.filename().string(), text.str()});
    }
    return sources;
}

TEST(ResourceCompiler, DumpCompilesBackToTheSameBytes) {
    const std::vector<SourceFile> sources = ProjectSources();
    // With no sources the round trip would prove nothing.
    ASSERT_FALSE(sources.empty());
    const BuildResult first = Compile(sources);
    ASSERT_TRUE(first.ok) << (first.errors.empty() ? "" : first.errors[0]);
    const std::string dumped = Dump(first.bytes);
    // The dump is one text, so entries gathered from several files now come from a single source.
    // The bytes must still be equal.
    const BuildResult second = Compile({{"dump", dumped}});
    ASSERT_TRUE(second.ok) << (second.errors.empty() ? "" : second.errors[0]);
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(dumped.find("\nraw "), std::string::npos) << "every entry has a readable form";
}

TEST(ResourceCompiler, DumpKeepsEntriesThatTheReadableFormsCannotHold) {
    // A help entry whose topics are not in id order, a dialog with reserved
    // bytes set and an empty record, and a list with a trailing CR LF.
    std::string help = std::string("\x02\x00", 2) + EncodeHelpTopicEntry({"B", 2, 64}) +
                       EncodeHelpTopicEntry({"A", 1, 67}) + std::string("\x01\x00", 2) + "b" +
                       std::string("\x01\x00", 2) + "a";
    // The field count has to be 1 to agree with the one empty record appended below.
    DialogHeader h;
    h.Row = 2;
    h.Col = 2;
    h.Height = 5;
    h.Width = 20;
    h.FieldCount = 1;
    std::string dialog = EncodeDialogHeader(h) + EncodeDialogField(DialogField{});
    // The byte is changed in the encoded record, after both encoders have run, so a dump in the
    // readable dialog form would lose it.
    dialog[57] = 'R';
    const std::map<std::string, std::string> entries = {
        {"ODD.HLP", help}, {"ODD.DLG", dialog}, {"ODD.LST", "x\r\n"}};
    // The file is put together by hand so that these entries reach Dump unchanged. The map yields
    // the names in sorted order, and the three loops over it must agree, since the positions are
    // worked out from that order.
    std::string file(ResourceFileHeader);
    std::size_t dirLength = 0;
    // Three names of 7 characters with ten further bytes each make a directory of 51 bytes.
    for (const auto& [name, bytes] : entries)
        dirLength += name.size() + 10;
    file += std::string{static_cast<char>(dirLength & 0xFF), static_cast<char>(dirLength >> 8)};
    // The header and the length are already in file, 27 bytes in all, so the first entry's data
    // starts at 27 + 51 = 78. After that, position moves on by the size of each entry.
    std::size_t position = file.size() + dirLength;
    for (const auto& [name, bytes] : entries) {
        file += "|" + name + "|";
        // Position first, then size, each as four bytes with the low byte first, as EntriesOf
        // expects them.
        for (std::size_t v : {position, bytes.size()})
            for (int i = 0; i < 4; ++i)
                file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        position += bytes.size();
    }
    for (const auto& [name, bytes] : entries)
        file += bytes;

    const BuildResult again = Compile({{"dump", Dump(file)}});
    ASSERT_TRUE(again.ok) << (again.errors.empty() ? "" : again.errors[0]);
    // Entries are compared by name and content, so the test does not depend on how the compiler
    // places them in the file.
    EXPECT_EQ(EntriesOf(again.bytes), entries);
}

TEST(ResourceCompiler, DumpRefusesAFileThatIsNoResourceFile) {
    // The text begins like the real header but differs within its 25 bytes, so a match on the
    // opening words alone is not enough.
    EXPECT_THROW(Dump("Swift Panel Resource but not quite"), std::runtime_error);
    std::string damaged = std::string(ResourceFileHeader) + "\x40\x00|A.LST|";
    EXPECT_THROW(Dump(damaged), std::runtime_error);
}

// Brings the program's mixed-case names to the form used in the directory. The cast to unsigned
// char is needed because toupper is undefined for negative values other than EOF.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The names are compared with RequiredDialogs() exactly, case included. One spelled differently
// would match nothing there and is caught by the count at the end of the last test.
const std::vector<std::string> ScreenDialogs = {
    "SGroups.DLG", "E-SGroup.DLG", "PLUs.DLG",    "E-PLU.DLG",  "SubPLUs.DLG",  "E-SPLU.DLG",
    "MandC.DLG",   "E-MandC.DLG",  "Cash.DLG",    "E-Cash.DLG", "BCounts2.DLG", "E-Count2.DLG",
    "BCounts.DLG", "E-Count.DLG",  "CntDate.DLG", "B-PLUs.DLG", "E-BPLU.DLG"};

TEST(BuiltResourceFile, HoldsEveryEntryAndHelpTopicTheProgramAsksFor) {
    std::ifstream in(std::string(OAK_BINARY_DIR) + "/oakleaf.RES", std::ios::binary);
    ASSERT_TRUE(in) << "the build places oakleaf.RES beside the program";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    ASSERT_GE(file.size(), 27u);
    EXPECT_EQ(file.substr(0, 25), std::string(ResourceFileHeader));
    const auto entries = EntriesOf(file);
    // EXPECT is used so that one run lists all the missing entries.
    for (const std::string& name : ProgramEntryNames())
        EXPECT_TRUE(entries.count(Upper(name))) << name;

    // The conditional yields a new string that the reference keeps alive. It avoids at() on a
    // missing entry, which would throw; the size check below then fails instead.
    const std::string& help = entries.count("OAKLEAF.HLP") ? entries.at("OAKLEAF.HLP") : "";
    ASSERT_GE(help.size(), 2u);
    std::set<int> topics;
    // The topic records lie one after another behind the two-byte count.
    for (int i = 0; i < Int16At(help, 0); ++i)
        topics.insert(DecodeHelpTopicEntry(help.substr(2 + i * HelpTopicEntrySize)).Id);
    // These are the topics the program asks for itself. The loop after it covers those that
    // dialogs name in their headers.
    for (const HelpTopicRequirement& topic : ProgramHelpTopics())
        EXPECT_TRUE(topics.count(topic.id)) << topic.id << " " << topic.shownFor;
    for (const auto& [name, bytes] : entries) {
        if (!name.ends_with(".DLG")) continue;
        const int helpTopic = DecodeDialogHeader(bytes).HelpTopic;
        // Topic 0 means that the dialog has no help.
        if (helpTopic != 0) {
            EXPECT_TRUE(topics.count(helpTopic)) << name << " help " << helpTopic;
        }
    }
}

TEST(BuiltResourceFile, ScreenDialogsLoadWithTheFieldsTheScreensFind) {
    const std::string path = std::string(OAK_BINARY_DIR) + "/oakleaf.RES";
    // Resources() is shared by the whole process, so the test starts from a reset object and
    // resets it again when done.
    Resources().Reset();
    ASSERT_TRUE(OpenResourceFile(path));
    std::size_t checked = 0;
    for (const DialogRequirement& required : RequiredDialogs()) {
        if (std::find(ScreenDialogs.begin(), ScreenDialogs.end(), required.name) ==
            ScreenDialogs.end())
            continue;
        // Counted so that the final comparison notices a listed dialog that was never reached.
        ++checked;
        SCOPED_TRACE(required.name);
        const DialogRecords dialog = LoadDialogRecords(required.name);
        EXPECT_EQ(dialog.fields.size(), dialog.header.FieldCount);
        EXPECT_GE(dialog.header.Row, 1);
        // The last row a window covers is Row + Height - 1: a dialog at row 3 with height 10 ends
        // on row 12. The limit of 24 leaves the bottom line of the screen free.
        EXPECT_LE(dialog.header.Row + dialog.header.Height - 1, 24);
        EXPECT_LE(dialog.header.Col + dialog.header.Width - 1, 80);
        for (const FieldRequirement& need : required.fields) {
            // The id is optional in a requirement and is dereferenced below, so its absence must
            // end the test here.
            ASSERT_TRUE(need.id.has_value());
            // Buttons and hidden key labels may stand anywhere; other fields
            // are found by their first id.
            const bool anywhere =
                need.kinds == std::vector<int>{FieldKind::PushButton} || need.hotKey != 0;
            bool found = false;
            for (const DialogField& field : dialog.fields) {
                // An id may occur more than once in a dialog: a table screen can have a button
                // with id 1 and a hidden label with id 1 that carries the Ins key.
                if (field.Id != *need.id) continue;
                // No kinds, a key of 0 and AnyMode each mean that the point does not matter. The
                // result is set anew for each field with the right id.
                found = (need.kinds.empty() || std::find(need.kinds.begin(), need.kinds.end(),
                                                         field.Kind) != need.kinds.end()) &&
                        (need.hotKey == 0 || field.HotKey == need.hotKey) &&
                        (need.mode == AnyMode || field.Mode == need.mode);
                // For an ordinary field the first one with the id decides, even if a later one
                // would fit. For buttons and key labels the search goes on until one fits.
                if (found || !anywhere) break;
            }
            EXPECT_TRUE(found) << "id " << *need.id << " (" << need.role << ")";
        }
    }
    // Without this check, a listed name absent from the requirements would be passed over in
    // silence.
    EXPECT_EQ(checked, ScreenDialogs.size());
    Resources().Reset();
}

} // namespace
} // namespace oak::rescomp
