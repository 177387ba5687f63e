/*
 * Moves PLU quantities between three forms: 6-byte file records, an array indexed by PLU, and
 * fixed-column display lines. Reading goes through the array, which leaves one line per PLU in PLU
 * order; writing parses the lines directly, so whatever the columns hold is what reaches the file.
 * A change to the column layout must therefore be made in the line builders and the line readers
 * together. The line editor here builds its result with the same builders, and its callers adapt
 * it through PluLineEditor.
 */
#include "tables/plu_lines.h"

#include <algorithm>

#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/number_pictures.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_boxes.h"

namespace oak {

namespace {

constexpr int ProductFieldId = 1;
constexpr int QuantityFieldId = 2;

} // namespace

int LinePlu(const std::string& line) {
    return PluColumn.Number(line);
}

std::string QuantityText(const std::string& line) {
    // Columns count from 1 and string positions from 0, so column 25 is position 24. A line built
    // without a quantity has 23 characters and gives an empty text.
    const std::size_t first = QuantityColumn.First - 1;
    if (first >= line.size()) return {};
    std::string text = line.substr(first);
    // A quantity wider than its column is shown as "%" and the whole number.
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return text;
}

std::int32_t LineQuantity(const std::string& line) {
    return TextHundredths(QuantityText(line));
}

std::string PluLine(int plu) {
    // 17 + 2 characters put the PLU at column 20, where LinePlu looks for it. The padding matters
    // for PLU 0, whose name is an empty string.
    return PadRight(ProductName(plu), ProductNameWidth) + "  " + FormatPicture(plu, Pictures::D4);
}

std::string PluQuantityLine(int plu, std::int32_t hundredths) {
    return PluLine(plu) + " " + FormatHundredths(hundredths, Pictures::Qty4);
}

void ReadPluQuantities(const std::string& file, PluQuantities& quantities) {
    quantities.fill(0);
    ReadFixedRecords(file, PluQuantityRecordSize, MaxPluQuantityRecords,
                     [&quantities](std::string_view record) {
                         const int plu = GetInt16(record, 0);
                         // The int16 can be negative or above 1999, so it is tested before it
                         // becomes an array index. PLU 0 passes and is stored, but FormatPluLines
                         // starts at 1 and gives it no line.
                         if (PluInTable(plu))
                             quantities[static_cast<std::size_t>(plu)] = GetInt32(record, 2);
                     });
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
    FormatPluLines(quantities, PluLines());
}

void FormatPluLines(const PluQuantities& quantities, TableLines& lines) {
    lines.Clear(PluLineLimit);
    for (int p = 1; p <= MaxPlu; ++p)
        if (const std::int32_t q = quantities[static_cast<std::size_t>(p)]; q != 0)
            lines.Append(PluQuantityLine(p, q));
}

int EditPluLine(std::string& line, bool adding, const PluLineEditor& editor) {
    EditorHooks hooks;
    hooks.DialogName = editor.DialogName;
    hooks.Title = editor.Title;
    hooks.HelpTopic = editor.HelpTopic;
    hooks.SkipBlankItems = true;
    hooks.Fill = [&](DialogHeader&, std::vector<DialogField>& fields) {
        if (adding) {
            const int last = editor.Remembered ? *editor.Remembered : 0;
            // Item p of the drop-down is PLU p, so the field value is the PLU itself. After PLU
            // 120 the next add proposes 121; after 1999 it stays at 1999; with nothing remembered
            // it proposes 1.
            SetFieldValue(fields, ProductFieldId, std::min(MaxPlu, last + 1));
            return;
        }
        SetFieldValue(fields, ProductFieldId, LinePlu(line));
        if (editor.WithQuantity) SetFieldText(fields, QuantityFieldId, QuantityText(line));
    };
    // The items are the product names themselves; they do not change while the
    // editor is open, so they are handed over once.
    hooks.DropDownItems = [](int, std::vector<std::string>& items, int& count) {
        // A count of MaxPlu shows that the items were already handed over, which saves copying
        // 1999 names again.
        if (count == MaxPlu) return;
        items = ProductNames();
        count = MaxPlu;
    };
    hooks.CheckAccept = [&](DialogHeader&, std::vector<DialogField>& fields) {
        if (!editor.WithQuantity) return true;
        // The check works in hundredths: 9999.99 is 999999 and passes, while 10000.00 is 1000000
        // and is refused with the warning.
        const std::int32_t q = TextHundredths(FieldText(fields, QuantityFieldId));
        if (q >= MinTypedQuantity && q <= MaxTypedQuantity) return true;
        ShowWarning(QuantityRangeWarning);
        return false;
    };
    // Build has no return value, so a zero quantity that counts as a cancel is passed out through
    // this flag and overrides the editor's own result at the end.
    bool zeroCancelled = false;
    hooks.Build = [&](const std::vector<DialogField>& fields) {
        const int plu = FieldValue(fields, ProductFieldId);
        if (!editor.WithQuantity) {
            line = PluLine(plu);
        } else {
            const std::int32_t q = TextHundredths(FieldText(fields, QuantityFieldId));
            if (q == 0 && editor.ZeroQuantityCancels) {
                line.clear();
                zeroCancelled = true;
                // Leaving here also skips the update of Remembered, so a cancelled line does not
                // move the PLU proposed by the next add.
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
