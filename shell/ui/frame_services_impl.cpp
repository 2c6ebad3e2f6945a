/*
 * Carries out what document windows ask of the frame, mostly by changing the global shell state or
 * passing the call on to the module concerned. Menu requests end in showMenu, which swaps the
 * frame's menu through the MDI client. Requests for a bar that does not exist are dropped, so
 * documents need not know which bars are shown. installFrameServices must run before documents can
 * reach this object through the FrameServices interface.
 */
#include "shell/ui/frame_services_impl.h"

#include "core/ui/frame_services.h"
#include "resources/resource.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/name_finder.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/status_bar.h"
#include "shell/ui/tips_window.h"

namespace {

class ShellFrameServices final : public FrameServices {
  public:
    void setActiveModelessDialog(HWND window) override { shell.activeModelessDialog = window; }

    void useAccelerators(AcceleratorKind kind) override {
        const ShellAccelerators& tables = shell.accelerators;
        // There is no default case: a kind not listed here would leave the current table in force.
        switch (kind) {
        case AcceleratorKind::edit:
            shell.currentAccelerators = tables.edit;
            break;
        case AcceleratorKind::list:
            shell.currentAccelerators = tables.list;
            break;
        case AcceleratorKind::text:
            shell.currentAccelerators = tables.text;
            break;
        case AcceleratorKind::richText:
            shell.currentAccelerators = tables.richEdit;
            break;
        case AcceleratorKind::printTemplate:
            shell.currentAccelerators = tables.printTemplate;
            break;
        case AcceleratorKind::macroDataSheet:
            shell.currentAccelerators = tables.macroDatasheet;
            break;
        case AcceleratorKind::frame:
            shell.currentAccelerators = tables.frame;
            break;
        }
    }

    // The script menu's table has its own slot, so useAccelerators can switch the document's table
    // without losing it.
    void useScriptMenuAccelerators(HACCEL table) override { shell.scriptMenuAccelerators = table; }

    void showStatusText(StringId stringId) override {
        if (shell.statusBar)
            setStatusTextId(stringId);
    }

    // SendMessageA returns only after the bar has handled the message, so the pointer into text
    // stays valid for as long as it is needed here.
    void showStatusMessage(const std::string& text) override {
        if (shell.statusBar)
            SendMessageA(shell.statusBar, kStatusSetText, 0,
                         reinterpret_cast<LPARAM>(text.c_str()));
    }

    void showDocumentMenu(bool sheetMenu) override {
        showMenu(sheetMenu ? shell.menus.charsheet : shell.menus.frame);
    }

    void showDataSheetMenu() override { showMenu(shell.menus.datasheet); }

    void showTextMenu() override { showMenu(shell.menus.text); }

    void showRichTextMenu() override { showMenu(shell.menus.richEdit); }

    // The handle is only lent: shell.menus goes on owning the menu, so the caller must not destroy
    // it.
    HMENU richTextMenu() override { return shell.menus.richEdit.menu.get(); }

    void showPrintTemplateMenu() override { showMenu(shell.menus.printTemplate); }

    // Returns the bar's handle after the count has changed. That is null once the last user lets
    // go, but still the live bar when another window holds it.
    HWND showPrintTemplateBar(bool on) override {
        showPrintTemplateButtonBar(on);
        return shell.printTemplateBar;
    }

    void showMacroDataSheetMenu() override { showMenu(shell.menus.tabbedDatasheet); }

    void showDialogEditorMenu() override { showMenu(shell.menus.dialogEditor); }

    void showDialogEditorBar(bool on) override { showDialogEditorButtonBar(on); }

    // The state is sent to the button and not stored here, so a call made while the main bar is
    // hidden has no effect.
    void setDesignModeButton(bool down) override {
        if (shell.mainBar)
            SendMessageA(shell.mainBar, kBarSetButtonState, IDM_DIALOG_ITEM_PROPERTIES,
                         down ? 1 : 0);
    }

    HMENU sheetMenu() override { return shell.menus.charsheet.menu.get(); }

    bool openDocument(HWND owner, const std::string& path) override {
        // activateOrOpenFile takes its path and window arguments as variables, so it gets local
        // ones. Both are dropped afterwards, and only a result of 1 counts as opened.
        std::string opening = path;
        HWND opened = nullptr;
        return activateOrOpenFile(owner, opening, opened) == 1;
    }

    bool runNameFinder(HWND owner, bool pasting) override {
        return showNameFinder(owner, pasting ? 1 : 0) != 0;
    }

    void setListShortcutContext(CharacterSheet& sheet, const SheetListRecord& list) override {
        showListShortcuts(sheet, list);
    }

    void setDialogShortcutContext(CharacterSheet& sheet, const SheetDialogRecord& dialog) override {
        showDialogShortcuts(sheet, dialog);
    }

    void releaseShortcutSheet(const CharacterSheet& sheet) override { forgetShortcutSheet(sheet); }

    void setMainShortcutContext() override { showMainShortcuts(); }
    void selectTip(int tipId, int helpContext) override { setTipFromResource(tipId, helpContext); }
    void selectSheetTip(const std::vector<std::string>& listNames) override {
        setSheetTip(listNames);
    }

  private:
    // WM_MDISETMENU takes the new menu together with the submenu in which Windows lists the open
    // documents. It does not redraw the menu bar, hence the DrawMenuBar after it. A kind whose
    // menu is null leaves the present menu in place.
    static void showMenu(const KindMenu& kind) {
        if (!shell.mdiClient || !kind.menu)
            return;
        SendMessageA(shell.mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(kind.menu.get()),
                     reinterpret_cast<LPARAM>(kind.windowList));
        DrawMenuBar(shell.frameWindow);
    }
};

} // namespace

void installFrameServices() {
    // Static, because setFrameServices is given its address and the object has to outlive this
    // call.
    static ShellFrameServices services;
    setFrameServices(&services);
}
