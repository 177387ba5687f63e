#include <sstream>

#include "rescomp/rescomp.h"
#include "rescomp/source_words.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {

namespace {

using K = std::vector<int>;
const K Button{FieldKind::PushButton};
const K Entry{FieldKind::EntryField};
const K DropDown{FieldKind::DropDown};
const K ListField{FieldKind::DropDown, FieldKind::ListBox};
const K Label{FieldKind::Label};
const K Custom{FieldKind::CustomArea};
const K Any{};

FieldRequirement ById(int id, K kinds, std::string role) {
    return FieldRequirement{0, id, std::move(kinds), 0, std::move(role)};
}

// A list field that shows items of lineLength characters (each item stands
// two columns in and leaves two at the right).
FieldRequirement Lines(FieldRequirement field, int lineLength) {
    field.minWidth = lineLength + 4;
    return field;
}

// An entry field holding values of valueLength characters between brackets.
FieldRequirement Holding(FieldRequirement field, int valueLength) {
    field.minWidth = valueLength + 2;
    return field;
}

std::vector<FieldRequirement> TableScreen(int listId, int lineLength) {
    return {Lines(ById(listId, ListField, "the table lines"), lineLength), ById(1, Button, "add"),
            ById(2, Button, "edit"), ById(3, Button, "delete"), ById(9999, Button, "close")};
}

// Lengths of the values the screens show: table lines, names, "####.##"
// quantities, two-digit date parts.
constexpr int Quantity = 7, Amount = 8, DatePart = 2, ProductName = 17;

std::vector<FieldRequirement> Editor(std::vector<FieldRequirement> fields) {
    fields.push_back(ById(9998, Button, "accept"));
    fields.push_back(ById(9999, Button, "cancel"));
    return fields;
}

std::string KindName(int kind) {
    switch (kind) {
    case FieldKind::Label:
        return "label";
    case FieldKind::GroupFrame:
        return "group";
    case FieldKind::PushButton:
        return "button";
    case FieldKind::EntryField:
        return "entry";
    case FieldKind::DropDown:
        return "dropdown";
    case FieldKind::ListBox:
        return "listbox";
    case FieldKind::CheckBox:
        return "checkbox";
    case FieldKind::RadioButton:
        return "radio";
    case FieldKind::CustomArea:
        return "custom";
    default:
        return "kind " + std::to_string(kind);
    }
}

} // namespace

const std::vector<DialogRequirement>& RequiredDialogs() {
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
         {Lines(ById(500, ListField, "bread types"), 24), ById(1, Button, "edit or recipe")}},
        {"E-Bread.DLG",
         Editor({ById(1, Any, "bread number"), Holding(ById(2, Entry, "bread name"), 20)})},
        {"SGroups.DLG", TableScreen(100, 17)},
        {"E-SGroup.DLG", Editor({Lines(ById(1, DropDown, "group names"), 15)})},
        {"PLUs.DLG", TableScreen(100, 31)},
        {"E-PLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName),
                              Holding(ById(2, Entry, "quantity"), Quantity)})},
        {"SubPLUs.DLG", TableScreen(100, 23)},
        {"E-SPLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName)})},
        {"MandC.DLG", TableScreen(100, 21)},
        {"E-MandC.DLG", Editor({Lines(ById(1, DropDown, "inventory items"), 16)})},
        // The last 6 characters of a cash line, its date, are not meant to show.
        {"Cash.DLG", TableScreen(100, 28)},
        {"E-Cash.DLG", Editor({Holding(ById(1, Entry, "month"), DatePart),
                               Holding(ById(2, Entry, "day"), DatePart),
                               Holding(ById(3, Entry, "year"), DatePart),
                               Holding(ById(4, Entry, "amount"), Amount)})},
        {"BCounts2.DLG",
         {Lines(ById(500, ListField, "entries"), 33), ById(1, Button, "add"),
          ById(2, Button, "edit"), ById(3, Button, "delete")}},
        {"E-Count2.DLG", Editor({Lines(ById(1, DropDown, "bread types"), 22),
                                 Holding(ById(2, Entry, "count"), Quantity)})},
        {"BCounts.DLG", {Lines(ById(500, ListField, "counts"), 33), ById(1, Button, "edit")}},
        {"E-Count.DLG",
         Editor({ById(1, Any, "bread name"), Holding(ById(2, Entry, "count"), Quantity)})},
        {"CntDate.DLG", Editor({Holding(ById(1, Entry, "month"), DatePart),
                                Holding(ById(2, Entry, "day"), DatePart),
                                Holding(ById(3, Entry, "year"), DatePart)})},
        {"B-PLUs.DLG",
         {ById(1, Any, "bread name"), Lines(ById(100, ListField, "recipe lines"), 31),
          ById(2, Button, "add"), ById(3, Button, "edit"), ById(4, Button, "delete"),
          ById(9999, Button, "close")}},
        {"E-BPLU.DLG", Editor({Lines(ById(1, DropDown, "products"), ProductName),
                               Holding(ById(2, Entry, "quantity"), Quantity)})},
    };
    return table;
}

