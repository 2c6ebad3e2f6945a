/*
 * Turns the state of a list and its list box into greyed and checked menu entries. Facts are first
 * collected from the list box, the list, the clipboard and the undo history; functions declared
 * elsewhere turn them into entry states, which are then applied to the menu by command number. The
 * alternate formats are filled in separately, because they differ from list to list.
 */
#include "sheetwindows/ui/list_menu.h"

#include "core/preferences.h"
#include "dialogs/ui/dialog_list_box.h"
#include "items/ui/alt_format_dialog.h"
#include "items/ui/item_clipboard_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/undo_history.h"

namespace {

// Zero-based position in the menu bar, so the fifth submenu; it must follow any rearrangement of
// the bar.
constexpr int kListSubmenu = 4;

int selectedLineCount(HWND listBox) {
    const LRESULT selected = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0);
    if (selected != LB_ERR)
        return static_cast<int>(selected);
    // A single-selection list box.
    return SendMessageA(listBox, LB_GETCURSEL, 0, 0) != LB_ERR ? 1 : 0;
}

// Leaves the facts at their defaults when the box has no item subclass, no current line or no
// record behind the line.
void readCurrentLine(HWND listBox, ListMenuFacts& facts) {
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBox);
    if (!subclass)
        return;
    const int line = subclass->lines().currentLine();
    const ItemRecord* record = line >= 0 ? subclass->lines().itemData(line) : nullptr;
    if (!record)
        return;
    // Only the facts of the matching kind are filled: the cost flag for a sublist, the requirement
    // for an item.
    if (record->isSublist()) {
        facts.current = CurrentLineKind::sublist;
        facts.currentSublistTakesCost = record->hasFlag(kItemSetListCost);
    } else {
        facts.current = CurrentLineKind::item;
        facts.currentHasRequirement = hasText(record->requirement);
    }
}

} // namespace

ListMenuFacts readListMenuFacts(const CharacterSheet& sheet, const SheetListRecord& list,
                                HWND listBox) {
    ListMenuFacts facts;
    facts.lines = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    facts.selectedLines = selectedLineCount(listBox);
    facts.maxItems = list.maxItems;
    // Asked of the list's records, while the line count above comes from the list box.
    facts.hasItems = list.firstItem != nullptr;
    facts.clipboardHasItems = clipboardHoldsItems();
    facts.undoHistoryHasEntries = !isUndoStackEmpty(sheet.undoStack.get());
    readCurrentLine(listBox, facts);
    return facts;
}

void showListFormatMenu(HMENU menu, const SheetListRecord* list) {
    HMENU listMenu = menu ? GetSubMenu(menu, kListSubmenu) : nullptr;
    HMENU formats = listMenu ? findSubmenuById(listMenu, IDM_FIRST_LIST_FORMAT) : nullptr;
    if (!formats)
        return;
    // Stands in for the formats when there is no list, since the fill function needs a format list
    // in any case.
    static const AltFormatList none;
    fillListFormatMenu(formats, list ? list->altFormat : 0, list ? list->altFormats : none);
}

void applyMenuEntryStates(HMENU menu, const std::vector<MenuEntryState>& states) {
    for (const MenuEntryState& state : states) {
        const UINT id = static_cast<UINT>(state.id);
        // By command number Windows also searches the submenus, so one call on the menu bar
        // reaches nested entries. A number the menu does not contain changes nothing.
        EnableMenuItem(menu, id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, id, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void initListWindowMenu(HMENU menu, const CharacterSheet& sheet, const SheetListRecord& list,
                        HWND listBox) {
    if (!menu)
        return;
    ListWindowMenuFacts facts;
    facts.list = readListMenuFacts(sheet, list, listBox);
    facts.overlappingWindows = preferences().overlappingWindows;
    facts.sheetHasHelpFile = !sheet.helpFile.empty();
    facts.sheetHasScript = hasText(sheet.scriptFile);
    // Generating needs both the script and the template; one alone leaves the fact false.
    facts.sheetCanGenerate = !sheet.chargenScript.empty() && !sheet.chargenTemplate.empty();
    applyMenuEntryStates(menu, listWindowMenuEntryStates(facts));
    showListFormatMenu(menu, &list);
}
