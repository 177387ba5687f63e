/*
 * Maintains two lists of sales group numbers, one for meat and one for catering, with a screen, an
 * editor and a report. The files hold numbers only; the text of a line comes from GroupNames,
 * which is filled from a separate names file. LoadGroupNames must therefore run before a list is
 * loaded or a line is built, or the names come out blank or out of date. A save reads the number
 * back from each line's columns and drops the name.
 */
#include "tables/sales_groups.h"

#include <algorithm>
#include <optional>

#include "platform/dos_files.h"
#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/number_column.h"
#include "toolkit/dialogs.h"

namespace oak {

namespace {

constexpr LineColumn NameColumn{1, GroupNameWidth};
constexpr NumberColumn GroupColumn{16, Pictures::D2};

constexpr int ListId = 100;
constexpr int AddButtonId = 1;
constexpr int EditButtonId = 2;
constexpr int DeleteButtonId = 3;
constexpr int GroupFieldId = 1;
// The editor offers groups 0 to 99: item i is group i - 1.
constexpr int GroupItems = 100;

const std::string GroupZeroName = "None";

std::string ListPath(SalesGroupKind kind) {
    return DataDir + SalesGroupKindOf(kind).File;
}

} // namespace

const SalesGroupKindInfo& SalesGroupKindOf(SalesGroupKind kind) {
    static const SalesGroupKindInfo meat{.File = "MGroups.DAT",
                                         .ScreenTitle = "Meat Sales Maintenance",
                                         .ScreenHelp = 200,
                                         .EditorTitle = "Edit a Meat Sales Group",
                                         .EditorHelp = 201,
                                         .ReportTitle = "Meat Sales Groups Report"};
    static const SalesGroupKindInfo catering{.File = "CGroups.DAT",
                                             .ScreenTitle = "Catering Sales Maintenance",
                                             .ScreenHelp = 210,
                                             .EditorTitle = "Edit a Catering Sales Group",
                                             .EditorHelp = 211,
                                             .ReportTitle = "Catering Sales Groups Report"};
    // Any value other than Catering gets the meat list, so there is no failure path for an unknown
    // kind.
    return kind == SalesGroupKind::Catering ? catering : meat;
}

SalesGroupsState& SalesGroupsData() {
    return ProgramState<SalesGroupsState>();
}

std::string SalesGroupName(const std::string& line) {
    return NameColumn.Text(line);
}

int SalesGroupNumber(const std::string& line) {
    return GroupColumn.Value(line);
}

std::string SalesGroupLine(int group) {
    // The conditional yields a temporary string in both cases, and the const reference keeps it
    // alive to the end of the method. The range test guards the array index.
    const std::string& name =
        group >= 0 && group <= MaxGroupNumber ? GroupNames()[group] : std::string();
    // A group the till does not name still gets its 15 columns, so the number
    // stays in columns 16-17.
    return PadRight(name, GroupNameWidth) + GroupColumn.Text(group);
}

void LoadGroupNames() {
    auto& names = GroupNames();
    // Emptied first, so a group that has left the file does not keep its old name. Group 0 then
    // gets "None" before the file is read, which means the default also holds without a file,
    // while a pair for 0 in the file replaces it.
    names.fill(std::string());
    names[0] = PadRight(GroupZeroName, GroupNameWidth);
    const std::string path = DataDir + GroupNamesFile;
    int handle = -1;
    const int error = dos::Open(path, dos::OpenRequest{}, handle);
    // The open itself tells a missing file (or a folder of that name) from a failure.
    if (error != dos::Err::None && dos::LastOpenFoundNoFile()) return;
    // Any other open error is raised, so that a file that is there but cannot be opened is not
    // taken for one without names.
    if (error != dos::Err::None) throw dos::DosIoError(error, path);
    SequentialReader reader = SequentialReader::ForHandle(handle);
    while (!reader.AtEnd()) {
        const std::int32_t group = RoundedNumber(reader.ReadNumber());
        // A number that ends the file has no name to go with it.
        if (reader.AtEnd()) break;
        // The name is read before the number is checked, so a pair with a number such as 150 is
        // consumed whole and the next read starts at a number again. Testing first and skipping
        // the read would shift all later pairs.
        const std::string name = reader.ReadText();
        if (group >= 0 && group <= MaxGroupNumber) names[group] = PadRight(name, GroupNameWidth);
    }
    dos::Close(handle);
}

void LoadSalesGroups(SalesGroupKind kind, TableLines& table) {
    LoadFixedRecords(
        ListPath(kind), 2, SalesGroupLimit,
        [](std::string_view record) -> std::optional<std::string> {
            const int group = GetInt16(record, 0);
            // The int16 may be negative or above 100; such a record yields no line, so a later
            // save of the list leaves it out of the file.
            if (group < 0 || group > MaxGroupNumber) return std::nullopt;
            return SalesGroupLine(group);
        },
        table);
}

void SaveSalesGroups(SalesGroupKind kind, const TableLines& table) {
    // Only the number in columns 16-17 is written, in list order. A name changed in the till's
    // file thus shows up at the next load without any change to this list.
    SaveFixedRecords(ListPath(kind), table, [](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(SalesGroupNumber(line)));
    });
}

