/*
 * Holds fixed tables of what the program expects from its resources: the fields of its dialogs,
 * the help topics it shows by number and the entry names it asks for. Small helpers make one
 * FieldRequirement, wrappers add a width or a mode to it, and larger helpers put together the
 * whole field list of a table screen or an editor. The dialog table is the base, since the name
 * list and the printed description are both derived from it. Each table is built on the first call
 * of its function and stays unchanged afterwards.
 */
#include <sstream>

#include "rescomp/rescomp.h"
#include "rescomp/source_words.h"
#include "toolkit/entry_fields.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {

namespace {

using K = std::vector<int>;
// With braces the vector holds one element, the kind itself; parentheses would make a vector of
// that many zeros. These constants are filled at program start, so RequiredDialogs must not be
// called from another file's static initializer, where they could still be empty.
const K Button{FieldKind::PushButton};
const K Entry{FieldKind::EntryField};
const K DropDown{FieldKind::DropDown};
// Either kind will do here, which leaves the dialog's author free to show the list open or folded
// up.
const K ListField{FieldKind::DropDown, FieldKind::ListBox};
const K Label{FieldKind::Label};
const K Custom{FieldKind::CustomArea};
// An empty list means that the kind is not checked, not that no kind is accepted.
const K Any{};

// The base the wrappers below start from: position 0 and key 0 leave both open, and the widths and
// mode keep their defaults, so a requirement made here checks just id and kind.
FieldRequirement ById(int id, K kinds, std::string role) {
    return FieldRequirement{0, id, std::move(kinds), 0, std::move(role)};
}

// A list field that shows items of lineLength characters (each item stands
// two columns in and leaves two at the right).
FieldRequirement Lines(FieldRequirement field, int lineLength) {
    // The 24-character bread lines, for example, need a field at least 28 wide.
    field.minWidth = lineLength + 4;
    return field;
}

// An entry field holding values of valueLength characters between brackets.
FieldRequirement Holding(FieldRequirement field, int valueLength) {
    // A 7-character quantity needs a width of 9, one column for each bracket.
    field.minWidth = valueLength + 2;
    return field;
}

// An entry field whose values need this mode (decimal quantities, digits).
FieldRequirement InMode(FieldRequirement field, int mode) {
    field.mode = mode;
    return field;
}

// A hidden label that makes key press the button with the label's id: the
// Item menu's Add, Edit and Delete send Ins, Enter and Del, and a list box
// hands Enter back as Ctrl-Tab.
FieldRequirement KeyLabel(int buttonId, int key, std::string role) {
    // The label shares the button's id on purpose. Because the requirement carries a key, it can
    // be met by a later field of that id, so the button and its label can each have a requirement
    // of their own.
    return FieldRequirement{0, buttonId, Label, key, std::move(role)};
}

// A list screen's fields and the labels of its add, edit and delete buttons.
std::vector<FieldRequirement> WithListKeys(std::vector<FieldRequirement> fields, int add, int edit,
                                           int remove) {
    fields.push_back(KeyLabel(add, Key::Ins, "Ins adds"));
    fields.push_back(KeyLabel(edit, Key::CtrlTab, "Enter edits"));
    fields.push_back(KeyLabel(remove, Key::Del, "Del deletes"));
    return fields;
}

// The common layout of a list with buttons 1, 2, 3 and a close button. A screen numbered
// otherwise, or without the close button, calls WithListKeys directly. TableScreen(100, 17) asks
// for a list at least 21 wide.
std::vector<FieldRequirement> TableScreen(int listId, int lineLength) {
    return WithListKeys({Lines(ById(listId, ListField, "the table lines"), lineLength),
                         ById(1, Button, "add"), ById(2, Button, "edit"), ById(3, Button, "delete"),
                         ById(9999, Button, "close")},
                        1, 2, 3);
}

// Lengths of the values the screens show: table lines, names, "####.##"
// quantities, two-digit date parts.
constexpr int Quantity = 7, Amount = 8, DatePart = 2, ProductName = 17;

// Adds both the width and the mode, so a quantity field must be at least 9 wide and an amount
// field at least 10, each in decimal mode.
FieldRequirement DecimalEntry(int id, std::string role, int valueLength) {
    return InMode(Holding(ById(id, Entry, std::move(role)), valueLength), EntryMode::Decimal);
}

// Two digits and the brackets make the field at least 4 wide. The year uses this too, so it is
// also entered with two digits.
FieldRequirement DatePartEntry(int id, std::string role) {
    return InMode(Holding(ById(id, Entry, std::move(role)), DatePart), EntryMode::Digits);
}

// Appends the accept and cancel buttons after the caller's own fields, so the description lists
// them last.
std::vector<FieldRequirement> Editor(std::vector<FieldRequirement> fields) {
    fields.push_back(ById(9998, Button, "accept"));
    fields.push_back(ById(9999, Button, "cancel"));
    return fields;
}

} // namespace

