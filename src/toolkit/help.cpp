/*
 * Runs the help dialog: it finds a topic by id in the help entry, cuts its text into lines and
 * shows them in a scrolling area with buttons that move between topics. ShowHelp owns the loop and
 * the topic state. Each pass loads the text if the topic changed, then calls RunDialog, whose exit
 * code leads to another topic, closes help or has HelpTextView draw or scroll the custom area.
 * Topic numbers count from 1 in title order, so idx - 1 indexes the directory.
 */
#include "toolkit/help.h"

#include <algorithm>
#include <cstring>

#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int TextAreaId = 500;
constexpr int TopicListId = 200;
constexpr int PreviousButtonId = 101;
constexpr int NextButtonId = 102;
constexpr int BackButtonId = 103;
constexpr int CloseButtonId = 9999;

// Topics are sorted by the title at the start of their directory records.
constexpr std::size_t TopicTitleLength = 25;
constexpr int LineWidth = static_cast<int>(HelpLineWidth);

// Help needs room on the window stack for its dialog and the pop-up of its
// topic list.
constexpr int WindowsHelpNeeds = 2;

constexpr int LastPage = 5000;

// Reads two bytes, low byte first, as a signed number: 0x2C 0x01 gives 300 and 0xFF 0xFF gives -1.
// A read that would pass the end gives 0.
int ReadInt16(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return 0;
    const auto lo = static_cast<unsigned char>(bytes[at]);
    const auto hi = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::int16_t>(lo | (hi << 8));
}

int TopicId(const std::string& record) {
    return DecodeHelpTopicEntry(record).Id;
}
std::int32_t TopicTextPosition(const std::string& record) {
    return DecodeHelpTopicEntry(record).Offset;
}

// The topic directory, sorted by title in character-code order.
std::vector<std::string> SortedTopics(std::string_view helpEntry, int topicCount) {
    // The records start after two leading bytes. The count is held to the whole records that fit,
    // so a topicCount of 50 with room for 40 yields 40, and a negative one yields none.
    const std::size_t room =
        helpEntry.size() >= 2 ? (helpEntry.size() - 2) / HelpTopicEntrySize : 0;
    const std::size_t count = std::min<std::size_t>(std::max(topicCount, 0), room);
    std::vector<std::string> topics;
    topics.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        topics.emplace_back(helpEntry.substr(2 + i * HelpTopicEntrySize, HelpTopicEntrySize));
    }
    // Only the 25 title bytes are compared, so a record must hold at least that many. Equal titles
    // keep their order from the entry.
    std::stable_sort(topics.begin(), topics.end(), [](const std::string& a, const std::string& b) {
        return std::memcmp(a.data(), b.data(), TopicTitleLength) < 0;
    });
    return topics;
}

// Puts a space where a minus sign would stand: 12 gives " 12" and -3 gives "-3".
std::string SignedNumber(int n) {
    return (n >= 0 ? " " : "") + std::to_string(n);
}

void NoHelpBox(int topicId) {
    OpenWindow(11, 20, 3, 40, 4, 0x4F, true);
    WindowText(1, "No Help defined for Topic ID:" + SignedNumber(topicId), 0x4F);
    GetKey();
    CloseWindow();
}

// One help line: pieces between "|" alternate between normal and
// highlighted text, each "|" shown as a space in the attribute it starts.
void PrintHelpLine(int row, int col, const std::string& line, int attr, int hotAttr) {
    // For "ab|cd|ef" the runs are "ab" at col, " cd" highlighted at col + 2 and " ef" in normal
    // text at col + 5. A bar keeps its column, so the text stays aligned with the stored line.
    bool hot = false;
    std::size_t runStart = 0;
    auto printRun = [&](std::size_t runEnd) {
        if (runEnd <= runStart) return;
        std::string run = line.substr(runStart, runEnd - runStart);
        if (run[0] == '|') run[0] = ' ';
        SetTextAttr(hot ? hotAttr : attr);
        PrintAt(row, col + static_cast<int>(runStart), run);
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '|') continue;
        printRun(i);
        hot = !hot;
        runStart = i;
    }
    printRun(line.size());
}

} // namespace

void LoadHelpTopic(std::string_view helpEntry, std::int32_t offset, std::vector<std::string>& lines,
                   int& lineCount) {
    std::string text;
    if (offset >= 0 && static_cast<std::size_t>(offset) + 2 <= helpEntry.size()) {
        // The text is stored behind a two-byte length. A negative length counts as 0, and substr
        // cuts off whatever would run past the entry. An offset outside the entry leaves the text
        // empty and lineCount 0.
        const int length = std::max(ReadInt16(helpEntry, static_cast<std::size_t>(offset)), 0);
        text = std::string(helpEntry.substr(static_cast<std::size_t>(offset) + 2,
                                            static_cast<std::size_t>(length)));
    }
    // Rounds up, so a text one character longer than a full line takes two lines.
    lineCount = static_cast<int>((text.size() + HelpLineWidth - 1) / HelpLineWidth);
    lines.assign(static_cast<std::size_t>(lineCount) + 1, std::string());
    for (int i = 1; i <= lineCount; ++i) {
        std::string line =
            text.substr(static_cast<std::size_t>(i - 1) * HelpLineWidth, HelpLineWidth);
        line.resize(HelpLineWidth, ' ');
        lines[static_cast<std::size_t>(i)] = line;
    }
}

