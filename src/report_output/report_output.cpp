#include "report_output/report_output.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "storage/dates.h"
#include "storage/sequential_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

// Field and button ids of "Reports.DLG".
constexpr int TitleFieldId = 100;
constexpr int DatesFieldId = 101;
constexpr int SpareFieldId = 5;
constexpr int ViewButtonId = 1;
constexpr int PrintButtonId = 2;
constexpr int ExportButtonId = 3;
constexpr int LeaveButtonId = 9999;

// The letters that press the buttons.
const std::string OutputLetters = "vVpPfFeEcC";

// Each letter, taken in upper case, stands for Alt with that letter and for the
// button it names. E (exit) and C (close) both name the leave button, which can
// carry only one of the two hot keys.
struct OutputLetter {
    char letter;
    int altKey;
    int buttonId;
};
constexpr OutputLetter OutputLetterKeys[] = {{'V', Key::AltV, ViewButtonId},
                                             {'P', Key::AltP, PrintButtonId},
                                             {'F', Key::AltF, ExportButtonId},
                                             {'E', Key::AltE, LeaveButtonId},
                                             {'C', Key::AltC, LeaveButtonId}};

bool SomeFieldCarries(const std::vector<DialogField>& fields, int hotKey) {
    return std::any_of(fields.begin(), fields.end(),
                       [hotKey](const DialogField& f) { return f.HotKey == hotKey; });
}

// The hot key that presses the button of letter: Alt with the letter when a
// button carries it, otherwise the hot key of the button the letter names
// (0 when there is none).
int HotKeyForLetter(const std::vector<DialogField>& fields, char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const OutputLetter& entry : OutputLetterKeys) {
        if (entry.letter != upper) continue;
        if (SomeFieldCarries(fields, entry.altKey)) return entry.altKey;
        int index = FindField(fields, entry.buttonId);
        return index > 0 ? fields[index - 1].HotKey : 0;
    }
    return 0;
}

void SetFieldText(std::vector<DialogField>& fields, int id, const std::string& text) {
    int index = FindField(fields, id);
    if (index > 0) fields[index - 1].Text = text.substr(0, 40);
}

// Calls print with the configuration's printer settings, as PrintReport takes them.
template <typename Print> auto WithPrinterSettings(Print print) {
    ManagerSettings& config = ManagerConfig();
    return print(
        config.LinesPerPage, config.PrinterDevice, ControlCodeBytes(config.PrinterCompressCodes),
        ControlCodeBytes(config.PrinterNormalCodes), ControlCodeBytes(config.PrinterEjectCodes));
}

void PrintWithSettings(const ReportFileReader& report) {
    WithPrinterSettings(
        [&report](auto&&... settings) { PrintReport(report, ReportFileName, settings...); });
}

} // namespace

std::string ControlCodeBytes(const std::string& text) {
    std::string list;
    for (char c : text) {
        if (c != ' ') list += c;
    }
    std::string bytes;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string item = list.substr(0, comma);
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
        const std::int32_t code = RoundedValue(item);
        if (code >= 0 && code < 256) bytes += char(code);
    }
    return bytes;
}

std::string PrintReportQuietly(const ReportFileReader& report) {
    return WithPrinterSettings(
        [&report](auto&&... settings) { return SendReportToPrinter(report, settings...); });
}

bool BuildReport(const std::function<void()>& build) {
    const int windows = WindowCount();
    try {
        build();
        return true;
    } catch (const ReportFileError& failure) {
        ReportAbandon();
        // No output dialog follows to put the width back, so the next report would
        // be built as wide as this one (136 for the weekly recap).
        ReportWriter().ReportWidth = 80;
        while (WindowCount() > windows)
            CloseWindow();
        ShowWarning2("The report was not built:", failure.Reason);
        return false;
    }
}

void ReportOutputDialog(const std::string& title, const std::string& fromDate,
                        const std::string& toDate) {
    // The dialog's own copy of the report, taken once.
    std::optional<ReportFileReader> copy;
    const auto report = [&copy]() -> const ReportFileReader& {
        if (!copy) {
            const auto& finished = ReportWriter().Finished;
            if (finished)
                copy.emplace(*finished);
            else
                copy.emplace(ReportFileName);
        }
        return *copy;
    };
    DialogHeader dialog;
    std::vector<DialogField> fields;
    LoadDialog("Reports.DLG", dialog, fields);
    SetFieldText(fields, TitleFieldId, title);
    if (!fromDate.empty() && !toDate.empty())
        SetFieldText(fields, DatesFieldId,
                     FormatLongDate(fromDate.substr(0, 6)) + " -- " +
                         FormatLongDate(toDate.substr(0, 6)));
    int spare = FindField(fields, SpareFieldId);
    if (spare > 0) {
        fields.erase(fields.begin() + (spare - 1));
        dialog.FieldCount = static_cast<std::uint8_t>(dialog.FieldCount - 1);
    }

    for (bool leave = false; !leave;) {
        std::string keys = OutputLetters;
        RunDialog(dialog, fields, keys);
        if (dialog.ExitCode == DialogExit::Changed) {
            switch (dialog.Result) {
            case ViewButtonId:
                ViewReport(report(), ViewerFrameAttr, ViewerTextAttr);
                break;
            case PrintButtonId:
                PrintWithSettings(report());
                break;
            case ExportButtonId:
                ExportReportText(report());
                break;
            case LeaveButtonId:
                leave = true;
                break;
            default:
                break;
            }
        } else if (dialog.ExitCode == DialogExit::ExitKey && keys.size() == 1) {
            int hot = HotKeyForLetter(fields, keys[0]);
            if (hot != 0) StuffKeys(std::string(1, static_cast<char>(hot)));
        }
    }
    ReportWriter().ReportWidth = 80;
    CloseWindow();
}

} // namespace oak
