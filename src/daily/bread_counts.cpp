#include "daily/bread_counts.h"

#include <string_view>
#include <vector>

#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "tables/bread_types.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_fields.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

// What each kind's screen and editor are called and where its counts live.
struct CountScreenKind {
    const char* File;
    const char* ScreenTitle;
    int ScreenHelp;
    const char* EditorTitle;
    int EditorHelp;
};

constexpr CountScreenKind PerBreadKinds[] = {
    {"Start.~MP", "Starting Counts Maintenance", 418, "Edit a Starting Count", 419},
    {"End.~MP", "Ending Counts Maintenance", 416, "Edit an Ending Count", 417},
};
constexpr CountScreenKind EntryKinds[] = {
    {"Baked.~MP", "Baked Count Maintenance", 410, "Edit a Baked Count", 411},
    {"T-Out.~MP", "Throw - Out Count Maintenance", 412, "Edit a Throw -Out Count", 413},
    {"Free.~MP", "Free Count Maintenance", 414, "Edit a Free Count", 415},
};

const CountScreenKind& PerBreadKind(int kind) {
    if (kind < CountKind::Starting || kind > CountKind::Ending)
        throw RunTimeError(5, "per-bread count kind " + std::to_string(kind));
    return PerBreadKinds[kind - 1];
}

const CountScreenKind& EntryKindOf(int kind) {
    if (kind < EntryKind::Baked || kind > EntryKind::Free)
        throw RunTimeError(5, "entry count kind " + std::to_string(kind));
    return EntryKinds[kind - 1];
}

constexpr int BreadFieldId = 1; // the name (E-Count.DLG) or the drop-down (E-Count2.DLG)
constexpr int CountFieldId = 2;
constexpr int FirstBread = 1;

std::string BreadNumberText(int bread) {
    return FormatPicture(bread, Pictures::D2);
}

// The name of bread b from BreadTypes (blank when b names no bread).
std::string NameOfBread(int bread) {
    const TableLines& breads = BreadTypes();
    if (bread < FirstBread || bread > breads.Count) return std::string(BreadNameWidth, ' ');
    return BreadName(breads.Line(bread));
}

bool InUse(int bread) {
    const TableLines& breads = BreadTypes();
    return bread >= FirstBread && bread <= breads.Count && BreadInUse(breads.Line(bread));
}

// The whole 6-byte records of a work-file image.
template <typename Each> void ForEachRecord(std::string_view image, Each each) {
    for (std::size_t at = 0; at + CountRecordSize <= image.size(); at += CountRecordSize)
        each(GetInt16(image, at), GetInt32(image, at + 2));
}

void SaveLines(const std::string& file, const TableLines& lines) {
    std::string image;
    for (int n = 1; n <= lines.Count; ++n)
        image += CountRecordOf(lines.Line(n));
    WriteWholeTable(file, image);
}

DialogField* FieldById(std::vector<DialogField>& fields, int id) {
    const int index = FindField(fields, id);
    return index >= 1 ? &fields[index - 1] : nullptr;
}

std::string CountFieldText(const std::vector<DialogField>& fields) {
    const int index = FindField(fields, CountFieldId);
    return index >= 1 ? fields[index - 1].Text : std::string();
}

// A count the line cannot hold is refused: the user is told, and the focus
// goes back to the count.
bool CountFits(DialogHeader& header, const std::vector<DialogField>& fields) {
    const std::int32_t count = TypedHundredths(CountFieldText(fields));
    if (count >= LowestLineCount && count <= HighestLineCount) return true;
    ShowWarning2("A count must lie between", "-999.99 and 9999.99!");
    if (const int index = FindField(fields, CountFieldId)) {
        header.Current = static_cast<std::uint8_t>(index);
        header.State = DialogRun::Redraw;
    }
    return false;
}

void TitleEditor(DialogHeader& header, const CountScreenKind& kind) {
    header.Title = kind.EditorTitle;
    header.HelpTopic = static_cast<std::int16_t>(kind.EditorHelp);
}

} // namespace

BreadCountsState& BreadCountsData() {
    return ProgramState<BreadCountsState>();
}

std::string CountLine(const std::string& name, int bread, std::int32_t hundredths) {
    std::string line(CountLineWidth, ' ');
    CountNameColumn.Put(line, name);
    CountBreadColumn.PutRight(line, BreadNumberText(bread));
    PutCountLineHundredths(line, hundredths);
    return line;
}

int CountLineBread(const std::string& line) {
    return static_cast<int>(RoundedValue(CountBreadColumn.Text(line)));
}

std::int32_t TypedHundredths(const std::string& text) {
    return RoundedNumber(NumericValue(text) * 100.0);
}

std::int32_t CountLineHundredths(const std::string& line) {
    return TypedHundredths(CountValueColumn.Text(line));
}

