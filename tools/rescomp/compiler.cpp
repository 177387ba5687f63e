/*
 * Turns source text describing dialogs, menus, lists, help texts and raw entries into the bytes of
 * one resource file, or into a list of errors with file and line. Compile hands the sources to a
 * Compiler, which splits them into blocks, reads colours, then schemes, then entries, runs the
 * checks that need several entries at once, and encodes the result. That order matters, since each
 * stage looks up what the one before it stored. Errors are gathered rather than thrown, so one run
 * reports many, and a single error empties the result. AssembleResourceFile then lays the entries
 * out behind a directory, and Compile verifies that each name is found at its own record.
 */
#include <algorithm>
#include <functional>
#include <set>

#include "rescomp/compiler_internal.h"
#include "rescomp/source_words.h"
#include "storage/data_files.h"
#include "toolkit/resource_file.h"

namespace oak::rescomp {

namespace {

// Source positions count from 1, so these are also the last valid row and column.
constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;

struct SourceLine {
    std::string text; // the line as written, line end removed
    int number = 0;
};

// A top-level statement: one line, or a block up to its `end`.
struct Block {
    // Held in lower case, with "color" already turned into "colour", so later stages compare
    // against one spelling.
    std::string keyword;
    // Includes the keyword itself, so a block's name is head[1].
    std::vector<Word> head;
    Place place;
    // The lines are kept unsplit and without the closing `end`. Help and list text does not follow
    // the rules for words, so each parser decides how to read its own body.
    std::vector<SourceLine> body;
};

// Holds only the colours the scheme sets. Applying it leaves the other slots of a dialog as they
// were, unlike a menu scheme, which is a whole header and gives all five.
struct DialogScheme {
    std::map<std::string, int> colours;
};

struct FieldDef {
    DialogField field;
    // Overwrites bytes 52 to 59 of the encoded field, so it must stay 8 bytes long; another length
    // would shift every field after it.
    std::string reserved = std::string(8, '\0');
    Place place;
};

struct DialogDef {
    std::string name;
    Place place;
    DialogHeader header;
    // Overwrites the 4 bytes at offset 55 of the encoded header and must keep that length.
    std::string reserved = std::string(4, '\0');
    std::vector<FieldDef> fields;
};

struct ItemDef {
    MenuItem item;
    Place place;
};

struct MenuDef {
    std::string name;
    Place place;
    MenuHeader header;
    std::vector<ItemDef> items;
};

struct TopicDef {
    std::int16_t id = 0;
    std::string title;
    std::string text;
    Place place;
};

struct HelpDef {
    std::string name;
    Place place;
    std::vector<TopicDef> topics;
};

// An entry whose bytes are final once parsed. Lists and raw entries share this form because
// neither needs the other entries in order to be checked or encoded.
struct PlainEntry {
    std::string name;
    Place place;
    std::string bytes;
};

const std::vector<std::string> DialogColourKeys = {"window",     "title",   "text",   "hot",
                                                   "entry",      "focus",   "button", "buttonhot",
                                                   "captionhot", "listsel", "drop"};
// DefineScheme accepts a word because it is in this list and then writes through MenuColourSlot
// without a null test. A word added here needs its line there as well. The same holds for the
// dialog list and DialogColourSlot, where the write happens when a dialog uses the scheme.
const std::vector<std::string> MenuColourKeys = {"normal", "hot", "selected", "disabled", "box"};

std::uint8_t* DialogColourSlot(DialogHeader& h, const std::string& key) {
    if (key == "window") return &h.WindowAttr;
    if (key == "title") return &h.TitleAttr;
    if (key == "text") return &h.TextAttr;
    if (key == "hot") return &h.HotAttr;
    if (key == "entry") return &h.EntryAttr;
    if (key == "focus") return &h.FocusAttr;
    if (key == "button") return &h.ButtonAttr;
    if (key == "buttonhot") return &h.ButtonHotAttr;
    if (key == "captionhot") return &h.CaptionHotAttr;
    if (key == "listsel") return &h.ListSelAttr;
    if (key == "drop") return &h.DropAttr;
    return nullptr;
}

std::uint8_t* MenuColourSlot(MenuHeader& h, const std::string& key) {
    if (key == "normal") return &h.NormalAttr;
    if (key == "hot") return &h.HotAttr;
    if (key == "selected") return &h.SelectedAttr;
    if (key == "disabled") return &h.DisabledAttr;
    if (key == "box") return &h.BoxAttr;
    return nullptr;
}

// The kind of a field line's first word: 0 for none, -1 for `field kind=N`.
int KindOf(const std::string& word) {
    if (auto kind = FieldKindOf(word)) return *kind;
    return word == "field" ? -1 : 0;
}

// The columns a text takes on the screen: trailing blanks are dropped and each '|' is left out, as
// it only marks the hot letter. "|Save  " counts as 4.
int DisplayLength(const std::string& text) {
    const std::string trimmed = TrimRight(text);
    return static_cast<int>(trimmed.size() - std::count(trimmed.begin(), trimmed.end(), '|'));
}

bool TakesFocus(int kind) {
    return kind > 10;
}

// Pairs up hex digits and ignores blanks wherever they stand, so "41 42", "4142" and "4 1 4 2" all
// give the same two bytes. On a bad character ok is false and the bytes read so far come back.
std::string HexBytes(const std::string& text, bool& ok) {
    std::string out;
    // The first digit of a pair while it waits for the second; -1 between pairs. A digit still
    // waiting at the end means an odd count, which is an error.
    int high = -1;
    ok = true;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) {
            ok = false;
            return out;
        }
        if (high < 0)
            high = digit;
        else {
            out.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) ok = false;
    return out;
}

class Compiler {
public:
    CompiledEntries Run(const std::vector<SourceFile>& sources);

private:
    // Filled by each stage in turn. Parsing goes on after an error, so the data below can be
    // incomplete; Run drops the whole result when anything stands here.
    std::vector<Diagnostic> errors_;
    // Keys are lower case here and in the scheme maps, which makes these names case-blind. Entry
    // names are compared in upper case instead.
    ColourNames colourNames_;
    std::map<std::string, Place> colourPlaces_;
    std::map<std::string, DialogScheme> dialogSchemes_;
    std::map<std::string, MenuHeader> menuSchemes_;
    // Shared by dialog and menu schemes, so a name taken by one kind cannot be used again by the
    // other.
    std::map<std::string, Place> schemePlaces_;
    std::vector<DialogDef> dialogs_;
    std::vector<MenuDef> menus_;
    std::map<std::string, HelpDef> helps_; // by upper-case name
    std::vector<PlainEntry> plains_;       // lists and raw entries

    void Error(const Place& place, const std::string& message) {
        errors_.push_back({place.file, place.line, message});
    }
    Place PlaceOf(const Block& block, const SourceLine& line) const {
        return {block.place.file, line.number};
    }

    // The words of a body line; false for a line to pass over (blank, a
    // comment, or one whose error is already reported).
    bool LineWords(const Place& place, const std::string& text, std::vector<Word>& words) {
        std::string error;
        if (!SplitWords(text, words, error)) {
            Error(place, error);
            return false;
        }
        return !words.empty();
    }

    std::vector<Block> SplitBlocks(const SourceFile& source);
    void DefineColour(const Block& block);
    void DefineScheme(const Block& block, bool menu);
    void ParseDialog(const Block& block);
    bool ParseField(const Place& place, int kind, const std::vector<Word>& words, FieldDef& def);
    void ParseMenu(const Block& block);
    void ParseList(const Block& block);
    void ParseHelp(const Block& block);
    void ParseRaw(const Block& block);
    bool EntryName(const Block& block, std::string& name);
    std::optional<int> ColourOf(const Place& place, const std::vector<Word>& words,
                                std::size_t from);
    std::optional<long> NumberIn(const Place& place, const std::string& what,
                                 const std::string& text, long low, long high);

