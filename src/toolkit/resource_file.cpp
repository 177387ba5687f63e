#include "toolkit/resource_file.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"

namespace oak {

// The explicit length of 25 takes in the control character and the four blanks at the end.
// OpenResourceFile compares all of it, and the two-byte directory length follows directly.
const std::string_view ResourceFileHeader("Swift Panel Resource\x1a    ", 25);

namespace {

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
    // Reading past the end gives 0, so decoding a record that is cut short yields zeros instead of
    // reading outside the buffer.
    return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0;
}

std::string Chars(std::string_view bytes, std::size_t at, std::size_t width) {
    // The result is exactly width characters long. Missing bytes become blanks and trailing blanks
    // are kept, so users of the text trim it themselves.
    std::string text(width, ' ');
    for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i)
        text[i] = bytes[at + i];
    return text;
}

void PutByte(std::string& out, std::uint8_t value) {
    out.push_back(static_cast<char>(value));
}

void PutChars(std::string& out, const std::string& text, std::size_t width) {
    // Longer text is cut and shorter text padded, because the fields that follow are found by
    // fixed offsets.
    std::string padded = text.substr(0, std::min(text.size(), width));
    padded.resize(width, ' ');
    out += padded;
}

std::string UpperAscii(std::string text) {
    // Only a to z change; other bytes, including those above 127, stay as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

[[noreturn]] void Damaged(const std::string& details) {
    // The details must be stored before the fatal call, which does not come back. For the same
    // reason callers close their file handle first.
    Fatal().ErrorDetails = details;
    FatalWithMessage("Damaged Resource File!");
}

// Opens the resource file and gives its whole directory, read at the first lookup;
// false when the file cannot be opened.
bool ReadDirectory(int& handle, const std::string*& directory) {
    ResourceState& state = Resources();
    dos::OpenRequest request;
    request.access = dos::Access::Read;
    if (dos::Open(state.ResourceFileName, request, handle) != dos::Err::None) return false;
    directory = &state.Directory;
    if (!state.Directory.empty()) return true;
    const std::int64_t fileSize = dos::Size(handle);
    const std::int64_t dirLength = state.ResourceDirLength;
    if (dirLength < 1 || ResourceDirStart + dirLength > fileSize) {
        dos::Close(handle);
        Damaged(state.ResourceFileName + ": directory of " + std::to_string(dirLength) +
                " bytes, file of " + std::to_string(fileSize) + " bytes");
    }
    dos::Seek(handle, ResourceDirStart);
    state.Directory = dos::Read(handle, static_cast<std::size_t>(dirLength));
    state.FileSize = fileSize;
    return true;
}

} // namespace

MenuHeader DecodeMenuHeader(std::string_view bytes) {
    MenuHeader h;
    // These offsets are the file format and must agree with the order in which EncodeMenuHeader
    // writes the fields.
    h.Row = Byte(bytes, 0);
    h.Col = Byte(bytes, 1);
    h.Width = Byte(bytes, 2);
    h.ItemCount = Byte(bytes, 3);
    h.NormalAttr = Byte(bytes, 4);
    h.HotAttr = Byte(bytes, 5);
    h.SelectedAttr = Byte(bytes, 6);
    h.DisabledAttr = Byte(bytes, 7);
    h.BoxAttr = Byte(bytes, 8);
    return h;
}

MenuItem DecodeMenuItem(std::string_view bytes) {
    MenuItem item;
    item.Group = Byte(bytes, 0);
    item.AccelKey = Byte(bytes, 1);
    item.OpensGroup = Byte(bytes, 2);
    // Id takes bytes 3 and 4, which is why Flags is at 5.
    item.Id = GetInt16(bytes, 3);
    item.Flags = Byte(bytes, 5);
    item.Text = Chars(bytes, 6, MenuTextWidth);
    return item;
}

