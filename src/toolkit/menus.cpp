#include "toolkit/menus.h"

#include <algorithm>
#include <utility>

#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

using namespace fieldtext;

MenuState& Menus() {
    return ProgramState<MenuState>();
}

void LoadMenu(const std::string& name, MenuHeader& header, std::vector<MenuItem>& items, int spare,
              std::string& accelKeys) {
    // The spare records make items longer than header.ItemCount. MenuRun looks at the smaller of
    // the two numbers, so a spare record joins the menu only after the caller raises ItemCount.
    MenuRecords menu = LoadMenuRecords(name, spare);
    header = menu.header;
    items = std::move(menu.items);
    accelKeys = std::move(menu.accelKeys);
}

int MenuItemFlag(std::vector<MenuItem>& items, int id, int bit, bool set, int value) {
    // When several items share an id, only the first one is read or changed.
    for (MenuItem& item : items) {
        if (item.Id != id) continue;
        // Flags has bits 0 to 7; any other bit number is never set.
        std::uint8_t mask = bit >= 0 && bit < 8 ? static_cast<std::uint8_t>(1u << bit) : 0;
        if (!set) return (item.Flags & mask) ? 1 : 0;
        if (value != 0)
            item.Flags |= mask;
        else
            item.Flags &= static_cast<std::uint8_t>(~mask);
        return value;
    }
    return set ? value : 0;
}

namespace {

bool FlagSet(const MenuItem& item, int bit) {
    return (item.Flags >> bit) & 1;
}

bool IsSeparator(const MenuItem& item) {
    // Text is tested untrimmed, so a leading blank before the '-' makes an ordinary item.
    return !item.Text.empty() && item.Text[0] == '-';
}

std::string VisibleText(const MenuItem& item) {
    return WithoutBars(TrimRight(item.Text));
}

// One run of a menu: the header, the items and the bar's layout.
class MenuRun {
public:
    MenuRun(const MenuHeader& header, std::vector<MenuItem>& items)
        : header_(header), items_(items) {
        // Taking the smaller number keeps Item() inside the vector when ItemCount is larger than
        // items.
        count_ = std::min<int>(header.ItemCount, static_cast<int>(items.size()));
        lastBar_ = 0;
        // The bar is the unbroken run of group-1 items at the start. With groups 1, 1, 1, 2, 2
        // lastBar_ becomes 3.
        while (lastBar_ < count_ && Item(lastBar_ + 1).Group == 1)
            ++lastBar_;
        BuildBar();
    }

    int LastBar() const { return lastBar_; }
    int Count() const { return count_; }
    // i must be 1 to Count(); nothing is checked here. The reference leads into the caller's
    // vector, so changes made through it stay there.
    MenuItem& Item(int i) { return items_[i - 1]; }

    void ClearBar() {
        SetTextAttr(header_.NormalAttr);
        PrintAt(header_.Row, header_.Col, std::string(header_.Width, ' '));
    }

    void DrawBar(int sel) {
        PrintSegments(header_.Row, header_.Col, barText_, header_.NormalAttr, header_.HotAttr);
        if (sel > 0) {
            SetTextAttr(header_.SelectedAttr);
            // barColumn_ points at the blank before the label, so the highlight covers the label
            // and one blank on each side without moving the text.
            PrintAt(header_.Row, barColumn_[sel], " " + VisibleText(Item(sel)) + " ");
        }
    }

    // The path of item indexes from the bar down to item i, one character each;
    // empty when the chain of openers does not start on a bar item (a group-1
    // record after the bar in a damaged menu is not on the bar).
    std::string PathOf(int i) {
        // Works upwards from item i, putting each opener in front. If item 5 is in group 3, item 4
        // in group 2 opens group 3 and bar item 1 opens group 2, the path is 1, 4, 5.
        std::string path(1, static_cast<char>(i));
        int group = Item(i).Group;
        // The depth limit ends the climb when groups open each other in a circle; group is then
        // still not 1 and the result is empty.
        for (int depth = 0; group != 1 && depth < count_; ++depth) {
            int opener = 0;
            for (int j = 1; j <= count_ && opener == 0; ++j)
                if (Item(j).OpensGroup == group) opener = j;
            if (opener == 0) return "";
            path.insert(path.begin(), static_cast<char>(opener));
            group = Item(opener).Group;
        }
        // Indexes above 127 may be negative as plain char, so they are read back through unsigned
        // char.
        const bool onBar = static_cast<unsigned char>(path[0]) <= lastBar_;
        return group == 1 && onBar ? path : "";
    }