    void CheckMenu(const MenuDef& menu);
    void CheckDialog(const DialogDef& dialog, const std::set<int>& accelerators,
                     const std::set<int>& topics);
    void CheckRequired(const DialogDef& dialog);
};

std::vector<Block> Compiler::SplitBlocks(const SourceFile& source) {
    std::vector<SourceLine> lines;
    {
        std::size_t start = 0;
        int number = 0;
        // The <= lets an empty last line through: "a\n" gives the lines "a" and "", and an empty
        // source gives one empty line. Setting start to end + 1 then goes past the size and ends
        // the loop.
        while (start <= source.text.size()) {
            std::size_t end = source.text.find('\n', start);
            if (end == std::string::npos) end = source.text.size();
            std::string text = source.text.substr(start, end - start);
            // Removes the carriage return of files with CR LF line ends; it would otherwise stay
            // on the last word and keep "end" from matching in a stricter comparison.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            lines.push_back({text, ++number});
            start = end + 1;
        }
    }
    static const std::set<std::string> blockWords = {"scheme", "menuscheme", "dialog", "menu",
                                                     "list",   "help",       "raw"};
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Place place{source.name, lines[i].number};
        std::vector<Word> words;
        std::string error;
        if (!SplitWords(lines[i].text, words, error)) {
            Error(place, error);
            continue;
        }
        if (words.empty()) continue;
        Block block;
        block.keyword = Lower(words[0].value);
        block.head = words;
        block.place = place;
        // A first word of the form name=value, or in quotes, cannot be a keyword even if its value
        // happens to spell one.
        if (!words[0].name.empty() || words[0].quoted) {
            Error(place, "a statement starts with a keyword, not '" + words[0].value + "'");
            continue;
        }
        if (block.keyword == "color") block.keyword = "colour";
        // A colour is complete on its own line, so it is stored before the search for a closing
        // `end`.
        if (block.keyword == "colour") {
            blocks.push_back(block);
            continue;
        }
        if (!blockWords.count(block.keyword)) {
            Error(place, "unknown statement '" + words[0].value + "'");
            continue;
        }
        bool ended = false;
        // Moves the index of the outer loop, so that loop goes on with the line after `end`. The
        // closing word must stand alone on its line and in lower case; "End" is taken as body
        // text.
        for (++i; i < lines.size(); ++i) {
            if (Trim(lines[i].text) == "end") {
                ended = true;
                break;
            }
            block.body.push_back(lines[i]);
        }
        // The block is still stored, with everything up to the end of the file as its body, so
        // errors inside it are reported in the same run.
        if (!ended) Error(place, block.keyword + " without its closing 'end'");
        blocks.push_back(block);
    }
    return blocks;
}

// Both limits are part of the range. The error is already reported when nothing comes back, so
// callers just skip the assignment or mark their item as bad.
std::optional<long> Compiler::NumberIn(const Place& place, const std::string& what,
                                       const std::string& text, long low, long high) {
    const auto number = ParseNumber(text);
    if (!number || *number < low || *number > high) {
        Error(place, what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
        return std::nullopt;
    }
    return number;
}

// Joins the values of the words from the given index on and lets ParseColour read them; callers
// pass 1 to skip a leading slot name and 0 when the words are the colour alone. A failure is
// reported here with the words put together again.
std::optional<int> Compiler::ColourOf(const Place& place, const std::vector<Word>& words,
                                      std::size_t from) {
    std::vector<std::string> parts;
    for (std::size_t i = from; i < words.size(); ++i)
        parts.push_back(words[i].value);
    auto colour = ParseColour(parts, colourNames_);
    if (!colour) {
        std::string shown;
        for (const auto& p : parts)
            shown += (shown.empty() ? "" : " ") + p;
        Error(place, "'" + shown + "' is not a colour (write e.g. 'white on blue')");
    }
    return colour;
}

void Compiler::DefineColour(const Block& block) {
    // colour NAME = FG on BG, or colour NAME=FG on BG
    const auto& w = block.head;
    std::string name;
    std::vector<Word> value;
    // Without blanks around the '=', "sky=white on blue" arrives as a word named sky with the
    // value white, followed by "on" and "blue". The first value is put back in front so that both
    // spellings give the same list.
    if (w.size() >= 2 && !w[1].name.empty()) {
        name = w[1].name;
        value = {Word{"", w[1].value, false}};
        value.insert(value.end(), w.begin() + 2, w.end());
    } else if (w.size() >= 4 && w[2].value == "=") {
        name = w[1].value;
        value.assign(w.begin() + 3, w.end());
    } else {
        Error(block.place, "write a colour name as: colour NAME = white on blue");
        return;
    }
    const std::string key = Lower(name);
    // The first definition stays; a second one is reported with the place of the first, even if
    // both give the same colour.
    if (colourPlaces_.count(key)) {
        Error(block.place, "colour '" + name + "' is already defined at " +
                               colourPlaces_[key].file + ":" +
                               std::to_string(colourPlaces_[key].line));
        return;
    }
    // The name is recorded only if its colour could be read. ParseColour receives the names known
    // so far, so the order of colour statements counts when one refers to another.
    if (auto colour = ColourOf(block.place, value, 0)) {
        colourNames_[key] = *colour;
        colourPlaces_[key] = block.place;
    }
}

void Compiler::DefineScheme(const Block& block, bool menu) {
    if (block.head.size() != 2) {
        Error(block.place, block.keyword + " needs one name");
        return;
    }
    const std::string name = Lower(block.head[1].value);
    if (schemePlaces_.count(name)) {
        Error(block.place, "scheme '" + block.head[1].value + "' is already defined at " +
                               schemePlaces_[name].file + ":" +
                               std::to_string(schemePlaces_[name].line));
        return;
    }
    // Recorded before the body is read, so a second scheme of this name is reported even if the
    // first one has errors in its lines.
    schemePlaces_[name] = block.place;
    DialogScheme dialogScheme;
    MenuHeader menuScheme;
    for (const SourceLine& line : block.body) {
        const Place place = PlaceOf(block, line);
        std::vector<Word> words;
        if (!LineWords(place, line.text, words)) continue;
        const std::string key = Lower(words[0].value);
        // The same word can be a colour in one kind of scheme and unknown in the other: "box"
        // belongs to menus and "window" to dialogs.
        const auto& keys = menu ? MenuColourKeys : DialogColourKeys;
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            Error(place,
                  "'" + words[0].value + "' is not a colour of a " + (menu ? "menu" : "dialog"));
            continue;
        }
        if (auto colour = ColourOf(place, words, 1)) {
            if (menu)
                *MenuColourSlot(menuScheme, key) = static_cast<std::uint8_t>(*colour);
            else
                dialogScheme.colours[key] = *colour;
        }
    }
    if (menu)
        menuSchemes_[name] = menuScheme;
    else
        dialogSchemes_[name] = dialogScheme;
}

bool Compiler::EntryName(const Block& block, std::string& name) {
    // A second word of the form name=value is a setting and not an entry name.
    if (block.head.size() < 2 || !block.head[1].name.empty()) {
        Error(block.place,
              block.keyword + " needs its entry name, e.g. " + block.keyword + " \"Oakleaf.XXX\"");
        return false;
    }
    name = block.head[1].value;
    // In the directory a name stands between two bars, so a bar inside it would end it too early.
    if (name.empty() || name.find('|') != std::string::npos) {
        Error(block.place, "an entry name is not empty and holds no '|'");
        return false;
    }
    if (block.head.size() > 2) {
        Error(block.place, "unexpected words after the entry name");
        return false;
    }
    return true;
}