DialogHeader DecodeDialogHeader(std::string_view bytes) {
    DialogHeader h;
    h.Row = Byte(bytes, 0);
    h.Col = Byte(bytes, 1);
    h.Height = Byte(bytes, 2);
    h.Width = Byte(bytes, 3);
    h.Title = Chars(bytes, 4, DialogTitleWidth);
    // The encoder writes FieldCount directly after the four position bytes and the title, so
    // offset 34 agrees with it only while DialogTitleWidth is 30. A new width would move every
    // offset from here on.
    h.FieldCount = Byte(bytes, 34);
    h.WindowAttr = Byte(bytes, 35);
    h.TitleAttr = Byte(bytes, 36);
    h.TextAttr = Byte(bytes, 37);
    h.HotAttr = Byte(bytes, 38);
    h.EntryAttr = Byte(bytes, 39);
    h.FocusAttr = Byte(bytes, 40);
    h.ButtonAttr = Byte(bytes, 41);
    h.ButtonHotAttr = Byte(bytes, 42);
    h.CaptionHotAttr = Byte(bytes, 43);
    h.ListSelAttr = Byte(bytes, 44);
    h.DropAttr = Byte(bytes, 45);
    h.State = Byte(bytes, 46);
    h.Current = Byte(bytes, 47);
    h.ExitCode = Byte(bytes, 48);
    // Result takes bytes 49 and 50, and HelpTopic bytes 53 and 54. Later bytes of the record are
    // not read.
    h.Result = GetInt16(bytes, 49);
    h.PendingField = Byte(bytes, 51);
    h.PendingKey = Byte(bytes, 52);
    h.HelpTopic = GetInt16(bytes, 53);
    return h;
}

DialogField DecodeDialogField(std::string_view bytes) {
    DialogField f;
    f.Kind = Byte(bytes, 0);
    f.Row = Byte(bytes, 1);
    f.Col = Byte(bytes, 2);
    f.Height = Byte(bytes, 3);
    f.Width = Byte(bytes, 4);
    f.Mode = Byte(bytes, 5);
    f.Text = Chars(bytes, 6, FieldTextWidth);
    // Offset 46 follows from the six bytes before Text and a FieldTextWidth of 40.
    f.Value = GetInt16(bytes, 46);
    f.HotKey = Byte(bytes, 48);
    f.Group = Byte(bytes, 49);
    f.Id = GetInt16(bytes, 50);
    return f;
}

std::string EncodeMenuHeader(const MenuHeader& h) {
    std::string out;
    // The order of this list is the byte order in the file, not a matter of style.
    for (std::uint8_t b : {h.Row, h.Col, h.Width, h.ItemCount, h.NormalAttr, h.HotAttr,
                           h.SelectedAttr, h.DisabledAttr, h.BoxAttr})
        PutByte(out, b);
    return out;
}

std::string EncodeMenuItem(const MenuItem& item) {
    std::string out;
    PutByte(out, item.Group);
    PutByte(out, item.AccelKey);
    PutByte(out, item.OpensGroup);
    out += Int16Bytes(item.Id);
    PutByte(out, item.Flags);
    PutChars(out, item.Text, MenuTextWidth);
    return out;
}

std::string EncodeDialogHeader(const DialogHeader& h) {
    std::string out;
    for (std::uint8_t b : {h.Row, h.Col, h.Height, h.Width})
        PutByte(out, b);
    PutChars(out, h.Title, DialogTitleWidth);
    for (std::uint8_t b :
         {h.FieldCount, h.WindowAttr, h.TitleAttr, h.TextAttr, h.HotAttr, h.EntryAttr, h.FocusAttr,
          h.ButtonAttr, h.ButtonHotAttr, h.CaptionHotAttr, h.ListSelAttr, h.DropAttr, h.State,
          h.Current, h.ExitCode})
        PutByte(out, b);
    out += Int16Bytes(h.Result);
    PutByte(out, h.PendingField);
    PutByte(out, h.PendingKey);
    out += Int16Bytes(h.HelpTopic);
    // Fills the record with zeros up to its fixed size. DialogHeaderSize must not be less than
    // what is already written, because the unsigned subtraction would wrap round to a huge count.
    out.append(DialogHeaderSize - out.size(), '\0');
    return out;
}

std::string EncodeDialogField(const DialogField& f) {
    std::string out;
    for (std::uint8_t b : {f.Kind, f.Row, f.Col, f.Height, f.Width, f.Mode})
        PutByte(out, b);
    PutChars(out, f.Text, FieldTextWidth);
    out += Int16Bytes(f.Value);
    PutByte(out, f.HotKey);
    PutByte(out, f.Group);
    out += Int16Bytes(f.Id);
    // Pads like the dialog header, so that field number i can be found by multiplying i by
    // DialogFieldSize.
    out.append(DialogFieldSize - out.size(), '\0');
    return out;
}

