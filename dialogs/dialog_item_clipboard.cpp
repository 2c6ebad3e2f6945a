/*
 * Holds detached copies of dialog items and makes pasted copies part of a dialog. Copying leaves
 * out what ties an item to its sheet, window and variable, and each request copies the held items
 * anew, so one cut or copy can be pasted many times. A pasted copy then has to go through the
 * binding step, which sets its sheet and dialog, defines a variable where its kind has one, and
 * last ties its list to that variable.
 */
#include "dialogs/dialog_item_clipboard.h"

#include "core/host.h"
#include "dialogs/dialog_item_variable.h"
#include "dialogs/new_dialog_item.h"
#include "expr/symbol_table.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"

#include <new>
#include <string>

namespace {

// Owns the held items; putting new ones here destroys those held before.
std::vector<std::unique_ptr<DialogItem>> heldItems;

// The list with its items and settings, bound to nothing: no sheet, window,
// variables or fonts of the window that showed it.
std::unique_ptr<SheetListRecord> copyDetachedList(const SheetListRecord& list) {
    auto copy = std::make_unique<SheetListRecord>();
    // The open-window and drag bits describe the list on screen, not its settings, and would be
    // untrue for a copy that has no window.
    copy->flags = list.flags & ~(kListWindowOpen | kListDragMask);
    copy->name = list.name;
    copy->help = list.help;
    copy->costPrompt = list.costPrompt;
    copy->levelPrompt = list.levelPrompt;
    copy->header = list.header;
    copy->totalPrompt = list.totalPrompt;
    copy->menuChar = list.menuChar;
    copy->category = list.category;
    copy->font = list.font;
    copy->x = list.x;
    copy->y = list.y;
    copy->width = list.width;
    copy->height = list.height;
    // The copy owns a chain of its own, so it stays valid after the original list is gone. Its
    // records get their sheet and list in bindPastedList.
    copy->firstItem = cloneItemChain(list.firstItem.get());
    copy->total = list.total;
    copy->varName = list.varName;
    copy->maxItems = list.maxItems;
    copy->checkExp = list.checkExp;
    copy->checkMsg = list.checkMsg;
    copy->changeExp = list.changeExp;
    copy->defCheckMsg = list.defCheckMsg;
    copy->format = list.format;
    copy->altFormats = list.altFormats;
    copy->altFormat = list.altFormat;
    copy->categoryBonuses = list.categoryBonuses;
    return copy;
}

// The pasted list takes the item's variable, and its records the sheet and
// the list; the list box is theirs once the control is filled.
void bindPastedList(CharacterSheet& sheet, DialogItem& item) {
    SheetListRecord& list = *item.list;
    list.sheet = &sheet;
    list.varName = textOrEmpty(item.name);
    list.variable = item.variable;
    // This loop follows next alone, so the list pointer is set on the records of the top chain;
    // the sheet is set by the tree walk below.
    for (ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
        record->list = &list;
    walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
        record.sheet = &sheet;
        return WalkStep::kOn;
    });
}

std::unique_ptr<DialogItem> copyDialogItem(const DialogItem& item) {
    auto copy = std::make_unique<DialogItem>();
    copy->kind = item.kind;
    copy->alignment = item.alignment;
    copy->checkState = item.checkState;
    copy->x = item.x;
    copy->y = item.y;
    copy->width = item.width;
    copy->height = item.height;
    // Selection, numbering, editing and running-script marks belong to the original's life in its
    // dialog; a copy starts without them.
    copy->itemFlags = item.itemFlags & ~(kDlgItemSelected | kDlgItemNumbered | kDlgItemEdited |
                                         kDlgItemScriptRunning | kDlgItemShowsDefaultFont);
    copy->name = item.name;
    copy->text = item.text;
    copy->defaultText = item.defaultText;
    copy->checkExp = item.checkExp;
    copy->checkMsg = item.checkMsg;
    copy->script = item.script;
    copy->fontIndex = item.fontIndex;
    copy->fontExp = item.fontExp;
    copy->backColor = item.backColor;
    copy->displayFormat = item.displayFormat;
    copy->inputFormula = item.inputFormula;
    copy->comboEntries = item.comboEntries;
    copy->selectedEntry = item.selectedEntry;
    // A picture that can't be copied fails the whole copy, so that no picture item is pasted
    // without its picture.
    if (item.kind == kDlgItemPicture && !copyPicture(item.picture, copy->picture))
        return nullptr;
    copy->bitmapFile = item.bitmapFile;
    copy->pressedBitmapFile = item.pressedBitmapFile;
    copy->pictureNames = item.pictureNames;
    if (item.list)
        copy->list = copyDetachedList(*item.list);
    return copy;
}

} // namespace

std::unique_ptr<DialogItem> duplicateDialogItem(const DialogItem& item) {
    // When memory runs out partway, unwinding frees the unfinished copy and the caller gets null,
    // the same answer as for a failed picture.
    try {
        return copyDialogItem(item);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void putDialogItemsOnClipboard(std::vector<std::unique_ptr<DialogItem>> items) {
    heldItems = std::move(items);
}

std::vector<std::unique_ptr<DialogItem>> getClipboardDialogItemsCopy() {
    std::vector<std::unique_ptr<DialogItem>> copies;
    // An item that can't be copied is left out, so the result may be shorter than what is held,
    // with the order of the rest kept.
    for (const auto& item : heldItems)
        if (auto copy = duplicateDialogItem(*item))
            copies.push_back(std::move(copy));
    return copies;
}

bool clipboardHoldsDialogItems() {
    return !heldItems.empty();
}

int bindPastedDialogItem(CharacterSheet& sheet, SheetDialogRecord& dialog, int dialogIndex,
                         DialogItem& item) {
    item.sheet = &sheet;
    item.dialog = &dialog;
    item.dialogIndex = static_cast<int16_t>(dialogIndex);
    // Without a variable to define, the item keeps its copied name even if another item has the
    // same one. A list is still bound, with the null variable of a fresh copy.
    if (!dialogItemKindHasVariable(item.kind) || !sheet.symbols) {
        if (item.list)
            bindPastedList(sheet, item);
        return 1;
    }
    // The item that was copied may still be in this sheet under the same name, and sharing its
    // variable would mix their values.
    const std::string name = uniqueVariableName(*sheet.symbols, textOrEmpty(item.name));
    item.variable =
        defineVariable(*sheet.symbols, name, dialogItemShownValue(item), nullptr, nullptr, nullptr);
    if (!item.variable) {
        showMessage("Can't define control variable %s", name.c_str());
        return 0;
    }
    item.name = name;
    // The list takes its name and variable from the item, so both must be set before this call.
    if (item.list)
        bindPastedList(sheet, item);
    return 1;
}
