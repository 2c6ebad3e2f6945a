/*
 * Carries out the commands of a sheet's windows and keeps the frame's menus in step with the
 * active sheet. A command id passes through a fixed order: details text is saved, edit commands go
 * to the focused control, fixed ids are switched on, the shell's conversion hook is asked, and
 * last come the id ranges of dialogs, lists and script menus. The Data submenu, rebuilt at each
 * activation, hands out the ids which those ranges turn back into indexes. The sheet menu and the
 * rich-text menu are shared by all sheets, so their contents hold only for the sheet activated
 * last.
 */
#include "sheetwindows/ui/sheet_commands.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/ui/frame_services.h"
#include "core/ui/help.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/sheet_window_state.h"
#include "files/ui/associated_sheets_print.h"
#include "filters/filter_choice.h"
#include "filters/ui/filter_clipboard_output.h"
#include "printing/ui/details_printing.h"
#include "printing/ui/page_setup_dialogs.h"
#include "resources/resource.h"
#include "rules/ui/selection_rules_dialog.h"
#include "rules/ui/unsatisfied_requirements_dialog.h"
#include "scripts/script_menus.h"
#include "scripts/ui/game_system_preferences_dialog.h"
#include "scripts/ui/script_menu_items.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_modified.h"
#include "sheetfile/sheet_script.h"
#include "sheetwindows/data_menu.h"
#include "sheetwindows/ui/associated_files_dialog.h"
#include "sheetwindows/ui/defines_dialog.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/dialog_info_dialog.h"
#include "sheetwindows/ui/item_drag.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/notes_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_info_dialog.h"
#include "sheetwindows/ui/sheet_picture_library.h"
#include "sheetwindows/ui/sheet_save.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "valuation/recalculation.h"

namespace {

// The loaded game system's name wins; the name stored in the sheet serves when no system is
// attached.
std::string sheetGameSystemName(const CharacterSheet& sheet) {
    return sheet.gameSystem != nullptr ? sheet.gameSystem->name : sheet.gameSystemName;
}

// Position counted from 0, so Data must stay the fourth entry in both the sheet menu and the
// rich-text menu.
constexpr int kDataSubmenu = 3;

// Returns a reference to the one stored pointer, so the setter writes what sheetCommand reads. It
// is null until the shell installs a command.
SheetConversionCommand& conversionCommand() {
    static SheetConversionCommand command = nullptr;
    return command;
}

// The edit message of Undo, Cut, Copy, Paste and Clear; 0 for other ids.
UINT editMessageOf(int id) {
    switch (id) {
    case IDM_UNDO:
        return WM_UNDO;
    case IDM_CUT:
        return WM_CUT;
    case IDM_COPY:
        return WM_COPY;
    case IDM_PASTE:
        return WM_PASTE;
    case IDM_CLEAR:
        return WM_CLEAR;
    default:
        return 0;
    }
}

// The contents of the sheet's game-system help, or its tutorial; nothing
// when the sheet names no help file or it cannot be found.
void showGameSystemHelp(const CharacterSheet& sheet, bool tutorial) {
    std::string path;
    if (sheet.helpFile.empty() || !locateHelpFile(sheet.helpFile, path, false))
        return;
    HWND frame = programContext().frameWindow;
    // Looks the tutorial up by keyword, so the help file must carry an index entry that begins
    // with this word.
    if (tutorial)
        WinHelpA(frame, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("Tutorial"));
    else
        WinHelpA(frame, path.c_str(), HELP_CONTENTS, 0);
}

// What a sheet put in its Data menu: its dialogs and lists, the separators
// and its game system's script menus. The menu's own commands (Check
// Requirements) are not the sheet's and stay.
bool isSheetDataEntry(HMENU data, int position) {
    // Submenus come first because GetMenuItemID answers -1 for them, which falls in neither of the
    // id ranges below.
    if (GetSubMenu(data, position))
        return true;
    const int id = static_cast<int>(GetMenuItemID(data, position));
    // The range ends where the script commands begin, so it covers ids beyond the present sheet's
    // counts and also clears entries left by a sheet with more dialogs or lists.
    const bool dialogOrList = id >= IDM_FIRST_DATA_DIALOG && id < kFirstScriptMenuCommand;
    const bool script =
        id >= kFirstScriptMenuCommand && id < kFirstScriptMenuCommand + kMaxScriptMenuCommands;
    return id == 0 || dialogOrList || script; // a separator's id is 0
}

// Both menus carry the command, so both are marked from the preference, whichever of them is on
// the frame. A menu that does not exist is passed over.
void showOverlapCheck() {
    const UINT check = preferences().overlappingWindows ? MF_CHECKED : MF_UNCHECKED;
    for (HMENU menu : {sheetMenu(), richTextMenu()})
        if (menu)
            CheckMenuItem(menu, IDM_OVERLAP_WINDOWS, MF_BYCOMMAND | check);
}

// Every dialog and list of the sheet in a window, the sheet window on top.
void openAllSheetWindows(CharacterSheet& sheet) {
    // Starts at 1 because dialog 0 is the sheet window, which is opened last so that it ends up in
    // front.
    for (int i = 1; i < sheet.dialogCount; ++i)
        openDialogWindow(sheet, i);
    for (int i = 0; i < sheet.listCount; ++i)
        openListWindow(sheet, i);
    openDialogWindow(sheet, 0);
}

// Commands that read the sheet's details: printing, filters, conversion.
bool readsDetails(int id) {
    switch (id) {
    case IDM_FILTER_COPY:
    case IDM_PRINT_THROUGH_FILTER:
    case IDM_PRINT_PREVIEW_THROUGH_FILTER:
    case IDM_PRINT:
    case IDM_PRINT_PREVIEW:
    case IDM_CONVERT:
    case IDM_PRINT_DETAILS:
        return true;
    default:
        return false;
    }
}

} // namespace