// Reads the settings of one field line into def. A positive kind comes from the line's first word,
// while -1 means the line must give kind=N itself. Reading goes on after an error so that one pass
// reports them all; false then tells ParseDialog to leave the field out.
bool Compiler::ParseField(const Place& place, int kind, const std::vector<Word>& words,
                          FieldDef& def) {
    DialogField& f = def.field;
    f.Kind = static_cast<std::uint8_t>(kind > 0 ? kind : 0);
    bool widthGiven = false, kindGiven = kind > 0;
    bool ok = true;
    auto pair = [&](const std::string& what, const std::string& text, int& a, int& b) {
        const auto comma = text.find(',');
        if (comma == std::string::npos) {
            Error(place, what + " needs two numbers, e.g. " + what + "=3,2");
            return false;
        }
        auto x = NumberIn(place, what, text.substr(0, comma), 0, 255);
        // Both halves are checked before either is judged, so "300,400" gives two errors at once.
        // A third number fails as well, because "2,3" as the second half is no number.
        auto y = NumberIn(place, what, text.substr(comma + 1), 0, 255);
        if (!x || !y) return false;
        a = static_cast<int>(*x);
        b = static_cast<int>(*y);
        return true;
    };
    for (std::size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        const std::string name = Lower(w.name);
        if (name.empty()) {
            // The bare word `on` stores -1 in Value, the one setting written without a name. In
            // quotes it is an error like other loose text.
            if (Lower(w.value) == "on" && !w.quoted) {
                f.Value = -1;
                continue;
            }
            Error(place, "unexpected '" + w.value + "' (settings are written name=value)");
            ok = false;
            continue;
        }
        if (name == "id") {
            if (auto n = NumberIn(place, "id", w.value, -32768, 32767))
                f.Id = static_cast<std::int16_t>(*n);
            else
                ok = false;
        } else if (name == "at") {
            int r = 0, c = 0;
            if (pair("at", w.value, r, c)) {
                f.Row = static_cast<std::uint8_t>(r);
                f.Col = static_cast<std::uint8_t>(c);
            } else
                ok = false;
        } else if (name == "size") {
            int h = 0, wd = 0;
            if (pair("size", w.value, h, wd)) {
                f.Height = static_cast<std::uint8_t>(h);
                f.Width = static_cast<std::uint8_t>(wd);
                widthGiven = true;
            } else
                ok = false;
        } else if (name == "width" || name == "height") {
            if (auto n = NumberIn(place, name, w.value, 0, 255)) {
                (name == "width" ? f.Width : f.Height) = static_cast<std::uint8_t>(*n);
                if (name == "width") widthGiven = true;
            } else
                ok = false;
        } else if (name == "text") {
            // The length is that of the text as written, '|' marks included, because the marks are
            // stored in the field as well.
            if (w.value.size() > FieldTextWidth) {
                Error(place, "text is " + std::to_string(w.value.size()) +
                                 " characters; a field holds 40");
                ok = false;
            }
            f.Text = w.value;
        } else if (name == "key") {
            if (auto key = ParseKey(w.value, w.quoted))
                f.HotKey = static_cast<std::uint8_t>(*key);
            else {
                Error(place, "'" + w.value + "' is not a key (write e.g. Alt-A, F1, 'Y')");
                ok = false;
            }
        } else if (name == "align") {
            const std::string a = Lower(w.value);
            if (a == "left")
                f.Mode = 0;
            else if (a == "centre" || a == "center")
                f.Mode = 1;
            else if (a == "right")
                f.Mode = 2;
            else {
                Error(place, "align is left, centre or right");
                ok = false;
            }
        } else if (name == "mode") {
            // A mode can be given by its word or by its number. The word is tried first, and only
            // a value that is no known word must pass the range check.
            if (auto m = EntryModeOf(w.value))
                f.Mode = static_cast<std::uint8_t>(*m);
            else if (auto n = NumberIn(place, "mode", w.value, 0, 255))
                f.Mode = static_cast<std::uint8_t>(*n);
            else
                ok = false;
        } else if (name == "value") {
            if (auto n = NumberIn(place, "value", w.value, -32768, 32767))
                f.Value = static_cast<std::int16_t>(*n);
            else
                ok = false;
        } else if (name == "colour" || name == "color") {
            // The colour is one word here, such as colour="white on blue", while ColourOf expects
            // a list of words. This splits it at the blanks, and a run of blanks adds no empty
            // parts. The result goes into Value, which `value` and `on` also set.
            std::vector<Word> parts;
            std::size_t start = 0;
            const std::string& v = w.value;
            while (start < v.size()) {
                const auto space = v.find(' ', start);
                const auto end = space == std::string::npos ? v.size() : space;
                if (end > start) parts.push_back(Word{"", v.substr(start, end - start), false});
                start = end + 1;
            }
            if (auto colour = ColourOf(place, parts, 0))
                f.Value = static_cast<std::int16_t>(*colour);
            else
                ok = false;
        } else if (name == "radiogroup" || name == "group") {
            if (auto n = NumberIn(place, name, w.value, 0, 255))
                f.Group = static_cast<std::uint8_t>(*n);
            else
                ok = false;
        } else if (name == "kind") {
            if (auto n = NumberIn(place, "kind", w.value, 0, 255)) {
                f.Kind = static_cast<std::uint8_t>(*n);
                kindGiven = true;
            } else
                ok = false;
        } else if (name == "reserved") {
            bool hexOk = false;
            const std::string bytes = HexBytes(w.value, hexOk);
            if (!hexOk || bytes.size() != 8) {
                Error(place, "reserved holds 8 bytes in hex");
                ok = false;
            } else
                def.reserved = bytes;
        } else {
            Error(place, "unknown field setting '" + w.name + "'");
            ok = false;
        }
    }
    if (!kindGiven) {
        Error(place, "'field' needs kind=N");
        return false;
    }
    // Worked out after all settings are read, so text= may stand before or after the others. With
    // "|Save" the length is 4: a label becomes 4 wide, a check box or radio button 7 and a push
    // button 8. Other kinds have no width that follows from their text.
    if (!widthGiven) {
        const int length = DisplayLength(f.Text);
        switch (f.Kind) {
        case FieldKind::Label:
            f.Width = static_cast<std::uint8_t>(length);
            break;
        case FieldKind::CheckBox:
        case FieldKind::RadioButton:
            f.Width = static_cast<std::uint8_t>(length + 3);
            break;
        case FieldKind::PushButton:
            f.Width = static_cast<std::uint8_t>(length + 4);
            break;
        default:
            Error(place, "a " + FieldKindText(f.Kind) + " needs its width (width=N or size=H,W)");
            ok = false;
        }
    }
    // A height of 0 means that none was given, so an explicit height=0 gets the default too. A
    // drop-down list gets 8 and the other kinds named here get 1; kinds not named keep their 0.
    if (f.Height == 0 && (f.Kind == FieldKind::Label || f.Kind == FieldKind::PushButton ||
                          f.Kind == FieldKind::EntryField || f.Kind == FieldKind::CheckBox ||
                          f.Kind == FieldKind::RadioButton || f.Kind == FieldKind::DropDown))
        f.Height = f.Kind == FieldKind::DropDown ? 8 : 1;
    return ok;
}

