/*
 * Runs text-mode dialogs as a state machine that the caller re-enters. RunDialog opens the window,
 * draws the fields in order and then gives the keyboard to the current field until something needs
 * the caller, when it returns with ExitCode and Result set. Progress lives in the header and in
 * the shared DialogState, so the caller must pass the same header and fields again to go on. Field
 * handlers report through header.ExitCode and the key string, which brings in the keys that end a
 * visit and takes out the one pressed; "!" in it means act at once, as if the field had been
 * pressed.
 */
#include "toolkit/dialogs.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "toolkit/entry_fields.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/screen.h"

namespace oak {

using namespace fieldtext;

DialogState& Dialogs() {
    return ProgramState<DialogState>();
}

// The run-time values are zeroed whatever the loaded record held, so a dialog loaded again does
// not resume an earlier run.
void LoadDialog(const std::string& name, DialogHeader& header, std::vector<DialogField>& fields) {
    DialogRecords dialog = LoadDialogRecords(name);
    header = dialog.header;
    header.State = header.Current = header.ExitCode = 0;
    header.Result = 0;
    header.PendingField = header.PendingKey = 0;
    fields = std::move(dialog.fields);
}

// Returns a position counted from 1, the same numbering as header.Current, so 0 is free to mean
// not found. With duplicate ids the first one wins.
int FindField(const std::vector<DialogField>& fields, int id) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Id == id) return static_cast<int>(i) + 1;
    return 0;
}

