/*
 * Asks the user for a text, a number, a yes or no, or journal dates, through dialogs loaded from
 * the resource file. Each question loads its header and fields, checks that the records it indexes
 * exist, fills them in and calls RunDialog until an exit counts as an answer. The answer is then
 * read from the header or the fields before CloseWindow ends the dialog. Keys that a dialog does
 * not handle itself are turned into other keys with StuffKeys, for the next RunDialog call to
 * read.
 */
#include "toolkit/standard_dialogs.h"

#include <algorithm>
#include <cctype>

#include "runtime/errors.h"
#include "storage/data_files.h"
#include "storage/dated_files.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

// Field ids and record numbers the standard dialog entries provide.
constexpr int TextFieldRecord = 1;
constexpr int TextAreaWidth = 40;
// An entry field is two columns wider than its text, so 38 characters fill the 40 columns.
constexpr int MaxTextLength = TextAreaWidth - 2;
constexpr int QuestionLine1Record = 1;
constexpr int QuestionLine2Record = 2;
constexpr int YesButtonId = 1;
constexpr int DateListId = 500;
// Ids need to be distinct within one dialog only; this list shares 500 with the list of the
// single-date dialog.
constexpr int FromListId = 500;
constexpr int ToListId = 501;

// The whole-number value of an entry text: leading blanks, an optional sign,
// then digits up to the first other character; kept within an int16.
std::int16_t WholeNumberValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // The index moves past either sign; only a minus sets negative.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // The cap at each step keeps value from overflowing however many digits follow, and is
        // still beyond the int16 range, so the final clamp decides: "70000" gives 32767 and
        // "-40000" gives -32768.
        value = std::min(value * 10 + (text[i] - '0'), 100000L);
    }
    if (negative) value = -value;
    return static_cast<std::int16_t>(std::clamp(value, -32768L, 32767L));
}

