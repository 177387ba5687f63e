// Damaged copies of the program's own resource file, made from the built
// oakleaf.RES with a fixed seed: cut short, bytes flipped in the header, the
// directory and the records of a menu, several dialogs, the help entry and the
// tip list. Every loader and runner must either work, end with the fatal block
// (ProgramEnd) or run out of scripted keys; anything else, a sanitizer report
// included, is a fault.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) && defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
// Defined where the address sanitizer is on and its interface header exists. It guards both
// PrintCurrentCase and the call in SetUp that registers it, so other builds refer to nothing in
// the sanitizer runtime.
#define OAK_HAS_SANITIZER_HOOK 1
#endif
#endif

#include "platform/headless_presenter.h"
#include "runtime/errors.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"
#include "toolkit/standard_dialogs.h"

namespace oak {
namespace {

constexpr const char* ResourceName = "OAKLEAF.RES";
// Feeds the generator behind Pick. A new seed changes which values, bytes and records are damaged,
// so a failing label found under one seed need not exist under another.
constexpr std::uint32_t MutationSeed = 20261222;

// Reads in binary mode so that no line end is translated and offsets match the file. If the file
// can't be opened the result is an empty string, which ReadImage turns into an image without
// entries and SetUp then reports as not built.
std::string BuiltResources() {
    std::ifstream in(std::string(OAK_BINARY_DIR) + "/oakleaf.RES", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Where one entry lies: its data and the two int32 of its directory record.
struct EntrySpan {
    std::size_t position = 0;
    std::size_t size = 0;
    std::size_t recordAt = 0; // file offset of the entry's position int32
};

// The built file with its directory read back.
struct ResourceImage {
    std::string bytes;
    std::size_t dirLength = 0;
    std::map<std::string, EntrySpan> entries; // by upper-case name
};

// Walks records of the form bar, name, bar, int32 position, int32 size. Input shorter than
// ResourceDirStart gives an image with no entries. If a name occurs twice, the later record
// replaces the earlier one in the map.
ResourceImage ReadImage(const std::string& bytes) {
    ResourceImage image;
    image.bytes = bytes;
    if (bytes.size() < ResourceDirStart) return image;
    // The stored length is an int16 but is taken as unsigned, so a directory of 40000 bytes,
    // stored as -25536, still reads as 40000.
    image.dirLength = static_cast<std::uint16_t>(GetInt16(bytes, ResourceFileHeader.size()));
    const std::size_t end = ResourceDirStart + image.dirLength;
    std::size_t at = ResourceDirStart;
    while (at < end && bytes[at] == '|') {
        const std::size_t close = bytes.find('|', at + 1);
        // After the closing bar come 8 bytes of numbers, so the record ends at close + 9. A record
        // that would run past the directory stops the walk before GetInt32 reads its numbers.
        if (close == std::string::npos || close + 9 > end) break;
        EntrySpan span;
        span.recordAt = close + 1;
        span.position = static_cast<std::size_t>(GetInt32(bytes, close + 1));
        span.size = static_cast<std::size_t>(GetInt32(bytes, close + 5));
        image.entries[bytes.substr(at + 1, close - at - 1)] = span;
        // For a name whose closing bar is at offset 40, the position is read at 41, the size at
        // 45, and the next record starts at 49.
        at = close + 9;
    }
    return image;
}

// The entries the damage is aimed at, and the operations that read each.
struct Target {
    const char* entry; // as in the directory
    const char* group; // key of OperationGroups
};
// The group must match a string in some Operation's groups exactly, case included; otherwise the
// variants made for that entry are built but no operation runs on them. The entry must match the
// upper-case directory name, since Entry looks it up as written.
const Target Targets[] = {
    {"OAKLEAF.MNU", "menu"},      {"BREADS.DLG", "Breads.DLG"},   {"REPORTS.DLG", "Reports.DLG"},
    {"YESNO.DLG", "YesNo.DLG"},   {"DO-HELP.DLG", "Do-Help.DLG"}, {"SGROUPS.DLG", "SGroups.DLG"},
    {"E-TEXT.DLG", "E-Text.DLG"}, {"OAKLEAF.HLP", "help"},        {"OAK-TIPS.LST", "list"}};

// Damage that can reach any entry runs this group.
constexpr const char* Sweep = "sweep";

// Holds a whole copy of the resource file, not a patch, so the memory used grows with the file
// size times the number of variants.
struct Variant {
    std::string label;
    std::string bytes;
    std::string group; // the operations to run on it
};

// Builds the damaged copies. Record offsets are those of the file layout:
// menu header 9 bytes and items of 36, dialog header 59 bytes and fields of
// 60, help topic records of 31 after the int16 topic count.
class Mutator {
public:
    // Keeps a reference to the image, so the image must outlive the Mutator.
    explicit Mutator(const ResourceImage& image) : image_(image), random_(MutationSeed) {}

    // Meant to be called once per Mutator: the list is moved out at the end and the generator has
    // advanced. The steps share one random stream, so adding, removing or reordering a draw
    // changes the damage chosen by the steps after it.
    std::vector<Variant> All() {
        group_ = Sweep;
        Truncations();
        HeaderDamage();
        DirectoryDamage();
        for (const Target& target : Targets) {
            // Add stamps the current group_ on each variant, so it has to be set before the damage
            // functions for this target run. The calls above the loop keep Sweep, because their
            // damage can touch any entry.
            group_ = target.group;
            EntryRecordDamage(target.entry);
            // Entries not named in this chain fall through to DialogDamage, so a target of a new
            // kind needs a branch of its own or its bytes are treated as dialog records.
            const std::string entry = target.entry;
            if (entry == "OAKLEAF.MNU")
                MenuDamage();
            else if (entry == "OAKLEAF.HLP")
                HelpDamage();
            else if (entry == "OAK-TIPS.LST")
                ListDamage();
            else
                DialogDamage(entry);
            ScatteredDamage(target.entry);
            BorrowedData(target.entry);
        }
        // The vector no longer depends on the Mutator once moved out, which lets the caller use a
        // temporary Mutator.
        return std::move(variants_);
    }

private:
    // Returns an index from 0 to n - 1. For n of 0 it returns 0 without drawing, which avoids a
    // division by zero. Callers also use it as a chance: Pick(3) != 0 is true about two times in
    // three.
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    // The list must not be empty, because Pick gives 0 for an empty list and the index would then
    // be out of range.
    template <typename T> T PickOf(const std::vector<T>& values) {
        return values[Pick(values.size())];
    }

    void Add(const std::string& label, std::string bytes) {
        variants_.push_back({label, std::move(bytes), group_});
    }

    std::string Copy() const { return image_.bytes; }

    // Returns a pointer into the image's map, or null if the name is absent. The map isn't changed
    // while the copies are built, so pointers stay valid and two of them can be compared to tell
    // whether they mean the same entry.
    const EntrySpan* Entry(const std::string& name) const {
        auto found = image_.entries.find(name);
        return found == image_.entries.end() ? nullptr : &found->second;
    }

    // Writes past the end are dropped, because callers compute offsets from counts and positions
    // read out of the file. The three setters share this rule; a dropped write leaves the copy as
    // it was.
    static void SetByte(std::string& bytes, std::size_t at, int value) {
        if (at < bytes.size()) bytes[at] = static_cast<char>(value);
    }
    // The value is narrowed to 16 bits while the caller's label keeps the full number. A file size
    // of 70000 passed as a directory length is stored as 4464.
    static void SetInt16(std::string& bytes, std::size_t at, int value) {
        if (at + 2 <= bytes.size()) PutInt16(bytes, at, static_cast<std::int16_t>(value));
    }
    // Takes 64 bits so that callers can work out sums such as file size minus position plus one
    // without overflow; the result is narrowed only when stored.
    static void SetInt32(std::string& bytes, std::size_t at, std::int64_t value) {
        if (at + 4 <= bytes.size()) PutInt32(bytes, at, static_cast<std::int32_t>(value));
    }

    // Cuts at fixed lengths around the file header, at the end of the directory, inside each
    // target entry and at eight random places.
    void Truncations() {
        const std::size_t size = image_.bytes.size();
        std::vector<std::size_t> lengths = {0, 1, 20, 24, 25, 26, 27, 28};
        // The first of these two cuts removes the last byte of the directory; the second keeps the
        // directory whole but drops all data behind it.
        lengths.push_back(ResourceDirStart + image_.dirLength - 1);
        lengths.push_back(ResourceDirStart + image_.dirLength);
        for (const Target& target : Targets) {
            const EntrySpan* span = Entry(target.entry);
            if (span == nullptr) continue;
            // For an entry at 1000 with 60 bytes the cuts are 1000, 1001, 1030 and 1059: no data,
            // one byte, half, and one byte short.
            for (std::size_t cut :
                 {span->position, span->position + 1, span->position + span->size / 2,
                  span->position + span->size - 1})
                lengths.push_back(cut);
        }
        for (int i = 0; i < 8; ++i)
            lengths.push_back(Pick(size));
        // A length equal to or above the file size would leave the copy undamaged, so it is
        // skipped. The same length may occur twice in the list.
        for (std::size_t length : lengths)
            if (length < size)
                Add("cut to " + std::to_string(length) + " bytes", image_.bytes.substr(0, length));
    }

    void HeaderDamage() {
        for (std::size_t at = 0; at < ResourceFileHeader.size(); at += 3) {
            std::string bytes = Copy();
            // Flipping bit 0x20 changes the case of an ASCII letter, so the header can differ from
            // the right one by case alone.
            bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
            Add("header byte " + std::to_string(at) + " flipped", bytes);
        }
        const int dirLength = static_cast<int>(image_.dirLength);
        // Includes lengths one byte short of and one byte past the true directory, and negative
        // ones, which a reader sees as huge if it takes the int16 as unsigned: -1 becomes 65535.
        for (int length : {0, 1, -1, 32767, -32768, dirLength - 1, dirLength + 1, dirLength / 2,
                           static_cast<int>(image_.bytes.size())}) {
            std::string bytes = Copy();
            SetInt16(bytes, ResourceFileHeader.size(), length);
            Add("directory length " + std::to_string(length), bytes);
        }
    }

    void DirectoryDamage() {
        const std::size_t dirEnd = ResourceDirStart + image_.dirLength;
        for (int i = 0; i < 20; ++i) {
            std::string bytes = Copy();
            const std::size_t at = ResourceDirStart + Pick(image_.dirLength);
            // The last two choices change a single bit of the present byte. The fixed choices may
            // equal the byte already there, in which case the copy is undamaged; that does no
            // harm, as the test asks only for an orderly end.
            const int value = PickOf<int>({0, '|', 0xFF, bytes[at] ^ 0x01, bytes[at] ^ 0x80});
            SetByte(bytes, at, value);
            Add("directory byte " + std::to_string(at) + " = " + std::to_string(value), bytes);
        }
        std::string bytes = Copy();
        // Puts the name delimiter where no complete record can follow it inside the directory.
        SetByte(bytes, dirEnd - 1, '|');
        Add("directory ends in a bar", bytes);
    }

    // The entry's directory record: positions and sizes that do not fit.
    void EntryRecordDamage(const std::string& name) {
        const EntrySpan* found = Entry(name);
        // A failed ASSERT leaves only this function; All goes on with the next step and the test
        // is already marked as failed. ScatteredDamage and BorrowedData can therefore return
        // quietly when the entry is missing.
        ASSERT_NE(found, nullptr) << "the built file has no " << name;
        const EntrySpan& span = *found;
        const auto fileSize = static_cast<std::int64_t>(image_.bytes.size());
        const auto position = static_cast<std::int64_t>(span.position);
        const auto size = static_cast<std::int64_t>(span.size);
        // The largest int32 is there for readers that add position and size: in 32 bits that sum
        // overflows for any positive size. The file size itself is the first position with no byte
        // behind it.
        for (std::int64_t p :
             {std::int64_t{-1}, std::int64_t{0}, position + 1, position - 1, fileSize - 1, fileSize,
              std::int64_t{std::numeric_limits<std::int32_t>::max()}}) {
            // Drops about half of the values. The draw is made for each value, kept or not.
            if (Pick(2) != 0) continue;
            std::string bytes = Copy();
            SetInt32(bytes, span.recordAt, p);
            Add(name + " at " + std::to_string(p), bytes);
        }
        // With a file of 10000 bytes and an entry at 9000, a size of 1000 ends exactly at the end
        // of the file and 1001 is the first that does not fit.
        for (std::int64_t s : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1}, size - 1,
                               size + 1, fileSize - position, fileSize - position + 1,
                               std::int64_t{std::numeric_limits<std::int32_t>::min()}}) {
            if (Pick(2) != 0) continue;
            std::string bytes = Copy();
            // The size int32 follows the position int32 in the directory record, hence recordAt +
            // 4.
            SetInt32(bytes, span.recordAt + 4, s);
            Add(name + " of " + std::to_string(s) + " bytes", bytes);
        }
    }

    // A few bytes anywhere in the entry set to arbitrary values at once.
    void ScatteredDamage(const std::string& name) {
        const EntrySpan* span = Entry(name);
        if (span == nullptr) return;
        for (int i = 0; i < 8; ++i) {
            std::string bytes = Copy();
            // The same offset may be drawn more than once, so a variant changes at most five
            // bytes.
            for (int k = 0; k < 5; ++k)
                SetByte(bytes, span->position + Pick(span->size), static_cast<int>(Pick(256)));
            Add(name + " scattered damage " + std::to_string(i), bytes);
        }
    }

    // The entry's directory record pointing at the data of another kind of
    // entry, so that one reader gets another's records.
    void BorrowedData(const std::string& name) {
        const EntrySpan* span = Entry(name);
        if (span == nullptr) return;
        for (const Target& other : Targets) {
            const EntrySpan* lender = Entry(other.entry);
            // Lender and span point into the same map, so equal pointers mean the entry would
            // borrow from itself. Of the remaining pairs about one in three is kept.
            if (lender == nullptr || lender == span || Pick(3) != 0) continue;
            std::string bytes = Copy();
            // Only the borrower's record is changed; the lender keeps its own, so two names then
            // share one stretch of data. Position and size both fit the file, so a range check
            // alone can't notice the swap.
            SetInt32(bytes, span->recordAt, static_cast<std::int64_t>(lender->position));
            SetInt32(bytes, span->recordAt + 4, static_cast<std::int64_t>(lender->size));
            Add(name + " reads the data of " + other.entry, bytes);
        }
    }

    // An entry made to reach the end of the file, so that a count byte can
    // claim as many records as the rest of the file holds.
    void ReachEnd(std::string& bytes, const EntrySpan& span) const {
        // Only the size in the directory changes and no data moves, so the records past the old
        // end are whatever the following entries hold.
        SetInt32(bytes, span.recordAt + 4,
                 static_cast<std::int64_t>(bytes.size()) -
                     static_cast<std::int64_t>(span.position));
    }

    void MenuDamage() {
        const EntrySpan* menu = Entry("OAKLEAF.MNU");
        ASSERT_NE(menu, nullptr) << "the built file has no menu";
        const std::size_t base = menu->position;
        // Read through uint8 so that a count of 128 or more doesn't turn negative. The item
        // arithmetic below needs at least one item, and the case that changes item 3 needs three.
        const int items = static_cast<std::uint8_t>(image_.bytes[base + 3]);
        const std::vector<int> places = {0, 1, 2, 23, 24, 25, 26, 78, 79, 80, 81, 200, 255};
        const char* headerNames[] = {"Row", "Col", "Width"};
        for (int byte = 0; byte < 3; ++byte)
            for (int value : places) {
                if (Pick(2) != 0) continue;
                std::string bytes = Copy();
                SetByte(bytes, base + byte, value);
                Add(std::string("menu ") + headerNames[byte] + " " + std::to_string(value), bytes);
            }
        // Gives two variants per count. Add takes its bytes by value, so the local copy is still
        // there for ReachEnd and the second variant has both the changed count and the longer
        // entry. With 255 items the menu needs 9 + 255 * 36 = 9189 bytes.
        for (int count : {0, 1, items - 1, items + 1, 255}) {
            std::string bytes = Copy();
            SetByte(bytes, base + 3, count);
            Add("menu ItemCount " + std::to_string(count), bytes);
            ReachEnd(bytes, *menu);
            Add("menu ItemCount " + std::to_string(count) + ", entry to the end", bytes);
        }
        for (int i = 0; i < 40; ++i) {
            std::string bytes = Copy();
            const int item = static_cast<int>(Pick(static_cast<std::size_t>(items)));
            // Index 2 lies at base + 9 + 2 * 36 = base + 81. Labels count from 1, so this one is
            // called menu item 3.
            const std::size_t at =
                base + MenuHeaderSize + static_cast<std::size_t>(item) * MenuItemSize;
            std::string label = "menu item " + std::to_string(item + 1);
            // Offsets inside the item record: 0 Group, 1 AccelKey, 2 OpensGroup, 5 Flags, and the
            // text from 6 on. The six outcomes, default included, are equally likely.
            switch (Pick(6)) {
            case 0: {
                const int group = PickOf<int>({0, 1, 2, 3, 9, 255});
                SetByte(bytes, at, group);
                label += " Group " + std::to_string(group);
                break;
            }
            case 1: {
                // The item's own Group byte is among the choices, so an item can be made to open
                // the group it belongs to.
                const int group = PickOf<int>({0, 1, 2, bytes[at], 200, 255});
                SetByte(bytes, at + 2, group);
                label += " OpensGroup " + std::to_string(group);
                break;
            }
            case 2: {
                const int flags = PickOf<int>({0x01, 0x04, 0x07, 0xFF});
                SetByte(bytes, at + 5, flags);
                label += " Flags " + std::to_string(flags);
                break;
            }
            case 3: {
                const int key = PickOf<int>({0, 1, 'F', Key::AltF, 255});
                SetByte(bytes, at + 1, key);
                label += " AccelKey " + std::to_string(key);
                break;
            }
            case 4: {
                const std::size_t pos = Pick(MenuTextWidth);
                const int c = PickOf<int>({'|', '-', 0, 0xFF});
                SetByte(bytes, at + 6 + pos, c);
                label += " text byte " + std::to_string(pos) + " = " + std::to_string(c);
                break;
            }
            default: {
                // The replacement is as long as the text it covers, so the file length and the
                // later offsets don't move.
                bytes.replace(at + 6, MenuTextWidth, std::string(MenuTextWidth, '|'));
                label += " text all bars";
                break;
            }
            }
            Add(label, bytes);
        }
        // A bar item's pull-down that opens itself, and a group-1 item after
        // the bar reached through an accelerator.
        {
            std::string bytes = Copy();
            // Copies the Group byte of the first item, at offset 0, into its OpensGroup byte at
            // offset 2.
            SetByte(bytes, base + MenuHeaderSize + 2,
                    static_cast<std::uint8_t>(bytes[base + MenuHeaderSize]));
            Add("menu item 1 opens its own group", bytes);
        }
        {
            std::string bytes = Copy();
            const std::size_t last =
                base + MenuHeaderSize + static_cast<std::size_t>(items - 1) * MenuItemSize;
            // Q is also among the keys that the operation "LoadMenu + accelerators" tries, so this
            // item gets reached in that run.
            SetByte(bytes, last, 1);
            SetByte(bytes, last + 1, 'Q');
            Add("menu last item in the bar's group with accelerator Q", bytes);
        }
        {
            std::string bytes = Copy();
            SetByte(bytes, base + MenuHeaderSize + 2 * MenuItemSize, 0);
            Add("menu item 3 taken off the bar", bytes);
        }
    }

    void DialogDamage(const std::string& name) {
        const EntrySpan* dialog = Entry(name);
        ASSERT_NE(dialog, nullptr) << "the built file has no " << name;
        const std::size_t base = dialog->position;
        // The field count is at offset 34 of the dialog header and is read unsigned, as in the
        // menu.
        const int fields = static_cast<std::uint8_t>(image_.bytes[base + 34]);
        const std::vector<int> places = {0, 1, 2, 23, 24, 25, 26, 60, 79, 80, 81, 255};
        const char* headerNames[] = {"Row", "Col", "Height", "Width"};
        for (int byte = 0; byte < 4; ++byte)
            for (int value : places) {
                if (Pick(3) != 0) continue;
                std::string bytes = Copy();
                SetByte(bytes, base + byte, value);
                Add(name + " " + headerNames[byte] + " " + std::to_string(value), bytes);
            }
        // Same pairing as for menu counts: first the count alone, then the count with the entry
        // stretched to the end of the file.
        for (int count : {0, 1, fields + 1, 255}) {
            std::string bytes = Copy();
            SetByte(bytes, base + 34, count);
            Add(name + " FieldCount " + std::to_string(count), bytes);
            ReachEnd(bytes, *dialog);
            Add(name + " FieldCount " + std::to_string(count) + ", entry to the end", bytes);
        }
        for (int topic : {-1, 0, 32767}) {
            std::string bytes = Copy();
            // The help topic is an int16 at offset 53. The key script for Breads.DLG holds an F1,
            // so a changed topic can come into play there.
            SetInt16(bytes, base + 53, topic);
            Add(name + " HelpTopic " + std::to_string(topic), bytes);
        }
        for (int run = 46; run <= 52; run += 3) {
            std::string bytes = Copy();
            SetByte(bytes, base + static_cast<std::size_t>(run), 0xFF);
            Add(name + " run byte " + std::to_string(run) + " = 255", bytes);
        }
        const std::vector<int> kinds = {0, 1, 2, 3, 11, 12, 13, 14, 15, 16, 20, 255};
        for (int i = 0; i < 30; ++i) {
            std::string bytes = Copy();
            const int field = static_cast<int>(Pick(static_cast<std::size_t>(fields)));
            const std::size_t at =
                base + DialogHeaderSize + static_cast<std::size_t>(field) * DialogFieldSize;
            std::string label = name + " field " + std::to_string(field + 1);
            // Cases 1 and 2 share a body, so bytes 1 to 4 of the field record are damaged about
            // twice as often as any other part.
            switch (Pick(8)) {
            case 0: {
                const int kind = PickOf(kinds);
                SetByte(bytes, at, kind);
                label += " Kind " + std::to_string(kind);
                break;
            }
            case 1:
            case 2: {
                const std::size_t byte = 1 + Pick(4);
                const int value = PickOf(places);
                SetByte(bytes, at + byte, value);
                label += " byte " + std::to_string(byte) + " = " + std::to_string(value);
                break;
            }
            case 3: {
                const int mode = PickOf<int>({1, 2, 3, 4, 10, 255});
                SetByte(bytes, at + 5, mode);
                label += " Mode " + std::to_string(mode);
                break;
            }
            case 4: {
                const int value = PickOf<int>({-32768, -2, -1, 1, 2, 300, 32767});
                SetInt16(bytes, at + 46, value);
                label += " Value " + std::to_string(value);
                break;
            }
            case 5: {
                const int group = PickOf<int>({1, 2, 200, 255});
                SetByte(bytes, at + 49, group);
                label += " Group " + std::to_string(group);
                break;
            }
            case 6: {
                const int key =
                    PickOf<int>({0, Key::Tab, Key::Enter, Key::Esc, Key::Down, 'y', 255});
                SetByte(bytes, at + 48, key);
                label += " HotKey " + std::to_string(key);
                break;
            }
            default: {
                const std::size_t pos = Pick(FieldTextWidth);
                const int c = PickOf<int>({'|', 0, 0xFF, '-', '.'});
                SetByte(bytes, at + 6 + pos, c);
                // Covers bytes 38 to 45 of the field record with text of equal length and stops
                // right before Value at 46, so no other field of the record is touched.
                if (Pick(2) == 0) bytes.replace(at + 38, 8, "SS=99,99");
                label += " text byte " + std::to_string(pos) + " = " + std::to_string(c);
                break;
            }
            }
            Add(label, bytes);
        }
    }

    void HelpDamage() {
        const EntrySpan* help = Entry("OAKLEAF.HLP");
        ASSERT_NE(help, nullptr) << "the built file has no help";
        const std::size_t base = help->position;
        // The entry starts with the int16 topic count and the first record follows at base + 2.
        // Index 3 is at base + 2 + 3 * 31 = base + 95.
        const int topics = GetInt16(image_.bytes, base);
        for (int count : {-1, -32768, 0, 1, topics + 1, 32767}) {
            std::string bytes = Copy();
            SetInt16(bytes, base, count);
            Add("help topic count " + std::to_string(count), bytes);
        }
        const auto size = static_cast<std::int64_t>(help->size);
        for (int i = 0; i < 30; ++i) {
            std::string bytes = Copy();
            const auto topic = static_cast<std::size_t>(Pick(static_cast<std::size_t>(topics)));
            const std::size_t record = base + 2 + topic * HelpTopicEntrySize;
            std::string label = "help topic " + std::to_string(topic + 1);
            switch (Pick(4)) {
            case 0: {
                // Text offsets count from the start of the help entry, not of the file, so the
                // choices are set against the entry's size: size - 1 leaves room for half of the
                // length int16, and size for none.
                const std::int64_t offset =
                    PickOf<std::int64_t>({-1, 0, 1, size - 2, size - 1, size, size + 100,
                                          std::numeric_limits<std::int32_t>::max()});
                SetInt32(bytes, record + 27, offset);
                label += " text at " + std::to_string(offset);
                break;
            }
            case 1: {
                // The offset is read before any damage to this copy, so it still leads to the
                // topic's real text, which starts with an int16 length.
                const std::size_t text =
                    base + static_cast<std::size_t>(GetInt32(bytes, record + 27));
                const int length = PickOf<int>({-32768, -1, 0, 1, 61, 32767});
                SetInt16(bytes, text, length);
                label += " text length " + std::to_string(length);
                break;
            }
            case 2: {
                // ShowHelp is run with 290, so giving that id to another topic makes a duplicate,
                // while changing the id of topic 290 itself makes the lookup miss it.
                const int id = PickOf<int>({0, -1, 290, 91});
                SetInt16(bytes, record + 25, id);
                label += " id " + std::to_string(id);
                break;
            }
            default: {
                const std::size_t text =
                    base + static_cast<std::size_t>(GetInt32(bytes, record + 27));
                for (int k = 0; k < 8; ++k)
                    SetByte(bytes, text + 2 + Pick(120), PickOf<int>({'|', 0, 0xFF, 13}));
                label += " text bytes damaged";
                break;
            }
            }
            Add(label, bytes);
        }
    }

    void ListDamage() {
        const EntrySpan* list = Entry("OAK-TIPS.LST");
        ASSERT_NE(list, nullptr) << "the built file has no tip list";
        for (int i = 0; i < 15; ++i) {
            std::string bytes = Copy();
            // Line ends, bars and control bytes are written over the list, so lines get split or
            // joined at random places.
            for (int k = 0; k < 6; ++k)
                SetByte(bytes, list->position + Pick(list->size),
                        PickOf<int>({0, 13, 10, 26, '|', 0xFF}));
            Add("tip list bytes damaged, " + std::to_string(i), bytes);
        }
        std::string bytes = Copy();
        // Keeps the entry's length, so the directory still fits and the whole list consists of
        // line ends.
        bytes.replace(list->position, list->size, std::string(list->size, '\r'));
        Add("tip list all CR", bytes);
    }

    const ResourceImage& image_;
    std::mt19937 random_;
    std::vector<Variant> variants_;
    std::string group_ = Sweep;
};

// How one operation ended.
enum class Outcome { Returned, Fatal, KeysRanOut };

// The switch has no default, so compilers that check enum switches can warn when an Outcome is
// added without a name.
const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Returned:
        return "returned";
    case Outcome::Fatal:
        return "fatal";
    case Outcome::KeysRanOut:
        return "keys ran out";
    }
    return "?";
}

