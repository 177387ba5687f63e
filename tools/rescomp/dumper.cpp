/*
 * Turns the bytes of a resource file back into source text and tests that text by compiling it
 * again. Dump reads the directory into a list of entries, writes each as a readable or hex block,
 * and passes the whole text to CompileEntries. An entry whose block causes an error or compiles to
 * different bytes is marked raw, and the next round writes it as hex. The block writers return an
 * empty string when the bytes do not fit their layout, which also leads to hex. They may drop
 * details such as trailing spaces, because Dump compares the compiled bytes afterwards.
 */
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <stdexcept>

#include "rescomp/compiler_internal.h"
#include "rescomp/source_words.h"
#include "storage/data_files.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {

namespace {

constexpr const char* DumpSourceName = "dump";

// The name keeps the case found in the directory so that it is dumped unchanged; comparisons go
// through Upper.
struct DumpEntry {
    std::string name;  // as in the directory
    std::string bytes; // the entry data
};

// Throws std::runtime_error when the header, directory or a position is wrong. Entries keep
// directory order, and Dump uses their indexes as identities for its raw set.
std::vector<DumpEntry> ReadEntries(const std::string& file) {
    if (file.size() < ResourceDirStart ||
        file.compare(0, ResourceFileHeader.size(), ResourceFileHeader) != 0)
        throw std::runtime_error("not a resource file (its header is wrong)");
    const int dirLength = GetInt16(file, 25);
    // The sum is compared as 64-bit so that neither side is converted to unsigned.
    if (dirLength < 1 || ResourceDirStart + dirLength > static_cast<std::int64_t>(file.size()))
        throw std::runtime_error("damaged resource file: the directory runs past the end");
    const std::string directory =
        file.substr(ResourceDirStart, static_cast<std::size_t>(dirLength));
    std::vector<DumpEntry> entries;
    std::size_t at = 0;
    while (at < directory.size()) {
        // A record is '|', the name, '|', then a 4-byte position and a 4-byte size. With the name
        // A.DLG at offset 0, the closing bar is at 6, the position at 7, the size at 11 and the
        // next record at 15. The check on close + 9 must come before GetInt32 reads those eight
        // bytes.
        const std::size_t close = directory.find('|', at + 1);
        if (directory[at] != '|' || close == std::string::npos || close + 9 > directory.size())
            throw std::runtime_error("damaged resource file: directory entry at offset " +
                                     std::to_string(at) + " is malformed");
        DumpEntry entry;
        entry.name = directory.substr(at + 1, close - at - 1);
        const std::int32_t position = GetInt32(directory, close + 1);
        const std::int32_t size = GetInt32(directory, close + 5);
        // Widened before adding: a position of 2147483647 with a size of 1 would overflow 32 bits
        // and could slip past the comparison.
        if (position < 0 || size < 0 ||
            static_cast<std::int64_t>(position) + size > static_cast<std::int64_t>(file.size()))
            throw std::runtime_error("damaged resource file: entry " + entry.name +
                                     " lies outside the file");
        entry.bytes =
            file.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(size));
        // The program finds the first entry of a name; later ones are unreachable.
        bool seen = false;
        for (const DumpEntry& earlier : entries)
            if (Upper(earlier.name) == Upper(entry.name)) seen = true;
        // Entries of size 0 are dropped, so each block writer receives at least one byte.
        if (size > 0 && !seen) entries.push_back(entry);
        at = close + 9;
    }
    return entries;
}

// Strips the padding at the end of fixed-width text. Leading spaces stay, and text made only of
// spaces becomes empty.
std::string TrimSpaces(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (char c : bytes) {
        // Without the cast a negative char would be sign-extended, and the byte E9 would format as
        // FFFFFFE9, which does not fit the two digits and terminator held by the buffer.
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
        out += two;
    }
    return out;
}

bool AllZero(const std::string& bytes) {
    return bytes.find_first_not_of('\0') == std::string::npos;
}

// The extension must be given in upper case, since only the name is converted. The name must be
// longer than the extension, so a bare ".DLG" does not match.
bool HasExtension(const std::string& name, const std::string& extension) {
    const std::string upper = Upper(name);
    return upper.size() > extension.size() &&
           upper.compare(upper.size() - extension.size(), extension.size(), extension) == 0;
}