// Returns a reference to one shared table, so callers may keep pointers into it. Its order is also
// the order of the dialogs in ProgramEntryNames and DescribeRequirements.
const std::vector<DialogRequirement>& RequiredDialogs() {
    // The braced rows fill FieldRequirement by position: record, id, kinds, key, role, maximum
    // width. A new member placed among these would shift the values. A row with a record number
    // and no id, as in E-Text.DLG, ties the requirement to the field's place in the dialog. The
    // topic list's limit of 29 shows 29 - 4 = 25 bytes of a record.
    static const std::vector<DialogRequirement> table = {
        {"Do-Help.DLG",
         {ById(500, Custom, "help text area"),
          // The topic list shows Width - 4 bytes of each 31-byte topic record:
          // wider, it would show the record's binary part after the title.
          FieldRequirement{0, 200, DropDown, 0, "topic titles", 29},
          ById(101, Button, "previous topic"), ById(102, Button, "next topic"),
          ById(103, Button, "back"), ById(9999, Button, "close")}},
        {"E-Text.DLG",
         {FieldRequirement{1, std::nullopt, Entry, 0, "the text or number"},
          ById(9999, Button, "done")}},
        {"YesNo.DLG",
         {FieldRequirement{1, std::nullopt, Label, 0, "question line 1"},
          FieldRequirement{2, std::nullopt, Label, 0, "question line 2"},
          FieldRequirement{0, 1, Button, Key::AltY, "yes"},
          FieldRequirement{0, std::nullopt, Button, Key::AltN, "no"}}},
        {"Date.DLG",
         {ById(500, ListField, "dates"), ById(9998, Button, "accept"),
          ById(9999, Button, "cancel")}},
        {"Dates.DLG",
         {ById(500, ListField, "from date"), ById(501, ListField, "to date"),
          ById(9998, Button, "accept"), ById(9999, Button, "cancel")}},
        {"Reports.DLG",
         {ById(100, Any, "report title"), ById(101, Any, "report dates"),
          ById(5, Any, "removed before showing"), ById(1, Button, "view"), ById(2, Button, "print"),
          ById(3, Button, "export"), ById(9999, Button, "close")}},
        {"TipODay.DLG", {ById(500, Any, "tip area"), ById(9999, Button, "close")}},
        {"Breads.DLG",
         {Lines(ById(500, ListField, "bread types"), 24), ById(1, Button, "edit or recipe"),
          KeyLabel(1, Key::CtrlTab, "Enter edits")}},
        {"E-Bread.DLG",
         Editor({ById(1, Any, "bread number"), Holding(ById(2, Entry, "bread name"), 20)})},
        {"SGroups.DLG", TableScreen(100, 17)},
        {"E-SGroup.DLG", Editor({Lines(ById(1, DropDown, "group names"), 15)})},
        {"PLUs.DLG", TableScreen(100, 31)},
        {"E-PLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName),
                              DecimalEntry(2, "quantity", Quantity)})},
        {"SubPLUs.DLG", TableScreen(100, 23)},
        {"E-SPLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName)})},
        {"MandC.DLG", TableScreen(100, 21)},
        {"E-MandC.DLG", Editor({Lines(ById(1, DropDown, "inventory items"), 16)})},
        // The last 6 characters of a cash line, its date, are not meant to show.
        {"Cash.DLG", TableScreen(100, 28)},
        {"E-Cash.DLG", Editor({DatePartEntry(1, "month"), DatePartEntry(2, "day"),
                               DatePartEntry(3, "year"), DecimalEntry(4, "amount", Amount)})},
        {"BCounts2.DLG",
         WithListKeys({Lines(ById(500, ListField, "entries"), 33), ById(1, Button, "add"),
                       ById(2, Button, "edit"), ById(3, Button, "delete")},
                      1, 2, 3)},
        {"E-Count2.DLG",
         Editor({Lines(ById(1, DropDown, "bread types"), 22), DecimalEntry(2, "count", Quantity)})},
        {"BCounts.DLG",
         {Lines(ById(500, ListField, "counts"), 33), ById(1, Button, "edit"),
          KeyLabel(1, Key::CtrlTab, "Enter edits")}},
        {"E-Count.DLG", Editor({ById(1, Any, "bread name"), DecimalEntry(2, "count", Quantity)})},
        {"CntDate.DLG",
         Editor({DatePartEntry(1, "month"), DatePartEntry(2, "day"), DatePartEntry(3, "year")})},
        {"B-PLUs.DLG",
         WithListKeys({ById(1, Any, "bread name"), Lines(ById(100, ListField, "recipe lines"), 31),
                       ById(2, Button, "add"), ById(3, Button, "edit"), ById(4, Button, "delete"),
                       ById(9999, Button, "close")},
                      2, 3, 4)},
        {"E-BPLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName),
                               DecimalEntry(2, "quantity", Quantity)})},
    };
    return table;
}

