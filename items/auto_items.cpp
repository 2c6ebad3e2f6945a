/*
 * Runs a parent's automatic-items text as a list of steps over one AutoItemRun, which carries the
 * active state, the repeat count and the number of inserted items from step to step. Directives
 * change that run, and item entries are resolved and added under it. Each added item's own text
 * runs in a chain frame on the stack, so nested runs know their depth and share one counter. Apart
 * from this, a single file-wide slot holds the current AwaitedChosenItem.
 */
#include "items/auto_items.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "items/auto_item_run.h"
#include "itemtree/item_list_box.h"
#include "sheet/character_sheet.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

namespace {

AwaitedChosenItem* awaited = nullptr;

// One item entry, resolved and added; with a repeat count (?nrand) as often
// as that, the first failure ending the repetition without failing the run.
int runItemEntry(AutoItemRun& run, const std::string& entry) {
    if (run.randomCount == 0) {
        std::unique_ptr<ItemRecord> item;
        // Success with a null item means that the entry adds nothing, and the run goes on.
        if (!resolveAutoItemEntry(run, entry, item))
            return 0;
        return !item || addAutomaticItem(run, std::move(item));
    }
    // The entry is resolved anew in each round because adding moves the item away. With a count of
    // 3 and a failure in the second round, one item stays and the step still succeeds.
    for (int i = 0; i < run.randomCount && !run.cancelled; ++i) {
        std::unique_ptr<ItemRecord> item;
        if (!resolveAutoItemEntry(run, entry, item) ||
            (item && !addAutomaticItem(run, std::move(item))))
            break;
    }
    // Reset after a failure too, so that the repeat count covers this entry alone.
    run.random = false;
    run.randomCount = 0;
    return 1;
}

// The sublist that took its automatic items inside is closed again and
// priced with them.
void settleAddedSublist(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                        ItemRecord& sublist) {
    // The toggle closes the sublist only because the open flag has just been tested.
    if (listBox && sublist.line >= 0 && sublist.hasFlag(kItemOpen)) {
        toggleSublistOpen(*listBox, sublist.line, sublist, ItemOfferTest(), {});
        listBox->select(sublist.line);
    }
    computeSublistTotal(sublist);
    computeItemModifiers(sublist);
    computeTotalCost(sublist);
    // Only the quiet bit is put back afterwards; changes setItemValue makes to other flags
    // survive.
    const uint32_t quietBefore = sublist.flags & kItemQuiet;
    sublist.flags |= kItemQuiet;
    setItemValue(sheet, list, sublist, textOrEmpty(sublist.levelText), true, false);
    sublist.flags = (sublist.flags & ~kItemQuiet) | quietBefore;
}

} // namespace

int addAutomaticItems(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                      ItemRecord& parent, ItemRecord* insertionParent, const std::string& text,
                      const AddingChainEntry* chain, bool& cancelled) {
    cancelled = false;
    std::vector<AutoItemStep> steps;
    if (!parseAutoItemText(text, steps))
        return -1;
    // Zero means no id yet. An id already given is kept, since items added earlier refer to it.
    if (parent.extras().autoId == 0)
        parent.editExtras().autoId = ++sheet.autoId;
    AutoItemRun run(sheet, list, listBox, parent, insertionParent, chain, cancelled);
    run.charge = parent.hasFlag(kItemAutoChargeCost);
    for (const AutoItemStep& step : steps) {
        // Directives run even while the run is inactive, as otherwise none could make it active
        // again.
        if (step.isDirective) {
            if (!runAutoItemDirective(run, step))
                return -1;
        } else if (run.active && !runItemEntry(run, step.text)) {
            return -1;
        }
        if (cancelled)
            break;
    }
    return run.inserted;
}

int runAutomaticItemsOfAddedItem(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                                 ItemRecord& item, ItemRecord* parent,
                                 const AddingChainEntry* chain) {
    const std::string name = textOrEmpty(item.name);
    // An add without a chain has depth 0, so depths 0 to 15 run and 16 is cut.
    const int depth = chain ? chain->depth + 1 : 0;
    if (depth >= kMaxAutoItemDepth) {
        reportAutoItemCut(
            chain, name,
            ("they nest more than " + std::to_string(kMaxAutoItemDepth) + " deep").c_str());
        return 0;
    }
    int addedInThisAdd = 0;
    // The outermost frame supplies the counter and deeper frames pass the same pointer on, so the
    // count covers the whole add.
    AddingChainEntry frame{chain, name, list, depth,
                           chain && chain->itemsAdded ? chain->itemsAdded : &addedInThisAdd};
    const bool inside = item.hasFlag(kItemAddAsList);
    bool cancelled = false;
    // The text is copied: the run may reuse or change the item.
    const std::string text = textOrEmpty(item.extras().autoItems);
    const int result = addAutomaticItems(sheet, list, listBox, item, inside ? &item : parent, text,
                                         &frame, cancelled);
    if (result < 0 || cancelled)
        return 0;
    if (inside)
        settleAddedSublist(sheet, list, listBox, item);
    return 1;
}

AwaitedChosenItem::AwaitedChosenItem(std::string name) : name_(std::move(name)) {
    awaited = this;
}

AwaitedChosenItem::~AwaitedChosenItem() {
    // A newer wait may have taken the slot, and ending an older one must not clear it.
    if (awaited == this)
        awaited = nullptr;
}

bool AwaitedChosenItem::serve(std::string_view name, std::string_view displayName,
                              int32_t parentAutoId) {
    if (!awaited || !awaited->waiting_ ||
        !(equalTextNoCase(name, awaited->name_) ||
          (!displayName.empty() && equalTextNoCase(displayName, awaited->name_))))
        return false;
    // Ending the wait here lets a second entry of the same name be added normally.
    awaited->waiting_ = false;
    awaited->handedOverId_ = parentAutoId;
    return true;
}

void installAutomaticItems() {
    setAutomaticItemsRunner(runAutomaticItemsOfAddedItem);
}
