/*
 * Fills a new sheet from an old one, by a fixed series of copy steps or by a conversion script,
 * and can also run a script on one sheet in place. Both entry points clear messageShown in the
 * shared script run state before they start, and afterwards show a general error only if nothing
 * more specific was reported. The script name is left in that state too, as "(None)" for a plain
 * copy.
 */
#include "scripts/sheet_conversion.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/sheet_copy.h"
#include "sheet/character_sheet.h"

#include <algorithm>

namespace {

bool copyWithoutScript(CharacterSheet& oldSheet, CharacterSheet& newSheet) {
    // The first step that fails stops the chain, and what earlier steps copied stays in the new
    // sheet.
    return copySheetInfo(newSheet, oldSheet) && copyScriptVariables(newSheet, oldSheet) &&
           copySheetDialogs(newSheet, oldSheet) && copySheetListItems(newSheet, oldSheet);
}

bool copyWithScript(CharacterSheet& oldSheet, CharacterSheet& newSheet,
                    const std::string& scriptName, int* identical) {
    if (equalTextNoCase(oldSheet.gameSystemName, newSheet.gameSystemName))
        copySheetInfo(newSheet, oldSheet);
    scriptRunState().scriptName = scriptName;
    if (!runConversionScript(oldSheet, newSheet, scriptName, true, identical, 0))
        return false;
    copyWindowPositions(newSheet, oldSheet);
    return true;
}

} // namespace

ConversionOutcome fillConvertedSheet(CharacterSheet& oldSheet, CharacterSheet& newSheet,
                                     const std::string& scriptName, int* identical) {
    // The counter never goes down: 40 in the new sheet and 75 in the old give 75.
    newSheet.autoId = std::max(newSheet.autoId, oldSheet.autoId);
    const uint32_t constCost = newSheet.loadFlags & kSheetConstCost;
    // The flag stays off while values are copied, so each way out below has to put it back.
    newSheet.loadFlags &= ~kSheetConstCost;
    const bool sameGameSystem = equalTextNoCase(oldSheet.gameSystemName, newSheet.gameSystemName);
    if (!sameGameSystem && scriptName.empty()) {
        showMessage("Conversion from one game system to another requires selection of "
                    "conversion script.");
        newSheet.loadFlags |= constCost;
        return ConversionOutcome::kNotCopied;
    }
    newSheet.notesText = oldSheet.notesText;
    newSheet.detailsText = oldSheet.detailsText;
    scriptRunState().messageShown = false;
    const FailureWatch failures;
    bool ok = false;
    if (scriptName.empty()) {
        scriptRunState().scriptName = "(None)";
        ok = copyWithoutScript(oldSheet, newSheet);
    } else {
        ok = copyWithScript(oldSheet, newSheet, scriptName, identical);
    }
    newSheet.kind = oldSheet.kind;
    // Within one game system the old sheet's setting wins; between two systems the new sheet gets
    // back the setting saved above.
    const uint32_t keptConstCost =
        sameGameSystem ? (oldSheet.loadFlags & kSheetConstCost) : constCost;
    newSheet.loadFlags = (newSheet.loadFlags & ~kSheetConstCost) | keptConstCost;
    if (!ok || failures.failureSince()) {
        if (!scriptRunState().messageShown && !failures.failureSince())
            showMessage("Error copying values into new character sheet.");
        return ConversionOutcome::kFailed;
    }
    newSheet.flags |= kSheetModified;
    return ConversionOutcome::kCopied;
}

bool runSheetScript(CharacterSheet& sheet, const std::string& scriptName, bool onNew) {
    ScriptRunState& state = scriptRunState();
    state.messageShown = false;
    state.scriptName = scriptName;
    showHourglass(true);
    const bool ok =
        runConversionScript(sheet, sheet, scriptName, false, nullptr, onNew ? 1 : 0, true) != 0;
    showHourglass(false);
    if (!ok && !state.messageShown)
        showMessage("Error running script.");
    return ok;
}