namespace {

constexpr int ButtonPointerLeft = 16, ButtonPointerRight = 17;

// Taking the smaller of the two counts keeps every index below it valid, even if the header states
// more fields than were loaded.
int FieldCount(const DialogHeader& header, const std::vector<DialogField>& fields) {
    return std::min<int>(header.FieldCount, static_cast<int>(fields.size()));
}

bool TakesFocus(int kind) {
    return kind == FieldKind::Empty || kind > 10;
}

// The navigation keys: every field's hot key (0 for none), the caller's
// keys, then Up, Down, Tab, Shift-Tab, Enter, Left, Right and F1.
std::string NavigationKeys(const std::vector<DialogField>& fields, int count,
                           const std::string& keys) {
    // A field without a hot key adds a zero character, which std::string holds like any other. The
    // eight fixed keys mean the result is never shorter than eight characters, which RunDialog
    // uses to tell it from a single key.
    std::string nav;
    for (int i = 0; i < count; ++i)
        nav += static_cast<char>(fields[i].HotKey);
    nav += keys;
    for (int code :
         {Key::Up, Key::Down, Key::Tab, Key::ShiftTab, Key::Enter, Key::Left, Key::Right, Key::F1})
        nav += static_cast<char>(code);
    return nav;
}

// A focused field hands key code k back to the dialog loop when it is one
// of the navigation keys.
bool HandBack(DialogHeader& header, std::string& key, int k) {
    // The string goes in as the list of ending keys, and RunDialog afterwards reads the pressed
    // key from it.
    if (!TakeEndingKey(key, k)) return false;
    header.ExitCode = DialogExit::ExitKey;
    return true;
}

// Waits for one of the navigation keys on a field that has nothing to do.
void WaitForNavigation(DialogHeader& header, std::string& key) {
    header.ExitCode = 0;
    // After a hot-key jump there is nothing here to press, so it returns at once with code 0, and
    // RunDialog's next round waits with the full key list.
    if (key == "!") return;
    while (!HandBack(header, key, GetKey())) {
    }
}

void DrawLabel(const DialogHeader& header, const DialogField& field) {
    // Bars are counted on top of Width: with Width 10 and two bars, 12 characters of text are
    // taken.
    int n = field.Width + CountBars(field.Text);
    std::string t = TrimRight(field.Text.substr(0, n));
    if (field.Mode == 1)
        t = CenterText(t, n);
    else if (field.Mode == 2)
        t = static_cast<int>(t.size()) < n ? std::string(n - t.size(), ' ') + t : t;
    else
        t = PadRight(t, n);
    int row = header.Row + field.Row, col = header.Col + field.Col;
    // A nonzero Value is the label's own colour and is used for plain and hot text alike; zero
    // selects the dialog's colours.
    if (field.Value == 0)
        PrintHotText(row, col, t, header.TextAttr, header.HotAttr);
    else
        PrintHotText(row, col, t, field.Value, field.Value);
}

void DrawGroupFrame(const DialogHeader& header, const DialogField& field) {
    // Two columns are left for the frame's corners, hence the title's start one column in. A very
    // narrow frame gives an empty title instead of a negative length.
    int n = std::max(field.Width + CountBars(field.Text) - 2, 0);
    std::string t = TrimRight(field.Text.substr(0, n));
    int row = header.Row + field.Row, col = header.Col + field.Col;
    DrawBox(row, col, field.Height, field.Width, 1, header.TextAttr, false);
    PrintHotText(row, col + 1, t, header.TextAttr, header.HotAttr);
}

std::string ButtonCaption(const DialogField& field) {
    // The minimum of 2 keeps n - 2 from going negative and ensures that the caption has a first
    // and a last blank, which the drawing code overwrites with the pointers. Width 10 without bars
    // gives 8 centred characters between the two blanks.
    int n = std::max(field.Width + CountBars(field.Text), 2);
    return " " + CenterText(TrimRight(field.Text.substr(0, n - 2)), n - 2) + " ";
}

void DrawButton(const DialogHeader& header, const DialogField& field, bool focused) {
    int row = header.Row + field.Row, col = header.Col + field.Col;
    std::string caption = ButtonCaption(field);
    if (focused) {
        caption.front() = static_cast<char>(ButtonPointerLeft);
        caption.back() = static_cast<char>(ButtonPointerRight);
    }
    PrintHotText(row, col, caption, header.ButtonAttr, header.ButtonHotAttr);
    // Only the high four bits of the window colour are kept for the edge to the right of and below
    // the button. RunButton covers or blanks these cells while the button is shown pressed.
    SetTextAttr(header.WindowAttr & 0xF0);
    PrintAt(row, col + field.Width, std::string(1, static_cast<char>(220)));
    PrintAt(row + 1, col + 1, std::string(field.Width, static_cast<char>(223)));
}

void RunButton(DialogHeader& header, const DialogField& field, std::string& key) {
    int row = header.Row + field.Row, col = header.Col + field.Col;
    DrawButton(header, field, true);
    for (;;) {
        // A hot-key jump arrives as "!" and counts as Space, so the button is pressed without a
        // key being read.
        int k = key == "!" ? Key::Space : GetKey();
        if (k == Key::Space || k == Key::Enter) {
            std::string caption = ButtonCaption(field);
            caption.front() = static_cast<char>(ButtonPointerLeft);
            caption.back() = static_cast<char>(ButtonPointerRight);
            // The pressed picture is the caption moved one column right, over the right edge, with
            // the column it left and the row below blanked. It must be refreshed before the pause,
            // or the user would not see it. The redraw after the loop puts the edge back.
            PrintHotText(row, col + 1, caption, header.ButtonAttr, header.ButtonHotAttr);
            SetTextAttr(header.WindowAttr);
            PrintAt(row, col, " ");
            PrintAt(row + 1, col + 1, std::string(field.Width, ' '));
            RefreshScreen();
            SystemClock().Sleep(ButtonPressDelay);
            header.ExitCode = 1;
            break;
        }
        if (HandBack(header, key, k)) break;
    }
    DrawButton(header, field, false);
}

void DrawChoice(const DialogHeader& header, const DialogField& field, bool focused) {
    const bool radio = field.Kind == FieldKind::RadioButton;
    std::string picture;
    if (radio)
        picture = field.Value == 0 ? "\x01\x02 " : "\x03\x04 ";
    else
        picture = field.Value == 0 ? "\x05\x06 " : "\x07\x08 ";
    // The mark and its blank take three columns, so the caption gets Width less 3, plus the bars.
    std::string caption =
        PadRight(field.Text, std::max(field.Width + CountBars(field.Text) - 3, 0));
    int row = header.Row + field.Row, col = header.Col + field.Col;
    if (focused)
        PrintHotText(row, col, picture + caption, header.FocusAttr, header.FocusAttr);
    else
        PrintHotText(row, col, picture + caption, header.TextAttr, header.HotAttr);
}

// A focused check box or radio button handles its own keys before the
// navigation keys. "N" is one of them: a radio button swallows it without a
// change, as reporting a choice would clear the rest of its group.
void RunChoice(DialogHeader& header, DialogField& field, std::string& key) {
    const bool radio = field.Kind == FieldKind::RadioButton;
    DrawChoice(header, field, true);
    for (;;) {
        int k = key == "!" ? Key::Space : GetKey();
        // -1 is on and 0 is off. A check box toggles, but a radio button only switches on;
        // RunDialog switches off the others of its group.
        if (k == Key::Space || k == Key::Enter) {
            if (radio)
                field.Value = -1;
            else
                field.Value = field.Value == 0 ? -1 : 0;
            // The stuffed Tab makes Enter choose and then move to the next field when the dialog
            // goes on, while Space leaves the focus here.
            if (k == Key::Enter) StuffKeys(KeyText(Key::Tab));
        } else if (k == 'Y' || k == 'y') {
            field.Value = -1;
        } else if (k == 'N' || k == 'n') {
            if (radio) continue;
            field.Value = 0;
        } else if (HandBack(header, key, k)) {
            break;
        } else {
            continue;
        }
        // Reached by every key that sets a value, even one that sets the value already there, so
        // the caller hears of each such key.
        header.ExitCode = radio ? DialogExit::RadioChosen : DialogExit::Changed;
        break;
    }
    DrawChoice(header, field, false);
}

// One field's step: its drawing, or its key handling when focused.
void RunField(DialogHeader& header, std::vector<DialogField>& fields, int index,
              const std::vector<std::string>& lists, int listCount, std::string& key,
              bool withFocus) {
    // A dialog without fields gets here with Current at 0; waiting for navigation lets the
    // caller's keys still end it.
    if (index < 1 || index > static_cast<int>(fields.size())) {
        header.ExitCode = 0;
        if (withFocus) WaitForNavigation(header, key);
        return;
    }
    DialogField& field = fields[index - 1];
    switch (field.Kind) {
    case FieldKind::Label:
    case FieldKind::GroupFrame:
        if (field.Kind == FieldKind::Label)
            DrawLabel(header, field);
        else
            DrawGroupFrame(header, field);
        header.ExitCode = 0;
        if (withFocus) WaitForNavigation(header, key);
        break;
    case FieldKind::PushButton:
        if (withFocus) {
            RunButton(header, field, key);
        } else {
            DrawButton(header, field, false);
            header.ExitCode = 0;
        }
        break;
    case FieldKind::EntryField:
        RunEntryField(header, field, index, key, withFocus);
        break;
    case FieldKind::DropDown:
        RunDropDown(header, field, lists, listCount, key, withFocus);
        break;
    case FieldKind::ListBox:
        RunListBox(header, field, lists, listCount, key, withFocus);
        break;
    case FieldKind::CheckBox:
    case FieldKind::RadioButton:
        if (withFocus) {
            RunChoice(header, field, key);
        } else {
            DrawChoice(header, field, false);
            header.ExitCode = 0;
        }
        break;
    case FieldKind::CustomArea:
        // A custom area is neither drawn nor read here; only an exit code is set, one for drawing
        // and another for focus.
        header.ExitCode = withFocus ? 6 : 5;
        break;
    default:
        header.ExitCode = 0;
        if (withFocus) WaitForNavigation(header, key);
        break;
    }
}

void ShowDialogHelp(int topic) {
    // With no hook set, F1 does nothing and the focus stays where it is.
    if (Dialogs().HelpHook) Dialogs().HelpHook(topic);
}

void SetResult(DialogHeader& header, const std::vector<DialogField>& fields) {
    int i = header.Current;
    header.Result = i >= 1 && i <= static_cast<int>(fields.size()) ? fields[i - 1].Id : 0;
}

} // namespace

