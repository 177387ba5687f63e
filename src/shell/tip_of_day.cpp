/*
 * Shows tips from a list one after another, remembering its place between runs in a one-byte
 * counter file. The dialog is prepared once; then each pass of the loop takes the next tip, which
 * moves the counter on, wraps it to the width of the tip field, paints it and hands control to the
 * dialog. The cancel button ends the loop, while any other return from the dialog brings the next
 * tip.
 */
#include "shell/tip_of_day.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "toolkit/dialogs.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int TipFieldId = 500;
// The cap also keeps every tip number within the single byte of the counter file.
constexpr int MostTips = 50;

// The counter file is opened directly, not through the retrying open, and
// exclusively: the lock is how a start on another workstation at the same
// moment is noticed. A counter held that way is not advanced.
int AdvanceTipCounter(const std::string& counterFile, int tipCount) {
    dos::OpenRequest request;
    request.access = dos::Access::ReadWrite;
    request.sharing = dos::Sharing::DenyAll;
    request.create = true;
    int handle = 0;
    if (dos::Open(counterFile, request, handle) != dos::Err::None) return 1;
    int tip = 1;
    try {
        const std::string first = dos::Read(handle, 1);
        const int last = first.empty() ? 0 : static_cast<unsigned char>(first[0]);
        // The byte holds the tip last given. With 3 tips, 2 leads to 3 and 3 leads back to 1; an
        // empty new file counts as 0, and a number beyond a shortened list restarts at 1.
        tip = last + 1 > tipCount ? 1 : last + 1;
        dos::Seek(handle, 0);
        dos::Write(handle, std::string(1, static_cast<char>(tip)));
        dos::Write(handle, std::string());
    } catch (const dos::DosIoError&) {
        // A failed read or write falls back to the first tip, and the handle is still closed
        // below.
        tip = 1;
    }
    dos::Close(handle);
    return tip;
}

} // namespace

std::string TipBaseName(const std::string& listName) {
    std::string base = listName.substr(0, listName.find('.'));
    base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
    return base;
}

std::string NextTip(const std::string& baseName) {
    std::vector<std::string> tips;
    LoadListResource(baseName + ".LST", tips);
    if (tips.size() > static_cast<std::size_t>(MostTips)) tips.resize(MostTips);
    const int count = static_cast<int>(tips.size());
    const int tip = AdvanceTipCounter(baseName + ".TIP", count);
    // An empty list has count 0 while the counter still gives 1, so this test keeps the index
    // inside tips.
    return tip <= count ? tips[tip - 1] : std::string();
}

std::vector<std::string> WrapTip(const std::string& tip, int innerWidth) {
    // The one empty row makes rows.back() valid for the first word. If that word contains "^", the
    // row stays blank above it.
    std::vector<std::string> rows(1);
    std::size_t pos = 0;
    while (pos < tip.size()) {
        const std::size_t start = tip.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        std::size_t end = tip.find(' ', start);
        if (end == std::string::npos) end = tip.size();
        std::string word = tip.substr(start, end - start);
        pos = end;

        const bool newRow = word.find('^') != std::string::npos;
        word.erase(std::remove(word.begin(), word.end(), '^'), word.end());
        std::string& row = rows.back();
        if (newRow) {
            rows.push_back(word);
        } else if (row.empty()) {
            row = word;
        } else if (static_cast<int>(row.size() + 1 + word.size()) <= innerWidth) {
            // At innerWidth 7, "one two six" gives "one two" (3 + 1 + 3 = 7) and then "six".
            row += ' ' + word;
        } else {
            rows.push_back(word);
        }
    }
    return rows;
}

void TipOfDay(const std::string& listName) {
    const std::string base = TipBaseName(listName);
    DialogHeader dlg;
    std::vector<DialogField> fields;
    LoadDialog("TipODay.DLG", dlg, fields);
    std::string keys = DialogDrawOnly;
    RunDialog(dlg, fields, keys);
    const int tipIndex = FindField(fields, TipFieldId);

    for (;;) {
        const std::string tip = NextTip(base);
        if (tipIndex >= 1) {
            const DialogField& field = fields[tipIndex - 1];
            const int top = dlg.Row + field.Row;
            const int left = dlg.Col + field.Col;
            const int innerRows = field.Height - 2;
            const int innerCols = field.Width - 2;
            if (innerRows > 0 && innerCols > 0)
                FillRect(top + 1, left + 1, innerRows, innerCols, ' ', dlg.TextAttr);
            // One blank column stays inside the frame on each side.
            const int textWidth = std::max(field.Width - 4, 1);
            // A field 40 columns wide has 38 inside the frame and 36 for text.
            const std::vector<std::string> rows = WrapTip(tip, textWidth);
            SetTextAttr(dlg.TextAttr);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int row = top + 1 + static_cast<int>(i);
                if (row > ScreenRows) break;
                PrintAt(row, left + 2, rows[i].substr(0, textWidth));
            }
        }
        std::string noKeys;
        RunDialog(dlg, fields, noKeys);
        // Current counts from 1, so it is range-checked before it indexes fields.
        const bool closePressed = dlg.ExitCode == DialogExit::Changed && dlg.Current >= 1 &&
                                  dlg.Current <= fields.size() &&
                                  fields[dlg.Current - 1].Kind == FieldKind::PushButton &&
                                  fields[dlg.Current - 1].Id == CancelButtonId;
        if (closePressed) break;
    }
    CloseWindow();
}

} // namespace oak