HelpTopicEntry DecodeHelpTopicEntry(std::string_view bytes) {
    HelpTopicEntry entry;
    entry.Title = Chars(bytes, 0, HelpTitleWidth);
    // Offsets 25 and 27 match the encoder only while HelpTitleWidth is 25.
    entry.Id = GetInt16(bytes, 25);
    entry.Offset = GetInt32(bytes, 27);
    return entry;
}

std::string EncodeHelpTopicEntry(const HelpTopicEntry& entry) {
    std::string out;
    PutChars(out, entry.Title, HelpTitleWidth);
    out += Int16Bytes(entry.Id);
    out += Int32Bytes(entry.Offset);
    return out;
}

ResourceState& Resources() {
    return ProgramState<ResourceState>();
}

bool OpenResourceFile(const std::string& name) {
    ResourceState& state = Resources();
    state.ResourceFileName.clear();
    state.ResourceDirLength = 0;
    state.Directory.clear();
    state.FileSize = 0;
    if (name.empty() || dos::FindEntries(name, false).empty()) return false;
    int handle = 0;
    dos::OpenRequest request;
    request.access = dos::Access::Read;
    if (dos::Open(name, request, handle) != dos::Err::None) return false;
    const std::string header = dos::Read(handle, ResourceFileHeader.size());
    bool ok = false;
    if (header == ResourceFileHeader) {
        const std::string length = dos::Read(handle, 2);
        if (length.size() == 2) {
            state.ResourceDirLength = GetInt16(length, 0);
            state.ResourceFileName = name;
            ok = true;
        }
    }
    dos::Close(handle);
    return ok;
}

void FindResource(const std::string& name, int& fileNo, std::int32_t& size) {
    size = 0;
    fileNo = 0;
    if (Resources().ResourceFileName.empty()) return;
    int handle = 0;
    const std::string* cached = nullptr;
    if (!ReadDirectory(handle, cached)) return;
    const std::string& directory = *cached;
    const std::string key = "|" + UpperAscii(name) + "|";
    const std::size_t p = directory.find(key);
    if (p == std::string::npos) {
        dos::Close(handle);
        return;
    }
    const std::size_t numbers = p + key.size();
    if (numbers + 8 > directory.size()) {
        dos::Close(handle);
        Damaged(Resources().ResourceFileName + ": directory entry " + name + " is cut short");
    }
    const std::int32_t position = GetInt32(directory, numbers);
    const std::int32_t length = GetInt32(directory, numbers + 4);
    if (length == 0) {
        dos::Close(handle);
        return;
    }
    if (position < 0 || length < 0 || std::int64_t{position} + length > Resources().FileSize) {
        dos::Close(handle);
        Damaged(Resources().ResourceFileName + ": entry " + name + " at " +
                std::to_string(position) + " of " + std::to_string(length) +
                " bytes lies outside the file");
    }
    dos::Seek(handle, position);
    fileNo = handle;
    size = length;
}

ResourceEntry ReadResourceEntry(const std::string& name) {
    ResourceEntry entry;
    int fileNo = 0;
    std::int32_t size = 0;
    FindResource(name, fileNo, size);
    // Nothing was opened in this case, so there is nothing to close, and the entry goes back with
    // its default values.
    if (size <= 0) return entry;
    entry.bytes = dos::Read(fileNo, static_cast<std::size_t>(size));
    dos::Close(fileNo);
    entry.found = true;
    return entry;
}

void LoadListResource(const std::string& name, std::vector<std::string>& lines) {
    int fileNo = 0;
    std::int32_t size = 0;
    FindResource(name, fileNo, size);
    if (size <= 0) FatalWithMessage("Missing List Resource!");
    // The old lines are dropped only once the entry is known to exist.
    lines.clear();
    std::int64_t left = size;
    while (left > 0) {
        const auto pieceSize =
            static_cast<std::size_t>(std::min<std::int64_t>(left, ListPieceSize));
        // Counts the bytes asked for, not those received, so the loop ends even when a read comes
        // back short.
        left -= static_cast<std::int64_t>(pieceSize);
        std::string piece = dos::Read(fileNo, pieceSize);
        std::size_t start = 0;
        while (start < piece.size()) {
            const std::size_t end = piece.find("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(piece.substr(start));
                break;
            }
            lines.push_back(piece.substr(start, end - start));
            // Skips the CR LF pair. A pair at the very end adds no empty line, while two in a row
            // do: A, CR LF, CR LF, B gives "A", "" and "B".
            start = end + 2;
        }
    }
    dos::Close(fileNo);
}

