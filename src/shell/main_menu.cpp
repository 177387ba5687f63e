/*
 * Builds the table that ties command numbers to screens, listings, reports and start-up steps, and
 * runs the main menu on it. RunMainMenu loops on PendingCommand: zero asks the menu, another value
 * is run at once, which is how one screen leads straight into the next. While a screen is open,
 * HandleScreenMenuKey serves its menu keys: it runs help and reports itself, or leaves the next
 * command in PendingCommand and tells the screen to close. Both share the MainMenu() state, which
 * LoadMainMenu has to fill first.
 */
#include "shell/main_menu.h"

#include <utility>

#include "daily/bread_counts.h"
#include "daily/cash_entries.h"
#include "daily/cash_posting.h"
#include "daily/count_posting.h"
#include "platform/process.h"
#include "report_output/report_output.h"
#include "reports/bread_usage_report.h"
#include "reports/weekly_recap_report.h"
#include "runtime/program_state.h"
#include "shell/memory_status.h"
#include "shell/table_listings.h"
#include "shell/tip_of_day.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/bread_recipes.h"
#include "tables/bread_types.h"
#include "tables/meat_and_cheese.h"
#include "tables/plu_assignments.h"
#include "tables/sales_groups.h"
#include "tables/sub_plus.h"
#include "tables/table_maintenance.h"
#include "toolkit/help.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/standard_dialogs.h"

