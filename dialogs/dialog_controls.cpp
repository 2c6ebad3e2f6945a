/*
 * Holds the one installed control seam, which it does not own, and hands it out only for items
 * with a window.
 */
#include "dialogs/dialog_controls.h"

namespace {

DialogItemControls* installedControls = nullptr;

} // namespace

DialogItemControls* setDialogItemControls(DialogItemControls* controls) {
    DialogItemControls* previous = installedControls;
    installedControls = controls;
    return previous;
}

DialogItemControls* itemControls(const DialogItem& item) {
    return item.window ? installedControls : nullptr;
}
