// oak-preview FILE.RES [ENTRY-NAME]
//
// Opens one menu or dialog of a resource file on the terminal, drawn and run
// by the program's own toolkit, so that a screen can be seen and tried as the
// store manager will see it. Keys work; nothing is saved. Without an entry
// name it lists the entries of the file.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace {

constexpr int BackdropAttr = 0x8F;
constexpr int StatusAttr = 0x9F;
constexpr int CustomAreaShade = 176;
constexpr int SampleItemCount = 30;
constexpr int SpareMenuRecords = 10;
// Looked up through HasEntry, which ignores case, so the spelling in the file's directory may
// differ.
const std::string HelpEntryName = "Oakleaf.HLP";

struct DirectoryEntry {
    std::string name;
    std::int32_t position = 0;
    std::int32_t size = 0;
};

// Builds the value from the highest byte down: 34 12 with width 2 gives 0x1234. The int16_t cast
// keeps the sign of a two-byte value, so FF FF gives -1 and not 65535. There is no bounds check
// here; callers must make sure that width bytes exist from at onwards.
std::int32_t LittleEndian(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return width == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

// The directory of a resource file; false when the file is not one, or when
// an entry lies outside it (the toolkit would end on it as damaged).
bool ReadDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = static_cast<std::size_t>(oak::ResourceDirStart);
    // The size test comes first because the length field just before start is read without a
    // further check.
    if (bytes.size() < start ||
        bytes.compare(0, oak::ResourceFileHeader.size(), oak::ResourceFileHeader) != 0) {
        return false;
    }
    // The directory's length is a signed 16-bit number in the two bytes before the directory; a
    // stored value above 32767 reads as negative and is refused below.
    const std::int32_t length = LittleEndian(bytes, start - 2, 2);
    if (length < 0 || start + static_cast<std::size_t>(length) > bytes.size()) return false;
    const std::string directory = bytes.substr(start, static_cast<std::size_t>(length));
    std::size_t at = 0;
    // Each record is '|', name, '|', then four bytes of position and four of size. For "|A.MNU|"
    // at 0, close is 6, position starts at 7, size at 11 and the next record at 15, which is close
    // + 9. The first byte that is not '|' ends the list without an error. When a later record is
    // bad, the earlier ones are already in entries, so callers must not use it after false.
    while (at < directory.size() && directory[at] == '|') {
        const std::size_t close = directory.find('|', at + 1);
        if (close == std::string::npos || close + 9 > directory.size()) return false;
        DirectoryEntry entry;
        entry.name = directory.substr(at + 1, close - at - 1);
        entry.position = LittleEndian(directory, close + 1, 4);
        entry.size = LittleEndian(directory, close + 5, 4);
        // The sum is taken in 64 bits because two large 32-bit values would overflow before the
        // comparison.
        if (entry.position < 0 || entry.size < 0 ||
            std::int64_t{entry.position} + entry.size > static_cast<std::int64_t>(bytes.size())) {
            return false;
        }
        entries.push_back(entry);
        at = close + 9;
    }
    return true;
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, hence the cast for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// An entry of size 0 counts as absent, although ListEntries still prints it.
bool HasEntry(const std::vector<DirectoryEntry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const DirectoryEntry& entry) {
        return entry.size > 0 && Upper(entry.name) == Upper(name);
    });
}

// Takes what follows the last dot, in upper case: "a.b.mnu" gives "MNU". A name without a dot
// gives an empty kind, which Preview refuses.
std::string Kind(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return Upper(dot == std::string::npos ? "" : name.substr(dot + 1));
}

int NotAResourceFile(const std::string& path) {
    std::cerr << "oak-preview: " << path << " is not a resource file, or it is damaged\n";
    return 2;
}

int ListEntries(const std::string& path) {
    std::vector<DirectoryEntry> entries;
    if (!ReadDirectory(path, entries)) return NotAResourceFile(path);
    for (const DirectoryEntry& entry : entries) {
        std::printf("%-20s %8d bytes\n", entry.name.c_str(), static_cast<int>(entry.size));
    }
    return 0;
}

void PrepareScreen() {
    oak::SetCharWidth(8, 0);
    oak::InitScreen();
    oak::LoadToolkitGlyphs();
    oak::InitWindowStack(10);
    oak::OpenWindow(1, 1, oak::ScreenRows, oak::ScreenCols, 0, BackdropAttr, false);
}

// The whole row is filled first so that a shorter text leaves nothing of a longer one behind. The
// text starts in column 2 and is cut to keep the last column blank: with 80 columns, 78 characters
// fill columns 2 to 79.
void StatusLine(const std::string& text) {
    oak::FillRect(oak::ScreenRows, 1, 1, oak::ScreenCols, ' ', StatusAttr);
    oak::SetTextAttr(StatusAttr);
    oak::PrintAt(oak::ScreenRows, 2, text.substr(0, oak::ScreenCols - 2));
}

