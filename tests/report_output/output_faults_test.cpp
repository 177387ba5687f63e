// Report building, printing and saving when the disk, the printer or another
// workstation gets in the way: a warning, the program goes on, the store's files are
// the old or the new ones.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/printer.h"
#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "report_test_store.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"
#include "toolkit/message_boxes.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

// A finished report whose lines say text.
void BuildLines(const std::vector<std::string>& lines) {
    std::string name = ReportFileName;
    ReportOpen(name);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ReportPut(static_cast<int>(i) + 1, 1, lines[i]);
    ReportFinish();
}

// What BuildLines leaves in the report file: the lines, then the closing blank line.
std::string ReportBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += PadRight(line, 80);
    return bytes + std::string(80, ' ');
}

class OutputFaultTest : public test::HeadlessScreenTest {
protected:
    void SetUp() override { ASSERT_TRUE(OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES")); }

    // The screen at the last key wait.
    std::string LastWait() const { return screen.Presenter().ScreenAtLastKeyWait(); }

    test::ReportStore store;
    test::ScopedTestClock clock;
};

TEST_F(OutputFaultTest, APrinterPipeNobodyReadsIsGivenUpWithAWarningNamingIt) {
    BuildLines({"first", "second"});
    const std::string fifo = (store.Path() / "REPORTS/printer.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> shownDuringWaits;
    clock->onSleep = [&](int) { shownDuringWaits.push_back(screen.Presenter().ShownLine(11)); };
    Press(Key::Enter);
    int pageLength = 60;
    PrintReport(ReportFileName, pageLength, "REPORTS\\printer.fifo", "", "", "");
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // The box stood on the screen during the whole wait, which lasted the few seconds.
    ASSERT_FALSE(shownDuringWaits.empty());
    for (const std::string& row : shownDuringWaits)
        EXPECT_NE(row.find("Printing Report"), std::string::npos) << row;
    int waited = 0;
    for (int ms : clock->sleeps)
        waited += ms;
    EXPECT_EQ(waited, PrinterWaitMs);
    EXPECT_NE(LastWait().find("Warning!"), std::string::npos);
    EXPECT_NE(LastWait().find("Printer REPORTS\\printer.fifo is not ready"), std::string::npos)
        << LastWait();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), ReportBytes({"first", "second"}));
}

TEST_F(OutputFaultTest, APrinterPipeThatGetsItsReaderDuringTheWaitTakesTheJob) {
    BuildLines({"to the pipe"});
    const std::string fifo = (store.Path() / "REPORTS/printer.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = -1;
    clock->onSleep = [&](int) {
        if (clock->sleeps.size() == 3) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    };
    int pageLength = 60;
    PrintReport(ReportFileName, pageLength, "REPORTS\\printer.fifo", "", "", "");
    ASSERT_GE(reader, 0);
    std::string received(4096, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    received.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(received, PrinterJobBytes(ReportFileName, 60, "", "", ""));
    EXPECT_EQ(clock->sleeps.size(), 3u);
    EXPECT_EQ(screen.KeysLeft(), 0u); // no warning waited for a key
}

// A printer or text file name that is one of the store's files would overwrite it.
TEST_F(OutputFaultTest, StoreFilesAreRefusedAsPrinterAndAsTextFile) {
    store.Write("BREAD/Breads.DAT", "the bread table");
    store.Write("DATA/Manager.CFG", "14,\"60\"\r\n");
    const std::string storeName = store.Path().filename().string();
    struct Case {
        std::string name;
        bool typed; // short enough to type as the text file's name
    };
    const std::vector<Case> cases = {
        {"BREAD\\Breads.DAT", true},
        {"bread\\breads.dat", true},
        {"..\\" + storeName + "\\BREAD\\Breads.DAT", false},
        {(store.Path() / "BREAD/Breads.DAT").string(), false},
        {"DATA\\Manager.CFG", true},
        {"BREAD\\Start.~MP", true}, // a work file still to come
        {"REPORTS\\261222.JOU", true},
        // What an interrupted posting leaves for the next start to finish.
        {"BREAD\\CntPost.JNL", true},
        {"DATA\\Deposit.~PS", true},
    };
    BuildLines({"kept apart"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(Key::Enter);
        int pageLength = 60;
        PrintReport(ReportFileName, pageLength, c.name, "", "", "");
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_NE(LastWait().find("is a store file: not printed"), std::string::npos) << LastWait();
        if (c.typed) {
            Press(Key::CtrlHome);
            Keys(c.name);
            Press(Key::AltO, Key::Enter);
            ExportReportText();
            EXPECT_EQ(screen.KeysLeft(), 0u);
            EXPECT_NE(LastWait().find("is a store file: not saved"), std::string::npos)
                << LastWait();
        }
        EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "the bread table");
        EXPECT_EQ(store.Read("DATA/Manager.CFG"), "14,\"60\"\r\n");
        EXPECT_FALSE(store.Exists("BREAD/Start.~MP"));
        EXPECT_FALSE(store.Exists("REPORTS/261222.JOU"));
        EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
        EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
        EXPECT_EQ(WindowCount(), 0);
    }
    // A printer file of its own in the store is no store file.
    int pageLength = 60;
    PrintReport(ReportFileName, pageLength, "REPORTS\\print.prn", "", "", "");
    EXPECT_EQ(store.Read("REPORTS/print.prn"), PrinterJobBytes(ReportFileName, 60, "", "", ""));
}

TEST_F(OutputFaultTest, AFullPrinterDeviceIsAWarning) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    BuildLines({"to a full device"});
    Press(Key::Enter);
    int pageLength = 60;
    PrintReport(ReportFileName, pageLength, "/dev/full", "", "", "");
    EXPECT_NE(LastWait().find("No space left on device"), std::string::npos) << LastWait();
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(OutputFaultTest, AFullDiskWhileSavingAsTextRemovesThePartialFile) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i)
        lines.push_back("line " + std::to_string(i) + " of the report");
    BuildLines(lines);
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an older file" : "a new file");
        if (existed) store.Write("out.txt", "older text");
        Press(Key::CtrlHome);
        Keys("out.txt");
        Press(Key::AltO);
        if (existed) Keys("y");
        Press(Key::Enter);
        {
            test::FileSizeLimit full(200);
            ExportReportText();
        }
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_NE(LastWait().find("out.txt not saved:"), std::string::npos) << LastWait();
        EXPECT_NE(LastWait().find("File too large"), std::string::npos) << LastWait();
        EXPECT_FALSE(store.Exists("out.txt"));
        EXPECT_EQ(WindowCount(), 0);
        EXPECT_EQ(OpenFileList(), "");
    }
}

