#include "shell/startup.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

#include "platform/dos_files.h"
#include "platform/process.h"
#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "runtime/program_names.h"
#include "shell/config.h"
#include "shell/fatal_screen.h"
#include "shell/main_menu.h"
#include "storage/data_files.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int MissingResourceFatal = 255;
constexpr int WindowStackDepth = 10;
constexpr int CopyrightCode = 225;
constexpr int TitleScreenAttr = 0x8F;
constexpr int TitleBarAttr = 0x9F;
const std::string OwnerNotice = "\xE1 2026 Oakleaf developers";

// Step 2: the fatal block and the lock-retry window are installed; exceptions are the run-time
// errors; RunProgram catches them all and ends in Shutdown. One that escapes where nothing can
// catch it still gives the terminal back.
void InstallErrorTrap() {
    InstallShellNotices();
    std::set_terminate([] {
        try {
            ResetScreen();
        } catch (...) {
        }
        std::abort();
    });
}

// When the fatal block could not be shown and waited on (no terminal to talk to), its
// text goes to the error output so the reason for the end is not lost.
void WriteFatalBlockToErrorOutput() {
    if (!Fatal().KeyWaitFailed) return;
    std::vector<std::string> rows;
    for (int row = 1; row <= ScreenRows; ++row) {
        std::string text;
        for (int col = 1; col <= ScreenCols; ++col)
            text += char(CellChar(row, col));
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    for (const std::string& row : rows)
        std::cerr << row << '\n';
    std::cerr.flush();
}

// What a previous run left part-done is finished before anything reads the store.
void FinishInterruptedWork() {
    for (const auto& step : MainMenu().Actions.StartUpSteps)
        step();
}

void RunStartUpAndMainMenu() {
    SetIdentity();
    InstallErrorTrap();
    ReadStoreSettings();
    OpenResourcesAndShowTitle();
    StartExtendedMemoryStore();
    FinishInterruptedWork();
    RunMainMenu();
}

} // namespace

void SetIdentity() {
    Config().Reset();
}

void ReadStoreSettings() {
    LoadGlobalSettings();
    CheckChildDirectories();
    LoadManagerConfig();
}

void StartExtendedMemoryStore() {
    bool present = false;
    StartExtendedMemory(present);
}

std::string ResourceFileNameFor(const std::string& programPath) {
    const std::size_t slash = programPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string exe = ".EXE";
    std::string base = programPath;
    if (base.size() - nameStart > exe.size() &&
        dos::WildcardMatch(exe, base.substr(base.size() - exe.size()))) {
        base.resize(base.size() - exe.size());
    }
    const std::string wanted = base + ".RES";
    const std::vector<dos::DirEntry> found = dos::FindEntries(wanted, false, true);
    if (found.empty()) return wanted;
    return programPath.substr(0, nameStart) + found.front().name;
}

void ShowTitleScreen() {
    SetCharWidth(8, 0);
    InitScreen();
    LoadToolkitGlyphs();
    DefineGlyph(CopyrightCode, CircledCGlyph());
    InitWindowStack(WindowStackDepth);
    OpenWindow(1, 1, ScreenRows, ScreenCols, 0, TitleScreenAttr, false);
    FillRect(1, 1, 1, ScreenCols, ' ', TitleBarAttr);
    WindowTitle("** Oakleaf for Tabletop **", TitleBarAttr);
    WindowText(ScreenRows - 1, TitleNoticeLine(), TitleScreenAttr);
}

std::string TitleNoticeLine() {
    return ProgramName + " V" + ProgramVersion + " -- " + OwnerNotice;
}

void OpenResourcesAndShowTitle() {
    const std::string name = ResourceFileNameFor(OwnProgramPath());
    if (!OpenResourceFile(name)) {
        Fatal().FatalMessage = "Missing Resource File: " + name;
        FatalError(MissingResourceFatal);
    }
    LoadHelpResource("Oakleaf.HLP", "Oakleaf Help");
    ShowTitleScreen();
}

void Shutdown() {
    try {
        ResetScreen();
    } catch (...) {
    }
    ReleaseAllBlocks();
    DataFiles().Reset();
}

int RunProgram() {
    int status = 0;
    try {
        try {
            RunStartUpAndMainMenu();
        } catch (const ProgramEnd&) {
            throw;
        } catch (...) {
            if (Fatal().KeyWaitFailed) throw; // the block itself failed
            TrapException(std::current_exception());
        }
    } catch (const ProgramEnd& end) {
        status = end.exitStatus;
    } catch (...) {
        WriteFatalBlockToErrorOutput();
        status = 1;
    }
    Shutdown();
    return status;
}

} // namespace oak
