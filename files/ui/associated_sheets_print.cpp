/*
 * Sends a sheet and its associated sheets to one print job. Each print goes through
 * runPrintCommand with the same SharedPrint, which carries the job and the template name. The walk
 * over the associated sheets starts only when the first print returns 1.
 */
#include "files/ui/associated_sheets_print.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/text_compare.h"
#include "files/associated_sheets.h"
#include "printing/ui/print_job.h"
#include "printing/ui/print_preview.h"
#include "printing/ui/sheet_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <string>

namespace {

// Sheets without a game system compare as having an empty name, so two of them match when their
// types do.
bool sameKindOfSheet(const CharacterSheet& a, const CharacterSheet& b) {
    const auto systemName = [](const CharacterSheet& sheet) {
        return sheet.gameSystem ? sheet.gameSystem->name : std::string();
    };
    return equalTextNoCase(systemName(a), systemName(b)) &&
           equalTextNoCase(a.sheetType, b.sheetType);
}

} // namespace

int printCharsheetGroup(HWND window, CharacterSheet& sheet, int command) {
    PrintJob job(window);
    SharedPrint shared;
    shared.job = &job;
    int printed = runPrintCommand(window, sheet, command, &shared);
    if (printed == 1 && preferences().printAssociatedFiles) {
        // Copied now, since the later prints receive the same shared record.
        const std::string firstTemplate = shared.usedTemplate;
        walkAssociatedSheets(sheet, [&](CharacterSheet& other) {
            shared.name =
                command == IDM_PRINT && sameKindOfSheet(sheet, other) ? firstTemplate : "";
            printed = runPrintCommand(window, other, command, &shared);
            return printed == 1;
        });
    }
    // endJob stands first in the condition so that the job is ended even after a failed print. The
    // message is kept for a job that fails although its last print succeeded and it was not
    // cancelled.
    if (!job.endJob() && printed == 1 && !job.cancelled()) {
        showMessage("Could not print %s", sheet.title.c_str());
        printed = 0;
    }
    return printed;
}

void previewCharsheet(HWND window, CharacterSheet& sheet, int command) {
    if (runPrintPreview(window, sheet, command) == IDC_PREVIEW_PRINT)
        printCharsheetGroup(window, sheet,
                            command == IDM_PRINT_PREVIEW_THROUGH_FILTER ? IDM_PRINT_THROUGH_FILTER
                                                                        : IDM_PRINT);
}