// The case being run, printed when a sanitizer stops the program.
std::string& CurrentCase() {
    static std::string name;
    return name;
}

#ifdef OAK_HAS_SANITIZER_HOOK
// The text is composed in RunOperation before the operation starts, so at this point it only has
// to be printed.
void PrintCurrentCase() {
    std::fprintf(stderr, "\n*** while running: %s\n", CurrentCase().c_str());
}
#endif

// Includes blank, empty and bar-holding lines, so the list areas of a dialog meet odd text as well
// as odd records.
const std::vector<std::string> ListItems = {"Alpha", "   ", "Beta|b", "Gamma", "", "Delta"};

// Runs a dialog as a screen would: answers item requests, leaves custom
// areas to the dialog, stops on Esc or the 9999 button, at most 30 turns.
void DriveDialog(DialogHeader& header, std::vector<DialogField>& fields) {
    // The first call only draws; the loop then runs the dialog. Both calls pass a local string, so
    // a change made to it can't carry over into the next turn.
    std::string drawOnly = DialogDrawOnly;
    RunDialog(header, fields, drawOnly, ListItems, static_cast<int>(ListItems.size()));
    // The limit ends a damaged dialog that keeps returning without an exit key or the cancel
    // button.
    for (int turn = 0; turn < 30; ++turn) {
        std::string keys(1, static_cast<char>(Key::Esc));
        RunDialog(header, fields, keys, ListItems, static_cast<int>(ListItems.size()));
        if (header.ExitCode == DialogExit::ExitKey) break;
        // Changed together with the cancel button's id ends the dialog; any other change keeps it
        // running, and on turns 3, 7, 11 and so on also asks for a full redraw.
        if (header.ExitCode == DialogExit::Changed && header.Result == CancelButtonId) break;
        if (header.ExitCode == DialogExit::Changed && turn % 4 == 3)
            header.State = DialogRun::Redraw;
    }
    CloseWindow();
}