    // Runs the bar from sel (path characters are taken as selections without
    // waiting for keys); returns the selected bar item, 0 when left.
    int RunBar(std::string& path, int sel) {
        if (!path.empty()) sel = static_cast<unsigned char>(path[0]);
        for (;;) {
            DrawBar(sel);
            if (!path.empty()) {
                // One character is spent on each pass, after the bar has been drawn with its item
                // highlighted. What is left of the path goes on to the pull-down. If the item is
                // disabled, the remaining characters are used up here and the bar then waits for
                // keys.
                path.erase(0, 1);
                if (!Usable(sel)) continue;
                return sel;
            }
            int key = UpperKey(GetKey());
            if (key == Key::Esc) return 0;
            if (key == Key::Down || key == Key::Enter) {
                if (Usable(sel)) return sel;
            } else if (key == Key::Left) {
                sel = sel <= 1 ? lastBar_ : sel - 1;
            } else if (key == Key::Right) {
                sel = sel >= lastBar_ ? 1 : sel + 1;
            } else if (key >= 32 && key <= 127) {
                for (int i = 1; i <= lastBar_; ++i)
                    if (UpperKey(HotLetter(TrimRight(Item(i).Text))) == key) {
                        sel = i;
                        // The letter acts as selection plus Enter: the next pass draws the new
                        // highlight and takes the item through the path.
                        path = std::string(1, static_cast<char>(i));
                        break;
                    }
            }
        }
    }

    // Runs the pull-down of group g with its top-left corner at most at
    // (top, left); returns the chosen item, 0 (Esc), -1 / -2 (Left / Right
    // on the first level).
    int RunPullDown(int g, std::string& path, int top, int left, int level) {
        int first = 0;
        for (int i = 1; i <= count_ && first == 0; ++i)
            if (Item(i).Group == g) first = i;
        // Leaves before the depth is raised and the window opened, so there is nothing to undo.
        if (first == 0) return 0;
        int last = first;
        while (last < count_ && Item(last + 1).Group == g)
            ++last;

        // From here on the loop is left only by break, so the CloseWindow and the decrement at the
        // end match this line and OpenWindow.
        ++Menus().MenuDepth;
        int height = last - first + 3;
        // Height is the number of items plus two frame rows. Five items give 7, so top is at most
        // 19 and the last row is 25.
        top = std::min(top, 26 - height);
        int inner = 0;
        for (int i = first; i <= last; ++i)
            inner = std::max<int>(inner, static_cast<int>(VisibleText(Item(i)).size()));
        // The four extra columns are the two frame sides, the check mark and the submenu mark.
        int width = inner + 4;
        // Shifts the box left when it would pass the end of the bar. With the bar at column 1, 80
        // wide, and a box of 20, left is at most 58.
        left = std::min(left, header_.Col + header_.Width - width - 3);
        OpenWindow(top, left, height, width, 4, header_.BoxAttr, true);

        int sel = first;
        if (!path.empty()) sel = static_cast<unsigned char>(path[0]);
        int result = 0;
        for (;;) {
            for (int i = first; i <= last; ++i)
                DrawPullDownItem(i, sel, top + 1 + (i - first), left, inner);
            int key;
            if (!path.empty()) {
                // A path character stands for Enter on the item already highlighted. It is removed
                // before any nested call, so the next level finds its own index in front.
                path.erase(0, 1);
                key = Key::Enter;
            } else {
                key = UpperKey(GetKey());
            }
            int chosen = 0;
            if (key == Key::Up) {
                sel = sel <= first ? last : sel - 1;
                // Steps over one separator, wrapping at the ends of the group.
                if (IsSeparator(Item(sel))) sel = sel <= first ? last : sel - 1;
            } else if (key == Key::Down) {
                sel = sel >= last ? first : sel + 1;
                if (IsSeparator(Item(sel))) sel = sel >= last ? first : sel + 1;
            } else if (key == Key::Left && level == 1) {
                result = -1;
                break;
            } else if (key == Key::Right && level == 1) {
                result = -2;
                break;
            } else if (key == Key::Esc) {
                result = 0;
                break;
            } else if (key == Key::Enter) {
                chosen = sel;
            } else if (key >= 32 && key <= 127) {
                for (int i = first; i <= last; ++i)
                    if (!IsSeparator(Item(i)) &&
                        UpperKey(HotLetter(TrimRight(Item(i).Text))) == key) {
                        sel = i;
                        path = std::string(1, static_cast<char>(i));
                        break;
                    }
            }
            if (chosen == 0 || IsSeparator(Item(chosen)) ||
                FlagSet(Item(chosen), MenuFlag::Disabled))
                continue;
            if (Item(chosen).OpensGroup == 0) {
                result = chosen;
                break;
            }
            // The nested box starts one row below the chosen item. A positive result closes this
            // level too and travels up to RunMenu; 0 leaves this level open and the loop redraws
            // it.
            int inside = RunPullDown(Item(chosen).OpensGroup, path, top + 2 + (chosen - first),
                                     left + 4, level + 1);
            if (inside > 0) {
                result = inside;
                break;
            }
        }
        CloseWindow();
        --Menus().MenuDepth;
        return result;
    }

    int BarColumn(int i) const { return barColumn_[i]; }

private:
    // A bar item can be taken when it is not disabled.
    bool Usable(int sel) { return sel > 0 && !FlagSet(Item(sel), MenuFlag::Disabled); }

