/*
 * Decides whether a template may print a sheet by three checks in turn: game system, sheet type,
 * level. A mismatch in the first two shows a warning and ends the matter, so the user sees one
 * message at a time and is asked about levels only when the rest fits.
 */
#include "printing/template_sheet_check.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"

int checkTemplateForSheet(const CharacterSheet& sheet, const PrintTemplate& printTemplate) {
    constexpr unsigned kWarning = kMessageOk | kMessageExclamation;
    // An empty game system is no wildcard here, unlike an empty sheet type below.
    if (!equalTextNoCase(sheet.gameSystemName, printTemplate.gameSystem)) {
        showMessageCaption(nullptr, captionForType(kWarning), kWarning,
                           "The game system for the character sheet (%s) is different from the "
                           "game system for the selected print template (%s)",
                           sheet.gameSystemName.c_str(), printTemplate.gameSystem.c_str());
        return 0;
    }
    if (!printTemplate.sheetType.empty() &&
        !equalTextNoCase(sheet.sheetType, printTemplate.sheetType)) {
        // A sheet without a type gets its own wording, as there is no type to quote for it.
        if (sheet.sheetType.empty())
            showMessageCaption(nullptr, "Character Sheet Type Mismatch", kWarning,
                               "The type of the character sheet must be '%s' to be used with this "
                               "print template.",
                               printTemplate.sheetType.c_str());
        else
            showMessageCaption(nullptr, "Character Sheet Type Mismatch", kWarning,
                               "The type of the character sheet (%s) is different from the type "
                               "of the print template (%s). To print you must select a "
                               "compatible print template.",
                               sheet.sheetType.c_str(), printTemplate.sheetType.c_str());
        return 0;
    }
    // Different levels do not rule out printing; an answer other than yes returns 0.
    if (sheet.level != printTemplate.level)
        return showMessageId(kMessageYesNo | kMessageQuestion, IDS_TEMPLATE_LEVEL_DIFFERS,
                             sheet.level, printTemplate.level) == kAnswerYes
                   ? 1
                   : 0;
    return 1;
}
