#include "tables/meat_and_cheese.h"

#include <algorithm>
#include <optional>

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "tables/inventory_items.h"
#include "tables/number_column.h"
#include "toolkit/dialogs.h"

namespace oak {

namespace {

constexpr LineColumn NameColumn{1, InvItemNameWidth};
constexpr NumberColumn ItemColumn{17, Pictures::D5};
// The listing prints the number as columns 17-21.
constexpr LineColumn ListingNumberColumn{17, 5};

constexpr int ListId = 100;
constexpr int AddButtonId = 1;
constexpr int EditButtonId = 2;
constexpr int DeleteButtonId = 3;
constexpr int ItemFieldId = 1;

std::string MandCPath() {
    return DataDir + MandCFile;
}

} // namespace

MandCState& MandCData() {
    return ProgramState<MandCState>();
}

std::string MandCName(const std::string& line) {
    return NameColumn.Text(line);
}

std::string MandCNumberText(const std::string& line) {
    const std::size_t first = static_cast<std::size_t>(ItemColumn.First - 1);
    return first < line.size() ? line.substr(first) : std::string();
}

int MandCNumber(const std::string& line) {
    return ItemColumn.Value(line);
}

std::string MandCLine(int position) {
    const InvItem& item = InvItems()[position - 1];
    return PadRight(item.Name, InvItemNameWidth) + item.Number;
}

int InvItemPosition(const std::string& line) {
    return FindInvItem(MandCNumberText(line));
}

void LoadMandC() {
    LoadMandC(MandCLines());
}

void LoadMandC(TableLines& table) {
    LoadFixedRecords(
        MandCPath(), 2, MandCLimit,
        [](std::string_view record) -> std::optional<std::string> {
            const int position = FindInvItem(InvItemNumberText(GetInt16(record, 0)));
            if (position == 0) return std::nullopt;
            return MandCLine(position);
        },
        table);
}

void SaveMandC() {
    SaveFixedRecords(MandCPath(), MandCLines(), [](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(MandCNumber(line)));
    });
}

void EditMandC(std::string& line, bool adding, int& result) {
    EditorHooks editor;
    editor.DialogName = "E-MandC.DLG";
    editor.SkipBlankItems = true;
    editor.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        SetFieldValue(fields, ItemFieldId,
                      adding ? std::min(InvItemCount(), MandCData().LastPosition + 1)
                             : InvItemPosition(line));
    };
    editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        items.clear();
        for (const InvItem& item : InvItems())
            items.push_back(item.Name);
        count = InvItemCount();
    };
    int position = 0;
    editor.Build = [&position](const std::vector<DialogField>& fields) {
        position = FieldValue(fields, ItemFieldId);
    };
    result = RunTableEditor(editor);
    if (result != 0) return;
    // Without inventory items there is nothing to choose: an accept adds nothing.
    if (position < 1 || position > InvItemCount()) {
        result = -1;
        return;
    }
    line = MandCLine(position);
    MandCData().LastPosition = position;
}

TableListing MandCListing() {
    TableListing listing("Meat and Cheese Inventory Items", "Description         #",
                         "-------------------------");
    listing.TitleUnderline = "-{37}";
    listing.OutputTitle = "Meat & Cheese Inventory Items";
    listing.FormatLine = [](const std::string& line) {
        return NameColumn.Text(line) + "  " + ListingNumberColumn.Text(line);
    };
    return listing;
}

void PrintMandC() {
    BuildTableListing(MandCListing(), MandCLines());
}

void RunMandCScreen() {
    LoadInvItems();
    LoadMandC();
    MaintenanceScreen screen;
    screen.DialogName = "MandC.DLG";
    screen.ListId = ListId;
    screen.Limit = MandCLimit;
    screen.AddButton = AddButtonId;
    screen.EditButton = EditButtonId;
    screen.DeleteButton = DeleteButtonId;
    screen.SelectAddedLine = true;
    screen.Edit = [](std::string& line, bool adding) {
        int result = 0;
        EditMandC(line, adding, result);
        return result == 0;
    };
    screen.Save = [](const TableLines&) { SaveMandC(); };
    screen.Listing = MandCListing();
    screen.Merge = TableMerge{.Identity = RecordIdentity::ByKey,
                              .Key = [](const std::string& line) { return MandCNumberText(line); },
                              .File = MandCPath(),
                              // A report run from the menu bar (the weekly recap) may have
                              // left the inventory table reduced or empty.
                              .Reload =
                                  [](TableLines& table) {
                                      LoadInvItems();
                                      LoadMandC(table);
                                  }};
    RunMaintenanceScreen(screen, MandCLines());
}

void LoadMandCInvItems() {
    // The list is read only to choose the items, into a table of its own: the weekly
    // report runs from the menu bar, so the meat and cheese screen may be open below it,
    // and its lines, with their unsaved changes, are what it saves when it closes.
    // The items the list names are kept from the one read of the inventory table.
    LoadInvItems();
    TableLines list;
    LoadMandC(list);
    std::erase_if(InvItems(), [&list](const InvItem& item) {
        for (int n = 1; n <= list.Count; ++n)
            if (MandCNumberText(list.Line(n)) == item.Number) return false;
        return true;
    });
}

} // namespace oak