TEST_F(OutputFaultTest, AFullDiskWhileBuildingAReportIsAWarningAndNothingElseChanges) {
    OpenWindow(5, 5, 10, 40, 1, 0x1F, false); // the screen the report was asked from
    Press(Key::Enter);
    bool after = false;
    bool built = true;
    {
        test::FileSizeLimit full(400);
        built = BuildReport([&] {
            ShowBusy("Building Report...");
            std::string name = ReportFileName;
            ReportOpen(name);
            for (int i = 1; i <= 20; ++i)
                ReportPut(i, 1, "line");
            ReportFinish();
            after = true;
        });
    }
    EXPECT_FALSE(built);
    EXPECT_FALSE(after);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_NE(LastWait().find("The report was not built:"), std::string::npos) << LastWait();
    EXPECT_NE(LastWait().find("File too large"), std::string::npos) << LastWait();
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(ReportWriter().FileHandle, -1);
    EXPECT_FALSE(ReportWriter().Finished.has_value());
    // The next report builds as usual.
    BuildLines({"next"});
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), ReportBytes({"next"}));
}

// The weekly recap sets 136 columns before it opens the report; when its build fails, the
// next report (a table listing) is built in 80 columns again.
TEST_F(OutputFaultTest, AWideReportThatFailsLeavesTheNextReportAtEightyColumns) {
    BuildLines({"first"});
    {
        test::FileSizeLimit full(400);
        Press(Key::Enter);
        EXPECT_FALSE(BuildReport([] {
            ReportWriter().ReportWidth = 136;
            std::string name = ReportFileName;
            ReportOpen(name);
            for (int i = 1; i <= 20; ++i)
                ReportPut(i, 1, "wide line");
            ReportFinish();
        }));
    }
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(ReportWriter().ReportWidth, 80);
    BuildLines({"next"});
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), ReportBytes({"next"}));
}

