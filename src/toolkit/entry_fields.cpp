/*
 * Runs a dialog's one-line entry fields: it frames them, edits their text and hands the result and
 * the ending key to the dialog loop. RunEntryField draws the field and, with the focus, passes the
 * text to EditLine or EditDecimal, which itself runs EditLine on one part of the number at a time.
 * The ending key comes back through the keys string and is parked in the header. Leaving a field
 * therefore takes two calls: the first reports the edit with ExitCode 1, the next hands out the
 * key with ExitCode 3.
 */
#include "toolkit/entry_fields.h"

#include <algorithm>

#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

using namespace fieldtext;

EntryFieldState& EntryFields() {
    return ProgramState<EntryFieldState>();
}

namespace {

// Frequency and length of the tone that refuses a minus sign.
constexpr int LowToneHertz = 220;
constexpr int LowToneMilliseconds = 120;

// A whole number right-aligned in width positions; "-0" stays so that a
// sign typed before the digits survives.
std::string WholeNumberText(const std::string& text, int width) {
    long long n = LeadingNumber(text);
    std::string shown;
    if (n == 0 && text.find('-') != std::string::npos)
        shown = "-0";
    else
        shown = std::to_string(n);
    // Too many digits lose the leading ones: 12345 in width 3 becomes "345".
    if (static_cast<int>(shown.size()) >= width) return shown.substr(shown.size() - width);
    return std::string(width - shown.size(), ' ') + shown;
}

int ShownLength(const std::string& text) {
    return static_cast<int>(TrimRight(text).size());
}

} // namespace

void EditLine(std::string& text, std::string& keys, int row, int col, int maxLen, int attr,
              int mode) {
    // In a whole number the first digit typed replaces the old value; any other editing key
    // pressed before it, even Left, turns that off and keeps the digits.
    bool clearFirst = mode == EntryMode::WholeNumber && !EntryFields().KeepWholeNumber;
    // Cleared in every mode, so the request covers just this edit and cannot reach a later field.
    EntryFields().KeepWholeNumber = false;
    if (mode > EntryMode::WholeNumber || mode < 0) mode = EntryMode::Text;
    if (maxLen < 1) {
        // Nothing to edit: wait for a key that ends the edit.
        while (!TakeEndingKey(keys, GetKey())) {
        }
        return;
    }
    // A fraction starts on its first digit, the other modes just after the text: "Rye" in 10
    // columns starts at 4, a full field on its last column.
    int pos = mode == EntryMode::Digits ? 1 : std::min(ShownLength(text) + 1, maxLen);
    bool insert = false;

    for (;;) {
        // Restores the length to maxLen on each pass, which the erase and substr positions below
        // rely on. A character that an insertion pushed past the end is cut here.
        text = PadRight(text, maxLen);
        if (mode == EntryMode::WholeNumber) {
            pos = maxLen;
            text = WholeNumberText(text, maxLen);
        }
        SetTextAttr(attr);
        PrintAt(row, col, text);
        SetCursor(row, col + pos - 1);
        SetCursorShape(clearFirst ? CursorShape::Hidden
                                  : (insert ? CursorShape::Insert : CursorShape::Overwrite));
        int key = GetKey();
        SetCursorShape(CursorShape::Hidden);
        // Ending keys are tested before the editing keys, so a Left or Home listed in keys leaves
        // the field instead of moving the cursor.
        if (TakeEndingKey(keys, key)) break;
        switch (key) {
        case Key::Home:
            pos = 1;
            break;
        case Key::End:
            pos = std::min(ShownLength(text) + 1, maxLen);
            break;
        case Key::Left:
            --pos;
            break;
        case Key::Right:
            ++pos;
            break;
        case Key::Ins:
            insert = !insert;
            break;
        case Key::Backspace:
            if (pos > 1) {
                if (mode == EntryMode::WholeNumber)
                    text.pop_back();
                else
                    text.erase(pos - 2, 1);
                --pos;
            }
            break;
        case Key::Del:
            if (mode == EntryMode::WholeNumber)
                text.pop_back();
            else
                text.erase(pos - 1, 1);
            break;
        case Key::CtrlEnd:
            if (mode != EntryMode::WholeNumber) text.erase(pos - 1);
            break;
        case Key::CtrlHome:
            text.clear();
            pos = 1;
            break;
        default:
            if (key < 32 || key > 127) break;
            if ((mode == EntryMode::Digits || mode == EntryMode::WholeNumber) &&
                (key < '0' || key > '9'))
                break;
            if (clearFirst) text.clear();
            if (mode == EntryMode::WholeNumber) {
                // Digits shift in from the right and the leftmost character drops out: "   12" and
                // 3 give "  123", "12345" and 6 give "23456".
                text = (text.empty() ? text : text.substr(1)) + static_cast<char>(key);
            } else {
                if (mode == EntryMode::UpperCase) key = UpperKey(key);
                text = PadRight(text, maxLen);
                // With "abc  " and the cursor at 2, typing X overwrites to "aXc  " (keep 3) or
                // inserts to "aXbc  " (keep 4), one too long until the next pass.
                int keep = insert ? maxLen - pos + 1 : maxLen - pos;
                text = text.substr(0, pos - 1) + static_cast<char>(key) +
                       text.substr(text.size() - keep);
                ++pos;
            }
            break;
        }
        clearFirst = false;
        pos = std::clamp(pos, 1, maxLen);
    }
    SetCursorShape(CursorShape::Hidden);
}

