#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

// The resource file: a header, a bar-delimited directory and the entries
// (menus, dialogs, text lists, help) it points to.

constexpr std::size_t MenuHeaderSize = 9;
constexpr std::size_t MenuItemSize = 36;
constexpr std::size_t DialogHeaderSize = 59;
constexpr std::size_t DialogFieldSize = 60;
constexpr std::size_t HelpTopicEntrySize = 31;
// Widths of the text fields of the records, and the piece size of list reads.
constexpr std::size_t MenuTextWidth = 30;
constexpr std::size_t DialogTitleWidth = 30;
constexpr std::size_t FieldTextWidth = 40;
constexpr std::size_t HelpTitleWidth = 25;
constexpr std::size_t ListPieceSize = 8000;

struct MenuHeader {
    std::uint8_t Row = 0, Col = 0, Width = 0, ItemCount = 0;
    std::uint8_t NormalAttr = 0, HotAttr = 0, SelectedAttr = 0, DisabledAttr = 0, BoxAttr = 0;
};

struct MenuItem {
    std::uint8_t Group = 0;
    std::uint8_t AccelKey = 0;
    std::uint8_t OpensGroup = 0;
    std::int16_t Id = 0;
    std::uint8_t Flags = 0; // bit 0 disabled, bit 1 checked, bit 2 check flips when chosen
    std::string Text;       // 30 characters in the file
};

struct DialogHeader {
    std::uint8_t Row = 0, Col = 0, Height = 0, Width = 0;
    std::string Title; // 30 characters in the file
    std::uint8_t FieldCount = 0;
    std::uint8_t WindowAttr = 0, TitleAttr = 0, TextAttr = 0, HotAttr = 0, EntryAttr = 0;
    std::uint8_t FocusAttr = 0, ButtonAttr = 0, ButtonHotAttr = 0, CaptionHotAttr = 0;
    std::uint8_t ListSelAttr = 0, DropAttr = 0;
    // Working storage of RunDialog (0 in the file).
    std::uint8_t State = 0, Current = 0, ExitCode = 0;
    std::int16_t Result = 0;
    std::uint8_t PendingField = 0, PendingKey = 0;
    std::int16_t HelpTopic = 0;
};

namespace FieldKind {
constexpr int Empty = 0, Label = 1, GroupFrame = 2, PushButton = 11, EntryField = 12, DropDown = 13,
              ListBox = 14, CheckBox = 15, RadioButton = 16, CustomArea = 20;
}

struct DialogField {
    std::uint8_t Kind = 0;
    std::uint8_t Row = 0, Col = 0, Height = 0, Width = 0;
    std::uint8_t Mode = 0;
    std::string Text; // 40 characters in the file
    std::int16_t Value = 0;
    std::uint8_t HotKey = 0;
    std::uint8_t Group = 0;
    std::int16_t Id = 0;
};

// Byte layouts of the records, shared by the reader and the resource compiler.
MenuHeader DecodeMenuHeader(std::string_view bytes);
MenuItem DecodeMenuItem(std::string_view bytes);
DialogHeader DecodeDialogHeader(std::string_view bytes);
DialogField DecodeDialogField(std::string_view bytes);
std::string EncodeMenuHeader(const MenuHeader& header);
std::string EncodeMenuItem(const MenuItem& item);
std::string EncodeDialogHeader(const DialogHeader& header);
std::string EncodeDialogField(const DialogField& field);

struct ResourceState {
    std::string ResourceFileName; // empty until a header check has succeeded
    std::int16_t ResourceDirLength = 0;
    // The directory and the file's size as the first lookup read them; later lookups
    // open the file only for their entry.
    std::string Directory;
    std::int64_t FileSize = 0;
    std::string HelpResourceName;
    std::string HelpTitle;
    std::int16_t HelpTopicCount = 0;
    void Reset() { *this = ResourceState{}; }
};
ResourceState& Resources();

// The first 25 bytes of every resource file.
extern const std::string_view ResourceFileHeader;
// Position of the directory (after the header and its int16 length).
constexpr std::int64_t ResourceDirStart = 27;

// Checks the header of name and remembers the file for all later lookups.
bool OpenResourceFile(const std::string& name);

// Looks the entry name up (any letter case). When size comes back greater
// than 0, the file is open under fileNo (a dos_files handle) and positioned at
// the entry's first byte; the caller reads the entry and closes the file.
// Size 0: no such entry, and the file is closed. An entry whose position or
// size lies outside the file (a negative size included), or a directory that
// runs past the end of the file, is fatal ("Damaged Resource File!", the
// details name the fault).
void FindResource(const std::string& name, int& fileNo, std::int32_t& size);

// An entry found in the resource file: its bytes, read whole.
struct ResourceEntry {
    bool found = false;
    std::string bytes;
};
ResourceEntry ReadResourceEntry(const std::string& name);

// Reads a list entry: lines holds its lines in order (lines[0] is the first;
// the count is lines.size()). Fatal "Missing List Resource!" when absent.
void LoadListResource(const std::string& name, std::vector<std::string>& lines);
// Remembers the help entry and its window title and reads the topic count
// (fatal "Missing .HLP Resource!" when absent).
void LoadHelpResource(const std::string& name, const std::string& title);

// The records of a menu entry, for LoadMenu: items[0 .. ItemCount - 1] in file
// order, then spare all-zero records; accelKeys holds every non-zero AccelKey
// in item order. Fatal "Missing Menu Resource!" when absent.
struct MenuRecords {
    MenuHeader header;
    std::vector<MenuItem> items;
    std::string accelKeys;
};
MenuRecords LoadMenuRecords(const std::string& name, int spare);

// The records of a dialog entry, for LoadDialog: fields in file order.
// Fatal "Missing Dialog Resource!" when absent.
struct DialogRecords {
    DialogHeader header;
    std::vector<DialogField> fields;
};
DialogRecords LoadDialogRecords(const std::string& name);

// The parts of a help entry, shared by the help window and the compiler.
struct HelpTopicEntry {
    std::string Title; // 25 characters in the file
    std::int16_t Id = 0;
    std::int32_t Offset = 0; // of the topic text, from the entry's first byte
};
HelpTopicEntry DecodeHelpTopicEntry(std::string_view bytes);
std::string EncodeHelpTopicEntry(const HelpTopicEntry& entry);
constexpr std::size_t HelpLineWidth = 60;

} // namespace oak
