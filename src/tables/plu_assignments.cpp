/*
 * Runs the maintenance screen, the editor and the report for three PLU quantity tables that differ
 * only in their row of Kinds. A kind number picks the row; the data then goes from the kind's file
 * into a PLU-indexed array and on into the display lines of PluLines, which the screen edits and a
 * save turns back into records. The kinds share that one set of lines, so load a kind before
 * saving or printing it, or another kind's lines would go out under its name.
 */
#include "tables/plu_assignments.h"

#include <array>

#include "runtime/directory_names.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int PluListId = 100;
constexpr int AddButtonId = 1;
constexpr int EditButtonId = 2;
constexpr int DeleteButtonId = 3;

const std::array<PluKindInfo, 3> Kinds = {{
    {"CaterPLU.DAT", "Catering PLU Assignments", 220, "Edit Catering PLUs", 231,
     "Catering PLUs Report"},
    {"HeftyPLU.DAT", "Hefty PLU Assignments", 230, "Edit Hefty PLUs", 241, "Hefty PLUs Report"},
    {"UnitPLUs.DAT", "Unit PLU Assignments", 250, "Edit Unit PLUs", 251, "Unit PLUs Report"},
}};

std::string KindFile(int kind) {
    return DataDir + PluKindOf(kind).File;
}

} // namespace

const PluKindInfo& PluKindOf(int kind) {
    // Kinds count from 1 and the array from 0, so Unit (3) reads Kinds[2]. A kind of 0 or 4 falls
    // back to Kinds[0], which keeps the index inside the array.
    return Kinds[kind >= PluKind::Catering && kind <= PluKind::Unit ? kind - 1 : 0];
}

void LoadPluQuantities(int kind, PluQuantities& quantities, bool showBusy) {
    if (showBusy) ShowBusy("Loading PLUs...");
    ReadPluQuantities(KindFile(kind), quantities);
    if (showBusy) CloseWindow();
}

void SavePluQuantities(int kind) {
    WritePluQuantityLines(KindFile(kind), PluLines());
}

void LoadPluAssignments(int kind) {
    ShowBusy("Loading PLU Assignments...");
    // The names must be rebuilt before FormatPluLines, because a line takes its product name as
    // text when it is built. Both loads get false since this method already has its own busy
    // window up.
    LoadProducts(false);
    BuildProductNames();
    PluQuantities quantities{};
    LoadPluQuantities(kind, quantities, false);
    FormatPluLines(quantities);
    CloseWindow();
}

void EditPlu(std::string& line, int mode, int kind, int& result) {
    PluLineEditor editor;
    editor.DialogName = "E-PLU.DLG";
    editor.Title = PluKindOf(kind).EditorTitle;
    editor.HelpTopic = PluKindOf(kind).EditorHelp;
    editor.Remembered = &PluLinesData().LastAssignmentPlu;
    result = EditPluLine(line, mode != 0, editor);
}

TableListing PluListing(int kind) {
    TableListing listing(PluKindOf(kind).ReportTitle, "Description        #    Qty",
                         std::string(31, '-'));
    listing.OutputTitle = PluKindOf(kind).ScreenTitle;
    return listing;
}

void PrintPluAssignments(int kind) {
    BuildTableListing(PluListing(kind), PluLines());
}

void RunPluScreen(int kind) {
    const PluKindInfo& info = PluKindOf(kind);
    MaintenanceScreen screen;
    screen.DialogName = "PLUs.DLG";
    screen.ListId = PluListId;
    screen.Title = info.ScreenTitle;
    screen.HelpTopic = info.ScreenHelp;
    screen.Limit = PluLineLimit;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.Prepare = [kind](ListDialog&) { LoadPluAssignments(kind); };
    screen.Edit = [kind](std::string& line, bool adding) {
        // Prepare has built the names by now, so a count of 0 means the drop-down would hold
        // nothing but blank names; the edit stops before its dialog opens.
        if (ProductCount() == 0) {
            ShowWarning("Missing Product Database!");
            return false;
        }
        int result = 0;
        EditPlu(line, adding ? -1 : 0, kind, result);
        return result == 0;
    };
    // The lines passed in are not used: SavePluQuantities writes PluLines, the same list handed to
    // RunMaintenanceScreen below.
    screen.Save = [kind](const TableLines&) { SavePluQuantities(kind); };
    // The key is the PLU text alone, so a line keeps its identity when its quantity changes.
    // Reload formats into the list it is handed instead of PluLines, with the names Prepare built.
    screen.Merge = TableMerge{.Identity = RecordIdentity::ByKey,
                              .Key = [](const std::string& line) { return PluColumn.Text(line); },
                              .File = KindFile(kind),
                              .Reload =
                                  [kind](TableLines& lines) {
                                      PluQuantities quantities{};
                                      LoadPluQuantities(kind, quantities, false);
                                      FormatPluLines(quantities, lines);
                                  }};
    screen.Listing = PluListing(kind);
    RunMaintenanceScreen(screen, PluLines());
}

} // namespace oak
