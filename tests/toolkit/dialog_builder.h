#pragma once

// Dialogs built in memory for the toolkit tests, with distinct colours so
// that a test can tell which attribute a cell was drawn in.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "toolkit/dialogs.h"
#include "toolkit/resource_file.h"

namespace oak::test {

namespace Colour {
constexpr int Window = 0x17, Title = 0x1F, Text = 0x17, Hot = 0x1E, Entry = 0x30, Focus = 0x2F,
              Button = 0x20, ButtonHot = 0x2E, CaptionHot = 0x1C, ListSel = 0x70, Drop = 0x3F;
}

struct DialogBuilder {
    DialogHeader header;
    std::vector<DialogField> fields;

    DialogBuilder(int row, int col, int height, int width, const std::string& title = "Test") {
        header.Row = static_cast<std::uint8_t>(row);
        header.Col = static_cast<std::uint8_t>(col);
        header.Height = static_cast<std::uint8_t>(height);
        header.Width = static_cast<std::uint8_t>(width);
        header.Title = title;
        header.WindowAttr = Colour::Window;
        header.TitleAttr = Colour::Title;
        header.TextAttr = Colour::Text;
        header.HotAttr = Colour::Hot;
        header.EntryAttr = Colour::Entry;
        header.FocusAttr = Colour::Focus;
        header.ButtonAttr = Colour::Button;
        header.ButtonHotAttr = Colour::ButtonHot;
        header.CaptionHotAttr = Colour::CaptionHot;
        header.ListSelAttr = Colour::ListSel;
        header.DropAttr = Colour::Drop;
    }

    // Adds a field and returns its number (1-based).
    int Add(int kind, int row, int col, int width, const std::string& text, int id, int hotKey = 0,
            int height = 1, int mode = 0, int value = 0, int group = 0) {
        DialogField f;
        f.Kind = static_cast<std::uint8_t>(kind);
        f.Row = static_cast<std::uint8_t>(row);
        f.Col = static_cast<std::uint8_t>(col);
        f.Width = static_cast<std::uint8_t>(width);
        f.Height = static_cast<std::uint8_t>(height);
        f.Mode = static_cast<std::uint8_t>(mode);
        f.Text = text;
        f.Id = static_cast<std::int16_t>(id);
        f.HotKey = static_cast<std::uint8_t>(hotKey);
        f.Value = static_cast<std::int16_t>(value);
        f.Group = static_cast<std::uint8_t>(group);
        fields.push_back(f);
        header.FieldCount = static_cast<std::uint8_t>(fields.size());
        return static_cast<int>(fields.size());
    }

    DialogField& Field(int id) { return fields[FindField(fields, id) - 1]; }

    // Runs the dialog once with the caller's exit keys; returns what keys
    // holds afterwards.
    std::string Run(const std::string& exitKeys = "", const std::vector<std::string>& lists = {},
                    int listCount = -1) {
        std::string keys = exitKeys;
        RunDialog(header, fields, keys, lists,
                  listCount < 0 ? static_cast<int>(lists.size()) : listCount);
        return keys;
    }
};

// A clock whose waits return at once and are recorded; onSleep runs inside
// each wait, while the screen shows what stands during it.
class RecordingClock : public Clock {
public:
    DateTime Now() override { return DateTime{2026, 12, 22, 9, 0, 0, 0}; }
    void Sleep(int milliseconds) override {
        sleeps.push_back(milliseconds);
        if (onSleep) onSleep();
    }
    std::vector<int> sleeps;
    std::function<void()> onSleep;
};

// Installs a RecordingClock for the lifetime of the object.
struct ClockInstall {
    RecordingClock* clock;
    ClockInstall() {
        auto owned = std::make_unique<RecordingClock>();
        clock = owned.get();
        SetClock(std::move(owned));
    }
    ~ClockInstall() { SetClock(nullptr); }
};

// A fresh folder for one test's files, so that test runs never share one.
inline std::filesystem::path FreshTempDir(const std::string& stem) {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(stamp));
}

// Writes a resource file holding one entry, in the file layout the toolkit
// reads, and returns its path.
inline std::string WriteResourceFile(const std::filesystem::path& path, const std::string& entry,
                                     const std::string& data) {
    std::string directory = "|" + entry + "|";
    auto putInt32 = [&](std::int32_t v) {
        for (int b = 0; b < 4; ++b)
            directory += static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    putInt32(static_cast<std::int32_t>(25 + 2 + directory.size() + 8));
    putInt32(static_cast<std::int32_t>(data.size()));
    std::string file = std::string("Swift Panel Resource") + '\x1a' + "    ";
    file += static_cast<char>(directory.size() & 0xFF);
    file += static_cast<char>(directory.size() >> 8);
    file += directory + data;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file;
    return path.string();
}

} // namespace oak::test