TEST_F(OutputFaultTest, TheOutputDialogWorksOnItsOwnCopyOfTheReport) {
    BuildLines({"our report"});
    // Another workstation builds its report into the file meanwhile.
    store.Write("REPORTS/Report.RP", ReportBytes({"their report"}));
    Keys("f");
    Press(Key::CtrlHome);
    Keys("out.txt");
    Press(Key::AltO);
    Keys("c");
    ReportOutputDialog("Ours", "", "");
    EXPECT_EQ(store.Read("out.txt"), "our report\r\n\r\n");
}

// Two workstations build at the same moment: the second build waits for the first to
// end, each keeps its own report, and the file holds the later one whole.
TEST_F(OutputFaultTest, TwoBuildsAtOnceWaitForEachOtherAndEachKeepsItsReport) {
    int toOther[2], fromOther[2];
    ASSERT_EQ(::pipe(toOther), 0);
    ASSERT_EQ(::pipe(fromOther), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(toOther[1]);
        ::close(fromOther[0]);
        char c = 0;
        std::string name = ReportFileName;
        ReportOpen(name);
        ReportPut(1, 1, "other, first line");
        (void)!::write(fromOther[1], "o", 1);
        (void)!::read(toOther[0], &c, 1); // finish now
        ReportPut(2, 1, "other, second line");
        ReportFinish();
        (void)!::write(fromOther[1], "f", 1);
        (void)!::read(toOther[0], &c, 1); // the first workstation has built its report
        const std::string copy = ReportFileReader(*ReportWriter().Finished).Copy().Bytes;
        (void)!::write(fromOther[1], copy.data(), copy.size());
        ::_exit(0);
    }
    ::close(toOther[0]);
    ::close(fromOther[1]);
    char c = 0;
    ASSERT_EQ(::read(fromOther[0], &c, 1), 1); // the other build holds the file
    std::vector<std::string> fileDuringWaits;
    clock->onSleep = [&](int) {
        fileDuringWaits.push_back(store.Read("REPORTS/Report.RP"));
        if (fileDuringWaits.size() == 2) {
            (void)!::write(toOther[1], "g", 1);
            (void)!::read(fromOther[0], &c, 1);
        }
    };
    BuildLines({"ours"});
    (void)!::write(toOther[1], "b", 1);
    std::string othersCopy;
    char buffer[1024];
    for (ssize_t n; (n = ::read(fromOther[0], buffer, sizeof buffer)) > 0;)
        othersCopy.append(buffer, static_cast<std::size_t>(n));
    ::close(toOther[1]);
    ::close(fromOther[0]);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string theirs = ReportBytes({"other, first line", "other, second line"});
    EXPECT_EQ(fileDuringWaits.size(), 2u); // our build waited for theirs
    // A build writes the file when it closes: while theirs was still open it was empty,
    // with nothing of ours in it.
    for (const std::string& during : fileDuringWaits)
        EXPECT_EQ(during, "") << "ours mixed into theirs";
    EXPECT_EQ(othersCopy, theirs);
    EXPECT_EQ(ReportWriter().Finished->Bytes, ReportBytes({"ours"}));
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), ReportBytes({"ours"}));
}

} // namespace
} // namespace oak