void Compiler::ParseDialog(const Block& block) {
    DialogDef dialog;
    if (!EntryName(block, dialog.name)) return;
    dialog.place = block.place;
    DialogHeader& h = dialog.header;
    bool centre = false, haveAt = false, haveSize = false;
    for (const SourceLine& line : block.body) {
        const Place place = PlaceOf(block, line);
        std::vector<Word> words;
        if (!LineWords(place, line.text, words)) continue;
        const std::string key = Lower(words[0].value);
        // A first word may be both a colour slot and a field kind. A name=value setting later in
        // the line then decides: with one it is read as a field, without one as a colour.
        bool hasSettings = false;
        for (std::size_t i = 1; i < words.size(); ++i)
            if (!words[i].name.empty()) hasSettings = true;
        const int kind = KindOf(key);
        // Tested before the colours, since `title` is also a slot: title "Sales" sets the heading,
        // while title white on blue falls through and sets its colour.
        if (key == "title" && words.size() == 2 && words[1].quoted) {
            if (words[1].value.size() > DialogTitleWidth)
                Error(place, "a dialog title holds 30 characters");
            h.Title = words[1].value;
        } else if (DialogColourSlot(h, key) && !hasSettings && words.size() > 1) {
            if (auto colour = ColourOf(place, words, 1))
                *DialogColourSlot(h, key) = static_cast<std::uint8_t>(*colour);
        } else if (kind != 0) {
            FieldDef def;
            def.place = place;
            if (ParseField(place, kind, words, def)) dialog.fields.push_back(def);
        } else if (key == "at") {
            // Set even if the position turns out to be bad, so that a faulty line does not also
            // bring the error about a missing one. haveSize works the same way.
            haveAt = true;
            if (words.size() == 2 &&
                (Lower(words[1].value) == "centre" || Lower(words[1].value) == "center")) {
                centre = true;
            } else if (words.size() == 3) {
                auto r = NumberIn(place, "row", words[1].value, 1, ScreenRows);
                auto c = NumberIn(place, "column", words[2].value, 1, ScreenCols);
                // Row and column are stored together or not at all, after both have been checked
                // and reported.
                if (r && c) {
                    h.Row = static_cast<std::uint8_t>(*r);
                    h.Col = static_cast<std::uint8_t>(*c);
                }
            } else
                Error(place, "write: at ROW COLUMN, or: at centre");
        } else if (key == "size") {
            haveSize = true;
            if (words.size() == 3) {
                // Three is the smallest window with room inside: the frame takes two rows and two
                // columns.
                auto r = NumberIn(place, "height", words[1].value, 3, ScreenRows);
                auto c = NumberIn(place, "width", words[2].value, 3, ScreenCols);
                if (r && c) {
                    h.Height = static_cast<std::uint8_t>(*r);
                    h.Width = static_cast<std::uint8_t>(*c);
                }
            } else
                Error(place, "write: size HEIGHT WIDTH");
        } else if (key == "scheme") {
            if (words.size() != 2 || !dialogSchemes_.count(Lower(words[1].value))) {
                Error(place, "unknown dialog scheme '" +
                                 (words.size() > 1 ? words[1].value : std::string()) + "'");
                continue;
            }
            // The scheme is applied where its line stands. Colour lines below it change single
            // slots, while those above it are overwritten where the scheme sets the same slot.
            for (const auto& [slot, colour] : dialogSchemes_[Lower(words[1].value)].colours)
                *DialogColourSlot(h, slot) = static_cast<std::uint8_t>(colour);
        } else if (key == "help") {
            if (words.size() == 2) {
                if (auto n = NumberIn(place, "help topic", words[1].value, -32768, 32767))
                    h.HelpTopic = static_cast<std::int16_t>(*n);
            } else
                Error(place, "write: help TOPIC");
        } else if (key == "run") {
            for (std::size_t i = 1; i < words.size(); ++i) {
                const std::string n = Lower(words[i].name);
                // result is a signed 16-bit value; the other run settings are single bytes, so
                // their range stops at 255.
                const bool wide = n == "result";
                auto v = NumberIn(place, n, words[i].value, wide ? -32768 : 0, wide ? 32767 : 255);
                if (!v) continue;
                if (n == "state")
                    h.State = static_cast<std::uint8_t>(*v);
                else if (n == "current")
                    h.Current = static_cast<std::uint8_t>(*v);
                else if (n == "exit")
                    h.ExitCode = static_cast<std::uint8_t>(*v);
                else if (n == "result")
                    h.Result = static_cast<std::int16_t>(*v);
                else if (n == "pendingfield")
                    h.PendingField = static_cast<std::uint8_t>(*v);
                else if (n == "pendingkey")
                    h.PendingKey = static_cast<std::uint8_t>(*v);
                else
                    Error(place, "unknown run setting '" + words[i].name + "'");
            }
        } else if (key == "reserved") {
            bool ok = false;
            // The hex digits may be spread over several words, so they are joined before they are
            // read.
            std::string joined;
            for (std::size_t i = 1; i < words.size(); ++i)
                joined += words[i].value;
            const std::string bytes = HexBytes(joined, ok);
            if (!ok || bytes.size() != 4)
                Error(place, "reserved holds 4 bytes in hex");
            else
                dialog.reserved = bytes;
        } else {
            Error(place, "unknown dialog statement '" + words[0].value + "'");
        }
    }
    if (!haveAt) Error(block.place, "dialog " + dialog.name + " needs its position (at ROW COL)");
    if (!haveSize) Error(block.place, "dialog " + dialog.name + " needs its size (size H W)");
    // Left until the body has been read, because the size may follow the `at centre` line. A
    // window of 11 by 40 gets row (25 - 11) / 2 + 1 = 8 and column (80 - 40) / 2 + 1 = 21, and so
    // covers rows 8 to 18 and columns 21 to 60.
    if (centre) {
        h.Row = static_cast<std::uint8_t>((ScreenRows - h.Height) / 2 + 1);
        h.Col = static_cast<std::uint8_t>((ScreenCols - h.Width) / 2 + 1);
    }
    if (dialog.fields.size() > 255) Error(block.place, "a dialog holds at most 255 fields");
    // The count is one byte, so 256 fields would wrap to 0. The error above keeps such a dialog
    // out of the result.
    h.FieldCount = static_cast<std::uint8_t>(dialog.fields.size());
    dialogs_.push_back(dialog);
}

void Compiler::ParseMenu(const Block& block) {
    MenuDef menu;
    if (!EntryName(block, menu.name)) return;
    menu.place = block.place;
    // 0 until the first `bar` or `group` line. The bar is group 1, which is why numbered groups
    // start at 2.
    int group = 0;
    std::set<int> groupsSeen;
    for (const SourceLine& line : block.body) {
        const Place place = PlaceOf(block, line);
        std::vector<Word> words;
        if (!LineWords(place, line.text, words)) continue;
        const std::string key = Lower(words[0].value);
        auto startGroup = [&](int number) {
            // The items of a group must stand next to each other, because CheckMenu finds a
            // group's first and last item by looking at the neighbours.
            if (groupsSeen.count(number))
                Error(place, "group " + std::to_string(number) +
                                 " is listed twice: list the items of a group together");
            groupsSeen.insert(number);
            group = number;
        };
        if (MenuColourSlot(menu.header, key)) {
            if (auto colour = ColourOf(place, words, 1))
                *MenuColourSlot(menu.header, key) = static_cast<std::uint8_t>(*colour);
        } else if (key == "at" && words.size() == 3) {
            auto r = NumberIn(place, "row", words[1].value, 1, ScreenRows);
            auto c = NumberIn(place, "column", words[2].value, 1, ScreenCols);
            if (r && c) {
                menu.header.Row = static_cast<std::uint8_t>(*r);
                menu.header.Col = static_cast<std::uint8_t>(*c);
            }
        } else if (key == "width" && words.size() == 2) {
            if (auto n = NumberIn(place, "width", words[1].value, 1, ScreenCols))
                menu.header.Width = static_cast<std::uint8_t>(*n);
        } else if (key == "scheme" && words.size() == 2) {
            auto it = menuSchemes_.find(Lower(words[1].value));
            if (it == menuSchemes_.end()) {
                Error(place, "unknown menu scheme '" + words[1].value + "'");
                continue;
            }
            // Copies all five colours, those the scheme did not set included, so a menu's own
            // colour lines must come after its scheme line to have an effect.
            for (const std::string& slot : MenuColourKeys)
                *MenuColourSlot(menu.header, slot) = *MenuColourSlot(it->second, slot);
        } else if (key == "bar" && words.size() == 1) {
            startGroup(1);
        } else if (key == "group" && words.size() == 2) {
            if (auto n = NumberIn(place, "group", words[1].value, 2, 255))
                startGroup(static_cast<int>(*n));
        } else if (key == "separator" || key == "item") {
            if (group == 0) {
                Error(place,
                      "an item belongs to the bar or a group: write 'bar' or 'group N' first");
                continue;
            }
            ItemDef def;
            def.place = place;
            def.item.Group = static_cast<std::uint8_t>(group);
            if (key == "separator") {
                if (words.size() != 1) Error(place, "a separator takes no settings");
                // A separator is stored as an ordinary item whose text is a dash, and CheckMenu
                // recognises it by that.
                def.item.Text = "-";
                menu.items.push_back(def);
                continue;
            }
            if (words.size() < 2 || !words[1].quoted) {
                Error(place, "write: item \"TEXT\" id=N ...");
                continue;
            }
            MenuItem& item = def.item;
            item.Text = words[1].value;
            if (item.Text.size() > MenuTextWidth)
                Error(place, "a menu item text holds 30 characters");
            // The bar marks the hot letter and there can be just one, unlike in help text, where
            // bars come in pairs.
            if (std::count(item.Text.begin(), item.Text.end(), '|') > 1)
                Error(place, "an item text has one hot letter (one '|')");
            // The flags are bits that add up: `disabled checked` gives 1 + 2 = 3, and flags=4
            // after that gives 7. Writing a flag twice changes nothing.
            for (std::size_t i = 2; i < words.size(); ++i) {
                const Word& w = words[i];
                const std::string n = Lower(w.name);
                const std::string v = Lower(w.value);
                if (n.empty() && v == "disabled")
                    item.Flags |= 1;
                else if (n.empty() && v == "checked")
                    item.Flags |= 2;
                else if (n.empty() && v == "toggle")
                    item.Flags |= 4;
                else if (n == "id") {
                    if (auto x = NumberIn(place, "id", w.value, -32768, 32767))
                        item.Id = static_cast<std::int16_t>(*x);
                } else if (n == "key") {
                    if (auto k = ParseKey(w.value, w.quoted))
                        item.AccelKey = static_cast<std::uint8_t>(*k);
                    else
                        Error(place, "'" + w.value + "' is not a key (write e.g. Alt-B)");
                } else if (n == "opens") {
                    // The range starts at 2 because 0 stands for an item that opens nothing and 1
                    // is the bar.
                    if (auto x = NumberIn(place, "opens", w.value, 2, 255))
                        item.OpensGroup = static_cast<std::uint8_t>(*x);
                } else if (n == "flags") {
                    if (auto x = NumberIn(place, "flags", w.value, 0, 255))
                        item.Flags |= static_cast<std::uint8_t>(*x);
                } else
                    Error(place, "unknown item setting '" + (n.empty() ? w.value : w.name) + "'");
            }
            menu.items.push_back(def);
        } else {
            Error(place, "unknown menu statement '" + words[0].value + "'");
        }
    }
    if (menu.items.size() > 255) Error(block.place, "a menu holds at most 255 items");
    // One byte again: 256 items would be stored as 0, which the limit above prevents from reaching
    // the file.
    menu.header.ItemCount = static_cast<std::uint8_t>(menu.items.size());
    menus_.push_back(menu);
}

