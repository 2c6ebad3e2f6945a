/*
 * Carries a sheet's settings into a SheetInfo working copy, checks the typed pages before storing
 * them there, and writes the copy back while noting whether anything differed. sheetInfoOf and
 * copySheetInfo mirror each other, so a new field has to be added to both. The page functions that
 * can refuse do all their checks before the first write to the copy. Data sheets are matched to
 * the game system by name, without regard to case.
 */
#include "sheetwindows/sheet_info.h"

#include "core/file_system.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_info.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/used_data_sheets.h"
#include "files/file_type.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <algorithm>
#include <cctype>

namespace {

// The flag is raised but never cleared, so one variable can gather the result of a whole run of
// copies.
template <typename Field>
void copyField(Field& destination, const Field& source, bool& changed) {
    if (destination == source)
        return;
    destination = source;
    changed = true;
}

// Works out the full word first and leaves the other bits alone: flags 5 with bit 4 switched off
// becomes 1 and counts as a change, while switching on a bit already set does not.
void copyBit(uint32_t& flags, uint32_t bit, bool on, bool& changed) {
    const uint32_t updated = on ? (flags | bit) : (flags & ~bit);
    copyField(flags, updated, changed);
}

ItemText textOrNone(const std::string& text) {
    return text.empty() ? ItemText() : ItemText(text);
}

std::string cut(const std::string& text, std::size_t length) {
    return text.substr(0, std::min(text.size(), length));
}

// Takes digits only, with no sign or spaces. Eighteen digits stay below the 64-bit limit, so the
// sum cannot overflow. After a failure value may hold a partial number: "12x" leaves 12.
bool parseUnsigned(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// The game system the file names, or "Unknown" when it names none.
std::string fileGameSystem(const std::string& path) {
    std::string gameSystem;
    // The result of the probe is not looked at; if it leaves the name empty, the answer is
    // "Unknown".
    probeFileType(path, &gameSystem);
    return gameSystem.empty() ? "Unknown" : gameSystem;
}

void mismatchMessage(const char* caption, const std::string& path, const std::string& found,
                     const std::string& chosen) {
    showMessageCaption(nullptr, caption, kMessageExclamation,
                       "The game system for '%s' (%s) does not match the selected system (%s)",
                       path.c_str(), found.c_str(), chosen.c_str());
}

// Asks whether a data sheet of another game system may stay; true on Yes.
bool keepMismatchedDataSheets(const SheetInfo& info, const std::string& chosen) {
    // Asks once for each mismatching sheet and stops at the first answer other than Yes, so No and
    // Cancel have the same effect.
    for (const std::string& name : info.usedDataSheets) {
        const std::string path = joinPath(shellDirectories().source, name);
        std::string found;
        // A file that cannot be probed or names no system raises no question here, whereas
        // admitDataSheet treats such a file as "Unknown" and compares that.
        if (probeFileType(path, &found) < 0 || found.empty() || equalTextNoCase(found, chosen))
            continue;
        if (showMessageCaption(
                nullptr, "Data Sheet Game System Mismatch", kMessageQuestion | kMessageYesNoCancel,
                "The game system for '%s' (%s) does not match the selected system "
                "(%s).\r\n\r\nDo you want to leave the game system set to %s?",
                path.c_str(), found.c_str(), chosen.c_str(), chosen.c_str()) != kAnswerYes)
            return false;
    }
    return true;
}

} // namespace

SheetInfo sheetInfoOf(const CharacterSheet& sheet) {
    SheetInfo info;
    info.gameSystemName = sheet.gameSystemName;
    info.gameSystem = sheet.gameSystem;
    info.level = sheet.level;
    info.maxAttempts = sheet.maxAttempts;
    info.helpFile = sheet.helpFile;
    info.sheetType = sheet.sheetType;
    info.templateFile = sheet.templateFile;
    info.chargenTemplate = sheet.chargenTemplate;
    info.chargenScript = sheet.chargenScript;
    // The two switches live in different words of the sheet: constant costs in loadFlags,
    // run-on-new in flags. copySheetInfo must write each back to the same word.
    info.constantCosts = (sheet.loadFlags & kSheetConstCost) != 0;
    info.rounding = sheet.rounding;
    info.runOnNew = (sheet.flags & kSheetRunChargen) != 0;
    info.totalCostFormula = sheet.totalCostFormula;
    info.description = sheet.description;
    info.copyright = sheet.copyright;
    info.scriptFile = sheet.scriptFile;
    info.shortcuts = sheet.shortcuts;
    info.usedDataSheets = sheet.usedDataSheets;
    return info;
}

bool copySheetInfo(CharacterSheet& sheet, const SheetInfo& info) {
    bool changed = false;
    if (sheet.gameSystemName != info.gameSystemName) {
        sheet.gameSystemName = info.gameSystemName;
        changed = true;
    }
    // A null record keeps the sheet's present one. The pointer alone does not count as a change;
    // the name comparison above decides that.
    sheet.gameSystem = info.gameSystem ? info.gameSystem : sheet.gameSystem;
    copyField(sheet.level, info.level, changed);
    copyField(sheet.maxAttempts, info.maxAttempts, changed);
    copyField(sheet.helpFile, info.helpFile, changed);
    copyField(sheet.sheetType, info.sheetType, changed);
    copyField(sheet.templateFile, info.templateFile, changed);
    copyField(sheet.chargenTemplate, info.chargenTemplate, changed);
    copyField(sheet.chargenScript, info.chargenScript, changed);
    copyBit(sheet.loadFlags, kSheetConstCost, info.constantCosts, changed);
    copyField(sheet.rounding, info.rounding, changed);
    copyBit(sheet.flags, kSheetRunChargen, info.runOnNew, changed);
    copyField(sheet.totalCostFormula, info.totalCostFormula, changed);
    copyField(sheet.description, info.description, changed);
    copyField(sheet.copyright, info.copyright, changed);
    copyField(sheet.scriptFile, info.scriptFile, changed);
    copyField(sheet.shortcuts, info.shortcuts, changed);
    copyField(sheet.usedDataSheets, info.usedDataSheets, changed);
    return changed;
}

// The checks run in the order level, template file, game system, data sheets, and the first
// failure ends the call.
bool storeBasicPage(SheetInfo& info, const BasicPageFields& fields) {
    int32_t level = 0;
    if (!parseDataSheetLevel(fields.level, level)) {
        showMessageCaption(nullptr, "Bad Value", kMessageExclamation,
                           "Level must be less than 65536.");
        return false;
    }
    const std::string templateFile = cut(fields.templateFile, kMaxInfoFileLength);
    if (templateFile.empty()) {
        showMessageCaption(nullptr, "Missing Data", kMessageExclamation,
                           "Empty template file not allowed.");
        return false;
    }
    // The name is cut to 23 characters before it is used, so registration, lookup, comparison and
    // the stored name all work with the same text.
    const std::string gameSystem = cut(fields.gameSystem, kMaxSheetTypeLength);
    if (gameSystem.empty()) {
        showMessageCaption(nullptr, "Missing Data", kMessageExclamation,
                           "Empty game system not allowed.");
        return false;
    }
    registerGameSystem(gameSystem);
    GameSystemRecord* record = findOrAddGameSystem(gameSystem, gameSystemList);
    if (!record || !keepMismatchedDataSheets(info, gameSystem))
        return false;
    // Nothing above has written to info, so a refused page leaves the working copy whole.
    info.gameSystem = record;
    info.gameSystemName = gameSystem;
    info.level = level;
    info.templateFile = templateFile;
    info.description = textOrNone(fields.description);
    info.copyright = textOrNone(fields.copyright);
    info.sheetType = cut(fields.sheetType, kMaxSheetTypeLength);
    return true;
}

// Only an exact 0 is replaced. If the shown 200 is then stored back, it replaces the 0, and
// copySheetInfo counts that as a change.
int32_t shownMaxAttempts(const SheetInfo& info) {
    return info.maxAttempts == 0 ? kDefaultMaxAttempts : info.maxAttempts;
}

bool storeCalculationsPage(SheetInfo& info, const CalculationsPageFields& fields) {
    uint64_t attempts = 0;
    // The limit is tested in 64 bits before the narrowing cast: 2147483647 passes and 2147483648
    // is refused. A typed 0 is accepted and will be shown as 200 again.
    if (!parseUnsigned(fields.maxAttempts, attempts) || attempts > INT32_MAX) {
        showMessage("Bad value for Max. Attempts");
        return false;
    }
    info.totalCostFormula = textOrNone(fields.totalCostFormula);
    info.maxAttempts = static_cast<int32_t>(attempts);
    info.rounding = fields.rounding;
    info.constantCosts = fields.constantCosts;
    return true;
}

// Nothing is refused here: empty fields are allowed, and the first three names are silently cut to
// 258 characters. The load script and shortcut texts are kept at full length.
void storeAuxiliaryPage(SheetInfo& info, const AuxiliaryPageFields& fields) {
    info.helpFile = cut(fields.helpFile, kMaxInfoFileLength);
    info.chargenTemplate = cut(fields.chargenTemplate, kMaxInfoFileLength);
    info.chargenScript = cut(fields.chargenScript, kMaxInfoFileLength);
    info.scriptFile = textOrNone(fields.loadScript);
    info.shortcuts = textOrNone(fields.shortcutFile);
    info.runOnNew = fields.runOnNew;
}

std::vector<std::string> sourceFilesWithExtensions(const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    for (const DirectoryFile& file : fileSystem().listFiles(shellDirectories().source)) {
        // The extension runs from the last dot and includes it, so "a.b.cds" gives ".cds" and the
        // wanted extensions must be written with their dot. Names without a dot are skipped.
        const std::size_t dot = file.name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string_view extension = std::string_view(file.name).substr(dot);
        if (std::any_of(extensions.begin(), extensions.end(), [&](const std::string& wanted) {
                return equalTextNoCase(extension, wanted);
            }))
            names.push_back(file.name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    return names;
}

bool admitDataSheet(const SheetInfo& info, const std::string& fileName) {
    const std::string path = joinPath(shellDirectories().source, fileName);
    const std::string found = fileGameSystem(path);
    // The file is checked before any loading, so a sheet of another system is turned away without
    // being added to the registry by this call.
    if (!equalTextNoCase(found, info.gameSystemName)) {
        mismatchMessage("Game System Mismatch", path, found, info.gameSystemName);
        return false;
    }
    GameSystemRecord* owner = nullptr;
    // The result of the load is not used; the second lookup decides whether it worked and also
    // fills in owner.
    if (!findLoadedDataSheet(fileName, &owner))
        loadDataSheetByName(nullptr, fileName, false);
    if (!findLoadedDataSheet(fileName, &owner)) {
        showMessage("Error locating data sheet '%s'", fileName.c_str());
        return false;
    }
    // The registry is checked as well as the file, because the loaded sheet may be listed under a
    // different system from the one the file names.
    if (!owner || !equalTextNoCase(owner->name, info.gameSystemName)) {
        showMessageCaption(nullptr, "Mismatching Game System", kMessageExclamation,
                           "The data sheet '%s' does not use the the %s game system.",
                           fileName.c_str(), info.gameSystemName.c_str());
        return false;
    }
    return true;
}