// One dialog can serve several topics: Cash.DLG stands here for 100, 110, 120 and 130. The rows
// are not in strict number order (231 comes before 230), so a search must not rely on sorting.
const std::vector<HelpTopicRequirement>& ProgramHelpTopics() {
    static const std::vector<HelpTopicRequirement> topics = {
        {1, "Help, Contents", "Oakleaf.MNU"},
        {2, "Help, Menus and Keys", "Oakleaf.MNU"},
        {3, "Help, This Screen inside a screen", "Oakleaf.MNU"},
        {4, "Help, This Screen in the main menu", "Oakleaf.MNU"},
        {100, "Deposits Maintenance", "Cash.DLG"},
        {101, "Edit A Deposit", "E-Cash.DLG"},
        {110, "Pay Outs Maintenance", "Cash.DLG"},
        {111, "Edit a Paid Out", "E-Cash.DLG"},
        {120, "Cash Adjustments Maintenance", "Cash.DLG"},
        {121, "Edit a Cash Adjustment", "E-Cash.DLG"},
        {130, "Credit Card Settlements", "Cash.DLG"},
        {131, "Edit a Credit Card Settlement", "E-Cash.DLG"},
        {200, "Meat Sales Maintenance", "SGroups.DLG"},
        {201, "Edit a Meat Sales Group", "E-SGroup.DLG"},
        {210, "Catering Sales Maintenance", "SGroups.DLG"},
        {211, "Edit a Catering Sales Group", "E-SGroup.DLG"},
        {220, "Catering PLU Assignments", "PLUs.DLG"},
        {231, "Edit Catering PLUs", "E-PLU.DLG"},
        {230, "Hefty PLU Assignments", "PLUs.DLG"},
        {241, "Edit Hefty PLUs", "E-PLU.DLG"},
        {250, "Unit PLU Assignments", "PLUs.DLG"},
        {251, "Edit Unit PLUs", "E-PLU.DLG"},
        {405, "Bread Type PLU Assignments", "Breads.DLG"},
        {410, "Baked Count Maintenance", "BCounts2.DLG"},
        {411, "Edit a Baked Count", "E-Count2.DLG"},
        {412, "Throw - Out Count Maintenance", "BCounts2.DLG"},
        {413, "Edit a Throw -Out Count", "E-Count2.DLG"},
        {414, "Free Count Maintenance", "BCounts2.DLG"},
        {415, "Edit a Free Count", "E-Count2.DLG"},
        {416, "Ending Counts Maintenance", "BCounts.DLG"},
        {417, "Edit an Ending Count", "E-Count.DLG"},
        {418, "Starting Counts Maintenance", "BCounts.DLG"},
        {419, "Edit a Starting Count", "E-Count.DLG"},
    };
    return topics;
}

const std::vector<std::string>& ProgramEntryNames() {
    // The lambda runs once, on the first call. It names the three entries that are not dialogs and
    // takes the rest from RequiredDialogs, so a dialog added there appears here without a second
    // edit.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"Oakleaf.MNU", "Oak-TIPS.LST", "Oakleaf.HLP"};
        for (const DialogRequirement& dialog : RequiredDialogs())
            all.push_back(dialog.name);
        return all;
    }();
    return names;
}

// Writes one indented line per field, leaving out the conditions that are not set. The first field
// of SGroups.DLG becomes "id 100 dropdown or listbox at least 21 wide: the table lines".
std::string DescribeRequirements() {
    std::ostringstream out;
    for (const DialogRequirement& dialog : RequiredDialogs()) {
        out << dialog.name << "\n";
        for (const FieldRequirement& field : dialog.fields) {
            out << "  ";
            if (field.record > 0) out << "record " << field.record << " ";
            // "any id" is printed just when the position is open too. With a record number, that
            // alone says which field is meant, as in "record 1 entry: the text or number".
            if (field.id)
                out << "id " << *field.id << " ";
            else if (field.record == 0)
                out << "any id ";
            // With no kinds listed the loop below prints nothing, so the words come from here.
            if (field.kinds.empty()) out << "any kind";
            for (std::size_t i = 0; i < field.kinds.size(); ++i)
                out << (i ? " or " : "") << FieldKindText(field.kinds[i]);
            if (field.hotKey) out << " with key " << KeyText(field.hotKey);
            if (field.maxWidth) out << " at most " << field.maxWidth << " wide";
            if (field.minWidth) out << " at least " << field.minWidth << " wide";
            // Unset is -1 here, not 0 as for the key and the widths, so the test has to compare
            // with AnyMode.
            if (field.mode != AnyMode) out << " in mode " << EntryModeWord(field.mode);
            out << ": " << field.role << "\n";
        }
    }
    out << "Help topics the program shows by number:\n";
    for (const HelpTopicRequirement& topic : ProgramHelpTopics())
        out << "  " << topic.id << ": " << topic.shownFor << " (" << topic.entry << ")\n";
    return out.str();
}

} // namespace oak::rescomp