// The fallback form, which works for any bytes. Each line holds up to 32 bytes as 64 digits, so 70
// bytes give lines of 32, 32 and 6 bytes.
std::string DumpRaw(const DumpEntry& entry) {
    std::ostringstream out;
    out << "raw " << QuoteText(entry.name) << "\n";
    for (std::size_t i = 0; i < entry.bytes.size(); i += 32)
        out << "  " << Hex(entry.bytes.substr(i, 32)) << "\n";
    out << "end\n";
    return out.str();
}

// The field's first word: its kind's word, or `field kind=N`.
std::string FieldLineKind(int kind) {
    const std::string word = FieldKindWord(kind);
    return word.empty() ? "field kind=" + std::to_string(kind) : word;
}

// Returns an empty string when the header or a counted field does not fit in the entry. Bytes
// after the last field are not written; the comparison in Dump then sees the difference and
// switches the entry to raw.
std::string DumpDialog(const DumpEntry& entry) {
    const std::string& b = entry.bytes;
    if (b.size() < DialogHeaderSize) return "";
    const DialogHeader h = DecodeDialogHeader(b);
    std::ostringstream out;
    out << "dialog " << QuoteText(entry.name) << "\n";
    out << "  title " << QuoteText(TrimSpaces(h.Title)) << "\n";
    out << "  at " << int(h.Row) << " " << int(h.Col) << "\n";
    out << "  size " << int(h.Height) << " " << int(h.Width) << "\n";
    const std::pair<const char*, int> colours[] = {{"window", h.WindowAttr},
                                                   {"title", h.TitleAttr},
                                                   {"text", h.TextAttr},
                                                   {"hot", h.HotAttr},
                                                   {"entry", h.EntryAttr},
                                                   {"focus", h.FocusAttr},
                                                   {"button", h.ButtonAttr},
                                                   {"buttonhot", h.ButtonHotAttr},
                                                   {"captionhot", h.CaptionHotAttr},
                                                   {"listsel", h.ListSelAttr},
                                                   {"drop", h.DropAttr}};
    for (const auto& [key, attr] : colours)
        out << "  " << key << " " << ColourText(attr) << "\n";
    if (h.HelpTopic != 0) out << "  help " << h.HelpTopic << "\n";
    // These values are written only when at least one is nonzero, and then all six together, so
    // the line always has the same shape.
    if (h.State || h.Current || h.ExitCode || h.Result || h.PendingField || h.PendingKey)
        out << "  run state=" << int(h.State) << " current=" << int(h.Current)
            << " exit=" << int(h.ExitCode) << " result=" << h.Result
            << " pendingfield=" << int(h.PendingField) << " pendingkey=" << int(h.PendingKey)
            << "\n";
    // Header bytes 55 to 58 have no named field here, so they are kept as hex when any is nonzero.
    if (!AllZero(b.substr(55, 4))) out << "  reserved " << Hex(b.substr(55, 4)) << "\n";
    for (std::size_t i = 0; i < h.FieldCount; ++i) {
        const std::size_t at = DialogHeaderSize + i * DialogFieldSize;
        if (at + DialogFieldSize > b.size()) return "";
        const std::string record = b.substr(at, DialogFieldSize);
        const DialogField f = DecodeDialogField(record);
        out << "  " << FieldLineKind(f.Kind) << " id=" << f.Id << " at=" << int(f.Row) << ","
            << int(f.Col) << " size=" << int(f.Height) << "," << int(f.Width);
        // From here on an attribute appears only when it is nonzero or not empty. A field without
        // them is just its kind, id, position and size.
        const std::string text = TrimSpaces(f.Text);
        if (!text.empty()) out << " text=" << QuoteText(text);
        if (f.HotKey) {
            const std::string key = KeyText(f.HotKey);
            out << " key=" << key;
        }
        if (f.Mode) {
            // Mode words apply to entry fields alone. Another kind, or a mode without a word, gets
            // the number instead.
            const std::string mode = f.Kind == FieldKind::EntryField ? EntryModeWord(f.Mode) : "";
            out << " mode=" << (mode.empty() ? std::to_string(f.Mode) : mode);
        }
        if (f.Value) out << " value=" << f.Value;
        if (f.Group) out << " group=" << int(f.Group);
        if (!AllZero(record.substr(52))) out << " reserved=" << Hex(record.substr(52));
        out << "\n";
    }
    out << "end\n";
    return out.str();
}

