#include "sheetwindows/ui/sheetwindows_ui_seams.h"

#include "scripts/script_run.h"
#include "sheetwindows/ui/dialog_design_mode.h"
#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/field_notifications.h"
#include "sheetwindows/ui/list_context_menu.h"

void installSheetWindowsUiSeams() {
    installDialogScriptPosting();
    installSheetListBoxFilter();
    installDialogDesignView();
    // A menu or conversion script reads what was typed last in the active sheet window.
    setFocusedFieldCommitter([] { commitFocusedEdit(nullptr); });
}
