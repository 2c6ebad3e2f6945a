/*
 * Runs the script a sheet names, in a symbol table of its own that stays with the sheet if the
 * script succeeds. The name has to pass a check of its text and then of the resolved path before
 * the file is opened; the header must fit the sheet's game system before the body runs. Each step
 * relies on the one before, and a failure at any of them leaves the sheet without script symbols.
 */
#include "sheetfile/sheet_script.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "expr/symbol_table.h"
#include "scripts/script_file.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

constexpr const char* kMismatchCaption = "Game System Mismatch";

bool isDeviceName(std::string_view name) {
    static constexpr std::array<std::string_view, 26> kDevices = {
        "con",  "prn",  "aux",  "nul",  "com1",   "com2",   "com3",    "com4",   "com5",
        "com6", "com7", "com8", "com9", "lpt1",   "lpt2",   "lpt3",    "lpt4",   "lpt5",
        "lpt6", "lpt7", "lpt8", "lpt9", "clock$", "conin$", "conout$", "config$"};
    // Windows opens the device whatever extension follows its name.
    std::string_view base = name.substr(0, name.find('.'));
    // Spaces before the dot are dropped as well: "Con .txt" gives "Con ", then "Con", which
    // matches "con" because case is ignored.
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    return std::any_of(kDevices.begin(), kDevices.end(),
                       [&](std::string_view device) { return equalTextNoCase(base, device); });
}

// The sheet names its script, and the script runs as soon as the sheet opens:
// only a plain file name is taken, never a path that could reach elsewhere.
bool isPlainFileName(std::string_view name) {
    // Two dots in a row are refused anywhere, so "a..b" fails too.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    // The colon rules out drive letters and also the stream names that Windows writes after a file
    // name.
    if (name.find_first_of("\\/:") != std::string_view::npos)
        return false;
    // Windows drops a final dot or space when it opens a file, so such a name would stand for a
    // different one.
    if (name.back() == '.' || name.back() == ' ')
        return false;
    return !isDeviceName(name);
}

// The path of the script inside the source directory, when it stays there
// once links and the like are resolved.
bool resolveScriptPath(std::string_view name, std::string& path) {
    const std::string& directory = shellDirectories().source;
    path = joinFilePath(directory, name);
    std::error_code error;
    // The weak form accepts a path whose last part does not exist, so a missing script gets
    // through here and is left to the header read.
    const auto canonicalDirectory = std::filesystem::weakly_canonical(directory, error);
    if (error)
        return false;
    const auto canonicalPath = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    // The resolved file must lie directly in the directory; a link there that leads to another
    // folder has a different parent and fails.
    return canonicalPath.parent_path() == canonicalDirectory;
}

// Source and destination must both name the system of this sheet, case aside, since the script
// works on the sheet in place. Only the first mismatch is shown.
bool gameSystemsMatch(const CharacterSheet& sheet, const ScriptHeader& header) {
    const char* sheetSystem = sheet.gameSystemName.c_str();
    if (!equalTextNoCase(header.sourceGameSystem, sheet.gameSystemName)) {
        showMessageCaption(nullptr, kMismatchCaption, kMessageExclamation,
                           "Source game system in script (%s) doesn't match original file (%s)",
                           header.sourceGameSystem.c_str(), sheetSystem);
        return false;
    }
    if (!equalTextNoCase(header.destinationGameSystem, sheet.gameSystemName)) {
        showMessageCaption(nullptr, kMismatchCaption, kMessageExclamation,
                           "Destination game system in script (%s) doesn't match new file (%s)",
                           header.destinationGameSystem.c_str(), sheetSystem);
        return false;
    }
    return true;
}

} // namespace

bool loadCharacterSheetScript(CharacterSheet& sheet) {
    // Dropped before any test, so symbols of an earlier run do not survive a return below.
    sheet.scriptSymbols.reset();
    // A sheet without a script counts as success.
    if (!hasText(sheet.scriptFile))
        return true;
    const std::string& name = *sheet.scriptFile;
    std::string path;
    if (!isPlainFileName(name) || !resolveScriptPath(name, path)) {
        showMessageCaption(nullptr, "Script Not Run", kMessageExclamation,
                           "The script '%s' of this character sheet was not run: a sheet may "
                           "only name a script file in the data directory, without a path.",
                           name.c_str());
        return false;
    }
    ScriptHeader header;
    if (!readScriptHeader(path, header))
        return false;
    if (!gameSystemsMatch(sheet, header))
        return false;
    sheet.scriptSymbols = createSymbolTable();
    if (!sheet.scriptSymbols) {
        showMessage("Unable to create context for character sheet script.");
        return false;
    }
    sheet.scriptSymbols->owner = &sheet;
    // The body runs; the header was read above. Lines count from the file's top.
    const std::size_t bodyStart = std::min(header.bodyStart, header.text.size());
    // With 3 line breaks before the body, the first body line is number 4.
    int line = 1 + static_cast<int>(std::count(
                       header.text.begin(),
                       header.text.begin() + static_cast<std::ptrdiff_t>(bodyStart), '\n'));
    const bool ran = execScript(sheet, nullptr, name,
                                std::string_view(header.text).substr(bodyStart), &line, nullptr);
    // A script that stops part-way leaves no half-filled table behind.
    if (!ran)
        sheet.scriptSymbols.reset();
    return ran;
}
