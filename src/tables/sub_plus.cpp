#include "tables/sub_plus.h"

#include "report_output/report_output.h"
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
    lines.Clear(MaxSubPlus);
    const std::string image = ReadWholeTable(SubPlusPath(), SubPluRecordSize * MaxSubPlus);
    for (std::size_t at = 0; at + SubPluRecordSize <= image.size(); at += SubPluRecordSize) {
        const int plu = GetInt16(image, at);
        if (!PluInTable(plu)) continue;
        lines.Append(mode == SubPluMode::PluOnly ? FormatPicture(plu, Pictures::D4) : PluLine(plu));
    }
    if (showBusy) CloseWindow();
}

void SaveSubPlus(const TableLines& lines) {
    SaveFixedRecords(SubPlusPath(), lines, [](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(LinePlu(line)));
    });
}

void EditSubPlu(std::string& line, int mode, int& result) {
    PluLineEditor editor;
    editor.DialogName = "E-SPLU.DLG";
    editor.Remembered = &PluLinesData().LastSubPlu;
    editor.WithQuantity = false;
    result = EditPluLine(line, mode != 0, editor);
}

void PrintSubPlus(const TableLines& lines) {
    BuildTableListing("Sub Sales PLUs Report", "Description         #", "------------------------",
                      lines);
}

void RunSubPluScreen() {
    TableLines lines;
    MaintenanceScreen screen;
    screen.DialogName = "SubPLUs.DLG";
    screen.ListId = SubPluListId;
    screen.Limit = MaxSubPlus;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.Prepare = [&lines](DialogHeader&, std::vector<DialogField>&) {
        ShowBusy("Loading PLU Assignments...");
        LoadProducts(false);
        BuildProductNames();
        LoadSubPlus(SubPluMode::Display, lines, false);
        CloseWindow();
    };
    screen.Edit = [](std::string& line, bool adding) {
        int result = 0;
        EditSubPlu(line, adding ? -1 : 0, result);
        return result == 0;
    };
    screen.Save = [](const TableLines& table) { SaveSubPlus(table); };
    screen.PrintListing = [](const TableLines& table) {
        if (table.Count == 0) return;
        PrintSubPlus(table);
        ReportOutputDialog("SUB Sales PLU Report", "", "");
    };
    RunMaintenanceScreen(screen, lines);
}

} // namespace oak
