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

// Asks whether the group goes on after a sheet that gave no output; only Yes
// does.
bool continueAfter(const char* caption, const std::string& text) {
    return showMessageCaption(
               nullptr, caption, kMessageYesNoCancel | kMessageExclamation, "%s",
               (text + "\r\nDo you wish to continue processing other files?").c_str()) ==
           kAnswerYes;
}

bool continueAfterMismatch(const std::string& path, const FilterFile& filter,
                           const GroupFilterRun& run) {
    if (run.printingQuestions)
        return continueAfter("Game System Mismatch",
                             "The file " + path +
                                 " does not use the same game system as the filter (" +
                                 filter.gameSystem + ").");
    return continueAfter("Incompatible File",
                         "The file " + path + " is incompatible with the selected filter.");
}

enum class SheetResult { Filtered, Skipped, Stop };

// Runs the filter on one sheet into the shared output.
SheetResult filterSheet(const std::string& path, FilterFile& filter, const GroupFilterRun& run,
                        std::size_t processed, bool& variablesSet, FilterOutput& output) {
    std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
    if (!sheet)
        return SheetResult::Skipped;
    SheetResult result = SheetResult::Filtered;
    if (!sameGameSystem(*sheet, filter)) {
        result =
            continueAfterMismatch(path, filter, run) ? SheetResult::Skipped : SheetResult::Stop;
    } else {
        if (!variablesSet) {
            setFilterFileVariables(*sheet, run.outputFileName ? &*run.outputFileName : nullptr);
            variablesSet = true;
        }
        setCurrentFileNumber(*sheet, processed);
        if (runFilterIntoSections(sheet.get(), filter, output, run.dropFormatting) != 1)
            result =
                continueAfter("Errors Occurred", "Errors occurred while processing " + path + ".")
                    ? SheetResult::Skipped
                    : SheetResult::Stop;
        setCurrentFileNumber(*sheet, 0);
    }
    freeCharacterSheetData(*sheet);
    return result;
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
        const SheetResult result =
            filterSheet(path, filter, run, outcome.processed, variablesSet, output);
        if (result == SheetResult::Filtered) {
            ++outcome.processed;
            continue;
        }
        outcome.skipped.push_back(path);
        if (result == SheetResult::Stop) {
            outcome.stopped = true;
            break;
        }
    }
    outcome.text = joinOutputSections(output);
    freeOutputSections(output);
    freeFilterFile(filter);
    if (!outcome.cancelled && outcome.processed < run.sheetPaths.size())
        showMessageCaption(nullptr, "Note", kMessageInformation,
                           "Some character sheets were not processed.");
    return outcome;
}
