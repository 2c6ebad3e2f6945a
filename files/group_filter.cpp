#include "files/group_filter.h"

#include "core/expr/propagation.h"
#include "core/expr/symbol_table.h"
#include "core/messages.h"
#include "core/text_compare.h"
#include "files/sheet_header.h"
#include "filters/filter_choice.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/sheet_release.h"

namespace {

// "currentFile" holds how many sheets gave output before this one.
void setCurrentFileNumber(CharacterSheet& sheet, std::size_t processed) {
    if (!sheet.gameSystem || !sheet.gameSystem->symbolTable)
        return;
    SymbolTable& table = *sheet.gameSystem->symbolTable;
    if (ExprSymbol* current = findOwnSymbol(table, "currentFile"))
        setVariableFormula(table, current, std::to_string(processed));
}

bool sameGameSystem(const CharacterSheet& sheet, const FilterFile& filter) {
    if (filter.gameSystem.empty() || !sheet.gameSystem)
        return true;
    return equalTextNoCase(sheet.gameSystem->name, filter.gameSystem);
}

// Runs the filter on one sheet into the shared output; false after the
// failure was reported.
bool filterSheet(const std::string& path, FilterFile& filter, const GroupFilterRun& run,
                 std::size_t processed, bool& variablesSet, FilterOutput& output) {
    std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
    if (!sheet)
        return false;
    bool done = false;
    if (!sameGameSystem(*sheet, filter)) {
        showMessage("The file %s is incompatible with the selected filter.", path.c_str());
    } else {
        if (!variablesSet) {
            setFilterFileVariables(*sheet, run.outputFileName ? &*run.outputFileName : nullptr);
            variablesSet = true;
        }
        setCurrentFileNumber(*sheet, processed);
        done = runFilterIntoSections(sheet.get(), filter, output, run.dropFormatting) == 1;
        if (!done)
            showMessage("Errors occurred while processing %s.", path.c_str());
        setCurrentFileNumber(*sheet, 0);
    }
    freeCharacterSheetData(*sheet);
    return done;
}

} // namespace

GroupFilterOutcome filterGroup(const GroupFilterRun& run) {
    GroupFilterOutcome outcome;
    FilterFile filter;
    if (loadFilterFile(nullptr, run.filterPath, filter, true) != 1)
        return outcome;
    FilterOutput output;
    bool variablesSet = false;
    for (const std::string& path : run.sheetPaths) {
        if (run.cancelled && run.cancelled()) {
            outcome.cancelled = true;
            break;
        }
        if (run.processing)
            run.processing(path);
        if (filterSheet(path, filter, run, outcome.processed, variablesSet, output))
            ++outcome.processed;
        else
            outcome.skipped.push_back(path);
    }
    outcome.text = joinOutputSections(output);
    freeOutputSections(output);
    freeFilterFile(filter);
    if (!outcome.cancelled && !outcome.skipped.empty())
        showMessage("Some character sheets were not processed.");
    return outcome;
}
