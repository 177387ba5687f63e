/*
 * Runs the two list fields of a dialog, the drop-down and the list box, on one shared scrolling
 * list. ListViewer draws the rows, moves the selection, searches by typed letters and returns the
 * key that ended it; RunDropDown calls it inside a pop-up window, RunListBox inside the dialog
 * itself. Both keep the chosen item's number in field.Value and report through header.ExitCode. A
 * drop-down needs two calls: the first asks for the items, the second, with ExitCode still 2, uses
 * them.
 */
#include "toolkit/list_fields.h"

#include <algorithm>

#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

using namespace fieldtext;

ListFieldState& ListFields() {
    return ProgramState<ListFieldState>();
}

namespace {

// Items are counted from 1. A number outside the list, such as the 0 of an empty one, reads as
// blank; the blank is static because a reference to it is returned.
const std::string& ItemText(const std::vector<std::string>& items, int i) {
    static const std::string none;
    return i >= 1 && i <= static_cast<int>(items.size()) ? items[i - 1] : none;
}

std::string WithoutKeys(const std::string& keys, std::initializer_list<int> drop) {
    std::string out;
    // Codes are compared as unsigned char, since Up is 187 and a signed char would hold it as a
    // negative number.
    for (char c : keys)
        if (std::find(drop.begin(), drop.end(), static_cast<unsigned char>(c)) == drop.end())
            out += c;
    return out;
}

// Whether an item's text, without leading spaces and in upper case, starts
// with search (already upper case).
bool StartsWithSearch(const std::string& item, const std::string& search) {
    auto start = item.find_first_not_of(' ');
    if (start == std::string::npos) return search.empty();
    if (item.size() - start < search.size()) return false;
    for (std::size_t i = 0; i < search.size(); ++i)
        if (UpperKey(static_cast<unsigned char>(item[start + i])) !=
            static_cast<unsigned char>(search[i]))
            return false;
    return true;
}

} // namespace

// Each pass clamps sel, scrolls top to it, redraws the rows and then handles one key. The final
// sel and top go back to the caller, after a draw-only call too, which lets a second call continue
// from the same view.
void ListViewer(int row, int col, int rows, int width, const std::vector<std::string>& items,
                std::string& keys, int count, int& sel, int normalAttr, int selAttr, int echoRow,
                int echoCol, int& top) {
    std::string search;
    // A field narrower than its frame leaves no room for the texts.
    width = std::max(width, 0);
    if (top <= 0) top = 1;
    const bool drawOnly = keys == "DRAW ONLY";
    for (;;) {
        // The upper limit is applied last, so an empty list gives sel 0, which no row matches.
        sel = std::min(std::max(sel, 1), count);
        if (sel < top) top = std::max(sel, 1);
        // With 5 rows and top 1, sel 8 moves top to 4, so items 4 to 8 show and the selection is
        // on the last row.
        if (rows > 0 && sel > top + rows - 1) top = sel - rows + 1;

        for (int r = 1; r <= rows; ++r) {
            int item = top + r - 1;
            SetTextAttr(item == sel ? selAttr : normalAttr);
            if (item > count) {
                PrintAt(row + r - 1, col, std::string(width + 2, ' '));
                continue;
            }
            char marker = ' ';
            // In a one-row list with items both above and below, the marker for more below wins.
            if (r == rows && item < count)
                marker = static_cast<char>(ListMoreBelow);
            else if (r == 1 && top > 1)
                marker = static_cast<char>(ListMoreAbove);
            PrintAt(row + r - 1, col, marker + PadRight(ItemText(items, item), width) + " ");
        }
        if (echoRow > 0) {
            SetTextAttr(selAttr);
            PrintAt(echoRow, echoCol, std::string(width, ' '));
            PrintAt(echoRow, echoCol, search.substr(0, std::max(width, 0)));
            SetCursor(echoRow, echoCol + static_cast<int>(search.size()));
            SetCursorShape(CursorShape::Overwrite);
        }
        if (drawOnly) {
            SetCursorShape(CursorShape::Hidden);
            return;
        }
        int key = GetKey();
        SetCursorShape(CursorShape::Hidden);
        // Ending keys come before the list's own keys, so callers take Up and Down out of keys to
        // let them move the selection.
        if (TakeEndingKey(keys, key)) return;
        switch (key) {
        case Key::Up:
            --sel;
            search.clear();
            break;
        case Key::Down:
            ++sel;
            search.clear();
            break;
        case Key::PgUp:
            // With 5 rows a page moves the selection by 4; the clamp at the top of the loop
            // catches any overshoot.
            sel -= rows - 1;
            search.clear();
            break;
        case Key::PgDn:
            sel += rows - 1;
            search.clear();
            break;
        case Key::Home:
            sel = 1;
            search.clear();
            break;
        case Key::End:
            sel = count;
            search.clear();
            break;
        case Key::Backspace:
            if (!search.empty()) search.pop_back();
            break;
        default:
            if (key >= 32 && key <= 127) {
                search += static_cast<char>(UpperKey(key));
                int found = 0;
                for (int i = 1; i <= count && found == 0; ++i)
                    if (StartsWithSearch(ItemText(items, i), search)) found = i;
                if (found > 0)
                    sel = found;
                else
                    search.pop_back();
            }
            break;
        }
    }
}

