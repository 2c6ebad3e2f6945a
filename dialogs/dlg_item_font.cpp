/*
 * Settles which font an item uses: an index into its dialog's fonts, fixed or computed from an
 * expression, and for edit variables a switch to the default-value font. The switch touches the
 * controls only when the wanted state differs from the one kept in the item's flag.
 */
#include "dialogs/dlg_item_font.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "dialogs/dialog_controls.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

#include <algorithm>

namespace {

int fontExpressionIndex(CharacterSheet& sheet, const std::string& expression) {
    ExprValue value;
    if (parseExp(sheet.symbols.get(), expression, value) < 0) {
        showMessage("Bad font expression: %s", expression.c_str());
        return 0;
    }
    forceInteger(value);
    return value.integer();
}

} // namespace

int chooseDlgItemFontIndex(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item) {
    int index = item.fontIndex;
    if (index == 0 && hasText(item.fontExp))
        index = fontExpressionIndex(sheet, *item.fontExp);
    // Indexes count from 1, with 0 for no list font, so fontCount() itself is valid: with 3 fonts,
    // 7 becomes 3 and -2 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(dialog.fontCount()));
    item.effectiveFont = index;
    return index;
}

void updateDefaultValueFont(DialogItem& item) {
    if (item.kind != kDlgItemEditVar || !item.dialog || !item.dialog->window)
        return;
    DialogItemControls* controls = itemControls(item);
    if (!controls)
        return;
    const bool wanted =
        hasText(item.defaultText) && equalTextNoCase(*item.defaultText, textOrEmpty(item.text));
    if (wanted == item.hasFlag(kDlgItemShowsDefaultFont))
        return;
    controls->showDefaultValueFont(item, wanted);
    if (wanted)
        item.itemFlags |= kDlgItemShowsDefaultFont;
    else
        item.itemFlags &= ~kDlgItemShowsDefaultFont;
}