// Body text after "=": the rest of the line, one blank after the mark dropped.
std::string VerbatimText(const std::string& line) {
    // Callers test IsVerbatim first, so the mark exists. Later '=' signs belong to the text: "  =
    // Total = 5" gives " Total = 5", with one of the two blanks kept.
    const std::size_t mark = line.find('=');
    std::string rest = line.substr(mark + 1);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    return rest;
}

bool IsVerbatim(const std::string& line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed[0] == '=';
}

// A text line that must begin with '#' can be written as "= #1", since the mark is then the first
// character.
bool IsComment(const std::string& line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed[0] == '#';
}

void Compiler::ParseList(const Block& block) {
    PlainEntry entry;
    if (!EntryName(block, entry.name)) return;
    entry.place = block.place;
    std::vector<std::string> lines;
    std::vector<Place> places;
    for (const SourceLine& line : block.body) {
        const Place place = PlaceOf(block, line);
        // A blank source line is passed over. To put an empty line into the list, write a lone
        // '='.
        if (Trim(line.text).empty() || IsComment(line.text)) continue;
        const std::string utf8 = IsVerbatim(line.text) ? VerbatimText(line.text) : Trim(line.text);
        std::string bytes, error;
        // Converted before anything is measured, so the lengths below count the bytes stored and
        // not those of the source.
        if (!Utf8ToBytes(utf8, bytes, error)) {
            Error(place, error);
            continue;
        }
        lines.push_back(bytes);
        places.push_back(place);
    }
    if (lines.empty()) {
        Error(block.place, "list " + entry.name + " has no lines");
        return;
    }
    if (lines.back().empty())
        Error(places.back(), "the last line of a list cannot be empty (it would be lost)");
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The end includes the line's CR LF, except for the last line, which has none. The
        // boundary may thus not fall between a line and its line end either.
        const std::size_t end = at + lines[i].size() + (i + 1 < lines.size() ? 2 : 0);
        // The first piece boundary after at. With pieces of 8000, a line of 20 bytes starting at
        // 7990 ends at 8012 and crosses 8000. A line that ends at exactly 8000 is accepted, as the
        // next one then starts the new piece.
        const std::size_t nextPiece = (at / ListPieceSize + 1) * ListPieceSize;
        if (nextPiece < end)
            Error(places[i], "this line crosses an 8000-byte boundary of the list; the program "
                             "would read it as two lines (move a few characters to another line)");
        entry.bytes += lines[i];
        if (i + 1 < lines.size()) entry.bytes += "\r\n";
        at = end;
    }
    plains_.push_back(entry);
}

// Wraps the text lines of one help topic into its 60-column display text.
class TopicWriter {
public:
    explicit TopicWriter(std::function<void(const std::string&)> error)
        : error_(std::move(error)) {}

    // The blank line is only noted, and StartBlock writes it when more text follows. Several
    // blanks in a row thus give one, and blanks before the first text or after the last one
    // vanish.
    void Blank() {
        Flush();
        if (!lines_.empty()) blankPending_ = true;
    }
    // Closes the running paragraph first, so that the line keeps its place and is not wrapped
    // together with its neighbours.
    void Verbatim(const std::string& bytes) {
        Flush();
        StartBlock();
        if (bytes.size() > HelpLineWidth) error_("a display line holds 60 columns");
        lines_.push_back(bytes);
    }
    // Collects words without wrapping them yet. A plain line joins the open paragraph or bullet,
    // so source lines can break anywhere; a bullet, a blank line or a verbatim line ends it.
    void Paragraph(const std::string& bytes, bool bullet) {
        if (bullet) {
            Flush();
            StartBlock();
            first_ = "- ";
            next_ = "  ";
            words_.clear();
            open_ = true;
        } else if (!open_) {
            StartBlock();
            first_ = next_ = "";
            words_.clear();
            open_ = true;
        }
        std::size_t start = 0;
        while (start < bytes.size()) {
            const auto space = bytes.find(' ', start);
            const auto end = space == std::string::npos ? bytes.size() : space;
            if (end > start) {
                words_.push_back(bytes.substr(start, end - start));
                // The extra 1 leaves room for the bar that Flush may put at the start of a
                // continued line. At 60 columns the longest word in a bullet, with its indent of
                // 2, is 57 characters.
                if (words_.back().size() + next_.size() + 1 > HelpLineWidth)
                    error_("the word '" + words_.back() + "' is too long for a line");
            }
            start = end + 1;
        }
    }
    std::string Text() {
        // The last paragraph is still waiting as words, so it must be wrapped before the lines are
        // joined.
        Flush();
        while (!lines_.empty() && TrimRight(lines_.back()).empty())
            lines_.pop_back();
        std::string text;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string line = lines_[i];
            // The text has no line ends: a line is found by its fixed width, so each one but the
            // last is filled up with blanks. Three lines with 10 characters on the last give 60 +
            // 60 + 10 = 130 bytes.
            if (i + 1 < lines_.size())
                line.resize(HelpLineWidth, ' ');
            else {
                while (!line.empty() && line.back() == ' ')
                    line.pop_back();
            }
            text += line;
        }
        return text;
    }

private:
    std::function<void(const std::string&)> error_;
    std::vector<std::string> lines_;
    std::vector<std::string> words_;
    // What the first line of a paragraph starts with, and what its further lines start with: "- "
    // and two blanks for a bullet, nothing for plain text.
    std::string first_, next_;
    // True while words_ belongs to a paragraph that is not wrapped yet. Flush does nothing when it
    // is false, so it can be called at will.
    bool open_ = false;
    bool blankPending_ = false;

    void StartBlock() {
        // The first block has no blank above it, because Blank sets the mark only once lines
        // exist.
        if (blankPending_) lines_.push_back("");
        blankPending_ = false;
    }
    void Flush() {
        if (!open_) return;
        open_ = false;
        std::string line = first_;
        bool lineHasWord = false;
        bool highlighted = false;
        for (const std::string& word : words_) {
            // A word moves down if it and the blank before it would pass the width. The first word
            // of a line is placed without this test, so an overlong word cannot leave an empty
            // line behind.
            if (lineHasWord && line.size() + 1 + word.size() > HelpLineWidth) {
                lines_.push_back(line);
                // Highlighting is opened again on each new line. If "|big red|" breaks after
                // "big", the first line ends in "|big" and the next one starts with "|red|".
                line = next_ + (highlighted ? "|" : "");
                lineHasWord = false;
            }
            if (lineHasWord) line += " ";
            line += word;
            lineHasWord = true;
            // A word with an odd number of bars opens or closes the highlight; "|word|" has two
            // and leaves it unchanged.
            if (std::count(word.begin(), word.end(), '|') % 2) highlighted = !highlighted;
        }
        lines_.push_back(line);
        words_.clear();
    }
};

