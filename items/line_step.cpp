#include "items/line_step.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/preferences.h"
#include "expr/symbol_table.h"
#include "expr/value_numbers.h"
#include "itemtree/item_tree_walk.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

int integerOf(double value) {
    return static_cast<int>(std::trunc(value));
}

// The level the user set: the value less the bonus its categories add.
int levelOf(const ItemRecord& item) {
    double bonus = 0.0;
    getSymbolBonus(item.valueVariable, bonus);
    return integerOf(valueAsDouble(item.value) - bonus);
}

int costOf(const ItemRecord& sublist) {
    return integerOf(parseNumber(formatNumber(sublist.cost).c_str()));
}

// The item takes the level text and keeps it; the level is not searched for
// again while it is being set. 1 when taken.
int takeLevel(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item,
              const ItemText& levelText, bool check) {
    const uint32_t quietBefore = item.flags & kItemQuiet;
    item.flags |= kItemQuiet;
    const int taken = setItemValue(sheet, &list, item, textOrEmpty(levelText), true, check);
    if (taken)
        item.levelText = levelText;
    item.flags = (item.flags & ~kItemQuiet) | quietBefore;
    redrawItemLine(item);
    return taken;
}

int takeSublistCost(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& sublist,
                    std::string text) {
    if (!setItemCostFromText(sheet, &list, sublist, text))
        return 0;
    redrawItemLine(sublist);
    return 1;
}

// Puts a stepped line back: the item's level text, or the sublist's cost, as
// it was before the step.
class LineStepUndoAction : public UndoAction {
  public:
    LineStepUndoAction(SheetListRecord& list, ItemRecord& record)
        : list_(list), record_(&record), levelText_(record.levelText),
          costText_(std::to_string(costOf(record))) {}

    int undo(CharacterSheet& sheet) override {
        // The history is emptied by every change that cannot be undone, so
        // the record is still in its list; it is looked for all the same
        // rather than trusted.
        if (!listHolds(record_))
            return 0;
        ItemRecord& record = *record_;
        return record.isSublist() ? takeSublistCost(sheet, list_, record, costText_)
                                  : takeLevel(sheet, list_, record, levelText_, false);
    }

  private:
    bool listHolds(const ItemRecord* wanted) const {
        return !walkItemTree(list_.firstItem.get(), [&](ItemRecord& record) {
            return &record == wanted ? WalkStep::kStop : WalkStep::kOn;
        });
    }

    SheetListRecord& list_;
    ItemRecord* record_; // not owned
    ItemText levelText_;
    std::string costText_;
};

int stepSublistCost(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& sublist, int step) {
    return takeSublistCost(
        sheet, list, sublist,
        std::to_string(stepToAcceptedValue(sheet, sublist, costOf(sublist), step)));
}

// Whether the user keeps a stepped value that the list's check refuses.
bool keepsListCheck(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item) {
    if (!preferences().checkReq)
        return true;
    std::optional<std::string> message;
    checkListExpression(sheet, list, message);
    if (!message)
        return true;
    const bool disallow = preferences().disallowIfNotSatisfied;
    return askUnacceptableValue(item, *message, disallow) != kAnswerCancel && !disallow;
}

// An item steps its level; the list's check may refuse the new one. 1 when
// it took the step.
int stepItemLevel(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item, int step) {
    const ItemText oldText = item.levelText;
    const ItemText text = std::to_string(stepToAcceptedValue(sheet, item, levelOf(item), step));
    if (!takeLevel(sheet, list, item, text, true))
        return 0;
    if (keepsListCheck(sheet, list, item))
        return 1;
    takeLevel(sheet, list, item, oldText, false);
    return 0;
}

} // namespace

int stepListLine(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& record, int step) {
    auto action = std::make_unique<LineStepUndoAction>(list, record);
    const bool wasModified = (sheet.flags & kSheetModified) != 0;
    const int taken = record.isSublist() ? stepSublistCost(sheet, list, record, step)
                                         : stepItemLevel(sheet, list, record, step);
    if (!taken)
        return 0;
    if (recordUndo(sheet, kChangeOneItem, std::move(action)))
        // Undo gives back the state from before the step.
        sheet.undoStack->entries.back().sheetWasModified = wasModified;
    setSheetModified(&sheet, 1, nullptr, kChangeOneItem);
    return 1;
}