    void BuildBar() {
        barText_.clear();
        barColumn_.assign(lastBar_ + 1, 0);
        int shown = 0;
        for (int i = 1; i <= lastBar_; ++i) {
            std::string text = TrimRight(Item(i).Text);
            auto bar = text.find('|');
            // A second bar after the hot letter ends the highlighted part: "|File" becomes
            // "|F|ile", so only the F gets HotAttr.
            if (bar != std::string::npos && bar + 1 < text.size()) text.insert(bar + 2, "|");
            // Counts visible characters only. With Col 1 and the labels File and Edit the columns
            // are 2 and 8.
            barColumn_[i] = header_.Col + 1 + shown;
            barText_ += "  " + text;
            shown += 2 + static_cast<int>(WithoutBars(text).size());
        }
        barText_ += " ";
    }

    void DrawPullDownItem(int i, int sel, int row, int left, int inner) {
        const MenuItem& item = Item(i);
        if (IsSeparator(item)) {
            SetTextAttr(header_.BoxAttr);
            PrintAt(row, left + 2, std::string(inner, static_cast<char>(196)));
            return;
        }
        std::string text = TrimRight(item.Text);
        // Bars take no column on screen, so the padding grows by their number. With inner 8,
        // "|Open" is padded to 9 characters and shows as 8, which keeps the submenu mark in line.
        std::string line =
            std::string(1,
                        FlagSet(item, MenuFlag::Checked) ? static_cast<char>(MenuCheckMark) : ' ') +
            PadRight(text, inner + CountBars(text)) +
            (item.OpensGroup != 0 ? static_cast<char>(16) : ' ');
        // Selection wins over the disabled colours, and in both cases the hot letter loses its own
        // colour.
        int attr = header_.NormalAttr, hot = header_.HotAttr;
        if (i == sel)
            attr = hot = header_.SelectedAttr;
        else if (FlagSet(item, MenuFlag::Disabled))
            attr = hot = header_.DisabledAttr;
        PrintHotText(row, left + 1, line, attr, hot);
    }

    // Both are references to the caller's objects, which must outlive the run. The bar layout is
    // built once, in the constructor, and does not follow later changes of Text.
    const MenuHeader& header_;
    std::vector<MenuItem>& items_;
    int count_ = 0;
    int lastBar_ = 0;
    std::string barText_;
    std::vector<int> barColumn_;
};

} // namespace

std::int16_t RunMenu(const MenuHeader& header, std::vector<MenuItem>& items, std::string& keys) {
    MenuRun menu(header, items);
    int sel = 0;
    std::string path;

    if (keys == MenuDrawOnly) {
        menu.ClearBar();
        menu.DrawBar(0);
        return 0;
    }
    if (keys.size() == 1) {
        int found = 0;
        for (int i = 1; i <= menu.Count() && found == 0; ++i)
            if (menu.Item(i).AccelKey == static_cast<unsigned char>(keys[0])) found = i;
        if (found == 0) {
            // Tells the caller that the key belongs to no item; path stays empty and the menu
            // starts on the first bar item.
            keys.clear();
        } else if (FlagSet(menu.Item(found), MenuFlag::Disabled)) {
            return 0;
        } else if (menu.Item(found).OpensGroup == 0) {
            // A plain item is taken without drawing anything, since a non-zero sel skips the bar
            // below.
            sel = found;
        } else {
            // An empty path, for an item that cannot be reached from the bar, also starts the menu
            // normally.
            path = menu.PathOf(found);
        }
    }

    if (sel == 0 && menu.LastBar() > 0) {
        menu.ClearBar();
        int barSel = 1;
        for (;;) {
            barSel = menu.RunBar(path, barSel);
            sel = barSel;
            if (barSel == 0 || menu.Item(barSel).OpensGroup == 0) break;
            sel = menu.RunPullDown(menu.Item(barSel).OpensGroup, path, header.Row + 1,
                                   menu.BarColumn(barSel), 1);
            if (sel == -1) {
                // Hands the neighbouring bar item to RunBar as if the user had entered it,
                // wrapping at the ends. If it is disabled, RunBar stops on it and waits for keys.
                path = std::string(1, static_cast<char>(barSel <= 1 ? menu.LastBar() : barSel - 1));
            } else if (sel == -2) {
                path = std::string(1, static_cast<char>(barSel >= menu.LastBar() ? 1 : barSel + 1));
            } else {
                // Either an item was chosen or Esc closed the first pull-down. Esc there ends the
                // whole menu and does not go back to the bar.
                break;
            }
        }
        // Redraws the bar without a highlight.
        menu.DrawBar(0);
    }

    if (sel <= 0) return 0;
    MenuItem& chosen = menu.Item(sel);
    // Accelerator choices also come through here, so they flip the mark just as a choice made on
    // screen does.
    if (FlagSet(chosen, MenuFlag::Checkable))
        chosen.Flags ^= static_cast<std::uint8_t>(1u << MenuFlag::Checked);
    return chosen.Id;
}

std::int16_t RunMenu(const MenuHeader& header, std::vector<MenuItem>& items,
                     const std::string& keys) {
    std::string mode = keys;
    // mode is not const, so this calls the overload above and not itself.
    return RunMenu(header, items, mode);
}

} // namespace oak