const std::vector<HelpTopicRequirement>& ProgramHelpTopics() {
    static const std::vector<HelpTopicRequirement> topics = {
        {1, "Help, Contents"},
        {2, "Help, Menus and Keys"},
        {3, "Help, This Screen inside a screen"},
        {4, "Help, This Screen in the main menu"},
        {100, "Deposits Maintenance"},
        {101, "Edit A Deposit"},
        {110, "Pay Outs Maintenance"},
        {111, "Edit a Paid Out"},
        {120, "Cash Adjustments Maintenance"},
        {121, "Edit a Cash Adjustment"},
        {130, "Credit Card Settlements"},
        {131, "Edit a Credit Card Settlement"},
        {200, "Meat Sales Maintenance"},
        {201, "Edit a Meat Sales Group"},
        {210, "Catering Sales Maintenance"},
        {211, "Edit a Catering Sales Group"},
        {220, "Catering PLU Assignments"},
        {231, "Edit Catering PLUs"},
        {230, "Hefty PLU Assignments"},
        {241, "Edit Hefty PLUs"},
        {250, "Unit PLU Assignments"},
        {251, "Edit Unit PLUs"},
        {405, "Bread Type PLU Assignments"},
        {410, "Baked Count Maintenance"},
        {411, "Edit a Baked Count"},
        {412, "Throw - Out Count Maintenance"},
        {413, "Edit a Throw -Out Count"},
        {414, "Free Count Maintenance"},
        {415, "Edit a Free Count"},
        {416, "Ending Counts Maintenance"},
        {417, "Edit an Ending Count"},
        {418, "Starting Counts Maintenance"},
        {419, "Edit a Starting Count"},
    };
    return topics;
}

const std::vector<std::string>& ProgramEntryNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"Oakleaf.MNU", "Oak-TIPS.LST", "Oakleaf.HLP"};
        for (const DialogRequirement& dialog : RequiredDialogs())
            all.push_back(dialog.name);
        return all;
    }();
    return names;
}

std::string DescribeRequirements() {
    std::ostringstream out;
    for (const DialogRequirement& dialog : RequiredDialogs()) {
        out << dialog.name << "\n";
        for (const FieldRequirement& field : dialog.fields) {
            out << "  ";
            if (field.record > 0) out << "record " << field.record << " ";
            if (field.id)
                out << "id " << *field.id << " ";
            else if (field.record == 0)
                out << "any id ";
            if (field.kinds.empty()) out << "any kind";
            for (std::size_t i = 0; i < field.kinds.size(); ++i)
                out << (i ? " or " : "") << KindName(field.kinds[i]);
            if (field.hotKey) out << " with key " << KeyText(field.hotKey);
            if (field.maxWidth) out << " at most " << field.maxWidth << " wide";
            if (field.minWidth) out << " at least " << field.minWidth << " wide";
            out << ": " << field.role << "\n";
        }
    }
    out << "Help topics the program shows by number:\n";
    for (const HelpTopicRequirement& topic : ProgramHelpTopics())
        out << "  " << topic.id << ": " << topic.shownFor << "\n";
    return out.str();
}

} // namespace oak::rescomp
