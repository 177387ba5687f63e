/*
 * Checks the resource file reader against files assembled byte by byte: a header, a two-byte
 * directory length, the directory, then the entries' data. Each test writes such a file into a
 * temporary store, opens it, and looks entries up directly or through the menu, dialog, list and
 * help loaders. The open file, its directory and the help settings live in shared state behind
 * Resources(), and fatal errors in Fatal(), so the fixture resets both around each test. Missing
 * or damaged entries must end in the fatal-error screen, which the tests observe as a ProgramEnd
 * exception.
 */
#include "toolkit/resource_file.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "runtime/errors.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"

namespace oak {
namespace {

// Low byte first; negative values come out in two's complement, so 5000 gives 88 13 and -3 gives
// FD FF in hex.
std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Takes a 64-bit value so that both file sizes and deliberately negative numbers can be passed;
// only the low 32 bits are written.
std::string Le32(std::int64_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Nothing is converted or checked, so a test can store names that a lookup will not match, such as
// lowercase ones.
struct RawEntry {
    std::string name; // written into the directory exactly as given
    std::string bytes;
};

// A resource file laid out by hand, independent of the resource compiler.
std::string ResourceFileOf(const std::vector<RawEntry>& entries) {
    // A directory record is the name between two bars plus a four-byte position and a four-byte
    // size, hence name length + 10.
    std::size_t dirLength = 0;
    for (const RawEntry& e : entries)
        dirLength += e.name.size() + 10;
    std::string file = std::string(ResourceFileHeader) + Le16(static_cast<int>(dirLength));
    // Positions count from the start of the file, so the directory length must be known before the
    // first record is written. With A.LST holding "first" and B.LST holding "second", the
    // directory takes 30 bytes after 27 bytes of header and length, which puts the data at 57 and
    // 62.
    std::size_t position = file.size() + dirLength;
    for (const RawEntry& e : entries) {
        file += "|" + e.name + "|" + Le32(static_cast<std::int64_t>(position)) +
                Le32(static_cast<std::int64_t>(e.bytes.size()));
        position += e.bytes.size();
    }
    for (const RawEntry& e : entries)
        file += e.bytes;
    return file;
}

class ResourceFileTest : public ::testing::Test {
protected:
    test::TempStore store{false};
    void SetUp() override {
        Resources().Reset();
        Fatal().Reset();
    }
    void TearDown() override {
        Resources().Reset();
        Fatal().Reset();
    }
    // Opening again under the same name must also drop the directory read before, since tests call
    // this repeatedly with entries of different sizes. A failed assertion here leaves only this
    // helper, not the calling test.
    void Install(const std::string& bytes) {
        store.Write("OAKLEAF.RES", bytes);
        ASSERT_TRUE(OpenResourceFile("OAKLEAF.RES"));
    }
    // Runs body, which must end the program through the fatal-error screen.
    void ExpectFatal(const std::function<void()>& body, const std::string& message,
                     bool withDetails = false) {
        test::HeadlessScreen screen;
        // The key is queued before body runs, for the fatal-error screen to read.
        screen.Press(Key::Enter);
        EXPECT_THROW(body(), ProgramEnd);
        EXPECT_EQ(Fatal().FatalMessage, message);
        if (withDetails) {
            EXPECT_NE(Fatal().ErrorDetails, "");
        }
        // Cleared here as well as in TearDown because one test may provoke several fatal errors in
        // a row. Resources() is left alone, so a caller can still inspect what the failed load
        // set.
        Fatal().Reset();
    }
};

TEST_F(ResourceFileTest, HeaderCheckRemembersTheFileOnlyWhenTheHeaderMatches) {
    store.Write("GOOD.RES", ResourceFileOf({{"A.LST", "x"}}));
    std::string wrong = ResourceFileOf({{"A.LST", "x"}});
    wrong[20] = ' '; // the Ctrl-Z after "Swift Panel Resource"
    store.Write("WRONG.RES", wrong);
    store.Write("SHORT.RES", "Swift Panel");

    EXPECT_TRUE(OpenResourceFile("GOOD.RES"));
    EXPECT_EQ(Resources().ResourceFileName, "GOOD.RES");
    // One name of 5 characters plus 10 bytes for bars and numbers.
    EXPECT_EQ(Resources().ResourceDirLength, 15);

    const std::string absolute = (store.Path() / "GOOD.RES").string();
    EXPECT_TRUE(OpenResourceFile(absolute));
    EXPECT_TRUE(ReadResourceEntry("a.lst").found);

    // A file is open from the step above, so the first failure also proves that a refused file
    // clears the remembered name and length rather than keeping the old ones.
    for (const char* name : {"WRONG.RES", "SHORT.RES", "MISSING.RES"}) {
        EXPECT_FALSE(OpenResourceFile(name)) << name;
        EXPECT_EQ(Resources().ResourceFileName, "") << name;
        EXPECT_EQ(Resources().ResourceDirLength, 0) << name;
    }
}

TEST_F(ResourceFileTest, LookupsIgnoreTheCaseOfTheRequestAndNeedBothBars) {
    Install(ResourceFileOf({{"DATES.DLG", "dates"},
                            {"DATE.DLG", "date"},
                            {"lower.dlg", "never found"},
                            {"EMPTY.LST", ""},
                            {"OAK-TIPS.LST", "tips"}}));
    struct Case {
        const char* request;
        bool found;
        const char* bytes;
    };
    // The request is raised to upper case but the directory is not, so the entry stored as
    // lower.dlg cannot be reached. ATE.DLG fails on the leading bar and DATE on the trailing one.
    // An entry of size zero counts as not found.
    const Case cases[] = {
        {"Date.DLG", true, "date"},   {"dates.dlg", true, "dates"},
        {"DATES.DLG", true, "dates"}, {"ATE.DLG", false, ""},
        {"DATE", false, ""},          {"lower.dlg", false, ""},
        {"EMPTY.LST", false, ""},     {"Oak-Tips.lst", true, "tips"},
    };
    for (const Case& c : cases) {
        const ResourceEntry entry = ReadResourceEntry(c.request);
        EXPECT_EQ(entry.found, c.found) << c.request;
        EXPECT_EQ(entry.bytes, c.bytes) << c.request;
    }
}

TEST_F(ResourceFileTest, FindResourceLeavesTheFileOpenAtTheEntry) {
    Install(ResourceFileOf({{"A.LST", "first"}, {"B.LST", "second"}}));
    int fileNo = 0;
    std::int32_t size = 0;
    // The caller receives an open handle positioned at the first byte of the entry and has to
    // close it.
    FindResource("b.lst", fileNo, size);
    ASSERT_EQ(size, 6);
    EXPECT_EQ(dos::Read(fileNo, 6), "second");
    dos::Close(fileNo);

    // fileNo still holds the closed handle here; a failed lookup must overwrite it with 0, leaving
    // nothing to close.
    FindResource("C.LST", fileNo, size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fileNo, 0);
}

TEST_F(ResourceFileTest, TheDirectoryIsReadOnceAndForgottenWithItsFile) {
    Install(ResourceFileOf({{"A.LST", "first"}, {"B.LST", "second"}}));
    EXPECT_EQ(ReadResourceEntry("A.LST").bytes, "first");
    // Later lookups take the directory as first read and open the file for the entry.
    store.Write("OAKLEAF.RES", ResourceFileOf({{"X.LST", "AAAAA"}, {"B.LST", "SECOND"}}));
    // The new file was written without reopening, and its names and sizes match the old layout
    // byte for byte. B.LST is therefore still at the remembered position with new content, while
    // X.LST is absent from the remembered directory.
    EXPECT_EQ(ReadResourceEntry("B.LST").bytes, "SECOND");
    EXPECT_FALSE(ReadResourceEntry("X.LST").found);
    // Another resource file brings its own directory.
    store.Write("OTHER.RES", ResourceFileOf({{"C.LST", "third"}}));
    ASSERT_TRUE(OpenResourceFile("OTHER.RES"));
    EXPECT_EQ(ReadResourceEntry("C.LST").bytes, "third");
    EXPECT_FALSE(ReadResourceEntry("A.LST").found);
}

TEST_F(ResourceFileTest, WithoutAnOpenedFileNothingIsFound) {
    // Nonzero starting values show that both outputs are really set, not just left untouched.
    int fileNo = 7;
    std::int32_t size = 7;
    FindResource("A.LST", fileNo, size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fileNo, 0);
}

TEST_F(ResourceFileTest, ListLinesSplitAtCrLf) {
    struct Case {
        const char* what;
        std::string data;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"last line unterminated", "one\r\ntwo", {"one", "two"}},
        {"trailing CR LF adds no line", "one\r\ntwo\r\n", {"one", "two"}},
        {"two CR LF give an empty line", "one\r\n\r\ntwo", {"one", "", "two"}},
        {"a lone LF stays in the line", "one\ntwo", {"one\ntwo"}},
        {"single line", "only", {"only"}},
    };
    for (const Case& c : cases) {
        Install(ResourceFileOf({{"T.LST", c.data}}));
        // The stale element must vanish: loading replaces the list instead of appending to it.
        std::vector<std::string> lines{"stale"};
        LoadListResource("T.LST", lines);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST_F(ResourceFileTest, ListLineAcrossAPieceBoundaryBecomesTwoLines) {
    // The list is read in pieces of 8000 bytes, and the end of a piece ends a line. The first line
    // and its CR LF take 7992 bytes, leaving 8 for the second: five b and three c. The other 12 c
    // start the next piece and become a line of their own.
    const std::string first(7990, 'a');
    const std::string straddling = std::string(5, 'b') + std::string(15, 'c');
    Install(ResourceFileOf({{"T.LST", first + "\r\n" + straddling + "\r\nend"}}));
    std::vector<std::string> lines;
    LoadListResource("T.LST", lines);
    // The first piece ends 8 bytes into the second line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], "bbbbbccc");
    EXPECT_EQ(lines[2], std::string(12, 'c'));
    EXPECT_EQ(lines[3], "end");
}

// Narrows each number to the width of its record field, so values outside that range would wrap.
MenuItem Item(int group, int accel, int opens, int id, const std::string& text) {
    MenuItem item;
    item.Group = static_cast<std::uint8_t>(group);
    item.AccelKey = static_cast<std::uint8_t>(accel);
    item.OpensGroup = static_cast<std::uint8_t>(opens);
    item.Id = static_cast<std::int16_t>(id);
    item.Text = text;
    return item;
}

TEST_F(ResourceFileTest, MenuRecordsComeWithZeroSpareRecordsAndTheAcceleratorString) {
    MenuHeader header;
    header.Row = 1;
    header.Width = 80;
    header.ItemCount = 3;
    header.NormalAttr = 0x70;
    header.BoxAttr = 0x71;
    const MenuItem items[] = {Item(1, Key::AltB, 2, 0, "|Bread"), Item(2, 0, 0, 701, "|Types"),
                              Item(1, Key::AltX, 0, 9999, "e|Xit")};
    std::string bytes = EncodeMenuHeader(header);
    for (const MenuItem& item : items)
        bytes += EncodeMenuItem(item);
    Install(ResourceFileOf({{"OAKLEAF.MNU", bytes}}));

    // The second argument asks for 10 spare records behind the 3 in the file, giving 13.
    const MenuRecords menu = LoadMenuRecords("Oakleaf.MNU", 10);
    EXPECT_EQ(menu.header.ItemCount, 3);
    EXPECT_EQ(menu.header.BoxAttr, 0x71);
    ASSERT_EQ(menu.items.size(), 13u);
    EXPECT_EQ(menu.items[1].Id, 701);
    // Texts come back padded with spaces to the full 30 bytes of the field; loading does not trim
    // them.
    EXPECT_EQ(menu.items[1].Text, "|Types" + std::string(24, ' '));
    EXPECT_EQ(menu.items[2].AccelKey, Key::AltX);
    for (std::size_t i = 3; i < menu.items.size(); ++i) {
        // The first 6 bytes of an encoded item are its numeric fields; the text follows them.
        EXPECT_EQ(EncodeMenuItem(menu.items[i]).substr(0, 6), std::string(6, '\0'));
        EXPECT_EQ(menu.items[i].Group, 0);
    }
    // One character for each nonzero accelerator, in item order; the second item has none and adds
    // nothing.
    EXPECT_EQ(menu.accelKeys,
              std::string({static_cast<char>(Key::AltB), static_cast<char>(Key::AltX)}));
}

TEST_F(ResourceFileTest, RecordLayoutsPutEachFieldAtItsByte) {
    DialogHeader h;
    h.Row = 3;
    h.Col = 11;
    h.Height = 19;
    h.Width = 58;
    h.Title = "Sales Groups";
    h.FieldCount = 2;
    h.WindowAttr = 0x70;
    h.DropAttr = 0x30;
    h.Result = -2;
    h.HelpTopic = 0x1234;
    const std::string hb = EncodeDialogHeader(h);
    ASSERT_EQ(hb.size(), DialogHeaderSize);
    // Row, column, height and width take one byte each: 3, 11, 19 and 58.
    EXPECT_EQ(hb.substr(0, 4), "\x03\x0b\x13\x3a");
    EXPECT_EQ(hb.substr(4, 30), "Sales Groups" + std::string(18, ' '));
    EXPECT_EQ(hb[34], 2);
    EXPECT_EQ(hb[35], 0x70);
    EXPECT_EQ(hb[45], 0x30);
    // Result is a signed 16-bit number stored low byte first, so -2 becomes FE FF.
    EXPECT_EQ(hb.substr(49, 2), "\xfe\xff");
    EXPECT_EQ(hb.substr(53, 2), "\x34\x12");
    EXPECT_EQ(hb.substr(55), std::string(4, '\0'));
    // The round trip compares bytes, not fields, because a decoded title keeps its padding and
    // would differ from the one set above.
    EXPECT_EQ(EncodeDialogHeader(DecodeDialogHeader(hb)), hb);

    DialogField f;
    f.Kind = FieldKind::ListBox;
    f.Row = 2;
    f.Col = 3;
    f.Height = 12;
    f.Width = 40;
    f.Mode = 1;
    f.Text = "Names";
    f.Value = -1;
    f.HotKey = Key::AltL;
    f.Group = 4;
    f.Id = 500;
    const std::string fb = EncodeDialogField(f);
    ASSERT_EQ(fb.size(), DialogFieldSize);
    EXPECT_EQ(fb.substr(0, 6), "\x0e\x02\x03\x0c\x28\x01");
    EXPECT_EQ(fb.substr(6, 40), "Names" + std::string(35, ' '));
    // Value -1, one byte each for hot key and group, then id 500, which is 01F4 in hex and stored
    // as F4 01.
    EXPECT_EQ(fb.substr(46, 6), std::string("\xff\xff\x99\x04\xf4\x01", 6));
    EXPECT_EQ(fb.substr(52), std::string(8, '\0'));
    EXPECT_EQ(EncodeDialogField(DecodeDialogField(fb)), fb);

    MenuItem m = Item(2, 0, 0, -3, "A text longer than thirty characters");
    m.Flags = 6;
    const std::string mb = EncodeMenuItem(m);
    ASSERT_EQ(mb.size(), MenuItemSize);
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(mb.substr(0, 6), std::string("\x02\x00\x00\xfd\xff\x06", 6));
    // Text beyond the 30-byte field is cut off.
    EXPECT_EQ(mb.substr(6), "A text longer than thirty char");

    const HelpTopicEntry t{"Deposits", 100, 0x01020304};
    const std::string tb = EncodeHelpTopicEntry(t);
    ASSERT_EQ(tb.size(), HelpTopicEntrySize);
    // The title fills the first 25 bytes; then 100 follows in two bytes and 0x01020304 in four,
    // both low byte first.
    EXPECT_EQ(tb.substr(25), std::string("\x64\x00\x04\x03\x02\x01", 6));
    EXPECT_EQ(DecodeHelpTopicEntry(tb).Title, "Deposits" + std::string(17, ' '));
}

TEST_F(ResourceFileTest, DialogRecordsComeInFileOrder) {
    DialogHeader h;
    // The count in the header decides how many field records are read after it, so it has to match
    // the records appended below.
    h.FieldCount = 2;
    DialogField a, b;
    a.Kind = FieldKind::Label;
    a.Id = 7;
    b.Kind = FieldKind::PushButton;
    b.Id = 9999;
    Install(ResourceFileOf(
        {{"X.DLG", EncodeDialogHeader(h) + EncodeDialogField(a) + EncodeDialogField(b)}}));
    const DialogRecords dialog = LoadDialogRecords("x.dlg");
    ASSERT_EQ(dialog.fields.size(), 2u);
    EXPECT_EQ(dialog.fields[0].Id, 7);
    EXPECT_EQ(dialog.fields[1].Kind, FieldKind::PushButton);
}

TEST_F(ResourceFileTest, HelpResourceReadsTheTopicCount) {
    const std::string help = Le16(2) + EncodeHelpTopicEntry({"A", 1, 64}) +
                             EncodeHelpTopicEntry({"B", 2, 70}) + Le16(1) + "a" + Le16(1) + "b";
    Install(ResourceFileOf({{"OAKLEAF.HLP", help}}));
    LoadHelpResource("Oakleaf.HLP", "Oakleaf Help");
    EXPECT_EQ(Resources().HelpTopicCount, 2);
    EXPECT_EQ(Resources().HelpTitle, "Oakleaf Help");
    // The name is kept as the caller spelled it, although the lookup matched an upper-case entry.
    EXPECT_EQ(Resources().HelpResourceName, "Oakleaf.HLP");
}

TEST_F(ResourceFileTest, MissingEntriesAreFatalWithTheirMessage) {
    Install(ResourceFileOf({{"OTHER.LST", "x"}}));
    ExpectFatal([] { LoadMenuRecords("Oakleaf.MNU", 10); }, "Missing Menu Resource!");
    ExpectFatal([] { LoadDialogRecords("SGroups.DLG"); }, "Missing Dialog Resource!");
    std::vector<std::string> lines;
    ExpectFatal([&] { LoadListResource("Oak-TIPS.LST", lines); }, "Missing List Resource!");
    ExpectFatal([] { LoadHelpResource("Oakleaf.HLP", "Oakleaf Help"); }, "Missing .HLP Resource!");
    // The help name is stored before the entry is looked up, so it survives the failed load.
    EXPECT_EQ(Resources().HelpResourceName, "Oakleaf.HLP");
}

TEST_F(ResourceFileTest, DamagedFilesEndWithAClearFatalMessage) {
    DialogHeader twoFields;
    twoFields.FieldCount = 2;
    MenuHeader threeItems;
    threeItems.ItemCount = 3;
    // Offsets patched below: directory length at 25, the record |A.LST| at 27, its position at 34,
    // its size at 38, and the data at 42. The whole file is 45 bytes long.
    const std::string good = ResourceFileOf({{"A.LST", "abc"}});

    struct Case {
        const char* what;
        std::string file;
        std::function<void()> load;
    };
    std::vector<std::string> lines;
    const std::vector<Case> cases = {
        {"directory longer than the file",
         [&] {
             std::string f = good;
             f.replace(25, 2, Le16(5000));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"directory length zero",
         [&] {
             std::string f = good;
             f.replace(25, 2, Le16(0));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"entry position past the end",
         [&] {
             std::string f = good;
             f.replace(34, 4, Le32(100000));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"entry size past the end",
         [&] {
             std::string f = good;
             // The data holds 3 bytes, so a size of 4 ends one byte past the file.
             f.replace(38, 4, Le32(4));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"negative position",
         [&] {
             std::string f = good;
             f.replace(34, 4, Le32(-5));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"negative size",
         [&] {
             std::string f = good;
             f.replace(38, 4, Le32(-3));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"entry numbers cut off by the directory end",
         [&] {
             std::string f = good;
             // Ten bytes hold the 7-byte name with its bars and only 3 of the 8 bytes of numbers.
             f.replace(25, 2, Le16(10));
             return f;
         }(),
         [&] { LoadListResource("A.LST", lines); }},
        {"dialog field count beyond the entry",
         ResourceFileOf({{"D.DLG", EncodeDialogHeader(twoFields) + std::string(60, '\0')}}),
         [] { LoadDialogRecords("D.DLG"); }},
        {"menu item count beyond the entry",
         ResourceFileOf({{"M.MNU", EncodeMenuHeader(threeItems) + std::string(36, '\0')}}),
         [] { LoadMenuRecords("M.MNU", 0); }},
        {"help topic count beyond the entry",
         ResourceFileOf({{"H.HLP", Le16(3) + std::string(31, ' ')}}),
         [] { LoadHelpResource("H.HLP", "Help"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening must succeed even for these files: it checks the header, and the damage only
        // comes to light when an entry is loaded. The last three cases supply a single record
        // where the count promises two or three.
        Install(c.file);
        ExpectFatal(c.load, "Damaged Resource File!", true);
    }
}

} // namespace
} // namespace oak