void Compiler::ParseHelp(const Block& block) {
    std::string name;
    if (!EntryName(block, name)) return;
    // Help blocks with the same name, in whatever file, add to one entry. The first of them gives
    // the name as written and the place used for errors about the entry as a whole.
    HelpDef& help = helps_[Upper(name)];
    if (help.name.empty()) {
        help.name = name;
        help.place = block.place;
    }
    std::optional<TopicDef> topic;
    std::optional<TopicWriter> writer;
    Place textPlace = block.place; // the line a wrapping error belongs to
    // Closes the topic being read, and does nothing if there is none. It runs at each new topic
    // line and once after the loop; without that last call the final topic would be lost.
    auto finish = [&] {
        if (!topic) return;
        topic->text = writer->Text();
        if (topic->text.empty()) Error(topic->place, "help topic without text");
        // The length is later stored in front of the text as a signed 16-bit number.
        if (topic->text.size() > 32767) Error(topic->place, "help topic text is too long");
        help.topics.push_back(*topic);
        topic.reset();
    };
    for (const SourceLine& line : block.body) {
        const Place place = PlaceOf(block, line);
        if (IsComment(line.text)) continue;
        const std::string trimmed = Trim(line.text);
        // A heading needs a number as its second word, so a sentence that starts with "topic of
        // the day" stays ordinary text. "topics" does not get this far, because a blank or the
        // line's end must follow the word.
        if (trimmed.rfind("topic", 0) == 0 && (trimmed.size() == 5 || trimmed[5] == ' ')) {
            std::vector<Word> words;
            std::string error;
            if (SplitWords(trimmed, words, error) && words.size() >= 2 &&
                ParseNumber(words[1].value)) {
                // The topic before is closed even if this heading proves bad, so that the lines
                // below it do not slip into the wrong topic.
                finish();
                if (words.size() != 3 || !words[2].quoted) {
                    Error(place, "write: topic ID \"TITLE\"");
                    continue;
                }
                auto id = NumberIn(place, "topic id", words[1].value, -32768, 32767);
                if (!id) continue;
                if (words[2].value.size() > HelpTitleWidth)
                    Error(place, "a help topic title holds 25 characters");
                topic = TopicDef{static_cast<std::int16_t>(*id), words[2].value, "", place};
                // The writer keeps a reference to textPlace, which is set before each line is
                // passed on. An error about a long word or line thus names the line it came from
                // and not the heading.
                writer.emplace(
                    [this, &textPlace](const std::string& message) { Error(textPlace, message); });
                continue;
            }
            if (!error.empty()) {
                Error(place, error);
                continue;
            }
        }
        if (!topic) {
            if (!trimmed.empty()) Error(place, "help text before the first 'topic ID \"TITLE\"'");
            continue;
        }
        const Place linePlace = place;
        textPlace = place;
        std::string bytes, error;
        if (trimmed.empty()) {
            writer->Blank();
            continue;
        }
        const bool verbatim = IsVerbatim(line.text);
        // The blank after the dash is required, so a line starting with "-5" is plain text.
        const bool bullet = !verbatim && trimmed.rfind("- ", 0) == 0;
        const std::string utf8 = verbatim ? VerbatimText(line.text)
                                 : bullet ? Trim(trimmed.substr(2))
                                          : trimmed;
        if (!Utf8ToBytes(utf8, bytes, error)) {
            Error(linePlace, error);
            continue;
        }
        if (verbatim)
            writer->Verbatim(bytes);
        else
            writer->Paragraph(bytes, bullet);
    }
    finish();
}

void Compiler::ParseRaw(const Block& block) {
    PlainEntry entry;
    if (!EntryName(block, entry.name)) return;
    entry.place = block.place;
    for (const SourceLine& line : block.body) {
        if (IsComment(line.text)) continue;
        bool ok = false;
        // Each line is converted on its own, so a byte's two digits must stand on the same line.
        entry.bytes += HexBytes(line.text, ok);
        if (!ok) Error(PlaceOf(block, line), "raw entries hold hex bytes only");
    }
    if (entry.bytes.empty()) Error(block.place, "raw entry without bytes");
    plains_.push_back(entry);
}

void Compiler::CheckMenu(const MenuDef& menu) {
    const auto& items = menu.items;
    if (items.empty()) {
        Error(menu.place, "menu without items");
        return;
    }
    if (items[0].item.Group != 1) Error(items[0].place, "a menu starts with its bar ('bar')");
    if (menu.header.Col + menu.header.Width - 1 > ScreenCols)
        Error(menu.place, "the menu bar runs past column 80");
    // Collected before the items are checked, since an item can open a group that comes later in
    // the menu.
    std::set<int> groups;
    for (const ItemDef& def : items)
        groups.insert(def.item.Group);
    std::map<int, Place> accelerators;
    std::set<int> opened;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i].item;
        // Judged by the text and not by the keyword, so an item whose text starts with a dash must
        // follow the same rules.
        const bool separator = !item.Text.empty() && item.Text[0] == '-';
        if (separator) {
            // Relies on the items of a group standing together, which ParseMenu enforces. Being
            // first is tested before the look at item i - 1 further down, so that index cannot
            // drop below 0.
            const bool first = i == 0 || items[i - 1].item.Group != item.Group;
            const bool last = i + 1 == items.size() || items[i + 1].item.Group != item.Group;
            if (item.Group == 1)
                Error(items[i].place, "the menu bar cannot hold a separator");
            else if (first)
                Error(items[i].place, "a separator cannot be the first item of a group");
            else if (last)
                Error(items[i].place, "a separator cannot be the last item of a group");
            else if (items[i - 1].item.Text.rfind('-', 0) == 0)
                Error(items[i].place, "two separators in a row");
        }
        if (item.OpensGroup != 0) {
            if (!groups.count(item.OpensGroup))
                Error(items[i].place, "opens group " + std::to_string(item.OpensGroup) +
                                          ", which the menu does not have");
            else if (item.OpensGroup == item.Group)
                Error(items[i].place, "an item cannot open its own group");
            opened.insert(item.OpensGroup);
        }
        if (item.AccelKey != 0) {
            // emplace leaves an existing key alone, so the error names the first item using it.
            // The map covers this menu alone; two menus may share an accelerator.
            auto [it, fresh] = accelerators.emplace(item.AccelKey, items[i].place);
            if (!fresh)
                Error(items[i].place, "accelerator " + KeyText(item.AccelKey) +
                                          " is already used at line " +
                                          std::to_string(it->second.line));
        }
    }
    // A group that nothing opens could not be reached. It is reported once, at its first item; the
    // bar needs no opener.
    for (int group : groups)
        if (group != 1 && !opened.count(group)) {
            for (const ItemDef& def : items)
                if (def.item.Group == group) {
                    Error(def.place, "no item opens group " + std::to_string(group));
                    break;
                }
        }
}

// All four edges belong to the rectangle, so rows 3 to 4 and rows 4 to 5 overlap in row 4.
struct Rect {
    int top, left, bottom, right;
    bool Overlaps(const Rect& o) const {
        return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
    }
};

Rect FieldRect(const DialogField& f) {
    const int h = std::max<int>(f.Height, 1);
    const int w = f.Width;
    switch (f.Kind) {
    case FieldKind::PushButton:
        // One more row and column than the button itself, for its shadow: a button 8 wide at row
        // 5, column 10 covers rows 5 to 6 and columns 10 to 18.
        return {f.Row, f.Col, f.Row + 1, f.Col + w};
    case FieldKind::GroupFrame:
    case FieldKind::ListBox:
    case FieldKind::CustomArea:
        return {f.Row, f.Col, f.Row + h - 1, f.Col + w - 1};
    default:
        // One row, whatever the height says. A drop-down list's height is that of its pop-up,
        // which may lie over other fields.
        return {f.Row, f.Col, f.Row, f.Col + std::max(w, 1) - 1};
    }
}

std::string KindList(const std::vector<int>& kinds) {
    std::string out;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        out += (i ? " or " : "") + FieldKindText(kinds[i]);
    return out.empty() ? "field" : out;
}

