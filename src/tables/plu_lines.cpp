#include "tables/plu_lines.h"

#include <algorithm>

#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_fields.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

constexpr int ProductFieldId = 1;
constexpr int QuantityFieldId = 2;

std::int32_t TypedHundredths(const std::string& text) {
    return RoundedNumber(NumericValue(text) * 100.0);
}

} // namespace

int LinePlu(const std::string& line) {
    return RoundedValue(PluColumn.Text(line));
}

std::int32_t LineQuantity(const std::string& line) {
    const std::size_t first = QuantityColumn.First - 1;
    if (first >= line.size()) return 0;
    std::string text = line.substr(first);
    // A quantity wider than its column is shown as "%" and the whole number.
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return TypedHundredths(text);
}

std::string PluLine(int plu) {
    return PadRight(ProductName(plu), ProductNameWidth) + "  " + FormatPicture(plu, Pictures::D4);
}

std::string PluQuantityLine(int plu, std::int32_t hundredths) {
    return PluLine(plu) + " " + FormatHundredths(hundredths, Pictures::Qty4);
}

void ReadPluQuantities(const std::string& file, PluQuantities& quantities) {
    quantities.fill(0);
    const std::string image = ReadWholeTable(file, PluQuantityRecordSize * MaxPluQuantityRecords);
    const std::string_view records(image);
    for (std::size_t at = 0; at + PluQuantityRecordSize <= records.size();
         at += PluQuantityRecordSize) {
        const int plu = GetInt16(records, at);
        if (!PluInTable(plu)) continue;
        quantities[static_cast<std::size_t>(plu)] = GetInt32(records, at + 2);
    }
}

void WritePluQuantityLines(const std::string& file, const TableLines& lines) {
    SaveFixedRecords(file, lines, [](const std::string& line) {
        return Int16Bytes(static_cast<std::int16_t>(LinePlu(line))) +
               Int32Bytes(LineQuantity(line));
    });
}

PluLinesState& PluLinesData() {
    return ProgramState<PluLinesState>();
}

void FormatPluLines(const PluQuantities& quantities) {
    TableLines& lines = PluLines();
    lines.Clear(PluLineLimit);
    for (int p = 1; p <= MaxPlu; ++p)
        if (const std::int32_t q = quantities[static_cast<std::size_t>(p)]; q != 0)
            lines.Append(PluQuantityLine(p, q));
}

int EditPluLine(std::string& line, bool adding, const PluLineEditor& editor) {
    EditorHooks hooks;
    hooks.DialogName = editor.DialogName;
    hooks.Fill = [&](DialogHeader& header, std::vector<DialogField>& fields) {
        if (!editor.Title.empty()) header.Title = editor.Title;
        if (editor.HelpTopic != 0) header.HelpTopic = static_cast<std::int16_t>(editor.HelpTopic);
        const int product = FindField(fields, ProductFieldId);
        const int quantity = FindField(fields, QuantityFieldId);
        if (adding) {
            const int last = editor.Remembered ? *editor.Remembered : 0;
            if (product)
                fields[product - 1].Value = static_cast<std::int16_t>(std::min(MaxPlu, last + 1));
            return;
        }
        if (product) fields[product - 1].Value = static_cast<std::int16_t>(LinePlu(line));
        if (editor.WithQuantity && quantity) fields[quantity - 1].Text = QuantityColumn.Text(line);
    };
    hooks.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        ListFields().SkipBlankItems = true;
        items = ProductNames();
        count = MaxPlu;
    };
    hooks.CheckAccept = [&](DialogHeader&, std::vector<DialogField>& fields) {
        if (!editor.WithQuantity) return true;
        const int quantity = FindField(fields, QuantityFieldId);
        const std::int32_t q = quantity ? TypedHundredths(fields[quantity - 1].Text) : 0;
        if (q >= MinTypedQuantity && q <= MaxTypedQuantity) return true;
        ShowWarning(QuantityRangeWarning);
        return false;
    };
    bool zeroCancelled = false;
    hooks.Build = [&](const std::vector<DialogField>& fields) {
        const int product = FindField(fields, ProductFieldId);
        const int plu = product ? fields[product - 1].Value : 0;
        if (!editor.WithQuantity) {
            line = PluLine(plu);
        } else {
            const int quantity = FindField(fields, QuantityFieldId);
            const std::int32_t q = quantity ? TypedHundredths(fields[quantity - 1].Text) : 0;
            if (q == 0 && editor.ZeroQuantityCancels) {
                line.clear();
                zeroCancelled = true;
                return;
            }
            line = PluQuantityLine(plu, q);
        }
        if (editor.Remembered) *editor.Remembered = plu;
    };
    const int result = RunTableEditor(hooks);
    return zeroCancelled ? -1 : result;
}

} // namespace oak
