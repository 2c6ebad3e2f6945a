/*
 * Forwards to installWindowDialogControls, giving callers one entry point for the setup.
 */
#include "dialogs/ui/dialogs_ui_seams.h"

#include "dialogs/ui/window_dialog_controls.h"

void installDialogsUiSeams() {
    installWindowDialogControls();
}