// Compares a dialog with what the program expects of it by name. A dialog that is not among the
// required ones can be laid out freely.
void Compiler::CheckRequired(const DialogDef& dialog) {
    const DialogRequirement* required = nullptr;
    for (const DialogRequirement& r : RequiredDialogs())
        if (Upper(r.name) == Upper(dialog.name)) required = &r;
    if (!required) return;
    // An empty list of kinds accepts each kind.
    auto kindOk = [](const std::vector<int>& kinds, int kind) {
        return kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    for (const FieldRequirement& need : required->fields) {
        std::string what = KindList(need.kinds);
        if (need.id) what += " with id " + std::to_string(*need.id);
        if (need.hotKey) what += " and key " + KeyText(need.hotKey);
        what += " (" + need.role + ")";
        bool ok = false;
        // Here the position counts, from 1: record 3 is fields[2]. The number of fields is tested
        // first so that the index stays in range, and a match elsewhere in the dialog does not
        // help.
        if (need.record > 0) {
            ok = static_cast<int>(dialog.fields.size()) >= need.record;
            if (ok) {
                const DialogField& f = dialog.fields[need.record - 1].field;
                ok = kindOk(need.kinds, f.Kind) && (!need.id || f.Id == *need.id);
            }
            if (!ok)
                Error(dialog.place,
                      dialog.name + ": field " + std::to_string(need.record) + " must be: " + what);
            continue;
        }
        const bool button = need.kinds.size() == 1 && need.kinds[0] == FieldKind::PushButton;
        // Several fields can fit such a need, so one match anywhere is enough. In the other case
        // the id alone picks the field: the first one with that id decides, and its width and mode
        // are checked too.
        if (button || !need.id || need.hotKey) {
            for (const FieldDef& def : dialog.fields)
                if ((!need.id || def.field.Id == *need.id) && kindOk(need.kinds, def.field.Kind) &&
                    (!need.hotKey || def.field.HotKey == need.hotKey))
                    ok = true;
        } else {
            for (const FieldDef& def : dialog.fields)
                if (def.field.Id == *need.id) {
                    ok = kindOk(need.kinds, def.field.Kind);
                    // A maxWidth of 0 sets no limit. Width and mode errors are placed on the
                    // field's own line, while a missing or wrong field is reported at the dialog.
                    if (ok && need.maxWidth && def.field.Width > need.maxWidth)
                        Error(def.place, dialog.name + ": the " + need.role + " field is at most " +
                                             std::to_string(need.maxWidth) + " wide");
                    if (ok && def.field.Width < need.minWidth)
                        Error(def.place, dialog.name + ": the " + need.role +
                                             " field needs a width of at least " +
                                             std::to_string(need.minWidth) +
                                             " to show the program's values");
                    if (ok && need.mode != AnyMode && def.field.Mode != need.mode)
                        Error(def.place, dialog.name + ": the " + need.role +
                                             " field takes the program's values with mode=" +
                                             EntryModeWord(need.mode));
                    break;
                }
        }
        if (!ok) Error(dialog.place, dialog.name + " needs: " + what);
    }
}

void Compiler::CheckDialog(const DialogDef& dialog, const std::set<int>& accelerators,
                           const std::set<int>& topics) {
    const DialogHeader& h = dialog.header;
    if (h.Row + h.Height - 1 > ScreenRows - 1)
        Error(dialog.place, "the window must end on row 24 at the latest, so that its shadow "
                            "shows (it ends on row " +
                                std::to_string(h.Row + h.Height - 1) + ")");
    if (h.Col + h.Width - 1 > ScreenCols) Error(dialog.place, "the window runs past column 80");
    if (static_cast<int>(TrimRight(h.Title).size()) > h.Width - 2)
        Error(dialog.place, "the title is wider than the window");
    // Topic 0 stands for no help. The set holds the topics of all help entries, so the text may
    // stand in any of them.
    if (h.HelpTopic != 0 && !topics.count(h.HelpTopic))
        Error(dialog.place, "help topic " + std::to_string(h.HelpTopic) + " is in no help text");
    std::map<int, const FieldDef*> hotKeys;
    for (std::size_t i = 0; i < dialog.fields.size(); ++i) {
        const FieldDef& def = dialog.fields[i];
        const DialogField& f = def.field;
        const Rect r = FieldRect(f);
        // Field positions count from the frame as 0, so in a window 10 high the rows 1 to 8 are
        // inside. A push button must be on row 7 at the latest, because its shadow takes one row
        // more.
        if (r.top < 1 || r.left < 1 || r.bottom > h.Height - 2 || r.right > h.Width - 2)
            Error(def.place, "the " + FieldKindText(f.Kind) + " lies outside the dialog's frame" +
                                 (f.Kind == FieldKind::PushButton ? " (with its shadow)" : ""));
        switch (f.Kind) {
        case FieldKind::EntryField:
            if (f.Width < 3) Error(def.place, "an entry field is at least 3 wide (two brackets)");
            break;
        case FieldKind::DropDown:
            if (f.Width < 5) Error(def.place, "a drop-down list is at least 5 wide");
            if (f.Height < 4) Error(def.place, "a drop-down list's pop-up is at least 4 high");
            break;
        case FieldKind::ListBox:
            if (f.Width < 5) Error(def.place, "a list box is at least 5 wide");
            if (f.Height < 3) Error(def.place, "a list box is at least 3 high");
            // A list box text can carry the place of its search echo in fixed columns: "SS=" at
            // offset 32, the row in the two characters at 35 and the column in the two at 38. The
            // size test comes first because substr would throw if its start lay past the end.
            if (f.Text.size() >= 40 && f.Text.substr(32, 3) == "SS=") {
                const auto row = ParseNumber(Trim(f.Text.substr(35, 2)));
                const auto col = ParseNumber(Trim(f.Text.substr(38, 2)));
                if (!row || !col || *row < 1 || *row > h.Height - 2 || *col < 1 ||
                    *col > h.Width - 2)
                    Error(def.place, "the search echo of the list lies outside the dialog");
            }
            break;
        case FieldKind::Empty:
            Error(def.place, "an empty record stops the focus and does nothing");
            break;
        default:
            break;
        }
        if (f.HotKey != 0) {
            // The set holds the accelerators of every menu in the sources, not just of one shown
            // together with this dialog.
            if (accelerators.count(f.HotKey))
                Error(def.place, "key " + KeyText(f.HotKey) +
                                     " is a menu accelerator; the menu would take it");
            auto [it, fresh] = hotKeys.emplace(f.HotKey, &def);
            if (!fresh)
                Error(def.place, "key " + KeyText(f.HotKey) + " is already the key of line " +
                                     std::to_string(it->second->place.line));
        }
        // Compared with the earlier fields only, so each pair is reported once, at the later line.
        // Kinds up to 10 are left out, which lets a frame surround the fields inside it.
        if (TakesFocus(f.Kind))
            for (std::size_t j = 0; j < i; ++j) {
                const FieldDef& other = dialog.fields[j];
                if (TakesFocus(other.field.Kind) && FieldRect(other.field).Overlaps(r))
                    Error(def.place, "the " + FieldKindText(f.Kind) + " covers cells of the " +
                                         FieldKindText(other.field.Kind) + " of line " +
                                         std::to_string(other.place.line));
            }
    }
    CheckRequired(dialog);
}

CompiledEntries Compiler::Run(const std::vector<SourceFile>& sources) {
    // The blocks of all sources are kept, so that each pass below can go through the complete set.
    std::vector<std::vector<Block>> files;
    for (const SourceFile& source : sources)
        files.push_back(SplitBlocks(source));
    // Colours from every file come first, then the schemes, then the entries. A dialog may thus
    // use a scheme from a later file, and a scheme a colour from a later file.
    for (const auto& blocks : files)
        for (const Block& block : blocks)
            if (block.keyword == "colour") DefineColour(block);
    for (const auto& blocks : files)
        for (const Block& block : blocks) {
            if (block.keyword == "scheme")
                DefineScheme(block, false);
            else if (block.keyword == "menuscheme")
                DefineScheme(block, true);
        }
    for (const auto& blocks : files)
        for (const Block& block : blocks) {
            if (block.keyword == "dialog")
                ParseDialog(block);
            else if (block.keyword == "menu")
                ParseMenu(block);
            else if (block.keyword == "list")
                ParseList(block);
            else if (block.keyword == "help")
                ParseHelp(block);
            else if (block.keyword == "raw")
                ParseRaw(block);
        }

    std::set<int> accelerators;
    // Menus go before dialogs because CheckDialog needs the full set of accelerators, and the help
    // topics are gathered ahead of it for the same reason.
    for (const MenuDef& menu : menus_) {
        CheckMenu(menu);
        for (const ItemDef& def : menu.items)
            if (def.item.AccelKey) accelerators.insert(def.item.AccelKey);
    }
    std::set<int> topics;
    for (auto& [key, help] : helps_) {
        // Fresh for each help entry, so a topic id must be unique within one entry. Blocks from
        // several files can feed the same entry, which is why the error names the file.
        std::map<int, Place> seen;
        for (const TopicDef& topic : help.topics) {
            auto [it, fresh] = seen.emplace(topic.id, topic.place);
            if (!fresh) {
                std::string note;
                for (const HelpTopicRequirement& known : ProgramHelpTopics())
                    if (known.id == topic.id)
                        note = " (the program shows topic " + std::to_string(topic.id) + " for " +
                               known.shownFor + "; give the other text a free id)";
                Error(topic.place, "help topic " + std::to_string(topic.id) +
                                       " is already written at " + it->second.file + ":" +
                                       std::to_string(it->second.line) + note);
            }
            topics.insert(topic.id);
        }
        // The topic directory is written in rising order of id, however the sources arrange it.
        // Topics with equal ids keep their order.
        std::stable_sort(help.topics.begin(), help.topics.end(),
                         [](const TopicDef& a, const TopicDef& b) { return a.id < b.id; });
        if (help.topics.size() > 32767) Error(help.place, "too many help topics");
    }
    for (const DialogDef& dialog : dialogs_)
        CheckDialog(dialog, accelerators, topics);
    auto checkProgramTopics = [&](const std::string& name, const Place& place) {
        // Applies only to entries that are present: a topic is demanded if the sources define the
        // dialog or menu that shows it.
        for (const HelpTopicRequirement& topic : ProgramHelpTopics())
            if (Upper(topic.entry) == Upper(name) && !topics.count(topic.id))
                Error(place, name + ": the program shows help topic " + std::to_string(topic.id) +
                                 " (" + topic.shownFor + "), which is in no help text");
    };
    for (const DialogDef& dialog : dialogs_)
        checkProgramTopics(dialog.name, dialog.place);
    for (const MenuDef& menu : menus_)
        checkProgramTopics(menu.name, menu.place);

    CompiledEntries result;
    std::map<std::string, Place> names;
    auto add = [&](const std::string& name, const Place& place, std::string bytes) {
        // One name space for all kinds of entry, compared in upper case: a list cannot have the
        // name of a menu. This upper-case form is also what the directory will hold.
        const std::string key = Upper(name);
        auto [it, fresh] = names.emplace(key, place);
        if (!fresh) {
            Error(place, "entry " + name + " is already defined at " + it->second.file + ":" +
                             std::to_string(it->second.line));
            return;
        }
        result.entries[key] = std::move(bytes);
    };
    for (const DialogDef& dialog : dialogs_) {
        std::string bytes = EncodeDialogHeader(dialog.header);
        // Four bytes replace four, so the header keeps its length and the fields after it their
        // places. ParseDialog has refused other lengths.
        bytes.replace(55, 4, dialog.reserved);
        for (const FieldDef& def : dialog.fields) {
            std::string field = EncodeDialogField(def.field);
            field.replace(52, 8, def.reserved);
            bytes += field;
        }
        add(dialog.name, dialog.place, bytes);
    }
    for (const MenuDef& menu : menus_) {
        std::string bytes = EncodeMenuHeader(menu.header);
        for (const ItemDef& def : menu.items)
            bytes += EncodeMenuItem(def.item);
        add(menu.name, menu.place, bytes);
    }
    for (const auto& [key, help] : helps_) {
        std::string directory, texts;
        // Offsets count from the start of the help entry: two bytes for the number of topics, then
        // the topic directory, then the texts.
        const std::size_t textStart = 2 + help.topics.size() * HelpTopicEntrySize;
        for (const TopicDef& topic : help.topics) {
            // The offset is taken before the text is added, so it points at the two length bytes
            // in front of it. If the first text has 100 bytes, the second topic starts 102 further
            // on.
            HelpTopicEntry entry{topic.title, topic.id,
                                 static_cast<std::int32_t>(textStart + texts.size())};
            directory += EncodeHelpTopicEntry(entry);
            texts += Int16Bytes(static_cast<std::int16_t>(topic.text.size()));
            texts += topic.text;
        }
        add(help.name, help.place,
            Int16Bytes(static_cast<std::int16_t>(help.topics.size())) + directory + texts);
    }
    for (const PlainEntry& plain : plains_)
        add(plain.name, plain.place, plain.bytes);

    std::size_t directoryLength = 0;
    for (const auto& [name, bytes] : result.entries)
        directoryLength += name.size() + 10;
    if (directoryLength > 32767 && !sources.empty())
        Error({sources[0].name, 0}, "the directory of the resource file exceeds 32767 bytes");

    result.errors = errors_;
    // A caller that looks at the entries alone therefore cannot end up with a half-checked set;
    // the places are still handed back.
    if (!result.errors.empty()) result.entries.clear();
    result.places = names;
    return result;
}

} // namespace