void setSheetConversionCommand(SheetConversionCommand command) {
    conversionCommand() = command;
}

void editSheetSelectionRules(HWND window, CharacterSheet& sheet, std::string_view category) {
    if (!sheet.gameSystem)
        return;
    // The dialog writes straight into the sheet's rule set, so the earlier value is kept for
    // comparison. Closing the dialog, or choosing the same set again, leaves the sheet unmodified.
    const ItemText before = sheet.ruleSet;
    showSelectionRulesDialog(window, *sheet.gameSystem, category, &sheet.ruleSet);
    if (sheet.ruleSet != before)
        markSheetModified(&sheet, 1);
}

void enableGameSystemHelp(HMENU menu, const CharacterSheet& sheet) {
    const UINT state = MF_BYCOMMAND | (sheet.helpFile.empty() ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, IDM_GAME_SYSTEM_CONTENTS, state);
    EnableMenuItem(menu, IDM_GAME_SYSTEM_TUTORIAL, state);
}

// True means the id was recognized, not that the action succeeded: a cancelled dialog or a failed
// save still gives true. The window is the one the command came from and serves as owner of most
// dialogs.
bool sheetCommand(HWND window, CharacterSheet& sheet, int id, LPARAM lParam) {
    // The open details window's text is the one these commands see.
    if (readsDetails(id))
        keepDetailsText(sheet);
    // Edit commands act on the control with the focus rather than on the sheet. They count as
    // handled even when nothing has the focus, so they never reach the later tests.
    if (UINT message = editMessageOf(id)) {
        if (HWND focus = GetFocus())
            SendMessageA(focus, message, 0, 0);
        return true;
    }
    switch (id) {
    case IDM_SAVE:
    case IDM_SAVE_AS:
        // A sheet without a title has no file name yet, so plain Save is then treated as Save As.
        saveCharsheet(sheetWindowOf(sheet), sheet,
                      id == IDM_SAVE_AS || (sheet.flags & kSheetUntitled));
        return true;
    case IDM_ASSOCIATED_FILES:
        showAssociatedFiles(window, sheet);
        return true;
    case IDM_RELOAD_SHEET_SCRIPT:
        loadCharacterSheetScript(sheet);
        return true;
    case IDM_GAME_SYSTEM_CONTENTS:
    case IDM_GAME_SYSTEM_TUTORIAL:
        showGameSystemHelp(sheet, id == IDM_GAME_SYSTEM_TUTORIAL);
        return true;
    case IDM_PRINT:
    case IDM_PRINT_THROUGH_FILTER:
        // The id goes along because the same routine serves plain printing and printing through a
        // filter.
        printCharsheetGroup(window, sheet, id);
        return true;
    case IDM_PRINT_PREVIEW:
    case IDM_PRINT_PREVIEW_THROUGH_FILTER:
        previewCharsheet(window, sheet, id);
        return true;
    case IDM_PAGE_SETUP:
        editFilterPageSetup(window, sheet);
        return true;
    case IDM_PRINT_DETAILS:
        printCharsheetDetails(window, sheet);
        return true;
    case IDM_FILTER_COPY:
        copyCharsheetThroughFilter(window, sheet);
        return true;
    case IDM_SET_COPY_PRINT_FILTERS:
        chooseSheetFilters(sheet);
        return true;
    case IDM_RECALCULATE:
        recalculateSheet(sheet);
        return true;
    case IDM_CHECK_REQUIREMENTS:
        showUnsatisfiedRequirements(window, sheet);
        return true;
    case IDM_SELECTION_RULES:
        editSheetSelectionRules(window, sheet, {});
        return true;
    case IDM_BEGIN_ITEM_DRAG:
        // The drag command carries the address of its list record in lParam. Without one the
        // command is taken but does nothing.
        if (lParam)
            beginItemDrag(sheet, *reinterpret_cast<SheetListRecord*>(lParam), window);
        return true;
    case IDM_NOT_IMPLEMENTED:
        showMessage("Command not implemented");
        return true;
    case IDM_NOTES:
        openNotesWindow(sheet);
        return true;
    case IDM_GAME_SYSTEM_PREFERENCES:
        editGameSystemPreferences(window, sheetGameSystemName(sheet), sheet.helpFile);
        return true;
    case IDM_DATA_MENU:
        editDataMenu(window, sheet);
        return true;
    case IDM_DEFINES:
        editDefines(window, sheet);
        return true;
    case IDM_SHEET_INFO:
        editCharsheetInfo(window, sheet);
        return true;
    case IDM_WINDOW_INFORMATION:
        // Reads the index slot of the window the command came from, so the dialog edited depends
        // on which window was active.
        editDialogInfo(window, sheet, getWindowIndex(window));
        return true;
    case IDM_DETAILS:
        showDetailsWindow(sheet);
        return true;
    case IDM_OPEN_ALL:
        openAllSheetWindows(sheet);
        return true;
    case IDM_PACK_WINDOWS:
        packSheetWindows(sheet);
        // Packing moves windows without activating them; the focus is then put on the window that
        // gave the command.
        SetFocus(window);
        return true;
    case IDM_PICTURE_LIBRARY:
        runSheetPictureLibrary(window, sheet);
        return true;
    case IDM_OVERLAP_WINDOWS:
        preferences().overlappingWindows = !preferences().overlappingWindows;
        showOverlapCheck();
        return true;
    default:
        break;
    }
    // Asked only about ids the switch did not take, such as IDM_CONVERT, whose details text was
    // already saved above. It comes before the ranges below, so an id it accepts never opens a
    // window.
    if (conversionCommand() && conversionCommand()(window, sheet, id))
        return true;
    // The offset into the range is the dialog's index: the first id plus 2 opens dialog 2,
    // provided the sheet has at least 3 dialogs. An id left over from a larger sheet falls through
    // to false.
    if (id >= IDM_FIRST_DATA_DIALOG && id < IDM_FIRST_DATA_DIALOG + sheet.dialogCount) {
        openDialogWindow(sheet, id - IDM_FIRST_DATA_DIALOG);
        return true;
    }
    if (id >= IDM_FIRST_DATA_LIST && id < IDM_FIRST_DATA_LIST + sheet.listCount) {
        openListWindow(sheet, id - IDM_FIRST_DATA_LIST);
        return true;
    }
    if (id >= kFirstScriptMenuCommand && id < kFirstScriptMenuCommand + kMaxScriptMenuCommands) {
        runScriptMenuCommand(sheet, id);
        return true;
    }
    return false;
}