// Steps by +1 or -1 and wraps at both ends: with 3 fields, +1 from 3 goes to 1, and +1 from 0
// starts at 1. At most count steps are taken, so the loop ends even if no field takes the focus.
void NextField(DialogHeader& header, const std::vector<DialogField>& fields, int step) {
    int count = FieldCount(header, fields);
    if (count == 0) return;
    int current = header.Current;
    for (int n = 0; n < count; ++n) {
        current += step;
        if (current < 1)
            current = count;
        else if (current > count)
            current = 1;
        if (TakesFocus(fields[current - 1].Kind)) break;
    }
    header.Current = static_cast<std::uint8_t>(current);
}

// On entry keys lists the keys that end the dialog; when one does, it is overwritten with that
// key, so a caller that calls again must set the list anew. An exit code left in the header also
// steers the next call, so it must survive between calls while drawing is under way.
void RunDialog(DialogHeader& header, std::vector<DialogField>& fields, std::string& keys,
               const std::vector<std::string>& lists, int listCount) {
    DialogState& state = Dialogs();
    const int count = FieldCount(header, fields);

    if (header.State == DialogRun::NotShown) {
        OpenWindow(header.Row, header.Col, header.Height, header.Width, 5, header.WindowAttr, true);
        WindowTitle(TrimRight(header.Title), header.TitleAttr);
        header.State = DialogRun::Drawing;
        header.Current = 1;
        header.ExitCode = 0;
        header.PendingField = 0;
    }
    // A redraw starts again at field 1 without reopening the window. The focus is saved in the
    // shared state because drawing may return to the caller several times before it is put back.
    if (header.State == DialogRun::Redraw) {
        header.State = DialogRun::Drawing;
        state.RedrawPending = true;
        state.RedrawField = header.Current;
        header.Current = 1;
    }
    if (header.State == DialogRun::Drawing) {
        // Counted in an int: Current is one byte, and a dialog of 255 fields
        // must end its drawing after the last one instead of wrapping to 0.
        int current = header.Current;
        for (;;) {
            // The caller has just drawn the custom area, so drawing resumes after it: a stop at
            // field 4 goes on with field 5. A field that wanted items is not skipped but run
            // again, now with its list.
            if (header.ExitCode == DialogExit::DrawCustom) ++current;
            if (current > count) {
                if (state.RedrawPending) {
                    header.Current = static_cast<std::uint8_t>(state.RedrawField);
                    state.RedrawPending = false;
                } else {
                    // Starting from 0 lets the first drawing put the focus on the first field that
                    // takes it.
                    header.Current = 0;
                    NextField(header, fields, +1);
                }
                header.State = DialogRun::Running;
                break;
            }
            header.Current = static_cast<std::uint8_t>(current);
            std::string none;
            RunField(header, fields, current, lists, listCount, none, false);
            if (header.ExitCode == DialogExit::WantsItems ||
                header.ExitCode == DialogExit::DrawCustom) {
                SetResult(header, fields);
                return;
            }
            ++current;
        }
    }

    // Checked only once drawing is complete, so a drawing-only call can still return earlier for
    // items or a custom area.
    if (keys == DialogDrawOnly) {
        SetResult(header, fields);
        return;
    }
    const std::string nav = NavigationKeys(fields, count, keys);
    // Current can rest on a label, for instance after its hot key ended the last call. The focus
    // then moves on, so a label's hot key leads to the next field that takes the focus.
    if (header.Current < 1 || header.Current > count ||
        fields[header.Current - 1].Kind < FieldKind::PushButton)
        NextField(header, fields, +1);
    // A pending key belongs to the visit that just ended: once the focus is
    // elsewhere it must not push the user out of the field on a later visit.
    if (header.PendingField != 0 && header.PendingField != header.Current) header.PendingField = 0;

    bool jump = false;
    for (;;) {
        // The jump lasts one round: the field reached by its hot key is pressed once, and later
        // rounds wait for keys as usual.
        std::string key = jump ? "!" : nav;
        jump = false;
        const int kind = header.Current >= 1 && header.Current <= count
                             ? fields[header.Current - 1].Kind
                             : FieldKind::Empty;
        // A single character is the key with which the caller's handling of the custom area ended,
        // and it is processed as if the field had returned it. If the caller left the full list
        // untouched, the focus moves on instead.
        if (kind == FieldKind::CustomArea && state.CustomFieldKey.size() == 1) {
            key = state.CustomFieldKey;
            header.ExitCode = DialogExit::ExitKey;
        } else {
            if (kind == FieldKind::CustomArea && state.CustomFieldKey == nav)
                NextField(header, fields, +1);
            RunField(header, fields, header.Current, lists, listCount, key, true);
        }
        // Cleared every round, so a key handed over by the caller is used once.
        state.CustomFieldKey.clear();

        switch (header.ExitCode) {
        case DialogExit::ExitKey: {
            int c = KeyCode(key);
            // The caller's keys come before hot keys and movement. With Enter in the list, Enter
            // ends the dialog instead of moving to the next field.
            if (HasKey(keys, c)) {
                keys = key;
                SetResult(header, fields);
                return;
            }
            int hot = 0;
            // Fields without a hot key hold 0, so a code of 0 must not be matched against them.
            // When two fields share a hot key, the first wins.
            for (int i = 1; i <= count && hot == 0; ++i)
                if (c != 0 && fields[i - 1].HotKey == c) hot = i;
            if (hot != 0) {
                header.Current = static_cast<std::uint8_t>(hot);
                jump = true;
                if (fields[hot - 1].Kind < FieldKind::PushButton) {
                    header.ExitCode = DialogExit::Changed;
                    SetResult(header, fields);
                    return;
                }
            } else if (c == Key::Up || c == Key::ShiftTab || c == Key::Left) {
                NextField(header, fields, -1);
            } else if (c == Key::Down || c == Key::Tab || c == Key::Enter || c == Key::Right) {
                NextField(header, fields, +1);
            } else if (c == Key::F1) {
                ShowDialogHelp(header.HelpTopic);
            }
            break;
        }
        case DialogExit::RunCustom:
            // Leaves the list of ending keys for the caller, which replaces it with the one key
            // pressed or leaves it as it is to move on.
            state.CustomFieldKey = nav;
            SetResult(header, fields);
            return;
        case DialogExit::Changed:
        case DialogExit::WantsItems:
            SetResult(header, fields);
            return;
        case DialogExit::RadioChosen:
            // Each other radio button of the group is switched off and redrawn without focus.
            // Current stays on the chosen one, so Result names it.
            for (int i = 1; i <= count; ++i) {
                DialogField& other = fields[i - 1];
                if (i != header.Current && other.Kind == FieldKind::RadioButton &&
                    other.Group == fields[header.Current - 1].Group) {
                    other.Value = 0;
                    std::string none;
                    RunField(header, fields, i, lists, listCount, none, false);
                }
            }
            // Must follow the loop, because redrawing a button sets the exit code to 0.
            header.ExitCode = DialogExit::Changed;
            SetResult(header, fields);
            return;
        default:
            break;
        }
    }
}

void RunDialog(DialogHeader& header, std::vector<DialogField>& fields, std::string& keys) {
    // Static, so the empty list is built once and shared by all calls; dialogs with list fields
    // use the longer form.
    static const std::vector<std::string> noItems;
    RunDialog(header, fields, keys, noItems, 0);
}

} // namespace oak
