/*
 * Takes the user's chosen data-sheet item through the duplicate question, the requirements, the
 * copying and the add, in that order, and stops at the first refusal. The copy is made only after
 * both checks pass. An automatic id handed over while the requirements were being satisfied
 * travels through handedOverId into the copy.
 */
#include "items/chosen_item.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "items/auto_items.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "rules/requirement_evaluation.h"
#include "rules/satisfaction_steps.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_list_lines.h"

namespace {

bool confirmDuplicate(const AddItemRequest& request, const ItemRecord& chosen,
                      const ItemRecord* sublist) {
    // Either the sublist or the item itself can make the question needless.
    if ((sublist && sublist->hasFlag2(kItem2DupExpected)) || allowsDuplicates(chosen))
        return true;
    const std::string name = textOrEmpty(chosen.name);
    if (!findItemByName(request.list->firstItem.get(), name, false))
        return true;
    return runMessageDialog(request.owner, name + " is already listed", "Note",
                            kMessageOkCancel | kMessageInformation) == kAnswerOk;
}

// handedOverId: the automatic id of a parent that added the chosen item while
// its requirements were satisfied, else 0.
bool requirementsAccepted(const AddItemRequest& request, ItemRecord& chosen,
                          const ItemRecord* sublist, const ChosenItemSteps& steps,
                          int32_t& handedOverId) {
    // The caller, the item or the current sublist can each switch the check off.
    if (!steps.checkRequirements || skipsRequirementCheck(chosen) ||
        (sublist && sublist->hasFlag2(kItem2NoPrereq)))
        return true;
    if (itemRequirementsSatisfied(request.sheet, request.list, chosen, false, true, nullptr))
        return true;
    // Without a dialog to satisfy them, failed requirements simply refuse the item.
    if (!steps.satisfyRequirements)
        return false;
    // The wait has to span the dialog call, because entries are matched against it only while this
    // object lives. The id is read before the return destroys it.
    AwaitedChosenItem awaited(textOrEmpty(chosen.name));
    const bool accepted = steps.satisfyRequirements(chosen);
    handedOverId = awaited.handedOverId();
    return accepted;
}

std::unique_ptr<ItemRecord> copyChosen(const AddItemRequest& request,
                                       const DataSheetCategory& category,
                                       const ItemRecord& chosen) {
    std::unique_ptr<ItemRecord> copy = chosen.isSublist()
                                           ? copySublist(chosen, true)
                                           : copyItem(chosen, chosen.name, chosen.levelText);
    if (!copy)
        return nullptr;
    // The copied record may bring a source category along, so it is cleared first. It is then set
    // only when the category differs from the list's own, ignoring case: an item from "skills" in
    // a "Skills" list gets none.
    copy->editExtras().sourceCategory.reset();
    if (!equalTextNoCase(category.name, request.list->category))
        copy->editExtras().sourceCategory = category.name;
    copy->sheet = request.sheet;
    return copy;
}

} // namespace

ChosenItemOutcome addChosenItem(AddItemRequest& request, const DataSheetCategory& category,
                                ItemRecord& chosen, const ChosenItemSteps& steps) {
    const ItemRecord* sublist = getCurrentSublist(*request.listBox);
    int32_t handedOverId = 0;
    if (!confirmDuplicate(request, chosen, sublist) ||
        !requirementsAccepted(request, chosen, sublist, steps, handedOverId))
        return ChosenItemOutcome::notAdded;
    std::unique_ptr<ItemRecord> copy = copyChosen(request, category, chosen);
    if (!copy)
        return ChosenItemOutcome::notAdded;
    // Set before the add, so the copy already belongs to its parent when it is linked.
    if (handedOverId)
        copy->editExtras().autoParent = handedOverId;
    bool cancelled = false;
    // The add can report success and still have been cancelled, so both are tested.
    if (!addSelectedItem(request, std::move(copy), cancelled, steps.add) || cancelled)
        return ChosenItemOutcome::notAdded;
    markSheetModified(request.sheet, 1);
    request.currentLine = request.listBox->currentLine();
    // Tested after the add, so the item that takes the last free place reports listFull rather
    // than added.
    return listIsFull(*request.list) ? ChosenItemOutcome::listFull : ChosenItemOutcome::added;
}
