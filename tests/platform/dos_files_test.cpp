/*
 * Checks the file layer that takes backslashed, case-insensitive DOS names and works on a
 * case-sensitive host file system. The tests build files in a TempStore, which is also the current
 * directory, so the relative names given to HostPath, Open, FindEntries and DeleteFiles resolve
 * inside it. Lookup cost is checked through a shared counter of listed folders, which has to be
 * reset before each measured call. Opens report failure by a returned error number and a negative
 * handle, whereas Read and FlushDirectory raise DosIoError.
 */
#include "platform/dos_files.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_store.h"

namespace oak::dos {
namespace {

using test::TempStore;

// With the three flags left false, the request opens an existing file only and keeps its content.
OpenRequest Request(Access access, Sharing sharing, bool create = false, bool truncate = false,
                    bool append = false) {
    return OpenRequest{access, sharing, create, truncate, append};
}

// Keeps the order of the entries, so comparing the result also checks how the search sorts them.
std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Each component is looked up on its own. One that does not exist keeps the spelling given, as in
// "NoSuchDir\\File.DAT", and a closing backslash is dropped, so "BREAD\\" gives "BREAD".
TEST(DosPaths, ComponentsAreFoundIgnoringCaseAndNewNamesKeepTheirSpelling) {
    TempStore store;
    store.Write("BREAD/Breads.DAT", "x");
    store.Write("BREAD/RECIPE/01.RCP", "x");
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"BREAD\\Breads.DAT", "BREAD/Breads.DAT"},
        {"bread\\BREADS.dat", "BREAD/Breads.DAT"},
        {"Bread\\recipe\\01.rcp", "BREAD/RECIPE/01.RCP"},
        {"BREAD\\New.DAT", "BREAD/New.DAT"},
        {"data\\Manager.CFG", "DATA/Manager.CFG"},
        {"NoSuchDir\\File.DAT", "NoSuchDir/File.DAT"},
        {"BREAD\\", "BREAD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
}

// Needs a file system that tells case apart; elsewhere the second Write would replace the first
// file.
TEST(DosPaths, AnExactMatchWinsOverOneDifferingInCase) {
    TempStore store;
    store.Write("DATA/abc.DAT", "lower");
    store.Write("DATA/ABC.DAT", "upper");
    EXPECT_EQ(HostPath("DATA\\abc.DAT"), "DATA/abc.DAT");
    EXPECT_EQ(HostPath("DATA\\ABC.DAT"), "DATA/ABC.DAT");
}

// A component spelled as on disk costs no listing, and any other costs one. "reports\\240105.jou"
// needs two, one for the folder and one for the file. A new name costs one as well, because only a
// listing shows that no other spelling of it exists.
TEST(DosPaths, ANameSpelledAsOnDiskIsFoundWithoutListingAFolder) {
    TempStore store;
    store.Write("REPORTS/240105.JOU", "x");
    store.Write("BREAD/RECIPE/01.RCP", "x");
    struct Case {
        const char* dos;
        const char* host;
        long scans; // folders listed to find it
    } cases[] = {
        {"REPORTS\\240105.JOU", "REPORTS/240105.JOU", 0},
        {"BREAD\\RECIPE\\01.RCP", "BREAD/RECIPE/01.RCP", 0},
        {"reports\\240105.jou", "REPORTS/240105.JOU", 2},
        {"REPORTS\\240105.jou", "REPORTS/240105.JOU", 1},
        {"REPORTS\\New.JOU", "REPORTS/New.JOU", 1},
        {"bread\\recipe\\01.RCP", "BREAD/RECIPE/01.RCP", 2},
    };
    for (const Case& c : cases) {
        // The counter adds up over calls, so without the reset a case would include the scans of
        // the cases before it.
        LookupCounters().Reset();
        EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
        EXPECT_EQ(LookupCounters().directoryScans, c.scans) << c.dos;
    }
}

// Open follows the same lookup as HostPath, also when it may create. "data\\only.dat" with create
// set must open the existing "DATA/Only.DAT", not add a second file beside it. For "DATA\\Abc.DAT"
// the result is "ABC.DAT", since capitals sort before small letters.
TEST(DosOpen, TheExactSpellingOpensWithoutAListingAndOthersAreLookedUp) {
    TempStore store;
    store.Write("DATA/abc.DAT", "lower");
    store.Write("DATA/ABC.DAT", "upper");
    store.Write("DATA/Only.DAT", "only");
    struct Case {
        const char* name;
        bool create;
        const char* content; // what the open reads
        long scans;
    } cases[] = {
        {"DATA\\abc.DAT", false, "lower", 0}, {"DATA\\ABC.DAT", true, "upper", 0},
        {"DATA\\Abc.DAT", false, "upper", 1}, // no exact match: the first sorted wins
        {"data\\only.dat", true, "only", 2},  {"DATA\\New.DAT", true, "", 1},
    };
    for (const Case& c : cases) {
        LookupCounters().Reset();
        int h = -1;
        // Stops the test on failure, as the Read and Close that follow need an open handle.
        ASSERT_EQ(Open(c.name, Request(Access::Read, Sharing::DenyWrite, c.create), h), Err::None)
            << c.name;
        EXPECT_EQ(Read(h, 100), c.content) << c.name;
        EXPECT_EQ(LookupCounters().directoryScans, c.scans) << c.name;
        Close(h);
    }
    EXPECT_TRUE(store.Exists("DATA/New.DAT")); // a new file keeps the spelling given
    int h = -1;
    EXPECT_EQ(Open("DATA\\Missing.DAT", Request(Access::Read, Sharing::DenyWrite), h),
              Err::FileNotFound);
    EXPECT_FALSE(store.Exists("DATA/Missing.DAT"));
}

// The pattern must cover the whole name, ignoring case. A question mark stands for exactly one
// character, so six of them refuse both "25010" and "2501011". An asterisk may stand for nothing,
// so "*.BRD" matches ".BRD", and "*.*" matches even "README", which has no dot.
TEST(DosSearch, WildcardsMatchLikeTheDirectorySearch) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.~MP", "Start.~MP", true},
        {"*.~mp", "START.~MP", true},
        {"*.~MP", "Start.DAT", false},
        {"??????.JOU", "250101.JOU", true},
        {"??????.JOU", "25010.JOU", false},
        {"??????.JOU", "2501011.JOU", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*.DAT", "Breads.DAT.bak", false},
        {"Manager.CFG", "MANAGER.cfg", true},
        {"*", "anything.at.all", true},
        {"B*S.DAT", "Breads.DAT", true},
        {"B*S.DAT", "Bread.DAT", false},
        {"*.BRD", ".BRD", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

// The two flags widen the search independently: the second argument adds directories, the third
// adds names that begin with a dot. The results come sorted, whatever order the files were made
// in.
TEST(DosSearch, FindsOrdinaryFilesAndOnlyOnRequestDirectoriesAndHiddenNames) {
    TempStore store;
    store.Write("BREAD/Start.~MP", "");
    store.Write("BREAD/End.~MP", "");
    store.Write("BREAD/.Hidden.~MP", "");
    store.MakeDir("BREAD/Dir.~MP");
    EXPECT_EQ(Names(FindEntries("BREAD\\*.~MP", false)),
              (std::vector<std::string>{"End.~MP", "Start.~MP"}));
    EXPECT_EQ(Names(FindEntries("bread\\*.~mp", true)),
              (std::vector<std::string>{"Dir.~MP", "End.~MP", "Start.~MP"}));
    EXPECT_EQ(Names(FindEntries("BREAD\\*.~MP", false, true)),
              (std::vector<std::string>{".Hidden.~MP", "End.~MP", "Start.~MP"}));
    // A pattern without wildcards returns the directory itself, not its contents, and only when
    // directories are asked for.
    const auto dirs = FindEntries("BREAD\\RECIPE", true);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_TRUE(dirs[0].directory);
    EXPECT_TRUE(FindEntries("BREAD\\RECIPE", false).empty());
    // A folder that does not exist gives an empty result, not an error.
    EXPECT_TRUE(FindEntries("NOPE\\*.*", true).empty());
    EXPECT_TRUE(FindEntries("B*\\*.~MP", true).empty()); // wildcards only in the last part
}

// A plain name yields at most one entry. The exact spelling is taken without a listing if it is of
// a wanted kind; otherwise the folder is listed once and the first match in sort order is taken.
// So "DATA\\Sub" without directories passes over the directory and finds the file "SUB".
// "DATA\\.Hid" finds nothing unless hidden names are asked for, and "DATA\\." is never an entry.
TEST(DosSearch, APlainNameFindsTheEntryItStandsFor) {
    TempStore store;
    store.Write("DATA/abc.DAT", "");
    store.Write("DATA/ABC.DAT", "");
    store.Write("DATA/Abc.DAT", "");
    store.MakeDir("DATA/Sub");
    store.Write("DATA/SUB", "");
    store.Write("DATA/.Hid", "");
    struct Case {
        const char* pattern;
        bool directories;
        bool hidden;
        std::vector<std::string> names;
        long scans;
    } cases[] = {
        {"DATA\\abc.DAT", false, false, {"abc.DAT"}, 0}, // exact, though "ABC.DAT" sorts first
        {"DATA\\Abc.DAT", false, false, {"Abc.DAT"}, 0},
        {"DATA\\aBC.dat", false, false, {"ABC.DAT"}, 1}, // no exact: the first sorted
        {"DATA\\Sub", true, false, {"Sub"}, 0},
        {"DATA\\Sub", false, false, {"SUB"}, 1}, // the exact one is a directory
        {"DATA\\sub", true, false, {"SUB"}, 1},
        {"DATA\\.Hid", false, false, {}, 1},
        {"DATA\\.hid", false, true, {".Hid"}, 1},
        {"DATA\\None.DAT", true, true, {}, 1},
        {"DATA\\.", true, true, {}, 1},
    };
    for (const Case& c : cases) {
        LookupCounters().Reset();
        EXPECT_EQ(Names(FindEntries(c.pattern, c.directories, c.hidden)), c.names) << c.pattern;
        EXPECT_EQ(LookupCounters().directoryScans, c.scans) << c.pattern;
    }
    // With a wildcard all the matching spellings are returned, in byte order, unlike the single
    // entry for a plain name.
    EXPECT_EQ(Names(FindEntries("DATA\\a*.DAT", false)),
              (std::vector<std::string>{"ABC.DAT", "Abc.DAT", "abc.DAT"}));
    EXPECT_EQ(DeleteFiles("DATA\\abc.DAT"), 3); // every spelling of a plain name
    EXPECT_FALSE(store.Exists("DATA/Abc.DAT"));
}

// A missing file in an existing folder gives FileNotFound. A missing folder, or a file used as a
// folder, gives PathNotFound, even when the open may create, because folders are not made on the
// way. Opening a directory gives PathFileAccess, and a wildcard or an empty name gives
// BadFileName.
TEST(DosOpen, ErrorsOfTheOpenAreClassicNumbers) {
    TempStore store;
    store.Write("DATA/Here.DAT", "x");
    struct Case {
        const char* name;
        OpenRequest request;
        int error;
    } cases[] = {
        {"DATA\\Missing.DAT", Request(Access::Read, Sharing::DenyWrite), Err::FileNotFound},
        {"NODIR\\Missing.DAT", Request(Access::Read, Sharing::DenyWrite), Err::PathNotFound},
        {"NODIR\\New.DAT", Request(Access::ReadWrite, Sharing::DenyAll, true), Err::PathNotFound},
        {"DATA\\Here.DAT\\Inner", Request(Access::Read, Sharing::Any), Err::PathNotFound},
        {"DATA", Request(Access::Read, Sharing::DenyWrite), Err::PathFileAccess},
        {"DATA", Request(Access::ReadWrite, Sharing::DenyAll, true), Err::PathFileAccess},
        {"DATA\\*.DAT", Request(Access::Read, Sharing::Any), Err::BadFileName},
        {"", Request(Access::Read, Sharing::Any), Err::BadFileName},
        {"data\\here.dat", Request(Access::Read, Sharing::DenyWrite), Err::None},
    };
    for (const Case& c : cases) {
        int handle = -1;
        EXPECT_EQ(Open(c.name, c.request, handle), c.error) << "'" << c.name << "'";
        // The handle and the error must agree: the handle is non-negative exactly when the open
        // succeeded.
        EXPECT_EQ(handle >= 0, c.error == Err::None) << c.name;
        Close(handle);
    }
}

// All the handles belong to this one process, so the sharing rules must hold between two opens of
// the same process and not only between programs. Locks owned by the process as a whole would let
// the writer in.
TEST(DosOpen, ReadersShareAndWritersExcludeEveryone) {
    TempStore store;
    store.Write("DATA/T.DAT", "abc");
    const auto reader = Request(Access::Read, Sharing::DenyWrite);
    const auto writer = Request(Access::ReadWrite, Sharing::DenyAll);
    int a = -1, b = -1, c = -1;
    ASSERT_EQ(Open("DATA\\T.DAT", reader, a), Err::None);
    EXPECT_EQ(Open("DATA\\T.DAT", reader, b), Err::None);
    EXPECT_EQ(Open("DATA\\T.DAT", writer, c), Err::PermissionDenied);
    Close(a);
    // One of two readers has closed; the file stays shared until the last one is gone.
    EXPECT_EQ(Open("DATA\\T.DAT", writer, c), Err::PermissionDenied); // b still reads
    Close(b);
    ASSERT_EQ(Open("DATA\\T.DAT", writer, c), Err::None);
    EXPECT_EQ(Open("DATA\\T.DAT", reader, a), Err::PermissionDenied);
    // A refused open leaves -1 in the caller's variable, even in one that held a handle before.
    EXPECT_EQ(a, -1);
    // An open without sharing rules (the report or resource files) is never refused.
    int plain = -1;
    EXPECT_EQ(Open("DATA\\T.DAT", Request(Access::Read, Sharing::Any), plain), Err::None);
    Close(plain);
    Close(c);
}

// The emptying has to come after the sharing check. If the file were cut while being opened, a
// refused writer would already have destroyed what the reader is using.
TEST(DosOpen, AnEmptyingOpenThatIsRefusedLeavesTheFileAlone) {
    TempStore store;
    store.Write("DATA/T.DAT", "keep me");
    int reader = -1, writer = -1;
    ASSERT_EQ(Open("DATA\\T.DAT", Request(Access::Read, Sharing::DenyWrite), reader), Err::None);
    EXPECT_EQ(Open("DATA\\T.DAT", Request(Access::Write, Sharing::DenyAll, true, true), writer),
              Err::PermissionDenied);
    EXPECT_EQ(store.Read("DATA/T.DAT"), "keep me");
    Close(reader);
    ASSERT_EQ(Open("DATA\\T.DAT", Request(Access::Write, Sharing::DenyAll, true, true), writer),
              Err::None);
    EXPECT_EQ(Size(writer), 0);
    Close(writer);
}

// Reads and writes move one common position: after Seek to 2, reading three bytes gives "234" and
// the next read goes on at "5". Writing an empty string cuts the file off at the position, so
// after Seek to 4 the ten bytes become "0123".
TEST(DosFiles, ReadWriteSeekAndCutOffByAZeroLengthWrite) {
    TempStore store;
    int h = -1;
    ASSERT_EQ(Open("DATA\\New.DAT", Request(Access::ReadWrite, Sharing::DenyAll, true), h),
              Err::None);
    EXPECT_TRUE(store.Exists("DATA/New.DAT"));
    Write(h, "0123456789");
    EXPECT_EQ(Position(h), 10);
    EXPECT_EQ(Size(h), 10);
    Seek(h, 2);
    EXPECT_EQ(Read(h, 3), "234");
    EXPECT_EQ(Read(h, 100), "56789"); // fewer at the end
    EXPECT_EQ(Read(h, 5), "");
    Seek(h, 4);
    Write(h, "");
    EXPECT_EQ(Size(h), 4);
    Close(h);
    EXPECT_EQ(store.Read("DATA/New.DAT"), "0123");

    // Opened to append, the position starts at the end, here 4, and "AB" follows the old content.
    // The name in small letters must find the same file.
    ASSERT_EQ(
        Open("data\\new.dat", Request(Access::ReadWrite, Sharing::DenyAll, true, false, true), h),
        Err::None);
    EXPECT_EQ(Position(h), 4);
    Write(h, "AB");
    Close(h);
    EXPECT_EQ(store.Read("DATA/New.DAT"), "0123AB");
}

// The open itself succeeds, and the wrong access shows only at the Read. The host reports EBADF
// for it, which the table in HostErrorsMapOntoClassicNumbers turns into 51.
TEST(DosFiles, AFailedReadRaisesItsErrorNumber) {
    TempStore store;
    int h = -1;
    ASSERT_EQ(Open("DATA\\W.DAT", Request(Access::Write, Sharing::DenyAll, true), h), Err::None);
    try {
        Read(h, 1);
        ADD_FAILURE() << "reading a write-only file succeeded";
    } catch (const DosIoError& e) {
        EXPECT_EQ(e.number, Err::InternalError);
    }
    Close(h);
}

TEST(DosFiles, FlushingAFileOrADirectoryWaitsForTheDiskOrRaisesItsError) {
    TempStore store;
    int h = -1;
    ASSERT_EQ(Open("BREAD\\F.DAT", Request(Access::ReadWrite, Sharing::DenyAll, true), h),
              Err::None);
    Write(h, "abc");
    Flush(h);
    Close(h);
    EXPECT_EQ(store.Read("BREAD/F.DAT"), "abc");
    // The directory name goes through the same lookup as files: small letters and a closing
    // backslash still reach "BREAD".
    FlushDirectory("bread\\");
    try {
        FlushDirectory("NOWHERE\\");
        ADD_FAILURE() << "a missing directory was flushed";
    } catch (const DosIoError& e) {
        // A missing directory gives FileNotFound here, whereas Open gives PathNotFound for a file
        // in a missing folder.
        EXPECT_EQ(e.number, Err::FileNotFound);
    }
}

// The returned number counts the files removed. The directory "Keep.~MP" matches the pattern but
// is neither removed nor counted, so the second call returns 0.
TEST(DosFiles, DeleteByPatternRemovesMatchingOrdinaryFilesOnly) {
    TempStore store;
    store.Write("BREAD/Start.~MP", "");
    store.Write("BREAD/FREE.~mp", "");
    store.Write("BREAD/Breads.DAT", "");
    store.MakeDir("BREAD/Keep.~MP");
    EXPECT_EQ(DeleteFiles("bread\\*.~MP"), 2);
    EXPECT_FALSE(store.Exists("BREAD/Start.~MP"));
    EXPECT_FALSE(store.Exists("BREAD/FREE.~mp"));
    EXPECT_TRUE(store.Exists("BREAD/Breads.DAT"));
    EXPECT_TRUE(store.Exists("BREAD/Keep.~MP"));
    EXPECT_EQ(DeleteFiles("BREAD\\*.~MP"), 0);
}

TEST(DosFiles, CurrentDirectoryIsTheStore) {
    TempStore store;
    // The store's path is made canonical because the system reports the working directory with
    // symbolic links resolved, and a temporary folder may be reached through one.
    EXPECT_EQ(std::filesystem::path(CurrentDirectory()), std::filesystem::canonical(store.Path()));
}

// Several host errors share one number: EACCES, EISDIR, EROFS, EPERM and ETXTBSY all become 75.
// The host error can therefore not be recovered from the number.
TEST(DosErrors, HostErrorsMapOntoClassicNumbers) {
    struct Case {
        int host;
        int number;
    } cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76},      {EAGAIN, 70}, {EACCES, 75}, {EISDIR, 75},  {EMFILE, 67},
        {ENFILE, 67}, {ENAMETOOLONG, 64}, {EIO, 57},    {EBADF, 51},  {ENOSPC, 61},  {ENODEV, 68},
        {EPROTO, 5},  {EROFS, 75},        {EPERM, 75},  {ELOOP, 64},  {ETXTBSY, 75}, {EFBIG, 61},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberFor(c.host), c.number) << c.host;
}

} // namespace
} // namespace oak::dos