std::string DumpMenu(const DumpEntry& entry) {
    const std::string& b = entry.bytes;
    if (b.size() < MenuHeaderSize) return "";
    const MenuHeader h = DecodeMenuHeader(b);
    std::ostringstream out;
    out << "menu " << QuoteText(entry.name) << "\n";
    out << "  at " << int(h.Row) << " " << int(h.Col) << "\n";
    out << "  width " << int(h.Width) << "\n";
    const std::pair<const char*, int> colours[] = {{"normal", h.NormalAttr},
                                                   {"hot", h.HotAttr},
                                                   {"selected", h.SelectedAttr},
                                                   {"disabled", h.DisabledAttr},
                                                   {"box", h.BoxAttr}};
    for (const auto& [key, attr] : colours)
        out << "  " << key << " " << ColourText(attr) << "\n";
    // Starts at -1 so that the first item, whatever its group from 0 up, writes a group line.
    // Items keep their stored order, so groups 1, 1, 2, 1 give bar, group 2 and bar again.
    int group = -1;
    for (std::size_t i = 0; i < h.ItemCount; ++i) {
        const std::size_t at = MenuHeaderSize + i * MenuItemSize;
        if (at + MenuItemSize > b.size()) return "";
        const MenuItem item = DecodeMenuItem(b.substr(at, MenuItemSize));
        if (item.Group != group) {
            group = item.Group;
            if (group == 1)
                out << "  bar\n";
            else
                out << "  group " << group << "\n";
        }
        const std::string text = TrimSpaces(item.Text);
        // A "-" item becomes a separator only if nothing else is set; otherwise the short form
        // would lose its id, key, group or flags.
        if (text == "-" && item.Id == 0 && item.AccelKey == 0 && item.OpensGroup == 0 &&
            item.Flags == 0) {
            out << "    separator\n";
            continue;
        }
        out << "    item " << QuoteText(text);
        if (item.Id) out << " id=" << item.Id;
        if (item.AccelKey) out << " key=" << KeyText(item.AccelKey);
        if (item.OpensGroup) out << " opens=" << int(item.OpensGroup);
        if (item.Flags & 1) out << " disabled";
        if (item.Flags & 2) out << " checked";
        if (item.Flags & 4) out << " toggle";
        // Bits beyond the three named ones cause the whole value to be written, not just the rest:
        // flags of 9 give "disabled flags=9".
        if (item.Flags & ~7) out << " flags=" << int(item.Flags);
        out << "\n";
    }
    out << "end\n";
    return out.str();
}

// A body line that the source reads back as exactly these bytes.
std::string BodyLine(const std::string& bytes) {
    const std::string utf8 = BytesToUtf8(bytes);
    if (bytes.empty()) return "=";
    // Text that would be read as syntax or lose its outer spaces gets the "= " prefix. The test
    // for "topic" is on the prefix, so "topical" is marked too, while "end" is marked only as the
    // whole line.
    const bool plain = bytes.front() != ' ' && bytes.back() != ' ' && bytes.front() != '#' &&
                       bytes.front() != '=' && bytes.rfind("- ", 0) != 0 &&
                       bytes.rfind("topic", 0) != 0 && bytes != "end";
    return plain ? "  " + utf8 : "= " + utf8;
}

std::string DumpList(const DumpEntry& entry) {
    const std::string& b = entry.bytes;
    // A NUL byte cannot be carried in a text line, so such an entry goes to raw.
    if (b.find('\0') != std::string::npos) return "";
    std::ostringstream out;
    out << "list " << QuoteText(entry.name) << "\n";
    std::size_t start = 0;
    while (start < b.size()) {
        std::size_t end = b.find("\r\n", start);
        // The last line may lack its CR LF. "A" CR LF "B" gives the same two lines with or without
        // a final CR LF, so Dump's byte comparison decides whether the readable form can stay.
        if (end == std::string::npos) end = b.size();
        const std::string line = b.substr(start, end - start);
        out << (line.empty() ? "=" : BodyLine(line)) << "\n";
        start = end + 2;
    }
    out << "end\n";
    return out.str();
}