namespace {

void DrawClosedDropDown(int row, int col, const DialogField& field,
                        const std::vector<std::string>& lists, int sel, int attr) {
    // The pieces add up to the field's width: for 20 columns, a space, 16 of text, a space and the
    // two arrow characters.
    SetTextAttr(attr);
    PrintAt(row, col,
            " " + PadRight(ItemText(lists, sel), std::max(field.Width - 4, 0)) + " " +
                static_cast<char>(28) + static_cast<char>(29));
}

// The items a pop-up shows: all of them, or only the non-blank ones with the
// index each has in the caller's list.
struct PopUpItems {
    // The two vectors run in parallel: the items "A", "", "B" give the texts "A", "B" and the
    // indexes 1, 3.
    std::vector<std::string> texts;
    std::vector<int> index;
};

PopUpItems VisibleItems(const std::vector<std::string>& lists, int listCount) {
    PopUpItems shown;
    // Without the filter the result stays empty, and RunDropDown shows the caller's own list
    // instead.
    if (!ListFields().SkipBlankItems) return shown;
    shown.texts.reserve(listCount);
    shown.index.reserve(listCount);
    for (int i = 1; i <= listCount; ++i) {
        const std::string& text = ItemText(lists, i);
        if (text.find_first_not_of(' ') != std::string::npos) {
            shown.texts.push_back(text);
            shown.index.push_back(i);
        }
    }
    return shown;
}

} // namespace

void RunDropDown(DialogHeader& header, DialogField& field, const std::vector<std::string>& lists,
                 int listCount, std::string& key, bool withFocus) {
    // First call: ask the caller for the items. The filter is reset here so that one drop-down's
    // setting does not carry over to the next; the caller may set it again while filling the list.
    if (header.ExitCode != 2) {
        ListFields().SkipBlankItems = false;
        header.ExitCode = 2;
        return;
    }
    int row = header.Row + field.Row, col = header.Col + field.Col;
    int sel = field.Value < 1 ? 1 : field.Value;
    // Three lines come on top of the list lines: 4 items in a field of height 10 give popRows 7
    // and, with popRows - 3 below, 4 visible lines.
    int popRows = std::max(std::min<int>(field.Height, listCount + 3), 3);
    // The pop-up goes above the field when it would pass row 25. At row 20 with popRows 7, 27 is
    // over 26, so top is 14 and the list lines are 15 to 18.
    int top = row + popRows > 26 ? row - popRows + 1 : row + 1;
    int scroll = 0;
    header.ExitCode = 0;

    for (;;) {
        DrawClosedDropDown(row, col, field, lists, sel,
                           withFocus ? header.FocusAttr : header.DropAttr);
        if (!withFocus) break;
        // Space, Enter, PgDn and any other character open the pop-up (a
        // character starts its search); the navigation keys are tested after
        // Space and Enter, before the rest.
        int k = GetKey();
        if (k != Key::Space && k != Key::Enter) {
            if (TakeEndingKey(key, k)) {
                header.ExitCode = 3;
                break;
            }
            if (k >= 32 && k <= 127)
                StuffKeys(KeyText(k));
            else if (k != Key::PgDn)
                continue;
        }

        OpenWindow(top, col, popRows - 1, field.Width, 4, header.DropAttr, false);
        // Up and Down may leave the closed field but move the selection in the open pop-up. Enter
        // closes the pop-up only when key holds it.
        std::string closeKeys = WithoutKeys(key, {Key::Up, Key::Down}) + " " + KeyText(Key::Esc);
        const bool filtered = ListFields().SkipBlankItems;
        PopUpItems shown = VisibleItems(lists, listCount);
        int viewSel = sel;
        if (filtered) {
            auto at = std::find(shown.index.begin(), shown.index.end(), sel);
            // If the current item is blank and so filtered out, the pop-up starts on its first
            // line.
            viewSel = at == shown.index.end() ? 1 : static_cast<int>(at - shown.index.begin()) + 1;
        }
        // The search text is echoed over the closed field's own text. scroll keeps its value when
        // the pop-up is opened again within this call.
        ListViewer(top + 1, col + 1, popRows - 3, field.Width - 4, filtered ? shown.texts : lists,
                   closeKeys, filtered ? static_cast<int>(shown.texts.size()) : listCount, viewSel,
                   header.DropAttr, header.FocusAttr, row, col + 1, scroll);
        CloseWindow();
        int chosen = viewSel;
        if (filtered)
            chosen = viewSel >= 1 && viewSel <= static_cast<int>(shown.index.size())
                         ? shown.index[viewSel - 1]
                         : sel;
        int closing = KeyCode(closeKeys);
        if (closing == Key::Space || closing == Key::Enter) {
            sel = chosen;
            header.ExitCode = 1;
            // Enter takes the item and also queues a Tab, which is the next key to be read; Space
            // takes the item alone.
            if (closing == Key::Enter) StuffKeys(KeyText(Key::Tab));
            break;
        }
        // Esc drops the choice: sel is unchanged and the closed field waits for a key again.
        if (closing == Key::Esc) continue;
        // Another closing key is passed on to the dialog, and the item highlighted in the pop-up
        // is not taken.
        header.ExitCode = 3;
        key = KeyText(closing);
        break;
    }
    field.Value = static_cast<std::int16_t>(sel);
    DrawClosedDropDown(row, col, field, lists, sel, header.DropAttr);
}

