/*
 * Converts between a file that holds only names and display lines that also show a number. The
 * number is never stored: a bread's place in the file gives it, loading writes it into the line,
 * and saving puts the names back in the same order. The screen loads the shared table, lets the
 * editor change one name at a time and saves from that table.
 */
#include "tables/bread_types.h"

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "toolkit/dialogs.h"

namespace oak {

namespace {

constexpr LineColumn NameColumn{1, BreadNameWidth};
constexpr LineColumn NumberColumn{23, 2};

constexpr int BreadListId = 500;
constexpr int EditButtonId = 1;
constexpr int NumberFieldId = 1;
constexpr int NameFieldId = 2;

std::string BreadTypesPath() {
    return BreadDir + BreadTypesFile;
}

} // namespace

BreadTypesState& BreadTypesData() {
    return ProgramState<BreadTypesState>();
}

std::string BreadName(const std::string& line) {
    return NameColumn.Text(line);
}

int BreadNumber(const std::string& line) {
    return NumberColumn.Number(line);
}

bool BreadInUse(const std::string& line) {
    return BreadName(line).find_first_not_of(' ') != std::string::npos;
}

std::string BreadTypeLine(const std::string& name, int number) {
    std::string line(BreadLineWidth, ' ');
    NameColumn.Put(line, name);
    NumberColumn.PutNumber(line, number, Pictures::D2);
    return line;
}

void LoadBreadTypes() {
    LoadBreadTypes(BreadTypes());
}

void LoadBreadTypes(TableLines& table) {
    table.Clear(BreadTypeCount);
    // The file holds names, not binary records: unlike the other tables, a name cut
    // short by the end of the data is kept, blank-padded, and the numbers are fixed.
    const std::string image =
        ReadWholeTable(BreadTypesPath(), static_cast<std::size_t>(BreadTypeCount) * BreadNameWidth);
    for (int n = 1; n <= BreadTypeCount; ++n) {
        const std::size_t at = static_cast<std::size_t>(n - 1) * BreadNameWidth;
        // A file that ends early must not make substr start past its end. With 45 bytes, bread 3
        // starts at 40 and keeps five characters, and breads 4 to 20 are blank.
        const std::string name = at < image.size() ? image.substr(at, BreadNameWidth) : "";
        table.Append(BreadTypeLine(name, n));
    }
}

void SaveBreadTypes() {
    const TableLines& table = BreadTypes();
    std::string image;
    // Missing lines are written as blanks so that each later name keeps its place, and with it its
    // number.
    for (int n = 1; n <= BreadTypeCount; ++n)
        image += n <= table.Count ? BreadName(table.Line(n)) : std::string(BreadNameWidth, ' ');
    WriteWholeTable(BreadTypesPath(), image);
}

void EditBreadType(std::string& line, int& result) {
    EditorHooks editor;
    editor.DialogName = "E-Bread.DLG";
    editor.Fill = [&line](DialogHeader&, std::vector<DialogField>& fields) {
        // FindField counts from 1 and gives 0 when the dialog lacks the field, hence the test and
        // the f - 1.
        if (int f = FindField(fields, NumberFieldId)) fields[f - 1].Text = NumberColumn.Text(line);
        if (int f = FindField(fields, NameFieldId)) fields[f - 1].Text = BreadName(line);
    };
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        const int f = FindField(fields, NameFieldId);
        // The line comes back as the padded name alone, without its number columns; the caller has
        // to put it into the full line.
        line = PadRight(f ? fields[f - 1].Text : std::string(), BreadNameWidth);
    };
    result = RunTableEditor(editor);
}

void RunBreadTypesScreen() {
    LoadBreadTypes();
    MaintenanceScreen screen;
    screen.DialogName = "Breads.DLG";
    screen.ListId = BreadListId;
    screen.Limit = BreadTypeCount;
    screen.EditButton = EditButtonId;
    screen.Edit = [](std::string& line, bool) {
        int result = 0;
        EditBreadType(line, result);
        return result == 0;
    };
    // Only the name columns are overwritten. Replacing the whole line with the edited text would
    // lose the bread number.
    screen.ApplyEdit = [](std::string& selected, const std::string& edited) {
        NameColumn.Put(selected, edited);
    };
    screen.Save = [](const TableLines&) { SaveBreadTypes(); };
    TableMerge merge;
    // Position is the identity here, since names may be blank or equal and the number is the
    // position itself.
    merge.Identity = RecordIdentity::ByPosition;
    merge.File = BreadTypesPath();
    merge.Reload = [](TableLines& table) { LoadBreadTypes(table); };
    screen.Merge = merge;
    RunMaintenanceScreen(screen, BreadTypes());
}

} // namespace oak