void PutCountLineHundredths(std::string& line, std::int32_t hundredths) {
    CountValueColumn.PutRight(line, FormatHundredths(hundredths, Pictures::Qty4));
}

std::string CountRecordOf(const std::string& line) {
    return Int16Bytes(static_cast<std::int16_t>(CountLineBread(line))) +
           Int32Bytes(CountLineHundredths(line));
}

std::string CountWorkFile(int kind) {
    return BreadDir + PerBreadKind(kind).File;
}

std::string EntryWorkFile(int kind) {
    return BreadDir + EntryKindOf(kind).File;
}

void LoadCountLines(int kind) {
    TableLines& lines = CountLines();
    lines.Clear(CountLinesMax);
    for (int bread = FirstBread; bread <= BreadTypeCount; ++bread)
        if (InUse(bread)) lines.Append(CountLine(NameOfBread(bread), bread, 0));
    const std::string image = ReadWholeTable(CountWorkFile(kind), CountRecordSize * CountLinesMax);
    ForEachRecord(image, [&lines](std::int16_t bread, std::int32_t count) {
        const std::string number = BreadNumberText(bread);
        for (int n = 1; n <= lines.Count; ++n) {
            if (CountBreadColumn.Text(lines.Line(n)) != number) continue;
            PutCountLineHundredths(lines.Line(n), count);
            break;
        }
    });
}

void SaveCountLines(int kind) {
    SaveLines(CountWorkFile(kind), CountLines());
}

void LoadEntryLines(int kind) {
    TableLines& lines = EntryLines();
    lines.Clear(EntryLinesMax);
    const std::string image = ReadWholeTable(EntryWorkFile(kind), CountRecordSize * EntryLinesMax);
    ForEachRecord(image, [&lines](std::int16_t bread, std::int32_t count) {
        lines.Append(CountLine(InUse(bread) ? NameOfBread(bread) : "", bread, count));
    });
}

void SaveEntryLines(int kind) {
    SaveLines(EntryWorkFile(kind), EntryLines());
}

void EditCount(std::string& line, int /*mode*/, int kind, int& result) {
    const CountScreenKind& info = PerBreadKind(kind);
    EditorHooks editor;
    editor.DialogName = "E-Count.DLG";
    editor.Fill = [&](DialogHeader& header, std::vector<DialogField>& fields) {
        TitleEditor(header, info);
        if (DialogField* name = FieldById(fields, BreadFieldId))
            name->Text = CountNameColumn.Text(line);
        if (DialogField* count = FieldById(fields, CountFieldId))
            count->Text = CountValueColumn.Text(line);
    };
    editor.CheckAccept = CountFits;
    editor.Build = [&line](const std::vector<DialogField>& fields) {
        PutCountLineHundredths(line, TypedHundredths(CountFieldText(fields)));
    };
    result = RunTableEditor(editor);
}

void EditEntryCount(std::string& line, int mode, int kind, int& result) {
    const CountScreenKind& info = EntryKindOf(kind);
    const bool adding = mode == -1;
    int chosen = 0;
    EditorHooks editor;
    editor.DialogName = "E-Count2.DLG";
    editor.Fill = [&](DialogHeader& header, std::vector<DialogField>& fields) {
        TitleEditor(header, info);
        DialogField* bread = FieldById(fields, BreadFieldId);
        if (adding) {
            // A new entry starts on the first bread in use, not on an empty place.
            if (bread == nullptr) return;
            for (int b = FirstBread; b <= BreadTypeCount; ++b) {
                if (!InUse(b)) continue;
                bread->Value = static_cast<std::int16_t>(b);
                break;
            }
            return;
        }
        if (bread != nullptr) bread->Value = static_cast<std::int16_t>(CountLineBread(line));
        if (DialogField* count = FieldById(fields, CountFieldId))
            count->Text = CountValueColumn.Text(line);
    };
    editor.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        ListFields().SkipBlankItems = true;
        items.assign(BreadTypeCount, std::string());
        for (int b = FirstBread; b <= BreadTypeCount; ++b)
            if (InUse(b)) items[b - 1] = NameOfBread(b) + BreadNumberText(b);
        count = BreadTypeCount;
    };
    editor.CheckAccept = [&chosen](DialogHeader& header, std::vector<DialogField>& fields) {
        const int index = FindField(fields, BreadFieldId);
        chosen = index >= 1 ? fields[index - 1].Value : 0;
        if (chosen < FirstBread || chosen > BreadTypeCount) {
            ShowWarning("Choose a bread type first!");
            return false;
        }
        return CountFits(header, fields);
    };
    editor.Build = [&](const std::vector<DialogField>& fields) {
        line = CountLine(NameOfBread(chosen), chosen, TypedHundredths(CountFieldText(fields)));
    };
    result = RunTableEditor(editor);
}

} // namespace oak