namespace oak {

// One function serves several commands through lambdas that fix its kind. ScreenFor and
// ReportAvailable test an entry before it is used, so a screen or report command without one does
// nothing when chosen.
CommandActions ProgramCommands() {
    CommandActions actions;
    actions.Screens[Command::BreadTypes] = RunBreadTypesScreen;
    actions.Screens[Command::Deposits] = [] { RunCashScreen(CashKind::Deposits); };
    actions.Screens[Command::PayOuts] = [] { RunCashScreen(CashKind::PayOuts); };
    actions.Screens[Command::CashAdjustments] = [] { RunCashScreen(CashKind::CashAdjustments); };
    actions.Screens[Command::CardSettlements] = [] { RunCashScreen(CashKind::CardSettlements); };
    actions.StartUpSteps.push_back(FinishInterruptedCashPostings);
    actions.Screens[Command::MeatSales] = [] { RunSalesGroupsScreen(SalesGroupKind::Meat); };
    actions.Screens[Command::CateringSales] = [] {
        RunSalesGroupsScreen(SalesGroupKind::Catering);
    };
    actions.Screens[Command::CateringPlus] = [] { RunPluScreen(PluKind::Catering); };
    actions.Screens[Command::HeftyPlus] = [] { RunPluScreen(PluKind::Hefty); };
    actions.Screens[Command::SubSalesPlus] = RunSubPluScreen;
    actions.Screens[Command::UnitPlus] = [] { RunPluScreen(PluKind::Unit); };
    actions.Screens[Command::MeatAndCheese] = RunMandCScreen;
    actions.Screens[Command::BreadPlus] = RunBreadPluScreen;
    actions.Listings[Command::MeatSales] = [] {
        return BuildSalesGroupsListing(SalesGroupKind::Meat);
    };
    actions.Listings[Command::CateringSales] = [] {
        return BuildSalesGroupsListing(SalesGroupKind::Catering);
    };
    actions.Listings[Command::CateringPlus] = [] { return BuildPluListing(PluKind::Catering); };
    actions.Listings[Command::HeftyPlus] = [] { return BuildPluListing(PluKind::Hefty); };
    actions.Listings[Command::SubSalesPlus] = BuildSubPluListing;
    actions.Listings[Command::UnitPlus] = [] { return BuildPluListing(PluKind::Unit); };
    actions.Listings[Command::MeatAndCheese] = BuildMandCListing;
    actions.Screens[Command::StartingCounts] = [] { RunCountsScreen(CountKind::Starting); };
    actions.Screens[Command::BakedCounts] = [] { RunEntryCountsScreen(EntryKind::Baked); };
    actions.Screens[Command::ThrowOutCounts] = [] { RunEntryCountsScreen(EntryKind::ThrownOut); };
    actions.Screens[Command::FreeCounts] = [] { RunEntryCountsScreen(EntryKind::Free); };
    actions.Screens[Command::EndingCounts] = [] { RunCountsScreen(CountKind::Ending); };
    actions.PostCounts = PostCounts;
    actions.WeeklyReport = WeeklyRecapReport;
    // The action receives the file names first, while the report function takes them after the
    // range.
    actions.UnpostedBreadUsageReport = [](const std::vector<std::string>& names, int from, int to) {
        UnpostedBreadUsageReport(from, to, names);
    };
    actions.BreadUsageReport = [](const std::vector<std::string>& names, int from, int to) {
        BreadUsageReport(from, to, names);
    };
    // A count posting cut short by a power cut or a full disk is settled before
    // anything reads the bread work files.
    actions.StartUpSteps.push_back([] {
        // The notice appears only when the call reports that there was a posting to finish.
        if (FinishInterruptedPosting()) ShowNotice("Interrupted count posting completed.");
    });
    return actions;
}

MainMenuState& MainMenu() {
    return ProgramState<MainMenuState>();
}

const std::string& MenuKeys() {
    return MainMenu().MenuKeys;
}

namespace {

constexpr int SpareMenuItems = 10;
constexpr int DateRangeHelpTopic = 5;
const std::string TipsListForMenu = "Oak-Tips.LST";

bool IsCashScreen(int id) {
    // A range test: it relies on the cash commands being numbered together, and a new command
    // numbered between these two ends would count as a cash screen too.
    return id >= Command::Deposits && id <= Command::CardSettlements;
}

bool IsScreenCommand(int id) {
    // The same reliance on numbering holds for the table and count ranges. A number inside a range
    // but without a screen is caught later by ScreenFor.
    return IsCashScreen(id) || (id >= Command::MeatSales && id <= Command::BreadPlus) ||
           (id >= Command::StartingCounts && id <= Command::EndingCounts);
}

bool IsBreadUsageReport(int id) {
    return id == Command::UnpostedBreadUsage || id == Command::BreadUsage;
}

// A screen command that has a screen to run.
const std::function<void()>* ScreenFor(int id) {
    const auto& screens = MainMenu().Actions.Screens;
    const auto found = screens.find(id);
    // The result points into the table itself, so it is good only while that entry is neither
    // replaced nor removed. An entry holding an empty function counts as no screen.
    return found != screens.end() && found->second ? &found->second : nullptr;
}

bool ReportAvailable(int id) {
    const CommandActions& actions = MainMenu().Actions;
    if (id == Command::WeeklyReport) return static_cast<bool>(actions.WeeklyReport);
    if (id == Command::UnpostedBreadUsage)
        return static_cast<bool>(actions.UnpostedBreadUsageReport);
    if (id == Command::BreadUsage) return static_cast<bool>(actions.BreadUsageReport);
    return false;
}

void SetItemOn(int id, bool on) {
    // The flag means disabled, so the value is turned round: on gives 0.
    MenuItemFlag(MainMenu().Items, id, MenuFlag::Disabled, true, on ? 0 : 1);
}

void SetItemChecked(int id, bool checked) {
    MenuItemFlag(MainMenu().Items, id, MenuFlag::Checked, true, checked ? 1 : 0);
}

void SetEntryItemsOn(bool on) {
    SetItemOn(Command::AddEntry, on);
    SetItemOn(Command::EditEntry, on);
    SetItemOn(Command::DeleteEntry, on);
}

// The item states before a screen, posting or a report runs.
void SetStatesBeforeScreen(int id) {
    // Printing a listing and posting entries exclude each other: cash screens offer posting, all
    // other ids offer the listing.
    const bool cash = IsCashScreen(id);
    SetItemOn(Command::PrintListing, !cash);
    SetItemOn(Command::PostEntries, cash);
    SetEntryItemsOn(true);
}

void SetStatesBeforeReport() {
    SetItemOn(Command::PrintListing, true);
    SetItemOn(Command::PostEntries, false);
    SetEntryItemsOn(false);
}

void RunWeeklyReportFlow() {
    std::int32_t date = 0;
    int cancelled = 0;
    AskDate(".JOU", date, cancelled);
    // A date of 0 is treated like a cancelled dialog.
    if (cancelled != 0 || date == 0) return;
    if (!BuildReport([date] { MainMenu().Actions.WeeklyReport(date); })) return;
    const std::string weekEnding = FormatPicture(date, Pictures::D6);
    // The report covers one week, so the same date fills both ends of the range.
    ReportOutputDialog("Weekly Oakleaf Report", weekEnding, weekEnding);
}

// The date of a dated file name ("YYMMDD.JOU") as the output dialog takes it.
std::string FileDate(const std::string& name) {
    // "240107.JOU" is cut to "240107", turned into the number 240107 and then formatted as a date.
    return FormatPicture(RoundedValue(name.substr(0, 6)), Pictures::D6);
}

void RunBreadUsageFlow(int id) {
    std::vector<std::string> names;
    int cancelled = 0, from = 0, to = 0;
    AskDateRange(cancelled, DateRangeHelpTopic, from, to, names, ".JOU");
    // Choices count from 1 and slot 0 is never accepted, so a list of 4 entries allows 1 to 3. An
    // empty list gives -1, and every start is then refused.
    const int last = static_cast<int>(names.size()) - 1;
    if (cancelled != 0 || from < 1 || from > last) return;
    // An unusable end date is no reason to stop: the report is then made for the start date alone.
    if (to < 1 || to > last) to = from;
    const CommandActions& actions = MainMenu().Actions;
    const bool built = BuildReport([&] {
        if (id == Command::UnpostedBreadUsage)
            actions.UnpostedBreadUsageReport(names, from, to);
        else
            actions.BreadUsageReport(names, from, to);
    });
    if (!built) return;
    // The range shows in date order, whichever date was chosen first.
    if (from > to) std::swap(from, to);
    ReportOutputDialog(id == Command::UnpostedBreadUsage ? "Unposted Bread Usage Report"
                                                         : "Bread Usage Report",
                       FileDate(names[from]), FileDate(names[to]));
}

void RunReportFlow(int id) {
    // Any id but the weekly one is taken for a bread usage report, so callers test the id before
    // coming here.
    if (id == Command::WeeklyReport)
        RunWeeklyReportFlow();
    else
        RunBreadUsageFlow(id);
}

// The keys the main loop's next menu run starts with.
std::string NextMenuKeys() {
    const MainMenuState& menu = MainMenu();
    // The flags are only read here, not cleared, so the choice holds until a later command changes
    // them. Reports wins if both are set.
    if (menu.OpenReportsNext) return std::string(1, static_cast<char>(Key::AltR));
    if (menu.OpenHelpNext) return std::string(1, static_cast<char>(Key::AltH));
    return menu.MenuKeys;
}

void RunOpenScreen(int id, const std::function<void()>& screen) {
    MainMenuState& menu = MainMenu();
    SetStatesBeforeScreen(id);
    // Cleared before the screen runs, because HandleScreenMenuKey sets it while the screen is
    // open. A value left from an earlier screen would make a plain close look like a switch, and
    // the main loop would open the same screen again.
    menu.ScreenSwitched = false;
    screen();
    menu.OpenReportsNext = false;
    menu.OpenHelpNext = false;
    // A screen left by its own close button has no next command.
    if (!menu.ScreenSwitched) {
        SetItemChecked(id, false);
        // Zero sends the main loop back to the menu. After a switch the value is left alone, as it
        // already names the command to run next.
        menu.PendingCommand = 0;
    }
}

// The help, tip and memory commands; false for any other id. 801 shows the
// topic about the main menu, or inside a screen the one about screens.
bool RunInformationCommand(int id, bool insideScreen) {
    switch (id) {
    case Command::HelpThisScreen:
        ShowHelp(insideScreen ? 3 : 4);
        return true;
    case Command::HelpMenus:
        ShowHelp(2);
        return true;
    case Command::HelpContents:
        ShowHelp(1);
        return true;
    case Command::TipOfTheDay:
        TipOfDay(TipsListForMenu);
        return true;
    case Command::MemoryStatus:
        ShowMemoryStatus();
        return true;
    default:
        return false;
    }
}

void AfterHelpCommand() {
    MainMenuState& menu = MainMenu();
    menu.OpenReportsNext = false;
    menu.OpenHelpNext = true;
    menu.PendingCommand = 0;
}

} // namespace

void LoadMainMenu() {
    MainMenuState& menu = MainMenu();
    LoadMenu("Oakleaf.MNU", menu.Header, menu.Items, SpareMenuItems, menu.MenuAccelKeys);
    // Built after LoadMenu, which supplies the accelerator keys; F10 and Esc are added to them.
    menu.MenuKeys = menu.MenuAccelKeys + static_cast<char>(Key::F10) + static_cast<char>(Key::Esc);
    ScreenMenu().Keys = menu.MenuKeys;
    // Connects open screens to this menu, so a menu key typed there reaches HandleScreenMenuKey.
    ScreenMenu().Handle = HandleScreenMenuKey;
}

void RunMainMenu() {
    MainMenuState& menu = MainMenu();
    LoadMainMenu();
    RunMenu(menu.Header, menu.Items, MenuDrawOnly);
    // Any value of TIPS suppresses the tip, even "0"; only an unset or empty variable shows it.
    if (EnvironmentValue("TIPS").empty()) TipOfDay("Oak-TIPS");

    for (;;) {
        // A command left by a screen that was switched away from skips the menu and runs directly.
        if (menu.PendingCommand == 0) {
            std::string keys = NextMenuKeys();
            menu.PendingCommand = RunMenu(menu.Header, menu.Items, keys);
        }
        const int id = menu.PendingCommand;
        if (id == Command::Exit) break;

        if (IsScreenCommand(id)) {
            // RunOpenScreen settles PendingCommand itself; only the case without a screen has to
            // clear it here, or the loop would spin on the same id.
            if (const auto* screen = ScreenFor(id))
                RunOpenScreen(id, *screen);
            else
                menu.PendingCommand = 0;
        } else if (id == Command::WeeklyReport || IsBreadUsageReport(id)) {
            // Cleared before the availability test, so that the continue leads back to the menu
            // and not to this command again.
            menu.PendingCommand = 0;
            if (!ReportAvailable(id)) continue;
            SetStatesBeforeReport();
            // Makes the next menu run start with Alt+R, whether the report was finished or
            // cancelled.
            menu.OpenReportsNext = true;
            menu.OpenHelpNext = false;
            RunReportFlow(id);
        } else if (id == Command::PostCounts) {
            menu.PendingCommand = 0;
            if (!menu.Actions.PostCounts) continue;
            SetStatesBeforeScreen(id);
            menu.Actions.PostCounts();
            menu.OpenReportsNext = false;
            menu.OpenHelpNext = false;
        } else if (RunInformationCommand(id, false)) {
            AfterHelpCommand();
        } else {
            // Nothing to do here (0, or a command that needs an open screen).
            menu.PendingCommand = 0;
        }
    }
    CloseWindow();
}

// Runs the menu from a key typed inside an open screen and answers through result: Stay, Close, or
// the number of the listing or posting command, which is handed back to the screen.
void HandleScreenMenuKey(int key, int& result) {
    MainMenuState& menu = MainMenu();
    std::string keys(1, static_cast<char>(key));
    const int choice = RunMenu(menu.Header, menu.Items, keys);
    // Set before any branch, so help commands and choices that cannot run leave the screen open.
    result = ScreenMenuResult::Stay;
    if (RunInformationCommand(choice, true)) return;

    if (choice == Command::PrintListing || choice == Command::PostEntries) {
        result = choice;
    } else if (choice == Command::AddEntry) {
        // Entry commands are passed on as the key presses Ins, Enter and Del, so the menu and the
        // keyboard reach the screen by the same route.
        StuffKeys(std::string(1, static_cast<char>(Key::Ins)));
    } else if (choice == Command::EditEntry) {
        StuffKeys(std::string(1, static_cast<char>(Key::Enter)));
    } else if (choice == Command::DeleteEntry) {
        StuffKeys(std::string(1, static_cast<char>(Key::Del)));
    } else if (IsScreenCommand(choice)) {
        if (ScreenFor(choice)) {
            // PendingCommand still names the open screen here, so its check mark has to go before
            // the new id overwrites it.
            SetItemChecked(menu.PendingCommand, false);
            menu.PendingCommand = choice;
            SetItemChecked(choice, true);
            result = ScreenMenuResult::Close;
        }
    } else if (choice == Command::WeeklyReport) {
        if (ReportAvailable(choice)) {
            SetEntryItemsOn(false);
            RunReportFlow(choice);
            // PendingCommand is not changed, so after closing, the main loop opens the same screen
            // again and RunOpenScreen sets its item states anew. This happens even when the date
            // dialog was cancelled.
            result = ScreenMenuResult::Close;
        }
    } else if (IsBreadUsageReport(choice)) {
        if (ReportAvailable(choice)) {
            SetStatesBeforeReport();
            RunReportFlow(choice);
            result = ScreenMenuResult::Close;
        }
    } else if (choice == Command::PostCounts) {
        if (menu.Actions.PostCounts) {
            menu.Actions.PostCounts();
            // As after a report, the screen that was open is started again once the counts have
            // been posted.
            result = ScreenMenuResult::Close;
        }
    } else if (choice == Command::Exit) {
        result = ScreenMenuResult::Close;
        // The screen closes first; the main loop then finds this id pending and ends.
        menu.PendingCommand = Command::Exit;
    }
    // Tells RunOpenScreen that the close came from the menu, so it keeps PendingCommand. A listing
    // or posting result is not a switch and leaves the flag alone.
    if (result == ScreenMenuResult::Close) menu.ScreenSwitched = true;
}

} // namespace oak
