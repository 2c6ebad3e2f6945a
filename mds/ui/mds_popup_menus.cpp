// The right-button menus of the macro data sheet editor's grid and tree,
// Edit Cell at the point the grid's menu opened, and Macro Help.

#include "core/ui/help.h"
#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"

namespace {

void enableEntry(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// As on the menu bar: an option follows the item it belongs to.
void enableOptionEntries(MdsEditor& editor, HMENU menu) {
    const bool on = selectedRowTakesOptions(editor);
    enableEntry(menu, IDM_INSERT_OPTION, on);
    enableEntry(menu, IDM_NEW_OPTION, on);
}

// Runs the menu's first submenu at the point of the child window and sends
// the chosen command to the editor window.
void trackMenu(MdsEditor& editor, HMENU menu, HWND child, POINT point) {
    if (!menu)
        return;
    ClientToScreen(child, &point);
    // Without notifications: the window's menu initialisation follows the
    // menu bar's rules, not the popup's.
    const int command = static_cast<int>(TrackPopupMenu(
        GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        point.x, point.y, 0, editor.window, nullptr));
    DestroyMenu(menu);
    if (command != 0)
        SendMessageA(editor.window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

class TreeHook final : public SubclassedWindow {
  public:
    TreeHook(HWND tree, MdsEditor& editor) : SubclassedWindow(tree), editor_(editor) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RBUTTONUP)
            return 0;
        if (message != WM_RBUTTONDOWN)
            return SubclassedWindow::handleMessage(window, message, wParam, lParam);
        SetFocus(window);
        TVHITTESTINFO hit{};
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        TreeView_HitTest(window, &hit);
        if (hit.hItem &&
            (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) {
            TreeView_SelectItem(window, hit.hItem);
            trackMenu(editor_, makeTreeToolsMenu(editor_), window, hit.pt);
        }
        return 0;
    }

  private:
    MdsEditor& editor_;
};

} // namespace

HMENU makeGridToolsMenu(MdsEditor& editor, bool overRow) {
    HMENU menu = LoadMenuA(programContext().instance, "MDSTools");
    if (!menu)
        return nullptr;
    HMENU tools = GetSubMenu(menu, 0);
    for (const int id : {IDM_CUT, IDM_COPY, IDM_DELETE_ITEM, IDM_EDIT_CELL})
        enableEntry(tools, id, overRow);
    enableEntry(tools, IDM_PASTE, clipboardHasNodes());
    const MdsNode* node = selectedNode(editor);
    enableEntry(tools, IDM_GAME_SYSTEM_INFO, node && node->kind == kMdsMacro);
    enableOptionEntries(editor, tools);
    return menu;
}

HMENU makeTreeToolsMenu(MdsEditor& editor) {
    HMENU menu = LoadMenuA(programContext().instance, "MDSTVTools");
    if (!menu)
        return nullptr;
    HMENU tools = GetSubMenu(menu, 0);
    enableEntry(tools, IDM_PASTE, clipboardHasNodes());
    enableOptionEntries(editor, tools);
    return menu;
}

void showGridToolsMenu(MdsEditor& editor, bool overRow) {
    trackMenu(editor, makeGridToolsMenu(editor, overRow), editor.grid, editor.popupPoint);
}

void attachTreeHook(MdsEditor& editor) {
    subclassWindow<TreeHook>(editor.tree, editor);
}

void editCellAtPopupPoint(MdsEditor& editor) {
    if (gridRowAt(editor, editor.popupPoint) < 0)
        return;
    const int column = columnAt(editor, editor.popupPoint.x + gridScroll(editor));
    editCell(editor, selectedRow(editor), column - 1);
}

void showMacroHelp(MdsEditor& editor) {
    const MdsNode* node = selectedNode(editor);
    if (!node || node->kind != kMdsMacro || editor.document.helpFile.empty())
        return;
    showHelpKeyword(editor.document.helpFile, "Macro",
                    std::string(static_cast<const MdsMacroNode*>(node)->texts.name()));
}
