#pragma once
// Window tests that open the sample sheets in the program's real frame, with
// everything a sheet needs to read and show itself installed.

#include "core/source_files.h"
#include "dialogs/ui/dialogs_ui_seams.h"
#include "dialogs/ui/sheet_window_state.h"
#include "expr/symbol_table.h"
#include "items/ui/items_ui_seams.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheetfile_seams.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheetwindows_ui_seams.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/ui/window_test.h"

#include <string>

// A timer callback that presses Cancel in the filter chooser whenever it
// is up, counting the presses.
inline int filterChooserCancels = 0;
inline void CALLBACK cancelFilterChooser(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (dialog && GetDlgItem(dialog, IDC_FILTER_NAMES) &&
        GetDlgItem(dialog, IDC_FILTER_BLANK_SHEET)) {
        ++filterChooserCancels;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

class SheetFrameTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() {
        setUpShell();
        installSheetFileSeams();
        installItemsUiSeams();
        installDialogsUiSeams();
        installSheetWindowsUiSeams();
    }

    void SetUp() override {
        shellDirectories().source = VELL_SAMPLES_DIR;
        openFrame(0, 0, 900, 700);
    }

    void TearDown() override { closeFrame(); }

    // Opens a file of the samples folder; its window, or null.
    HWND open(const char* name) {
        std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name;
        HWND window = nullptr;
        openFileByType(frame, path, name, window);
        pumpMessages();
        return window;
    }

    // Sends the command to the frame, as the menu and the accelerators do.
    void command(int id) {
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pumpMessages();
    }

    // The menu as the frame shows it when it opens.
    bool enabled(int id) {
        HMENU menu = GetMenu(frame);
        SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        return !(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED);
    }

    // New Item on the first line of the sheet's list, in its list window
    // (opened for it): the item-selection window, or null.
    static HWND openSelectionWindowFromList(CharacterSheet& sheet, int listIndex) {
        if (openListWindow(sheet, listIndex) != 1)
            return nullptr;
        pumpMessages();
        HWND listWindow = listWindowOf(sheet, listIndex);
        HWND box = GetDlgItem(listWindow, kListBoxId);
        SendMessageA(box, LB_SETSEL, TRUE, 0);
        SendMessageA(box, LB_SETCARETINDEX, 0, 0);
        SendMessageA(listWindow, WM_COMMAND, IDM_NEW_ITEM, 0);
        pumpMessages();
        return selectionWindowHandle();
    }

    // The value of the sheet's variable as text; empty without one.
    static std::string variableText(const CharacterSheet& sheet, const char* name) {
        ExprValue value;
        std::string text;
        if (getVariableValue(findSymbol(*sheet.symbols, name), value) == 0)
            formatValueToString(value, text);
        return text;
    }

    static void holdShift(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};