// The entry is a 16-bit topic count, a table of topic records, and for each topic a 16-bit length
// followed by text at the record's offset. Each count, offset and length is checked before it is
// used, and a bad one sends the whole entry to raw.
std::string DumpHelp(const DumpEntry& entry) {
    const std::string& b = entry.bytes;
    if (b.size() < 2) return "";
    const int count = GetInt16(b, 0);
    if (count < 0 || 2 + static_cast<std::size_t>(count) * HelpTopicEntrySize > b.size()) return "";
    std::ostringstream out;
    out << "help " << QuoteText(entry.name) << "\n";
    for (int i = 0; i < count; ++i) {
        const HelpTopicEntry topic =
            DecodeHelpTopicEntry(std::string_view(b).substr(2 + i * HelpTopicEntrySize));
        if (topic.Offset < 0 || static_cast<std::size_t>(topic.Offset) + 2 > b.size()) return "";
        const int length = GetInt16(b, static_cast<std::size_t>(topic.Offset));
        if (length < 0 || static_cast<std::size_t>(topic.Offset) + 2 + length > b.size()) return "";
        const std::string text =
            b.substr(static_cast<std::size_t>(topic.Offset) + 2, static_cast<std::size_t>(length));
        if (text.find('\0') != std::string::npos) return "";
        out << "\ntopic " << topic.Id << " " << QuoteText(TrimSpaces(topic.Title)) << "\n";
        // Topic text has no line breaks; it is cut every HelpLineWidth bytes. Each line that is
        // not empty takes the "= " prefix, so leading spaces and words such as "end" need no
        // special case.
        for (std::size_t at = 0; at < text.size(); at += HelpLineWidth) {
            const std::string line = TrimSpaces(text.substr(at, HelpLineWidth));
            out << (line.empty() ? "=" : "= " + BytesToUtf8(line)) << "\n";
        }
    }
    out << "end\n";
    return out.str();
}

// An empty result stands for "cannot be shown this way". This works because each successful
// readable dump contains at least its opening and end lines.
std::string DumpEntryText(const DumpEntry& entry, bool raw) {
    std::string text;
    if (!raw) {
        if (HasExtension(entry.name, ".DLG"))
            text = DumpDialog(entry);
        else if (HasExtension(entry.name, ".MNU"))
            text = DumpMenu(entry);
        else if (HasExtension(entry.name, ".LST"))
            text = DumpList(entry);
        else if (HasExtension(entry.name, ".HLP"))
            text = DumpHelp(entry);
    }
    return text.empty() ? DumpRaw(entry) : text;
}

} // namespace

// Throws std::runtime_error if the file is damaged or no round succeeds. The text is returned
// after a round that compiles without errors and adds nothing to the raw set.
std::string Dump(const std::string& fileBytes) {
    const std::vector<DumpEntry> entries = ReadEntries(fileBytes);
    std::set<std::size_t> raw;
    // Entries the readable forms cannot reproduce exactly, or that the checks
    // refuse, are written as raw bytes; every round adds at least one.
    for (;;) {
        std::string text = "# Resource file dump: compiles back to the same entries.\n";
        std::vector<std::pair<int, int>> lineRanges;
        int line = 2;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string block = "\n" + DumpEntryText(entries[i], raw.count(i) > 0);
            const int lines = static_cast<int>(std::count(block.begin(), block.end(), '\n'));
            lineRanges.emplace_back(line, line + lines - 1);
            line += lines;
            text += block;
        }
        const CompiledEntries compiled = CompileEntries({SourceFile{DumpSourceName, text}});
        const std::size_t before = raw.size();
        for (const Diagnostic& error : compiled.errors) {
            bool placed = false;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (error.line >= lineRanges[i].first && error.line <= lineRanges[i].second) {
                    raw.insert(i);
                    placed = true;
                }
            // An error outside all blocks cannot be blamed on one entry, so everything becomes
            // raw.
            if (!placed)
                for (std::size_t i = 0; i < entries.size(); ++i)
                    raw.insert(i);
        }
        // CompileEntries fills its entries only when there is no error, so comparing bytes earlier
        // would mark every entry raw.
        if (compiled.errors.empty()) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                auto it = compiled.entries.find(Upper(entries[i].name));
                if (it == compiled.entries.end() || it->second != entries[i].bytes) raw.insert(i);
            }
            if (raw.size() == before) return text;
        }
        // Errors remain but no entry is left to switch, so another round would produce the same
        // text and loop forever.
        if (raw.size() == before)
            throw std::runtime_error("the resource file cannot be written back as source");
    }
}

} // namespace oak::rescomp