void RunNamedDialog(const std::string& name) {
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog(name, header, fields);
    DriveDialog(header, fields);
}

// The keys are queued before the body starts and are shared by all the calls the body makes. A
// body that needs more ends as KeysRanOut, which the tests accept.
struct Operation {
    std::string name;
    std::vector<std::string> groups; // the damage it is run for
    std::vector<int> keys;
    std::function<void()> body;
    bool RunsFor(const std::string& group) const {
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    }
};

// Five operations carry the Sweep group: the menu, one dialog, the yes/no question, the help
// screen and the list. Damage that isn't tied to one entry runs just these.
std::vector<Operation> Operations() {
    const std::vector<int> dialogKeys = {Key::Tab,      'a',      Key::Space, Key::Down, Key::Enter,
                                         Key::ShiftTab, Key::Esc, Key::Tab,   Key::Enter};
    std::vector<Operation> ops;
    ops.push_back({"LoadMenu + RunMenu",
                   {"menu", Sweep},
                   {Key::Right, Key::Down, Key::Enter, Key::Down, Key::Enter, Key::Left, Key::Left,
                    Key::Up, Key::Enter, Key::Esc},
                   [] {
                       MenuHeader header;
                       std::vector<MenuItem> items;
                       std::string accel;
                       LoadMenu("Oakleaf.MNU", header, items, 10, accel);
                       RunMenu(header, items, std::string(MenuDrawOnly));
                       // The three passes go on with the same header and items, so state left by
                       // one pass is what the next one starts from.
                       for (int pass = 0; pass < 3; ++pass)
                           RunMenu(header, items, std::string());
                   }});
    ops.push_back(
        {"LoadMenu + accelerators",
         {"menu"},
         {Key::Down, Key::Enter, Key::Esc, Key::Esc, Key::Down, Key::Enter, Key::Esc, Key::Esc},
         [] {
             MenuHeader header;
             std::vector<MenuItem> items;
             std::string accel;
             LoadMenu("Oakleaf.MNU", header, items, 10, accel);
             // Q and F are accelerators that MenuDamage writes into items. Adding them here tries
             // them whether or not the loader returned them in accel.
             accel += "QF";
             for (char key : accel) {
                 std::string mode(1, key);
                 RunMenu(header, items, mode);
             }
         }});
    ops.push_back(
        {"menu hot letters", {"menu"}, {'F', 'T', 'R', Key::Enter, 'H', Key::Esc, 'X'}, [] {
             MenuHeader header;
             std::vector<MenuItem> items;
             std::string accel;
             LoadMenu("Oakleaf.MNU", header, items, 10, accel);
             for (int pass = 0; pass < 4; ++pass)
                 RunMenu(header, items, std::string());
         }});
    std::vector<int> withHelp = dialogKeys;
    // Index 6 is where Esc stands in dialogKeys, so F1 is pressed just before it, while the dialog
    // may still be open.
    withHelp.insert(withHelp.begin() + 6, Key::F1);
    ops.push_back({"dialog Breads.DLG", {"Breads.DLG", Sweep}, withHelp, [] {
                       RunNamedDialog("Breads.DLG");
                   }});
    for (const char* name : {"Reports.DLG", "YesNo.DLG", "SGroups.DLG"})
        ops.push_back(
            {std::string("dialog ") + name, {name}, dialogKeys, [name] { RunNamedDialog(name); }});
    ops.push_back({"AskText", {"E-Text.DLG"}, {'4', Key::Backspace, Key::Esc, Key::Enter}, [] {
                       std::string text = "Rye";
                       std::int16_t number = 0;
                       AskText(12, "Name", text, number, false);
                   }});
    ops.push_back({"AskText number", {"E-Text.DLG"}, {'4', '2', Key::Tab, Key::Enter}, [] {
                       std::string text;
                       std::int16_t number = -7;
                       AskText(5, "Count", text, number, true);
                   }});
    ops.push_back({"AskYesNo", {"YesNo.DLG", Sweep}, {Key::Tab, 'x', 'y'}, [] {
                       int answer = -1;
                       AskYesNo("First line", "Second line", answer);
                   }});
    ops.push_back({"ShowHelp 290",
                   {"help", "Do-Help.DLG", Sweep},
                   {Key::PgDn, Key::CtrlPgDn, Key::Tab, Key::Space, Key::Down, Key::Enter,
                    Key::AltN, Key::AltK, Key::Tab, Key::F1, Key::Esc, Key::Esc},
                   [] { ShowHelp(290); }});
    ops.push_back(
        {"ShowHelp unknown", {"help", "Do-Help.DLG"}, {Key::Enter}, [] { ShowHelp(12345); }});
    ops.push_back({"LoadListResource", {"list", Sweep}, {}, [] {
                       std::vector<std::string> lines;
                       LoadListResource("Oak-TIPS.LST", lines);
                   }});
    return ops;
}

