#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// Command ids of the menu "Oakleaf.MNU" that the program acts on.
namespace Command {
constexpr int PrintListing = 201;
constexpr int PostEntries = 202;
constexpr int AddEntry = 301, EditEntry = 302, DeleteEntry = 303;
constexpr int Deposits = 401, PayOuts = 402, CashAdjustments = 403, CardSettlements = 404;
constexpr int WeeklyReport = 501, UnpostedBreadUsage = 502, BreadUsage = 503;
constexpr int MeatSales = 601, CateringSales = 602, CateringPlus = 603, HeftyPlus = 604,
              SubSalesPlus = 605, UnitPlus = 606, MeatAndCheese = 607, BreadTypes = 608,
              BreadPlus = 609;
constexpr int StartingCounts = 701, BakedCounts = 702, ThrowOutCounts = 703, FreeCounts = 704,
              EndingCounts = 705, PostCounts = 706;
constexpr int HelpThisScreen = 801, HelpMenus = 802, TipOfTheDay = 803, MemoryStatus = 804,
              HelpContents = 805;
constexpr int Exit = 9999;
} // namespace Command

// What the commands that open screens, build reports or post do. This is the
// one place where they are connected: a command without an entry does nothing.
struct CommandActions {
    // Screen commands (401-404, 601-609, 701-705): run the screen until it closes.
    std::map<int, std::function<void()>> Screens;
    // 501: builds the weekly report for the week ending on date (YYMMDD).
    std::function<void(std::int32_t date)> WeeklyReport;
    // 502 and 503: build the report over the dated file names names[from..to].
    std::function<void(const std::vector<std::string>& names, int from, int to)>
        UnpostedBreadUsageReport;
    std::function<void(const std::vector<std::string>& names, int from, int to)> BreadUsageReport;
    // The listing (201) of a table screen, without the screen: the table loaded from its
    // file as the screen loads it and its listing built into the report file; false, and
    // nothing built, when the table is empty. By the screen's command.
    std::map<int, std::function<bool()>> Listings;
    // 706: posts the day's counts.
    std::function<void()> PostCounts;
    // Run once at start-up, before the menu: finish what a previous run left
    // part-done (an interrupted posting).
    std::vector<std::function<void()>> StartUpSteps;
};
// The actions of the program as built.
CommandActions ProgramCommands();

// The menu and the state of the main loop, kept for the whole run.
struct MainMenuState {
    MenuHeader Header;
    std::vector<MenuItem> Items; // as LoadMenu leaves them, with 10 spare records
    std::string MenuAccelKeys;   // accelerator codes of all items, in item order
    std::string MenuKeys;        // MenuAccelKeys + F10 + Esc: extra exit keys of every screen
    int PendingCommand = 0;      // command to run next; 0 = run the menu to get one
    bool OpenReportsNext = true; // open the Alt-R group on the next menu run
    bool OpenHelpNext = false;   // open the Alt-H group on the next menu run
    bool ScreenSwitched = false; // the open screen was told to close by the menu bar
    CommandActions Actions = ProgramCommands();
    void Reset() { *this = MainMenuState{}; }
};
MainMenuState& MainMenu();

// Loads "Oakleaf.MNU", forms MenuKeys and connects the maintenance screens to
// the menu bar (step one of RunMainMenu).
void LoadMainMenu();

// The program's main loop around the menu bar; returns when the exit command
// has been chosen.
void RunMainMenu();

// What a maintenance screen does after HandleScreenMenuKey.
namespace ScreenMenuResult {
constexpr int Stay = 0;
constexpr int PrintListing = 201;
constexpr int PostEntries = 202;
constexpr int Close = 9999;
} // namespace ScreenMenuResult

// Called by a maintenance screen whose dialog ended with one of MenuKeys: runs
// the menu bar starting with key and sets result to 0 (stay), 201 (print the
// listing), 202 (post the entries) or 9999 (close, saving as on any close).
void HandleScreenMenuKey(int key, int& result);

// The extra exit keys every maintenance screen passes to its dialog.
const std::string& MenuKeys();

} // namespace oak
