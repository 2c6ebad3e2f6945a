/*
 * Passes each request of a document window on to the one FrameServices object installed at that
 * moment, found through a single file-wide pointer. Without an installed object the requests
 * without a result do nothing, and those with one answer null or false. The pointer is read anew
 * in each call, so a replacement takes effect with the next request.
 */
#include "core/ui/frame_services.h"

#include <utility>

namespace {

// Whoever installs an object must keep it alive until another one, or null, takes its place: the
// functions below test this pointer for null only.
FrameServices* installedServices = nullptr; // not owned

} // namespace

FrameServices* setFrameServices(FrameServices* services) {
    // Stores the new pointer and hands back the old one in one step, so a caller can reinstall the
    // former services later. Null uninstalls.
    return std::exchange(installedServices, services);
}

void setActiveModelessDialog(HWND window) {
    // The call goes through the object, so it reaches the virtual method and not this free
    // function of the same name.
    if (installedServices)
        installedServices->setActiveModelessDialog(window);
}

void useScriptMenuAccelerators(HACCEL table) {
    if (installedServices)
        installedServices->useScriptMenuAccelerators(table);
}

void useAccelerators(AcceleratorKind kind) {
    if (installedServices)
        installedServices->useAccelerators(kind);
}

void showStatusText(StringId stringId) {
    if (installedServices)
        installedServices->showStatusText(stringId);
}

void showStatusMessage(const std::string& text) {
    if (installedServices)
        installedServices->showStatusMessage(text);
}

void showDocumentMenu(bool sheetMenu) {
    if (installedServices)
        installedServices->showDocumentMenu(sheetMenu);
}

void showDataSheetMenu() {
    if (installedServices)
        installedServices->showDataSheetMenu();
}

void showTextMenu() {
    if (installedServices)
        installedServices->showTextMenu();
}

void showRichTextMenu() {
    if (installedServices)
        installedServices->showRichTextMenu();
}

void showPrintTemplateMenu() {
    if (installedServices)
        installedServices->showPrintTemplateMenu();
}

HWND showPrintTemplateBar(bool on) {
    // Null has two meanings here: no services are installed, or the installed ones have no such
    // bar, as in the base class's default.
    return installedServices ? installedServices->showPrintTemplateBar(on) : nullptr;
}

void showMacroDataSheetMenu() {
    if (installedServices)
        installedServices->showMacroDataSheetMenu();
}

void showDialogEditorMenu() {
    if (installedServices)
        installedServices->showDialogEditorMenu();
}

void showDialogEditorBar(bool on) {
    // Repeated calls are passed on as they come, because the frame counts the users of the bar;
    // each true needs its own false.
    if (installedServices)
        installedServices->showDialogEditorBar(on);
}

void setDesignModeButton(bool down) {
    if (installedServices)
        installedServices->setDesignModeButton(down);
}

HMENU sheetMenu() {
    return installedServices ? installedServices->sheetMenu() : nullptr;
}

HMENU richTextMenu() {
    return installedServices ? installedServices->richTextMenu() : nullptr;
}

bool openDocument(HWND owner, const std::string& path) {
    // The pointer is tested first, so false can mean missing services as well as a document that
    // was not shown.
    return installedServices && installedServices->openDocument(owner, path);
}

bool runNameFinder(HWND owner, bool pasting) {
    return installedServices && installedServices->runNameFinder(owner, pasting);
}

void setListShortcutContext(CharacterSheet& sheet, const SheetListRecord& list) {
    if (installedServices)
        installedServices->setListShortcutContext(sheet, list);
}

void setDialogShortcutContext(CharacterSheet& sheet, const SheetDialogRecord& dialog) {
    if (installedServices)
        installedServices->setDialogShortcutContext(sheet, dialog);
}

void releaseShortcutSheet(const CharacterSheet& sheet) {
    // The sheet goes by reference, so this must be called while it still exists.
    if (installedServices)
        installedServices->releaseShortcutSheet(sheet);
}

void setMainShortcutContext() {
    if (installedServices)
        installedServices->setMainShortcutContext();
}

void selectTip(int tipId, int helpContext) {
    if (installedServices)
        installedServices->selectTip(tipId, helpContext);
}

void selectSheetTip(const std::vector<std::string>& listNames) {
    if (installedServices)
        installedServices->selectSheetTip(listNames);
}
