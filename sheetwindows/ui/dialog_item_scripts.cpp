/*
 * Queues the script of a dialog item as a window message that carries the item's address, or runs
 * a script on the spot. The shared post queue reaches Windows through the target that
 * installDialogScriptPosting gives it.
 */
#include "sheetwindows/ui/dialog_item_scripts.h"

#include "core/ui/document_messages.h"
#include "dialogs/script_post_queue.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"

#include <string>

namespace {

class WindowPostTarget final : public PostTarget {
  public:
    bool post(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) override {
        return PostMessageA(static_cast<HWND>(window), message, wParam, lParam) != 0;
    }
    bool windowExists(void* window) override { return IsWindow(static_cast<HWND>(window)); }
    bool isWindowOrChild(void* window, void* ancestor) override {
        return window == ancestor ||
               IsChild(static_cast<HWND>(ancestor), static_cast<HWND>(window));
    }
    uint32_t tickCount() override { return GetTickCount(); }
};

} // namespace

void installDialogScriptPosting() {
    // Static storage keeps the pointer handed to the queue valid after this function returns.
    static WindowPostTarget target;
    scriptPostQueue().setPostTarget(&target);
}

void postDlgItemScript(HWND window, DialogItem& item) {
    if (hasText(item.script))
        scriptPostQueue().postSerialized(window, kMsgRunDlgItemScript, 0,
                                         reinterpret_cast<intptr_t>(&item));
}

void runDlgItemScript(CharacterSheet& sheet, DialogItem& item) {
    if (!hasText(item.script) || (item.itemFlags & kDlgItemScriptRunning))
        return;
    // While the flag is set, a nested call for the same item returns at once, so a script that
    // leads back to its own item cannot recurse.
    item.itemFlags |= kDlgItemScriptRunning;
    std::string caption = "Dialog Item script: " + textOrEmpty(item.name);
    execScript(sheet, nullptr, caption, *item.script, nullptr, nullptr);
    item.itemFlags &= ~kDlgItemScriptRunning;
}