void EditSalesGroup(SalesGroupKind kind, std::string& line, bool adding, int& result) {
    const SalesGroupKindInfo& info = SalesGroupKindOf(kind);
    EditorHooks editor;
    editor.DialogName = "E-SGroup.DLG";
    editor.Title = info.EditorTitle;
    editor.HelpTopic = info.EditorHelp;
    editor.SkipBlankItems = true;
    editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        // Items count from 1 and groups from 0, so group 7 selects item 8. When adding, the field
        // is left as the dialog supplies it.
        if (!adding) SetFieldValue(fields, GroupFieldId, SalesGroupNumber(line) + 1);
    };
    editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        // Takes the names of groups 0 to 99. Groups without a name stay in as empty items, because
        // dropping them would break the link between item number and group number.
        items.assign(GroupNames().begin(), GroupNames().begin() + GroupItems);
        count = GroupItems;
    };
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        // The drop-down shows item 1 for a value below 1.
        const int item = std::max(FieldValue(fields, GroupFieldId), 1);
        line = SalesGroupLine(item - 1);
    };
    result = RunTableEditor(editor);
}

TableListing SalesGroupsListing(SalesGroupKind kind) {
    TableListing listing(SalesGroupKindOf(kind).ReportTitle, "Group Name       #",
                         "------------------------");
    listing.OutputTitle = "Sales Groups Report";
    return listing;
}

void PrintSalesGroups(SalesGroupKind kind, const TableLines& table) {
    BuildTableListing(SalesGroupsListing(kind), table);
}

void RunSalesGroupsScreen(SalesGroupKind kind) {
    const SalesGroupKindInfo& info = SalesGroupKindOf(kind);
    TableLines& table = SalesGroupsData().Table;
    // Names come first, since LoadSalesGroups copies them into the lines it builds. Both loads
    // happen here, before the screen runs, so no Prepare hook is set.
    LoadGroupNames();
    LoadSalesGroups(kind, table);
    MaintenanceScreen screen;
    screen.DialogName = "SGroups.DLG";
    screen.ListId = ListId;
    screen.Title = info.ScreenTitle;
    screen.HelpTopic = info.ScreenHelp;
    screen.Limit = SalesGroupLimit;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.Edit = [kind](std::string& line, bool adding) {
        int result = 0;
        EditSalesGroup(kind, line, adding, result);
        return result == 0;
    };
    screen.Save = [kind](const TableLines& lines) { SaveSalesGroups(kind, lines); };
    screen.Listing = SalesGroupsListing(kind);
    // Lines are matched by group number alone, so a different name does not make a different
    // record. Reload reads the list file again but uses the names already in GroupNames.
    screen.Merge = TableMerge{
        .Identity = RecordIdentity::ByKey,
        .Key = [](const std::string& line) { return std::to_string(SalesGroupNumber(line)); },
        .File = ListPath(kind),
        .Reload = [kind](TableLines& lines) { LoadSalesGroups(kind, lines); }};
    RunMaintenanceScreen(screen, table);
}

} // namespace oak