// Runs the same header and items again after each choice, so the menu can be tried repeatedly;
// only an id of 0 ends the loop.
void PreviewMenu(const std::string& name) {
    oak::MenuHeader header;
    std::vector<oak::MenuItem> items;
    std::string accelKeys;
    oak::LoadMenu(name, header, items, SpareMenuRecords, accelKeys);
    std::string status = name + ": choose an item; Esc on the bar ends the preview";
    for (;;) {
        StatusLine(status);
        const int id = oak::RunMenu(header, items, std::string());
        if (id == 0) return;
        status = name + ": command " + std::to_string(id) + " chosen; Esc on the bar ends";
    }
}

// A custom area is the screen's own: here it is shaded, and with the focus it
// waits for a key that leaves it.
void PreviewCustomArea(const oak::DialogHeader& header, const oak::DialogField& field,
                       bool withFocus) {
    // A field with height 0 still gets one shaded row.
    oak::FillRect(header.Row + field.Row, header.Col + field.Col, std::max<int>(field.Height, 1),
                  field.Width, CustomAreaShade, header.TextAttr);
    if (!withFocus) return;
    // A reference into the toolkit's shared dialog state: on entry it holds the keys that may
    // leave the area, and on return just the one that was pressed.
    std::string& leaveKeys = oak::Dialogs().CustomFieldKey;
    for (;;) {
        const int key = oak::GetKey();
        if (leaveKeys.find(static_cast<char>(key)) != std::string::npos) {
            leaveKeys = std::string(1, static_cast<char>(key));
            return;
        }
    }
}

// RunDialog comes back for each event with its reason in header.ExitCode, and the loop enters it
// again with the same header and fields until Esc or the cancel button.
void PreviewDialog(const std::string& name) {
    oak::DialogHeader header;
    std::vector<oak::DialogField> fields;
    oak::LoadDialog(name, header, fields);
    std::vector<std::string> items;
    for (int i = 1; i <= SampleItemCount; ++i)
        items.push_back("Sample item " + std::to_string(i));
    const int itemCount = static_cast<int>(items.size());
    std::string status = name + ": Esc or the button with id 9999 ends the preview";
    StatusLine(status);
    for (;;) {
        // Rebuilt on each pass, so every run starts with Esc as its only exit key.
        std::string keys(1, static_cast<char>(oak::Key::Esc));
        oak::RunDialog(header, fields, keys, items, itemCount);
        const int exitCode = header.ExitCode;
        if (exitCode == oak::DialogExit::ExitKey) break;
        if (exitCode == oak::DialogExit::Changed && header.Result == oak::CancelButtonId) break;
        if (exitCode == oak::DialogExit::DrawCustom || exitCode == oak::DialogExit::RunCustom) {
            // FindField counts from 1, so index 3 means fields[2]; the range test keeps a field
            // that was not found from being used as an index.
            const int index = oak::FindField(fields, header.Result);
            if (index > 0 && static_cast<std::size_t>(index) <= fields.size()) {
                PreviewCustomArea(header, fields[static_cast<std::size_t>(index - 1)],
                                  exitCode == oak::DialogExit::RunCustom);
            }
        }
        if (exitCode == oak::DialogExit::Changed) {
            status = name + ": field " + std::to_string(header.Result) +
                     " returned; Esc ends the preview";
            StatusLine(status);
        }
    }
    oak::CloseWindow();
}

int Preview(const std::string& path, const std::string& name) {
    std::vector<DirectoryEntry> entries;
    if (!ReadDirectory(path, entries) || !oak::OpenResourceFile(path))
        return NotAResourceFile(path);
    const std::string kind = Kind(name);
    // Checked before PrepareScreen, so the message reaches the ordinary terminal.
    if (!HasEntry(entries, name) || (kind != "MNU" && kind != "DLG")) {
        std::cerr << "oak-preview: " << path << " has no menu or dialog named " << name << "\n";
        return 2;
    }
    int status = 0;
    // Two levels are needed because an exception thrown inside a handler is not caught by the
    // handlers beside it. The inner level passes ProgramEnd on and gives anything else to
    // TrapException; if that throws in turn, the outer level turns it into an exit status.
    try {
        try {
            PrepareScreen();
            if (HasEntry(entries, HelpEntryName))
                oak::LoadHelpResource(HelpEntryName, "Oakleaf Help");
            if (kind == "MNU") {
                PreviewMenu(name);
            } else {
                PreviewDialog(name);
            }
        } catch (const oak::ProgramEnd&) {
            throw;
        } catch (...) {
            oak::TrapException(std::current_exception());
        }
    } catch (const oak::ProgramEnd& end) {
        status = end.exitStatus;
    } catch (...) {
        status = 1;
    }
    // Reached after a normal end and after any exception above, since the outer handlers let none
    // through.
    oak::ResetScreen();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: oak-preview FILE.RES [ENTRY-NAME]\n"
                     "  without ENTRY-NAME: lists the entries of the file\n";
        return 2;
    }
    if (argc == 2) return ListEntries(argv[1]);
    return Preview(argv[1], argv[2]);
}