CompiledEntries CompileEntries(const std::vector<SourceFile>& sources) {
    Compiler compiler;
    return compiler.Run(sources);
}

// Writes the header, the directory length, the directory and then the contents. It checks no
// limits itself: names and total length must already have passed the Compiler's checks.
std::string AssembleResourceFile(const std::map<std::string, std::string>& entries) {
    std::size_t directoryLength = 0;
    for (const auto& [name, bytes] : entries)
        directoryLength += name.size() + 10;
    std::string file(ResourceFileHeader);
    file += Int16Bytes(static_cast<std::int16_t>(directoryLength));
    // Positions count from the start of the file, so the length of the directory must be known
    // before its first record is written. The contents begin right after it.
    std::size_t position = file.size() + directoryLength;
    for (const auto& [name, bytes] : entries) {
        file += "|" + name + "|";
        file += Int32Bytes(static_cast<std::int32_t>(position));
        file += Int32Bytes(static_cast<std::int32_t>(bytes.size()));
        position += bytes.size();
    }
    // Goes through the map in the same sorted order as the loop above; the positions written there
    // depend on it.
    for (const auto& [name, bytes] : entries)
        file += bytes;
    return file;
}

// Produces either the bytes of the file with ok set, or error lines of the form "file:line:
// message" with no bytes.
BuildResult Compile(const std::vector<SourceFile>& sources) {
    CompiledEntries compiled = CompileEntries(sources);
    BuildResult result;
    for (const Diagnostic& d : compiled.errors)
        result.errors.push_back(d.file + ":" + std::to_string(d.line) + ": " + d.message);
    result.ok = compiled.errors.empty();
    if (!result.ok) return result;
    result.bytes = AssembleResourceFile(compiled.entries);
    // The program takes the first "|NAME|" anywhere in the directory, the
    // position and size bytes included; make sure that is the entry itself.
    const auto dirLength = static_cast<std::uint16_t>(GetInt16(result.bytes, 25));
    const std::string directory = result.bytes.substr(ResourceDirStart, dirLength);
    std::size_t offset = 0;
    for (const auto& [name, bytes] : compiled.entries) {
        // find returns the first occurrence, which must be the start of this entry's own record: 0
        // for the first entry, and the sum of the name lengths plus 10 each for later ones. An
        // earlier hit means that a reader would take the wrong place.
        if (directory.find("|" + name + "|") != offset) {
            const Place& place = compiled.places[name];
            result.errors.push_back(place.file + ":" + std::to_string(place.line) + ": " + name +
                                    ": the directory bytes before it spell its name; rename the "
                                    "entry");
        }
        offset += name.size() + 10;
    }
    if (!result.errors.empty()) {
        // The file was already assembled at this point, so its bytes are removed to keep an
        // unusable result from being written.
        result.ok = false;
        result.bytes.clear();
    }
    return result;
}

} // namespace oak::rescomp
