/*
 * Tests sending a print job as raw bytes either to a spooler program or to a file, chosen by the
 * device name. SendPrintJob returns an empty string on success and a message on failure. The job
 * tests run in a scratch folder with PATH replaced, where small shell scripts play the spooler and
 * can leave their arguments and input in files to compare.
 */
#include "platform/printer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace oak {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct TargetCase {
    std::string device;
    PrinterTarget target;
};

class PrinterTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PrinterTargetTest, PortNamesGoToTheSpoolerOthersAreFiles) {
    EXPECT_EQ(PrinterTargetFor(GetParam().device), GetParam().target) << GetParam().device;
}

// A port is LPT1 to LPT3 or PRN in either case with at most one colon; a longer name, such as
// LPT1.TXT, is a path.
INSTANTIATE_TEST_SUITE_P(
    Names, PrinterTargetTest,
    ::testing::Values(
        TargetCase{"LPT1", PrinterTarget::Spooler}, TargetCase{"LPT1:", PrinterTarget::Spooler},
        TargetCase{"lpt2", PrinterTarget::Spooler}, TargetCase{"Lpt3:", PrinterTarget::Spooler},
        TargetCase{"prn", PrinterTarget::Spooler}, TargetCase{"PRN:", PrinterTarget::Spooler},
        TargetCase{"LPT4", PrinterTarget::Path}, TargetCase{"LPT1.TXT", PrinterTarget::Path},
        TargetCase{"LPT1::", PrinterTarget::Path}, TargetCase{"COM1", PrinterTarget::Path},
        TargetCase{"out.prn", PrinterTarget::Path}, TargetCase{"/dev/null", PrinterTarget::Path}));

// A scratch folder as the working directory, and a PATH that holds only the
// fake spoolers a test puts in its bin folder.
class PrinterJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("oak-printer-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "REPORTS");
        previousDir_ = fs::current_path();
        fs::current_path(folder_);
        const char* path = std::getenv("PATH");
        // The value is copied because the setenv below may invalidate the pointer from getenv.
        previousPath_ = path ? path : "";
        ::setenv("PATH", (folder_ / "bin").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", previousPath_.c_str(), 1);
        // The working directory is moved out before the folder it points to is deleted.
        fs::current_path(previousDir_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // A spooler script: records its arguments one per line and the job it reads.
    void FakeSpooler(const std::string& name, const std::string& body) {
        fs::path script = folder_ / "bin" / name;
        WriteFile(script, "#!/bin/sh\n" + body);
        // Without the execute bit the script couldn't be started as a program.
        fs::permissions(script, fs::perms::owner_all);
    }
    void RecordingSpooler(const std::string& name) {
        // PATH holds only the fake spoolers, so cat is named by its full path; echo is built into
        // the shell.
        FakeSpooler(name, "for a in \"$@\"; do echo \"$a\"; done > '" +
                              (folder_ / "args").string() + "'\n/bin/cat > '" +
                              (folder_ / "job").string() + "'\n");
    }

    fs::path folder_;
    fs::path previousDir_;
    std::string previousPath_;
};

// Escape codes, trailing spaces and bytes above 127 would show up any conversion on the way.
const std::string Job = std::string("\x1b\x0fline one  \r\nline two\r\n\x0c", 24) + "\xb3\xc4";

TEST_F(PrinterJobTest, PortGoesToLpAsOneRawJobWithAnArgumentList) {
    RecordingSpooler("lp");
    RecordingSpooler("lpr");
    EXPECT_EQ(SendPrintJob("lpt1:", Job), "");
    EXPECT_EQ(ReadFile(folder_ / "job"), Job);
    // Both scripts write to the same two files, so the arguments tell which ran: these are the
    // ones for lp, while lpr gets -l.
    EXPECT_EQ(ReadFile(folder_ / "args"), "-s\n-o\nraw\n");
}

TEST_F(PrinterJobTest, LprServesWhenThereIsNoLp) {
    RecordingSpooler("lpr");
    EXPECT_EQ(SendPrintJob("PRN", Job), "");
    EXPECT_EQ(ReadFile(folder_ / "job"), Job);
    EXPECT_EQ(ReadFile(folder_ / "args"), "-l\n");
}

TEST_F(PrinterJobTest, MissingSpoolerIsAMessage) {
    std::string message = SendPrintJob("LPT1", Job);
    EXPECT_NE(message.find("No print spooler"), std::string::npos) << message;
}

// Empty and relative PATH entries would find a program in the store folder.
TEST_F(PrinterJobTest, SpoolerIsNotLookedUpInTheWorkingDirectory) {
    RecordingSpooler("lp");
    fs::copy_file(folder_ / "bin" / "lp", folder_ / "lp");
    for (const std::string& path :
         {std::string(""), std::string(":"), std::string("bin"), std::string(".:bin")}) {
        ::setenv("PATH", path.c_str(), 1);
        std::string message = SendPrintJob("LPT1", Job);
        EXPECT_NE(message.find("No print spooler"), std::string::npos) << '"' << path << '"';
        EXPECT_FALSE(fs::exists(folder_ / "job")) << '"' << path << '"';
    }
}

TEST_F(PrinterJobTest, FailingSpoolerIsAMessage) {
    // The script reads the whole job first, so only its exit status can report the failure.
    FakeSpooler("lp", "/bin/cat > /dev/null\nexit 3\n");
    std::string message = SendPrintJob("LPT2", Job);
    EXPECT_NE(message.find("lp refused"), std::string::npos) << message;
}

TEST_F(PrinterJobTest, SpoolerThatStopsReadingIsAMessageNotASignal) {
    FakeSpooler("lp", "exit 0\n");
    // Four megabytes don't fit in a pipe's usual buffer, so writing goes on after the script has
    // exited. That raises SIGPIPE, which by default would end the test program, and the exit
    // status of 0 reports nothing.
    std::string big(4 * 1024 * 1024, 'x');
    EXPECT_NE(SendPrintJob("LPT1", big), "");
}

TEST_F(PrinterJobTest, OtherNamesAreFilesWrittenRawAndReplaced) {
    // The old file is longer than the job, so leftover bytes would show if it weren't emptied
    // first.
    WriteFile(folder_ / "REPORTS" / "print.prn", std::string(200, 'o'));
    EXPECT_EQ(SendPrintJob("REPORTS\\print.prn", Job), "");
    EXPECT_EQ(ReadFile(folder_ / "REPORTS" / "print.prn"), Job);

    fs::path absolute = folder_ / "abs.prn";
    // A colon at the end of a file name is dropped too.
    EXPECT_EQ(SendPrintJob(absolute.string() + ":", Job), "");
    EXPECT_EQ(ReadFile(absolute), Job);
    EXPECT_FALSE(fs::exists(folder_ / "job")); // no spooler was involved
}

TEST_F(PrinterJobTest, FileInAMissingFolderIsAMessage) {
    std::string message = SendPrintJob("NOFOLDER\\print.prn", Job);
    EXPECT_NE(message, "");
    EXPECT_LE(message.size(), 70u);
}

} // namespace
} // namespace oak