// Runs one operation on the resource file now in the current directory,
// with fresh program state, and classifies how it ended. A failure of any
// other kind is reported against label.
Outcome RunOperation(const Operation& op, const std::string& label) {
    // Must come first, since the fatal block and the other program state are global and would
    // carry over from the previous case. After the return, Fatal() still describes this run until
    // the next reset, and the tests read its message then.
    test::TempStore::ResetProgramState();
    test::HeadlessScreen screen;
    for (int code : op.keys)
        screen.Press({code});
    CurrentCase() = label + " / " + op.name;
    try {
        // The body runs even if the file can't be opened, so the loaders also meet the case of no
        // resources at all. Loading help inside the try means that a damaged help entry can end
        // any operation as Fatal, the menu ones included.
        if (OpenResourceFile(ResourceName)) LoadHelpResource("Oakleaf.HLP", "Oakleaf Help");
        op.body();
        return Outcome::Returned;
    } catch (const ProgramEnd&) {
        return Outcome::Fatal;
    } catch (const ScriptExhausted&) {
        // Running out of keys has two meanings: with KeyWaitFailed set it counts as the fatal
        // ending, otherwise the screens were simply still waiting for input.
        return Fatal().KeyWaitFailed ? Outcome::Fatal : Outcome::KeysRanOut;
    } catch (const std::exception& e) {
        ADD_FAILURE() << CurrentCase() << ": " << typeid(e).name() << ": " << e.what();
    } catch (...) {
        ADD_FAILURE() << CurrentCase() << ": unknown exception";
    }
    // Reached after an unexpected exception. The failure is already recorded, so the loop over the
    // variants goes on and the case is tallied as Returned.
    return Outcome::Returned;
}

class ResourceInputTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef OAK_HAS_SANITIZER_HOOK
        __sanitizer_set_death_callback(PrintCurrentCase);
#endif
        image = ReadImage(BuiltResources());
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may count on a
        // readable directory.
        ASSERT_GT(image.bytes.size(), ResourceDirStart) << "oakleaf.RES is not built";
        ASSERT_FALSE(image.entries.empty());
    }

    // Writes the file anew for each operation, so nothing that an earlier operation did to it can
    // reach the next.
    Outcome Run(const std::string& label, const std::string& bytes, const Operation& op) {
        store.Write(ResourceName, bytes);
        return RunOperation(op, label);
    }

    test::TempStore store{false};
    test::ScopedTestClock clock;
    ResourceImage image;
};

TEST_F(ResourceInputTest, TheBuiltFileRunsEveryOperationWithoutAFatalBlock) {
    for (const Operation& op : Operations()) {
        const Outcome outcome = Run("the built file", image.bytes, op);
        // KeysRanOut is accepted here too, because a script may end while an undamaged screen is
        // still waiting for input.
        EXPECT_NE(outcome, Outcome::Fatal)
            << op.name << ": " << Fatal().FatalMessage << " " << Fatal().ErrorDetails;
    }
}

// Chosen damage with the ending each reader gives it: a record count or a
// directory that does not fit is the damaged-file fatal, a cut-off header is
// a missing resource, and records that merely hold odd values still run.
TEST_F(ResourceInputTest, ChosenDamageEndsAsItsReaderDecides) {
    // The lookup with at throws if an entry is missing, which fails the test before any damage is
    // written to a wrong offset.
    const EntrySpan breads = image.entries.at("BREADS.DLG");
    const EntrySpan menu = image.entries.at("OAKLEAF.MNU");
    const EntrySpan help = image.entries.at("OAKLEAF.HLP");
    const auto fileSize = static_cast<std::int32_t>(image.bytes.size());
    // The lambdas capture the spans and fileSize by reference; the table is used up within this
    // function, so the references stay valid.
    const struct {
        std::string label;
        std::function<void(std::string&)> damage;
        std::string op;
        bool fatal;
        std::string message;
    } cases[] = {
        {"Breads.DLG claims 255 fields",
         [&](std::string& b) { b[breads.position + 34] = static_cast<char>(255); },
         "dialog Breads.DLG", true, "Damaged Resource File!"},
        {"Breads.DLG claims 255 fields and reaches the end of the file",
         [&](std::string& b) {
             // 255 fields need 59 + 255 * 60 = 15359 bytes. The entry's own size can't hold them,
             // but stretched to the end of the file it can, so this case counts on the built file
             // having that much data from the start of Breads.DLG.
             b[breads.position + 34] = static_cast<char>(255);
             PutInt32(b, breads.recordAt + 4,
                      fileSize - static_cast<std::int32_t>(breads.position));
         },
         "dialog Breads.DLG", false, ""},
        {"Breads.DLG of 0 bytes", [&](std::string& b) { PutInt32(b, breads.recordAt + 4, 0); },
         "dialog Breads.DLG", true, "Missing Dialog Resource!"},
        {"the menu's third bar item taken off the bar",
         [&](std::string& b) { b[menu.position + MenuHeaderSize + 2 * MenuItemSize] = 0; },
         "LoadMenu + accelerators", false, ""},
        {"menu ItemCount past the entry",
         [&](std::string& b) { b[menu.position + 3] = static_cast<char>(255); },
         "LoadMenu + RunMenu", true, "Damaged Resource File!"},
        {"cut inside the header", [](std::string& b) { b.resize(26); }, "LoadMenu + RunMenu", true,
         "Missing Menu Resource!"},
        {"directory length negative",
         [](std::string& b) { PutInt16(b, ResourceFileHeader.size(), -1); }, "LoadListResource",
         true, "Damaged Resource File!"},
        {"file cut inside the directory",
         [&](std::string& b) { b.resize(ResourceDirStart + image.dirLength - 1); },
         "LoadListResource", true, "Damaged Resource File!"},
        {"help topics past the help entry",
         [&](std::string& b) { PutInt16(b, help.position, 32767); }, "ShowHelp 290", true,
         "Damaged Resource File!"},
    };
    const std::vector<Operation> ops = Operations();
    for (const auto& c : cases) {
        std::string bytes = image.bytes;
        c.damage(bytes);
        // Found by exact name, so renaming an operation in Operations stops this test at the
        // ASSERT below.
        const auto op = std::find_if(ops.begin(), ops.end(),
                                     [&](const Operation& o) { return o.name == c.op; });
        ASSERT_NE(op, ops.end()) << c.op;
        const Outcome outcome = Run(c.label, bytes, *op);
        EXPECT_EQ(outcome == Outcome::Fatal, c.fatal) << c.label << ": " << OutcomeName(outcome);
        // The message is compared only for cases expected to be fatal; the empty strings in the
        // other rows are not used.
        if (c.fatal) {
            EXPECT_EQ(Fatal().FatalMessage, c.message) << c.label;
        }
    }
}

TEST_F(ResourceInputTest, DamagedCopiesEndNormallyOrWithTheFatalBlock) {
    std::vector<Variant> variants = Mutator(image).All();
    // Catches damage functions that returned early. The fixed loops alone give 6 * 30 dialog
    // field, 40 menu item, 30 help topic and 9 * 8 scattered variants, 322 in all, so the bound
    // doesn't hang on the random skips.
    ASSERT_GT(variants.size(), 300u);
    const std::vector<Operation> ops = Operations();
    std::map<Outcome, int> tally;
    for (const Variant& variant : variants)
        for (const Operation& op : ops)
            if (op.RunsFor(variant.group)) ++tally[Run(variant.label, variant.bytes, op)];
    // Damage that the loaders must notice did reach the fatal block, and
    // damage they may ignore left the screens running.
    EXPECT_GT(tally[Outcome::Fatal], 0);
    // Indexing the map here and above also creates missing outcomes with a count of 0, so the loop
    // below records all three.
    EXPECT_GT(tally[Outcome::Returned] + tally[Outcome::KeysRanOut], 0);
    for (const auto& [outcome, count] : tally)
        RecordProperty(OutcomeName(outcome), count);
}

} // namespace
} // namespace oak
