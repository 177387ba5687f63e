#pragma once

#include <string>

#include "toolkit/resource_file.h"

namespace oak {

// One-line entry fields (kind 12) and their editors.

// Entry field modes (DialogField::Mode); any other value edits as text.
namespace EntryMode {
constexpr int Text = 0;
constexpr int UpperCase = 1;
constexpr int Digits = 2;
constexpr int WholeNumber = 3;
constexpr int Decimal = 10;
} // namespace EntryMode

struct EntryFieldState {
    // Set by the decimal editor after a sign change: the next whole-number
    // edit keeps its digits on the first key. Cleared by that edit.
    bool KeepWholeNumber = false;
    void Reset() { *this = EntryFieldState{}; }
};
EntryFieldState& EntryFields();

// Edits text (cut or padded to maxLen) at (row, col) in attr. keys holds the
// key codes that end the edit; on return it holds the one key that did.
void EditLine(std::string& text, std::string& keys, int row, int col, int maxLen, int attr,
              int mode);

// Edits a decimal number such as "  12.50": the integer part as a whole
// number, the fraction as digits, "." or space switching between them and
// "-" flipping the sign. The widths of both parts never change.
void EditDecimal(std::string& value, std::string& keys, int row, int col, int attr);

// The entry field's step for RunDialog: draws it, or edits it when
// withFocus. index is the field's number in its dialog (for the pending
// key). key is the navigation key text in, or "!" when reached by its hot
// key; for ExitCode 3 it is replaced by the key that ended the field.
void RunEntryField(DialogHeader& header, DialogField& field, int index, std::string& key,
                   bool withFocus);

} // namespace oak