void LoadHelpResource(const std::string& name, const std::string& title) {
    ResourceState& state = Resources();
    state.HelpResourceName = name;
    int fileNo = 0;
    std::int32_t size = 0;
    FindResource(name, fileNo, size);
    if (size <= 0) FatalWithMessage("Missing .HLP Resource!");
    // Only the topic count is read here, to check it against the entry size; the topic entries
    // themselves are not loaded.
    const std::string count = dos::Read(fileNo, 2);
    dos::Close(fileNo);
    const std::int16_t topics = GetInt16(count, 0);
    if (count.size() < 2 || topics < 0 ||
        2 + std::int64_t{topics} * std::int64_t{HelpTopicEntrySize} > size)
        Damaged(name + ": " + std::to_string(topics) + " help topics do not fit " +
                std::to_string(size) + " bytes");
    // Count and title change only after the check, whereas HelpResourceName was already set at the
    // start.
    state.HelpTopicCount = topics;
    state.HelpTitle = title;
}

MenuRecords LoadMenuRecords(const std::string& name, int spare) {
    int fileNo = 0;
    std::int32_t size = 0;
    FindResource(name, fileNo, size);
    if (size <= 0) FatalWithMessage("Missing Menu Resource!");
    const std::string bytes = dos::Read(fileNo, static_cast<std::size_t>(size));
    dos::Close(fileNo);
    MenuRecords menu;
    // A very short entry decodes to zeros, so this needs no check of its own; the size test below
    // still rejects it, as it asks for a full header even with no items.
    menu.header = DecodeMenuHeader(bytes);
    const std::size_t count = menu.header.ItemCount;
    // Compares with the bytes really read, so a short read is caught too. Extra bytes after the
    // last item are ignored.
    if (bytes.size() < MenuHeaderSize + count * MenuItemSize)
        Damaged(name + ": " + std::to_string(count) + " menu items do not fit " +
                std::to_string(bytes.size()) + " bytes");
    // Room for the spare records is reserved at once, so the resize below need not move the items.
    // A negative spare counts as 0.
    menu.items.reserve(count + static_cast<std::size_t>(std::max(spare, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        menu.items.push_back(DecodeMenuItem(
            std::string_view(bytes).substr(MenuHeaderSize + i * MenuItemSize, MenuItemSize)));
        // Items without an accelerator add nothing, so positions in accelKeys are not item
        // numbers. A key used twice appears twice.
        if (menu.items.back().AccelKey != 0)
            menu.accelKeys.push_back(static_cast<char>(menu.items.back().AccelKey));
    }
    // The spare records are added at the end, and header.ItemCount keeps the number from the file.
    menu.items.resize(count + static_cast<std::size_t>(std::max(spare, 0)));
    return menu;
}

DialogRecords LoadDialogRecords(const std::string& name) {
    int fileNo = 0;
    std::int32_t size = 0;
    FindResource(name, fileNo, size);
    if (size <= 0) FatalWithMessage("Missing Dialog Resource!");
    const std::string bytes = dos::Read(fileNo, static_cast<std::size_t>(size));
    dos::Close(fileNo);
    DialogRecords dialog;
    dialog.header = DecodeDialogHeader(bytes);
    const std::size_t count = dialog.header.FieldCount;
    // Same test as for menus: a full header plus FieldCount records must be present before any
    // field is decoded.
    if (bytes.size() < DialogHeaderSize + count * DialogFieldSize)
        Damaged(name + ": " + std::to_string(count) + " dialog fields do not fit " +
                std::to_string(bytes.size()) + " bytes");
    dialog.fields.reserve(count);
    // The view avoids copying the buffer for each field, and bytes lives until the loop is done.
    for (std::size_t i = 0; i < count; ++i)
        dialog.fields.push_back(DecodeDialogField(std::string_view(bytes).substr(
            DialogHeaderSize + i * DialogFieldSize, DialogFieldSize)));
    return dialog;
}

} // namespace oak