// Can be run any number of times: what one call appends, the next one recognizes by its id or
// submenu and removes first. A null menu, or one without a submenu at the Data position, is left
// alone.
void rebuildDataMenu(CharacterSheet& sheet, HMENU menu) {
    HMENU data = menu ? GetSubMenu(menu, kDataSubmenu) : nullptr;
    if (!data)
        return;
    // Runs backwards because a deletion shifts the later entries down: removing position 2 moves
    // entry 3 into its place, where a forward loop would skip it. DeleteMenu also destroys the
    // submenu of a script entry.
    for (int position = GetMenuItemCount(data) - 1; position >= 0; --position)
        if (isSheetDataEntry(data, position))
            DeleteMenu(data, static_cast<UINT>(position), MF_BYPOSITION);
    const std::vector<DataMenuLine> lines = dataMenuLines(sheet);
    // Divides the menu's own commands from the sheet's lines, and is left out when either side is
    // empty. Its id of 0 lets the next rebuild remove it.
    if (GetMenuItemCount(data) > 0 && !lines.empty())
        AppendMenuA(data, MF_SEPARATOR, 0, nullptr);
    for (const DataMenuLine& line : lines) {
        if (line.separator)
            AppendMenuA(data, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(data, MF_STRING, static_cast<UINT_PTR>(line.command), line.caption.c_str());
    }
    appendScriptMenus(data, sheetGameSystemName(sheet));
}

// On activation the Data menu is filled before its menu goes up, so the frame never shows the
// previous sheet's entries. Script accelerators are exchanged with it and taken away on
// deactivation, so a shortcut cannot run a script of an inactive sheet's system.
void showSheetMenu(CharacterSheet& sheet, bool activated, bool richText) {
    useScriptMenuAccelerators(activated ? scriptMenuAcceleratorTable(sheetGameSystemName(sheet))
                                        : nullptr);
    if (activated) {
        rebuildDataMenu(sheet, richText ? richTextMenu() : sheetMenu());
        showOverlapCheck();
        if (richText)
            showRichTextMenu();
        else
            showDocumentMenu(true);
        showStatusText(IDS_GAME_SYSTEM_HELP_STATUS);
    } else {
        showDocumentMenu(false);
    }
}