// Text that is too long loses characters on the left, so the last digits of a number stay. "42" in
// width 5 becomes three blanks and "42".
std::string RightAligned(const std::string& text, int width) {
    if (static_cast<int>(text.size()) >= width) return text.substr(text.size() - width);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// FindField counts from 1 and returns 0 for an unknown id, which would index far outside the
// vector here. Call RequireFields with the id first. The reference points into fields, so the
// vector must not be resized while it is in use.
DialogField& FieldById(std::vector<DialogField>& fields, int id) {
    return fields[static_cast<std::size_t>(FindField(fields, id) - 1)];
}

// A dialog entry without the records the code relies on is as unusable as a
// missing one.
void RequireFields(const std::vector<DialogField>& fields, std::size_t records,
                   std::initializer_list<int> ids) {
    bool complete = fields.size() >= records;
    for (int id : ids)
        complete = complete && FindField(fields, id) != 0;
    if (!complete) FatalWithMessage("Missing Dialog Resource!");
}

// One turn of a date dialog. Enter in a list comes back as Ctrl-Tab and moves
// the focus on; the accept and cancel buttons end the dialog (true) with
// cancelled set for them.
bool DateDialogTurn(DialogHeader& header, std::vector<DialogField>& fields,
                    const std::vector<std::string>& items, int count, int& cancelled) {
    std::string keys(1, static_cast<char>(Key::CtrlTab));
    RunDialog(header, fields, keys, items, count);
    if (header.ExitCode == DialogExit::ExitKey) NextField(header, fields, +1);
    // Other exits, such as a list asking for its items, return false with header.ExitCode intact,
    // so the caller's loop body can react to them. cancelled is written only on the turn that
    // returns true.
    if (header.ExitCode != DialogExit::Changed) return false;
    if (header.Result == AcceptButtonId) {
        cancelled = 0;
    } else if (header.Result == CancelButtonId) {
        cancelled = -1;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Reads up to six leading digits and stops at the first other character: "240105.JOU" gives
// 240105, and a name without leading digits gives 0.
std::int32_t DateOfFileName(const std::string& name) {
    std::int32_t date = 0;
    for (std::size_t i = 0; i < 6 && i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) break;
        date = date * 10 + (name[i] - '0');
    }
    return date;
}

int ListOfferedDates(std::vector<std::string>& items, std::vector<std::string>& names) {
    // Slot 0 is unused so that entries count from 1. items drops that slot while names keeps it:
    // item 1 is items[0] but names[1].
    std::vector<std::string> display(DateListCapacity + 1);
    names.assign(DateListCapacity + 1, std::string());
    int count = 0;
    ListDatedFiles(display, names, count);
    // Keeps the copy below within display whatever count comes back.
    count = std::clamp(count, 0, DateListCapacity);
    items.assign(display.begin() + 1, display.begin() + 1 + count);
    return count;
}

void AskText(int maxLen, const std::string& title, std::string& text, std::int16_t& number,
             bool numeric) {
    // At least 1, so that the width arithmetic below stays positive.
    maxLen = std::clamp(maxLen, 1, MaxTextLength);
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog("E-Text.DLG", header, fields);
    RequireFields(fields, TextFieldRecord, {CancelButtonId});
    header.Title = title;
    DialogField& entry = fields[TextFieldRecord - 1];
    entry.Width = static_cast<std::uint8_t>(maxLen + 2);
    if (numeric) {
        entry.Text = RightAligned(std::to_string(number), maxLen);
        entry.Mode = 3;
    } else {
        entry.Text = text;
    }
    // Centres the field in the text area: a maxLen of 10 moves it (40 - 10) / 2 = 15 columns to
    // the right.
    entry.Col = static_cast<std::uint8_t>(entry.Col + (TextAreaWidth - maxLen) / 2);

    const std::vector<std::string> noItems;
    for (;;) {
        std::string keys(1, static_cast<char>(Key::Esc));
        RunDialog(header, fields, keys, noItems, 0);
        // This is the one way out of the loop. Esc is put back as Enter for the next turn, so
        // there is no cancelled outcome and the caller's value is replaced either way.
        if (header.ExitCode == DialogExit::Changed && header.Result == CancelButtonId) break;
        if (header.ExitCode == DialogExit::ExitKey) StuffKeys(std::string(1, Key::Enter));
    }

    // Only the output that numeric selects is written; the other argument keeps its value.
    if (numeric) {
        number = WholeNumberValue(entry.Text);
    } else {
        text = PadRight(entry.Text, maxLen);
    }
    CloseWindow();
}

void AskYesNo(const std::string& line1, const std::string& line2, int& answer) {
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog("YesNo.DLG", header, fields);
    RequireFields(fields, QuestionLine2Record, {YesButtonId});
    fields[QuestionLine1Record - 1].Text = line1;
    fields[QuestionLine2Record - 1].Text = line2;
    if (answer != 0) StuffKeys(std::string(1, Key::Tab));

    const std::vector<std::string> noItems;
    for (;;) {
        // Rebuilt for each turn, because after an ExitKey exit the first character is read as the
        // key that was pressed.
        std::string keys = "YNyn";
        keys += static_cast<char>(Key::Esc);
        RunDialog(header, fields, keys, noItems, 0);
        if (header.ExitCode == DialogExit::Changed) break;
        if (header.ExitCode == DialogExit::ExitKey) {
            // Esc, N and n all fall to the "no" side. The Alt key stuffed here lets the next
            // RunDialog call end the dialog through its button, so the result is always read from
            // header.Result.
            const bool yes = !keys.empty() && (keys[0] == 'Y' || keys[0] == 'y');
            StuffKeys(std::string(1, static_cast<char>(yes ? Key::AltY : Key::AltN)));
        }
    }
    answer = header.Result == YesButtonId ? -1 : 0;
    CloseWindow();
}

void AskDate(const std::string& ext, std::int32_t& date, int& cancelled) {
    (void)ext; // the dated files on offer are the journals
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog("Date.DLG", header, fields);
    RequireFields(fields, 0, {DateListId, AcceptButtonId, CancelButtonId});
    std::vector<std::string> items;
    std::vector<std::string> names;
    const int count = ListOfferedDates(items, names);
    DialogField& list = FieldById(fields, DateListId);
    // Starts on the last item, or on 0 when there are no dates.
    list.Value = static_cast<std::int16_t>(count);

    while (!DateDialogTurn(header, fields, items, count, cancelled)) {
    }
    if (cancelled == 0) {
        const int chosen = list.Value;
        // An empty list leaves the choice at 0, which gives date 0 instead of reading the unused
        // names[0]. After a cancel, date keeps the caller's value.
        date = (chosen >= 1 && chosen <= count) ? DateOfFileName(names[chosen]) : 0;
    }
    CloseWindow();
}

void AskDateRange(int& cancelled, int helpTopic, int& fromIdx, int& toIdx,
                  std::vector<std::string>& names, const std::string& ext) {
    (void)ext; // the dated files on offer are the journals
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog("Dates.DLG", header, fields);
    RequireFields(fields, 0, {FromListId, ToListId, AcceptButtonId, CancelButtonId});
    std::vector<std::string> items;
    const int count = ListOfferedDates(items, names);
    DialogField& from = FieldById(fields, FromListId);
    DialogField& to = FieldById(fields, ToListId);
    from.Value = static_cast<std::int16_t>(count);
    to.Value = static_cast<std::int16_t>(count);
    header.HelpTopic = static_cast<std::int16_t>(helpTopic);

    bool toFollowedFrom = false;
    while (!DateDialogTurn(header, fields, items, count, cancelled)) {
        // The "to" list starts at the chosen "from" date the first time it
        // asks for its items after the "from" choice left the newest date.
        if (header.ExitCode == DialogExit::WantsItems && header.Result == ToListId &&
            !toFollowedFrom && from.Value < count) {
            // With 30 dates and "from" on 12, "to" jumps from 30 to 12. The flag makes this happen
            // once, so a later choice in either list is left alone.
            to.Value = from.Value;
            to.Group = from.Group;
            toFollowedFrom = true;
        }
    }
    // Also set after a cancel; the clamp keeps both usable as indexes into names.
    fromIdx = std::clamp<int>(from.Value, 0, count);
    toIdx = std::clamp<int>(to.Value, 0, count);
    CloseWindow();
}

} // namespace oak