void RunListBox(DialogHeader& header, DialogField& field, const std::vector<std::string>& lists,
                int listCount, std::string& key, bool withFocus) {
    int row = header.Row + field.Row, col = header.Col + field.Col;
    std::string text = PadRight(field.Text, 40);
    std::string caption = field.Text;
    int echoRow = 0, echoCol = 0;
    // The last 8 of the 40 characters can place the search echo relative to the dialog: "SS=12,05"
    // means row 12, column 5. The character between the numbers is skipped, and the caption is
    // then limited to the first 32.
    if (text.substr(32, 3) == "SS=") {
        echoRow = header.Row + static_cast<int>(LeadingNumber(text.substr(35, 2)));
        echoCol = header.Col + static_cast<int>(LeadingNumber(text.substr(38, 2)));
        caption = text.substr(0, 32);
    }
    if (caption.rfind("**NONE**", 0) != 0) {
        // Bars take no screen column, so the cut and the centring allow one more character for
        // each.
        int n = field.Width + CountBars(caption);
        PrintHotText(row, col, CenterText(TrimRight(caption.substr(0, n)), n), header.TitleAttr,
                     header.CaptionHotAttr);
    }
    SetTextAttr(header.TextAttr);
    for (int r = row + 1; r <= row + field.Height - 2; ++r) {
        PrintAt(r, col, std::string(1, static_cast<char>(216)));
        PrintAt(r, col + field.Width - 1, std::string(1, static_cast<char>(212)));
    }
    if (field.Height >= 1)
        PrintAt(row + field.Height - 1, col, std::string(field.Width, static_cast<char>(210)));

    // Reached by its hot key, the box returns with the list lines not redrawn and Value and Group
    // unchanged.
    if (withFocus && key == "!") {
        header.ExitCode = 0;
        return;
    }
    int top = field.Group != 0 ? field.Value - field.Group : 0;
    int sel = field.Value;
    int rows = field.Height - 2, width = field.Width - 4;
    if (withFocus) {
        std::string keys = WithoutKeys(key, {Key::Up, Key::Down});
        ListViewer(row + 1, col + 1, rows, width, lists, keys, listCount, sel, header.EntryAttr,
                   header.FocusAttr, echoRow, echoCol, top);
        int ended = KeyCode(keys);
        header.ExitCode = 3;
        // Enter reaches the dialog as CtrlTab; the other ending keys go out as they are.
        key = KeyText(ended == Key::Enter ? Key::CtrlTab : ended);
    } else {
        header.ExitCode = 0;
    }
    // This draws the list of a box without the focus, and after a run repaints it so that the
    // selection shows in ListSelAttr. The new call starts with an empty search, which also blanks
    // the echo.
    std::string drawOnly = "DRAW ONLY";
    ListViewer(row + 1, col + 1, rows, width, lists, drawOnly, listCount, sel, header.EntryAttr,
               header.ListSelAttr, echoRow, echoCol, top);
    field.Value = static_cast<std::int16_t>(sel);
    field.Group = static_cast<std::uint8_t>(std::max(field.Value - top, 0));
}

} // namespace oak