void EditDecimal(std::string& value, std::string& keys, int row, int col, int attr) {
    SetTextAttr(attr);
    PrintAt(row, col, value);
    auto point = value.find('.');
    std::string intPart = value.substr(0, point);
    std::string fracPart = point == std::string::npos ? "" : value.substr(point + 1);
    bool onInteger = true;

    for (;;) {
        // EditLine reduces ends to the one key that ended it, so the list is rebuilt for each part
        // edited.
        std::string ends = keys + "-";
        if (!fracPart.empty()) ends += ". ";
        if (onInteger)
            EditLine(intPart, ends, row, col, static_cast<int>(intPart.size()), attr,
                     EntryMode::WholeNumber);
        else
            EditLine(fracPart, ends, row, col + static_cast<int>(intPart.size()) + 1,
                     static_cast<int>(fracPart.size()), attr, EntryMode::Digits);
        // Blanks left in the fraction become zeros, so each digit keeps its place: " 5" becomes
        // "05" and "5 " becomes "50".
        std::replace(fracPart.begin(), fracPart.end(), ' ', '0');
        int key = KeyCode(ends);
        if ((key == '.' || key == ' ') && !fracPart.empty()) {
            onInteger = !onInteger;
        } else if (key == '-') {
            // A sign that does not fit is refused and the edit stays in its part.
            auto minus = intPart.find('-');
            std::string signed_ = "-" + TrimLeft(intPart);
            if (minus != std::string::npos) {
                intPart[minus] = ' ';
                onInteger = true;
            } else if (signed_.size() > intPart.size()) {
                Tone(LowToneHertz, LowToneMilliseconds);
            } else {
                auto leading = intPart.size() - TrimLeft(intPart).size();
                // The sign takes the last leading blank, which keeps the width: "   12" becomes "
                // -12", while "12345" has no blank to give and was refused above.
                intPart = std::string(leading - 1, ' ') + signed_;
                onInteger = true;
            }
            // Without this the next digit typed would wipe the number whose sign was just changed.
            EntryFields().KeepWholeNumber = true;
        } else {
            keys = KeyText(key);
            break;
        }
    }
    value = point == std::string::npos ? intPart : intPart + "." + fracPart;
}

void RunEntryField(DialogHeader& header, DialogField& field, int index, std::string& key,
                   bool withFocus) {
    int row = header.Row + field.Row, col = header.Col + field.Col;
    int width = std::max<int>(field.Width, 2);
    SetTextAttr(header.TextAttr);
    PrintAt(row, col, "[");
    PrintAt(row, col + width - 1, "]");

    std::string keys;
    // Left and Right standing side by side are dropped from the ending keys, so that they move the
    // cursor inside the field rather than leave it.
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i + 1 < key.size() && static_cast<unsigned char>(key[i]) == Key::Left &&
            static_cast<unsigned char>(key[i + 1]) == Key::Right) {
            ++i;
            continue;
        }
        keys += key[i];
    }

    // If this field was left on an earlier call, its stored key goes out now. PendingField is
    // cleared whichever field is reached, so the key is not acted on twice; if the caller has
    // zeroed it, editing starts again.
    if (header.State == 3) {
        bool pending = header.PendingField == index;
        header.PendingField = 0;
        if (pending) {
            header.ExitCode = 3;
            key = KeyText(header.PendingKey);
            return;
        }
    }
    if (key == "!") {
        header.ExitCode = 0;
        return;
    }
    std::string value = PadRight(field.Text, width - 2);
    if (!withFocus) {
        header.ExitCode = 0;
        SetTextAttr(header.EntryAttr);
        PrintAt(row, col + 1, value);
        return;
    }
    if (field.Mode == EntryMode::Decimal)
        EditDecimal(value, keys, row, col + 1, header.FocusAttr);
    else
        EditLine(value, keys, row, col + 1, width - 2, header.FocusAttr, field.Mode);
    // Text is kept at 40 characters or more, but whatever lay beyond the width - 2 visible
    // positions was cut when value was made.
    field.Text = PadRight(value, std::max(40, width - 2));
    // The key waits in the header so that the caller can look at the new text before the focus
    // moves.
    header.PendingField = static_cast<std::uint8_t>(index);
    header.PendingKey = static_cast<std::uint8_t>(KeyCode(keys));
    header.ExitCode = 1;
    SetTextAttr(header.EntryAttr);
    PrintAt(row, col + 1, value);
}

} // namespace oak