void HelpTextView(DialogHeader& header, const DialogField& field,
                  const std::vector<std::string>& lines, int lineCount, int& topLine) {
    const int rows = field.Height;
    const int row = header.Row + field.Row;
    const int col = header.Col + field.Col;
    const std::string blank(LineWidth, ' ');
    for (;;) {
        // The keys below may push topLine out of range; this brings it back before drawing. With
        // 30 lines and 10 rows the last top is 21, and a text shorter than the area stays at 1.
        topLine = std::max(std::min(topLine, lineCount - rows + 1), 1);
        for (int r = 1; r <= rows; ++r) {
            const int line = topLine + r - 1;
            if (line > lineCount) {
                SetTextAttr(header.TextAttr);
                PrintAt(row + r - 1, col, blank);
            } else {
                PrintHelpLine(row + r - 1, col, lines[static_cast<std::size_t>(line)],
                              header.TextAttr, header.HotAttr);
            }
        }
        if (header.ExitCode == DialogExit::DrawCustom) return;
        const int key = GetKey();
        switch (key) {
        case Key::Up:
            --topLine;
            break;
        case Key::Down:
            ++topLine;
            break;
        case Key::PgUp:
            // One line less than a page keeps a line of the old view on screen.
            topLine -= rows - 1;
            break;
        case Key::PgDn:
            topLine += rows - 1;
            break;
        case Key::CtrlPgUp:
            topLine = 1;
            break;
        case Key::CtrlPgDn:
            // Points past the end of a text with fewer lines; the limit at the top of the loop
            // turns it into the last full page.
            topLine = LastPage;
            break;
        default:
            if (Dialogs().CustomFieldKey.find(static_cast<char>(key)) != std::string::npos) {
                Dialogs().CustomFieldKey = std::string(1, static_cast<char>(key));
                return;
            }
        }
    }
}

void ShowHelp(int topicId) {
    // Tested before anything is loaded: with too few free windows, help only beeps and returns.
    if (Windows().capacity - WindowCount() < WindowsHelpNeeds) {
        Beep();
        return;
    }
    DialogHeader header;
    std::vector<DialogField> fields;
    LoadDialog("Do-Help.DLG", header, fields);
    const ResourceState& resources = Resources();
    if (!resources.HelpTitle.empty()) header.Title = resources.HelpTitle;
    // FindField's answers are used as numbers from 1, with 0 for a field the dialog lacks. Help
    // can run without the topic list but not without the text area.
    const int textArea = FindField(fields, TextAreaId);
    const int topicList = FindField(fields, TopicListId);

    const ResourceEntry entry = resources.HelpResourceName.empty()
                                    ? ResourceEntry{}
                                    : ReadResourceEntry(resources.HelpResourceName);
    const std::vector<std::string> topics = SortedTopics(entry.bytes, resources.HelpTopicCount);
    const int count = static_cast<int>(topics.size());

    int idx = 0;
    // The directory is in title order, so an id needs a search from the front; the first match
    // wins.
    for (int i = 1; i <= count; ++i) {
        if (TopicId(topics[static_cast<std::size_t>(i - 1)]) == topicId) {
            idx = i;
            break;
        }
    }
    if (idx == 0 || textArea == 0) {
        NoHelpBox(topicId);
        return;
    }

    std::vector<std::string> lines;
    int lineCount = 0;
    int topLine = 1;
    int shown = 0;
    std::vector<int> history;
    bool fromBack = false;
    for (;;) {
        // shown starts at 0, so the first pass always loads a topic and also puts 0 at the bottom
        // of history.
        if (idx != shown) {
            if (!fromBack) history.push_back(shown);
            if (topicList != 0)
                fields[static_cast<std::size_t>(topicList - 1)].Value =
                    static_cast<std::int16_t>(idx);
            LoadHelpTopic(entry.bytes, TopicTextPosition(topics[static_cast<std::size_t>(idx - 1)]),
                          lines, lineCount);
            topLine = 1;
            // A dialog already on screen must repaint for the new topic; one not yet shown keeps
            // NotShown for its first run.
            if (header.State != DialogRun::NotShown) header.State = DialogRun::Redraw;
            shown = idx;
        }
        fromBack = false;
        std::string keys;
        RunDialog(header, fields, keys, topics, count);
        if (header.ExitCode == DialogExit::Changed) {
            switch (header.Result) {
            case PreviousButtonId:
                idx = std::max(idx - 1, 1);
                break;
            case NextButtonId:
                idx = std::min(idx + 1, count);
                break;
            case BackButtonId:
                // The bottom entry is the 0 of the first pass and no topic, so Back needs two
                // entries. Opening at 5 and going to 6 makes history 0, 5; Back returns to 5 and
                // leaves 0, and fromBack stops 6 from being pushed.
                if (history.size() > 1) {
                    idx = history.back();
                    history.pop_back();
                    fromBack = true;
                }
                break;
            case TopicListId:
                idx = std::clamp<int>(fields[static_cast<std::size_t>(topicList - 1)].Value, 1,
                                      count);
                break;
            case CloseButtonId:
                CloseWindow();
                return;
            default:
                continue;
            }
            // Puts the focus back on the text after a button or list choice, so that the keys
            // scroll it again.
            header.Current = static_cast<std::uint8_t>(textArea);
        } else if ((header.ExitCode == DialogExit::DrawCustom ||
                    header.ExitCode == DialogExit::RunCustom) &&
                   header.Result == TextAreaId) {
            HelpTextView(header, fields[static_cast<std::size_t>(textArea - 1)], lines, lineCount,
                         topLine);
        }
    }
}

} // namespace oak
