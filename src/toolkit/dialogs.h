#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// Dialogs: a window of fields laid out by a ".DLG" entry.
//
// Field number i (1-based, as Current, PendingField and FindField count) is
// fields[i - 1]. Item number i of the list fields is lists[i - 1].
//
// How a screen runs its dialog:
//
//     DialogHeader dlg;
//     std::vector<DialogField> fields;
//     LoadDialog("Breads.DLG", dlg, fields);
//     fields[FindField(fields, 10) - 1].Text = ...;     // put the data in
//     for (;;) {
//         std::string keys = MenuKeys + "\x1b";         // the screen's exit keys
//         RunDialog(dlg, fields, keys, lists, listCount);
//         switch (dlg.ExitCode) {
//         case 1: ...  // dlg.Result pressed / changed / left after editing
//         case 2: ...  // drop-down dlg.Result asks for its items: fill
//                      // lists and listCount (and ListFields().SkipBlankItems),
//                      // leave ExitCode as it is and call again
//         case 3: ...  // keys now holds the one exit key that was pressed
//         case 5: ...  // draw custom area dlg.Result, then call again
//         case 6: ...  // run custom area dlg.Result until a key of
//                      // Dialogs().CustomFieldKey; store that key alone there
//         }
//         if (dlg.ExitCode == 1 && dlg.Result == 9999) break;
//     }
//     CloseWindow();
//
// To show changed values, set Text / Value, set dlg.State = 2 and call
// again: all fields are redrawn and the focus stays. To move the focus, set
// or add 1 to dlg.Current before the next call. After an entry field was
// left (ExitCode 1) the key that left it is acted on at the next call; to
// send the user back into the field instead, set dlg.PendingField = 0.
// RunDialog keeps its whole run state in the header, so it can be continued
// after any return.

// The keys text that draws the dialog and returns without running it.
inline constexpr const char* DialogDrawOnly = "DRAW ONLY";

// Dialog run states (DialogHeader::State).
namespace DialogRun {
constexpr int NotShown = 0, Drawing = 1, Redraw = 2, Running = 3;
}

// Why RunDialog returned (DialogHeader::ExitCode).
namespace DialogExit {
constexpr int Changed = 1;     // button pressed, box / radio changed, entry left, item taken
constexpr int WantsItems = 2;  // a drop-down asks for its items
constexpr int ExitKey = 3;     // one of the caller's keys; keys holds it
constexpr int RadioChosen = 4; // inside RunDialog only; returned as 1
constexpr int DrawCustom = 5;  // drawing reached a custom area
constexpr int RunCustom = 6;   // the focus reached a custom area
} // namespace DialogExit

// The usual button ids of the screens.
constexpr int AcceptButtonId = 9998;
constexpr int CancelButtonId = 9999;

// Wait that shows a pressed push button, in milliseconds.
constexpr int ButtonPressDelay = 200;

struct DialogState {
    // Custom area hand-over: the navigation keys when the focus reached an
    // area; the owner puts the one key that left the area here.
    std::string CustomFieldKey;
    // Focus remembered while a State 2 redraw runs.
    bool RedrawPending = false;
    int RedrawField = 0;
    // What F1 in a dialog shows: the help window, installed at start-up.
    std::function<void(int topic)> HelpHook;
    void Reset() { *this = DialogState{}; }
};
DialogState& Dialogs();

// Reads the entry name into header and fields; State and the other run
// fields come back as the file has them (0). A missing entry is fatal
// ("Missing Dialog Resource!").
void LoadDialog(const std::string& name, DialogHeader& header, std::vector<DialogField>& fields);

// The number of the first field whose Id is id, 0 when there is none.
int FindField(const std::vector<DialogField>& fields, int id);

// Opens and draws the dialog on its first call, then runs it until one of
// the exit conditions: see ExitCode, Result (the Id of the focused field)
// and keys (for ExitCode 3 the one key pressed). keys is the caller's exit
// key codes, or DialogDrawOnly. The window stays open.
void RunDialog(DialogHeader& header, std::vector<DialogField>& fields, std::string& keys,
               const std::vector<std::string>& lists, int listCount);
// The same for a dialog without list fields.
void RunDialog(DialogHeader& header, std::vector<DialogField>& fields, std::string& keys);

// Moves Current by step (+1 or -1), wrapping, to the next field that takes
// the focus (or an empty record); stops after FieldCount steps.
void NextField(DialogHeader& header, const std::vector<DialogField>& fields, int step);

} // namespace oak
