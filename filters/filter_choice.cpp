/*
 * Finds the filter or print template a sheet is written with, runs a filter on the sheet, and
 * keeps two variables in the game system's symbol table for the file being written. A run goes
 * from a name (given, asked for or the sheet's own) to a path in the source folder, then to the
 * loaded record and its output. The dialogs belong to the current host's chooser, so without one
 * only a name already stored in the sheet can be used. setFilterFileVariables has to come before
 * setCurrentFileNumber, which changes currentFile only where it already exists.
 */
#include "filters/filter_choice.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "expr/propagation.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <string_view>

namespace {

const FilterChooser* hostsChooser() {
    Host* host = currentHost();
    return host ? host->filterChooser() : nullptr;
}

const std::string& sheetsOwnName(const CharacterSheet& sheet, FilterUse use) {
    return use == FilterUse::printTemplate ? sheet.printTemplateFile : sheet.filterFile;
}

} // namespace

std::optional<std::string> chooseSheetFilterName(CharacterSheet& sheet,
                                                 const FilterRequest& request) {
    const FilterChooser* chooser = hostsChooser();
    // The preference alone is not enough: without a chooser that can ask, the sheet's own name is
    // used as if the preference were off.
    if (preferences().askForFilters && chooser && chooser->askForFilter)
        return chooser->askForFilter(sheet, sheetsOwnName(sheet, request.use), request);
    if (sheetsOwnName(sheet, request.use).empty() && !chooseSheetFilters(sheet))
        return std::nullopt;
    // Read again, since chooseSheetFilters may have filled it in; an accepted dialog can still
    // leave it empty.
    const std::string& own = sheetsOwnName(sheet, request.use);
    if (own.empty())
        return std::nullopt;
    return own;
}

bool chooseSheetFilters(CharacterSheet& sheet) {
    const FilterChooser* chooser = hostsChooser();
    return chooser && chooser->getFilters && chooser->getFilters(sheet);
}

std::string proposedFilter(const std::vector<FilterCandidate>& candidates,
                           const std::string& wantedExtension, const std::string& sheetFilter) {
    std::string_view wanted = wantedExtension;
    if (wanted.starts_with('.'))
        wanted.remove_prefix(1);
    // Each side loses one leading dot, so ".HTM" matches "htm". An empty wanted extension matches
    // no candidate, not even one without an extension.
    for (const FilterCandidate& candidate : candidates) {
        std::string_view extension = candidate.extension;
        if (extension.starts_with('.'))
            extension.remove_prefix(1);
        if (!wanted.empty() && equalTextNoCase(extension, wanted))
            return candidate.name;
    }
    return sheetFilter;
}

std::optional<std::string> runCharsheetFilter(CharacterSheet& sheet, FilterFile& filter,
                                              bool dropFormatting, const std::string* name,
                                              const FilterRequest& request) {
    // A given name is used as it is, even an empty one; only a null pointer leads to choosing.
    const std::optional<std::string> chosen = name ? *name : chooseSheetFilterName(sheet, request);
    if (!chosen)
        return std::nullopt;
    const std::string path = joinFilePath(shellDirectories().source, *chosen);
    if (!loadFilterFile(&sheet, path, filter, true))
        return std::nullopt;
    FilterRunSettings settings;
    settings.filterName = std::string(fileNamePart(path));
    std::optional<std::string> output = runLoadedFilter(&sheet, filter, dropFormatting, settings);
    // Emptied whether or not the run gave output, so the record must be loaded again before
    // another run.
    filter.body.clear();
    filter.translations.clear();
    return output;
}

void setFilterFileVariables(CharacterSheet& sheet, const std::string* outputFileName) {
    if (sheet.gameSystem)
        setFilterFileVariables(*sheet.gameSystem, outputFileName);
}

void setFilterFileVariables(GameSystemRecord& gameSystem, const std::string* outputFileName) {
    if (!gameSystem.symbolTable)
        return;
    SymbolTable& table = *gameSystem.symbolTable;
    if (ExprSymbol* current = findOwnSymbol(table, "currentFile"))
        setVariableFormula(table, current, "0");
    else
        defineVariable(table, "currentFile", "0", nullptr, nullptr, nullptr);
    ExprSymbol* output = findOwnSymbol(table, "outputFileName");
    if (outputFileName) {
        if (!output)
            output = defineVariable(table, "outputFileName", "0", nullptr, nullptr, nullptr);
        if (output)
            setVariableValue(table, output, ExprValue(*outputFileName));
    } else if (output) {
        // Without a file name the variable goes, so that a name left by an earlier save is not
        // seen by a later run.
        deleteSymbol(table, output);
    }
}

void setCurrentFileNumber(GameSystemRecord& gameSystem, std::size_t number) {
    if (!gameSystem.symbolTable)
        return;
    SymbolTable& table = *gameSystem.symbolTable;
    if (ExprSymbol* current = findOwnSymbol(table, "currentFile"))
        setVariableFormula(table, current, std::to_string(number));
}
