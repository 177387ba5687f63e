/*
 * Maintains a list of PLUs that carry no quantity, stored as bare 2-byte numbers in list order. It
 * borrows the line layout and the editor of the PLU quantity tables with the quantity switched
 * off, and adds the product name for display only. Lines for display need the product names built
 * beforehand, which LoadSubPluAssignments takes care of for the screen.
 */
#include "tables/sub_plus.h"

#include <optional>

#include "runtime/directory_names.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "tables/plu_lines.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int SubPluListId = 100;
constexpr int AddButtonId = 1;
constexpr int EditButtonId = 2;
constexpr int DeleteButtonId = 3;
constexpr std::size_t SubPluRecordSize = 2;

std::string SubPlusPath() {
    return DataDir + SubPlusFile;
}

} // namespace

void LoadSubPlus(int mode, TableLines& lines, bool showBusy) {
    if (showBusy) ShowBusy("Loading PLUs...");
    LoadFixedRecords(
        SubPlusPath(), SubPluRecordSize, MaxSubPlus,
        [mode](std::string_view record) -> std::optional<std::string> {
            const int plu = GetInt16(record, 0);
            if (!PluInTable(plu)) return std::nullopt;
            // These lines hold the PLU in columns 1-4 instead of 20-23, so LinePlu, SaveSubPlus
            // and the merge key do not fit them; they work on Display lines.
            if (mode == SubPluMode::PluOnly) return FormatPicture(plu, Pictures::D4);
            return PluLine(plu);
        },
        lines);
    if (showBusy) CloseWindow();
}

void SaveSubPlus(const TableLines& lines) {
    SaveFixedRecords(SubPlusPath(), lines, [](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(LinePlu(line)));
    });
}

void LoadSubPluAssignments(TableLines& lines) {
    ShowBusy("Loading PLU Assignments...");
    // The order matters: the store is filled, the names are taken from it, and only then can
    // PluLine put them into the lines.
    LoadProducts(false);
    BuildProductNames();
    LoadSubPlus(SubPluMode::Display, lines, false);
    CloseWindow();
}

void EditSubPlu(std::string& line, int mode, int& result) {
    PluLineEditor editor;
    editor.DialogName = "E-SPLU.DLG";
    editor.Remembered = &PluLinesData().LastSubPlu;
    // Without a quantity the editor skips the range check and returns the 23-character line of
    // PluLine. The remembered PLU is this list's own, so adding here does not move the proposals
    // of the other editors.
    editor.WithQuantity = false;
    result = EditPluLine(line, mode != 0, editor);
}

TableListing SubPluListing() {
    TableListing listing("Sub Sales PLUs Report", "Description         #", std::string(24, '-'));
    listing.TitleUnderline = std::string(25, '-');
    listing.OutputTitle = "SUB Sales PLU Report";
    return listing;
}

void PrintSubPlus(const TableLines& lines) {
    BuildTableListing(SubPluListing(), lines);
}

void RunSubPluScreen() {
    // The list lives only as long as this call. Prepare captures it by reference, which holds
    // because the screen runs to its end before the method returns.
    TableLines lines;
    MaintenanceScreen screen;
    screen.DialogName = "SubPLUs.DLG";
    screen.ListId = SubPluListId;
    screen.Limit = MaxSubPlus;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.Prepare = [&lines](ListDialog&) { LoadSubPluAssignments(lines); };
    screen.Edit = [](std::string& line, bool adding) {
        int result = 0;
        EditSubPlu(line, adding ? -1 : 0, result);
        return result == 0;
    };
    screen.Save = [](const TableLines& table) { SaveSubPlus(table); };
    // The PLU column is the key, so the product name plays no part in matching. Reload's parameter
    // hides the outer list of the same name: it fills the list it is handed, using the names
    // Prepare built.
    screen.Merge = TableMerge{
        .Identity = RecordIdentity::ByKey,
        .Key = [](const std::string& line) { return PluColumn.Text(line); },
        .File = SubPlusPath(),
        .Reload = [](TableLines& lines) { LoadSubPlus(SubPluMode::Display, lines, false); }};
    screen.Listing = SubPluListing();
    RunMaintenanceScreen(screen, lines);
}

} // namespace oak
