/*
 * Builds a new sheet from a template and fills it from an existing one by running a script, for
 * both conversion and character generation. The menu ids lead to two builders, which open the
 * template in an untitled window, block the MDI client while the script runs, and then either
 * refresh the new window or destroy it. Conversion takes its template and script from the
 * remembered choice, generation from the sheet's own fields.
 */
#include "shell/ui/convert_sheet.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/unique_handle.h"
#include "dialogs/ui/sheet_window_state.h"
#include "files/conversion_choice.h"
#include "files/file_kinds.h"
#include "files/sheet_unloading.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/sheet_conversion.h"
#include "scripts/ui/conversion_progress_window.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/new_file_request.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/template_chooser.h"

namespace {

using UniqueFile = UniqueHandle<HANDLE, CloseHandle>;

UniqueFile openForReading(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; mapping it to null
    // lets the caller test the result with a plain !.
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// A new untitled sheet in its window, read from the template; null after a
// message.
CharacterSheet* openTemplateAsNewSheet(const std::string& templateName, int kind) {
    const std::string path = joinPath(shellDirectories().source, templateName);
    UniqueFile file = openForReading(path);
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_SHEET, templateName.c_str());
        return nullptr;
    }
    // Reached only once the template is open, so a template that can't be opened leaves the
    // selection window alone.
    closeSelectionWindow();
    HWND window = openCharacterSheet(file.get(), nextUntitledName(), path, true, kind);
    return window ? getWindowSheet(window) : nullptr;
}

} // namespace

CharacterSheet* convertCharsheet(CharacterSheet& oldSheet, const ConversionChoice* given) {
    // A reference, not a copy: a given choice replaces the remembered one, and the next chooser
    // run starts from it.
    ConversionChoice& choice = rememberedConversionChoice();
    if (given) {
        choice = *given;
    } else {
        if (choice.templateName.empty())
            choice.templateName = oldSheet.templateFile;
        if (runTemplateChooser(shell.frameWindow, oldSheet, choice) != IDOK)
            return nullptr;
    }
    if (!unloadSheetLoadedAsDataSheet(oldSheet.path, oldSheet.title, "convert"))
        return nullptr;
    const int kind = oldSheet.kind == kSheetTemplate ? kFileTemplate : kFileCharacterSheet;
    CharacterSheet* sheet = openTemplateAsNewSheet(choice.templateName, kind);
    if (!sheet)
        return nullptr;
    HWND window = sheetWindowOf(*sheet);
    ConversionOutcome outcome = ConversionOutcome::kFailed;
    {
        // The block ends the progress window's life before the code below may destroy the sheet
        // window it was created for.
        const ConversionProgressWindow progress(window, "ConversionProgress");
        showHourglass(true);
        // With the MDI client disabled the user can't click into or close either sheet while the
        // script works on both.
        EnableWindow(shell.mdiClient, FALSE);
        outcome = fillConvertedSheet(oldSheet, *sheet, choice.scriptName);
        EnableWindow(shell.mdiClient, TRUE);
        showHourglass(false);
    }
    if (outcome == ConversionOutcome::kFailed) {
        // Destroys the half-filled sheet directly, without passing through the child's WM_CLOSE
        // handling. Any outcome other than kFailed keeps the sheet.
        SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        return nullptr;
    }
    refreshSheetTitles(*sheet);
    InvalidateRect(window, nullptr, TRUE);
    return sheet;
}

void generateCharacter(CharacterSheet& sheet) {
    if (sheet.chargenTemplate.empty() || sheet.chargenScript.empty()) {
        showMessage("Chargen template and script must be set in character sheet info before "
                    "character generation can be done.");
        return;
    }
    CharacterSheet* generated = openTemplateAsNewSheet(sheet.chargenTemplate, kFileCharacterSheet);
    if (!generated)
        return;
    HWND window = sheetWindowOf(*generated);
    bool ok = false;
    {
        const ConversionProgressWindow progress(window, "GenerationProgress");
        showHourglass(true);
        EnableWindow(shell.mdiClient, FALSE);
        // Cleared before the run so that, after a failure, it tells whether this run already
        // showed a message; the general error below appears only if it did not.
        scriptRunState().messageShown = false;
        scriptRunState().scriptName = sheet.chargenScript;
        ok = runConversionScript(sheet, *generated, sheet.chargenScript, false, nullptr, 0) != 0;
        EnableWindow(shell.mdiClient, TRUE);
        showHourglass(false);
    }
    if (!ok) {
        SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        if (!scriptRunState().messageShown)
            showMessage("Error generating new character sheet.");
        return;
    }
    generated->flags |= kSheetModified;
    refreshSheetTitles(*generated);
    InvalidateRect(window, nullptr, TRUE);
}

// The result says only that the id was handled: it is true even when the conversion was cancelled
// or failed.
bool sheetConversionCommand(HWND, CharacterSheet& sheet, int id) {
    switch (id) {
    case IDM_CONVERT:
        convertCharsheet(sheet, nullptr);
        return true;
    case IDM_GENERATE_CHARACTER:
        generateCharacter(sheet);
        return true;
    default:
        return false;
    }
}
