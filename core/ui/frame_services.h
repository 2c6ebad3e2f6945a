#pragma once
// What document windows ask of the frame while they have the focus: the
// keyboard handling of the message loop and the status bar. The shell
// installs the frame's answers; without it the requests go nowhere.

#include <windows.h>

#include <string>
#include <vector>

enum class StringId : int;
struct CharacterSheet;
struct SheetDialogRecord;
struct SheetListRecord;

// The frame's accelerator tables a document window can make current.
enum class AcceleratorKind { frame, edit, list, text, richText, printTemplate, macroDataSheet };

class FrameServices {
  public:
    virtual ~FrameServices() = default;
    // The window whose controls Tab moves between; null clears it.
    virtual void setActiveModelessDialog(HWND window) = 0;
    virtual void useAccelerators(AcceleratorKind kind) = 0;
    // The keys of the active sheet's script menus; null for none.
    virtual void useScriptMenuAccelerators(HACCEL /*table*/) {}
    // Shows the string-table entry in the status bar.
    virtual void showStatusText(StringId stringId) = 0;
    // Shows a text of the program's own in the status bar, until the next
    // status text.
    virtual void showStatusMessage(const std::string& /*text*/) {}
    // Puts the sheet menu, or the frame's own menu, on the frame.
    virtual void showDocumentMenu(bool sheetMenu) = 0;
    // Puts the data-sheet menu on the frame.
    virtual void showDataSheetMenu() = 0;
    // Puts the text windows' menu on the frame.
    virtual void showTextMenu() {}
    // Puts the details windows' menu on the frame.
    virtual void showRichTextMenu() {}
    // The details windows' menu, whether shown or not; null without one.
    virtual HMENU richTextMenu() { return nullptr; }
    // Puts the print-template designer's menu on the frame.
    virtual void showPrintTemplateMenu() {}
    // The designer's button bar, shown while a designer window asks for it
    // (true) and until the last one lets go (false); the bar, or null.
    virtual HWND showPrintTemplateBar(bool /*on*/) { return nullptr; }
    // Puts the macro data sheet editor's menu on the frame.
    virtual void showMacroDataSheetMenu() {}
    // Puts the dialog editor's menu on the frame.
    virtual void showDialogEditorMenu() {}
    // Shows or hides the dialog editor's button bar (counted per user) and
    // sets the design-mode button of the main bar down or up.
    virtual void showDialogEditorBar(bool /*on*/) {}
    virtual void setDesignModeButton(bool /*down*/) {}
    // The sheet menu, whether shown or not.
    virtual HMENU sheetMenu() = 0;
    // Brings up the window of the file when it is open, else opens it as
    // File | Open does; true when it is shown.
    virtual bool openDocument(HWND /*owner*/, const std::string& /*path*/) { return false; }
    // The Name Finder. With pasting its Paste button is offered: it puts the
    // chosen name on the clipboard and ends the finder, which gives true.
    virtual bool runNameFinder(HWND /*owner*/, bool /*pasting*/) { return false; }
    // Tells the shortcut window what the window that became active shows,
    // and that a sheet goes.
    virtual void setListShortcutContext(CharacterSheet& /*sheet*/,
                                        const SheetListRecord& /*list*/) {}
    virtual void setDialogShortcutContext(CharacterSheet& /*sheet*/,
                                          const SheetDialogRecord& /*dialog*/) {}
    virtual void releaseShortcutSheet(const CharacterSheet& /*sheet*/) {}
    virtual void setMainShortcutContext() {}
    // The tips window's hint becomes the TIP resource's, its Help button the
    // help context's.
    virtual void selectTip(int /*tipId*/, int /*helpContext*/) {}
    // The sheet window's hint, which names the sheet's lists when it has any.
    virtual void selectSheetTip(const std::vector<std::string>& /*listNames*/) {}
};

// Installs the services (not owned); returns the previous ones.
FrameServices* setFrameServices(FrameServices* services);

void setActiveModelessDialog(HWND window);
void useAccelerators(AcceleratorKind kind);
void useScriptMenuAccelerators(HACCEL table);
void showStatusText(StringId stringId);
void showStatusMessage(const std::string& text);
void showDocumentMenu(bool sheetMenu);
void showDataSheetMenu();
void showTextMenu();
void showRichTextMenu();
void showPrintTemplateMenu();
HWND showPrintTemplateBar(bool on);
void showMacroDataSheetMenu();
void showDialogEditorMenu();
void showDialogEditorBar(bool on);
void setDesignModeButton(bool down);
// Null without installed services.
HMENU sheetMenu();
HMENU richTextMenu();
// False without installed services.
bool openDocument(HWND owner, const std::string& path);
// False without installed services.
bool runNameFinder(HWND owner, bool pasting);
void setListShortcutContext(CharacterSheet& sheet, const SheetListRecord& list);
void setDialogShortcutContext(CharacterSheet& sheet, const SheetDialogRecord& dialog);
void releaseShortcutSheet(const CharacterSheet& sheet);
// When a document window goes and none comes up in its place.
void setMainShortcutContext();
void selectTip(int tipId, int helpContext);
void selectSheetTip(const std::vector<std::string>& listNames);
