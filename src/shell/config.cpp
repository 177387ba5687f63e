/*
 * Reads the numbered settings records of two files and checks that the working directories exist.
 * Both loaders go through ReadSettingsFile, which hands each rounded key and its text to a
 * callback, so the loader picks the keys it keeps and the rest pass by. The results land in the
 * shared Config() and ManagerConfig() objects. A refused data version or a missing directory ends
 * in FatalError, which throws instead of returning, while a missing manager file just leaves the
 * defaults.
 */
#include "shell/config.h"

#include "runtime/errors.h"
#include "storage/data_files.h"
#include "storage/sequential_text.h"

namespace oak {

namespace {

constexpr int DataVersionKey = 8;
constexpr int WrongVersionFatal = 6;
constexpr int MessageFatal = 255;

// Reads every (key, value) record of a configuration file and hands it to store.
template <typename Store> void ReadSettingsFile(const std::string& name, Store store) {
    const int fileNo = OpenDataFile(name, "I");
    SequentialReader reader(fileNo);
    while (!reader.AtEnd()) {
        const double key = reader.ReadNumber();
        const std::string value = reader.ReadText();
        store(RoundedNumber(key), value);
    }
    CloseDataFile(fileNo);
}

std::string WithoutTrailingBackslash(const std::string& dir) {
    return (!dir.empty() && dir.back() == '\\') ? dir.substr(0, dir.size() - 1) : dir;
}

} // namespace

bool DataVersionAccepted(const std::string& version) {
    // The first character is judged before the number: "25" is refused here although "10" gets
    // through to the numeric test and fails there, and "6.1" passes both.
    if (!version.empty() && version[0] >= '2' && version[0] <= '5') return false;
    return NumericValue(version) < 7.0;
}

void LoadGlobalSettings() {
    ConfigState& config = Config();
    // Cleared first, so a missing file or one without the version key is judged as an empty text,
    // not by a value from an earlier load.
    config.DataVersion.clear();
    if (FileExists("GLOBAL.DAT")) {
        ReadSettingsFile("GLOBAL.DAT", [&](int key, const std::string& value) {
            if (key == DataVersionKey) config.DataVersion = value;
        });
    }
    if (!DataVersionAccepted(config.DataVersion)) FatalError(WrongVersionFatal);
}

std::string ChildDirectoriesMessage() {
    return "Requires Child Directories to run:" + std::string(46, ' ') +
           "\\DATA, \\REPORTS, \\CHECKS, \\INV" + std::string(50, ' ') +
           "\\INV\\RECIPE, \\BREAD, \\BREAD\\RECIPE";
}

void CheckChildDirectories() {
    for (const std::string* dir :
         {&ChecksDir, &DataDir, &ReportsDir, &InvDir, &BreadDir, &BreadRecipeDir}) {
        if (!DirExists(WithoutTrailingBackslash(*dir))) {
            // Set before the call, because the block for this code prints FatalMessage.
            Fatal().FatalMessage = ChildDirectoriesMessage();
            FatalError(MessageFatal);
        }
    }
}

void LoadManagerConfig() {
    ManagerSettings& settings = ManagerConfig();
    // Reset ahead of the file test, so keys absent from the file fall back to defaults.
    settings = ManagerSettings{};
    const std::string name = DataDir + "Manager.CFG";
    if (!FileExists(name)) return;
    ReadSettingsFile(name, [&](int key, const std::string& value) {
        switch (key) {
        case 1:
        case 2:
        case 3:
        case 4:
            settings.StoreHeader[std::size_t(key - 1)] = value;
            break;
        case 11:
            settings.FormFeedAtEnd = RoundedValue(value);
            break;
        case 12:
            settings.PrinterCompressCodes = value;
            break;
        case 13:
            settings.PrinterNormalCodes = value;
            break;
        case 14:
            settings.LinesPerPage = RoundedValue(value);
            break;
        case 15:
            settings.PrinterDevice = value;
            break;
        case 17:
            settings.PrinterEjectCodes = value;
            break;
        default:
            break;
        }
    });
}

} // namespace oak
