/*
 * Connects the libraries to the shell above them. installProgramSeams calls each library's
 * installer in turn and finishes with installShellUiSeams, which hands over the shell's state and
 * functions. The callbacks that need shell state read the global when they are called, not when
 * they are installed, so they can go in before the frame window exists.
 */
#include "shell/ui/program_seams.h"

#include "core/ui/program_context.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/datasheets_seams.h"
#include "dialogs/dialogs_seams.h"
#include "dialogs/ui/dialogs_ui_seams.h"
#include "filters/filters_seams.h"
#include "filters/ui/short_date_pattern.h"
#include "items/items_seams.h"
#include "items/ui/items_ui_seams.h"
#include "items/ui/selection_window.h"
#include "printing/ui/data_sheet_printing.h"
#include "printing/ui/designer_print.h"
#include "printing/ui/text_window_printing.h"
#include "scripts/scripts_seams.h"
#include "sheet/sheet_seams.h"
#include "sheetfile/sheetfile_seams.h"
#include "sheetwindows/ui/script_windows_host.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheetwindows_ui_seams.h"
#include "shell/shortcut_file.h"
#include "shell/ui/convert_sheet.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/frame_services_impl.h"
#include "shell/ui/shell_state.h"

#include <vector>

namespace {

std::vector<CharacterSheet*> openCharacterSheetRecords() {
    std::vector<CharacterSheet*> sheets;
    // Gives the sheets in window order, topmost first, and an empty list while there is no client
    // window.
    for (HWND child = shell.mdiClient ? GetWindow(shell.mdiClient, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        // Having a sheet record is not enough: the class is checked as well, so that other
        // document windows with a record are left out.
        if (CharacterSheet* sheet = getWindowSheet(child);
            sheet && lstrcmpiA(className, kSheetWindowClass) == 0)
            sheets.push_back(sheet);
    }
    return sheets;
}

bool rollDiceForScript(const std::string& dice, std::string& result) {
    openDieRollerWithDice(dice, &result);
    // The roller writes straight into result, so a text still empty on return counts as no roll.
    return !result.empty();
}

bool sendMenuCommandByName(const std::string& name) {
    const int32_t id = findMenuCommandId(name);
    // A negative id means that no menu command has this name.
    if (id < 0)
        return false;
    // Sent, not posted, so the frame has handled the command before the script goes on. The return
    // value tells that the name is known, not how the command fared.
    if (shell.frameWindow)
        SendMessageA(shell.frameWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

} // namespace

void installShellUiSeams() {
    setProgramContext(&shell);
    installFrameServices();
    setSelectionWindowListener([](HWND window) { shell.selectionWindow = window; });
    setDataSheetRegistryHooks({closeSelectionWindow, openCharacterSheetRecords});
    installTextWindowPrinting();
    installDataSheetListingPrinting();
    setDesignerSheetFinder(getWindowSheet);
    setSheetConversionCommand(sheetConversionCommand);
    installShortDatePattern([] { return shell.windowsSettingsTick; });
    setScriptShellServices({rollDiceForScript, sendMenuCommandByName});
}

void installProgramSeams() {
    installFiltersSeams();
    installSheetSeams();
    installItemsSeams();
    installDialogsSeams();
    installScriptsSeams();
    installItemsUiSeams();
    installDataSheetsSeams();
    installDialogsUiSeams();
    installSheetFileSeams();
    installSheetWindowsUiSeams();
    installShellUiSeams();
}
