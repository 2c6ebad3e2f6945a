#include "items/line_step.h"

#include "core/expr/value_numbers.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/preferences.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

int integerOf(double value) {
    return static_cast<int>(std::trunc(value));
}

// A sublist whose cost is typed in steps its cost. 1 when it took the step.
int stepSublistCost(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& sublist, int step) {
    const int cost = integerOf(parseNumber(formatNumber(sublist.cost).c_str()));
    std::string text = std::to_string(stepToAcceptedValue(sheet, sublist, cost, step));
    if (!setItemCostFromText(sheet, &list, sublist, text))
        return 0;
    redrawItemLine(sublist);
    return 1;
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
    const std::string oldText = textOrEmpty(item.levelText);
    const int level = integerOf(valueAsDouble(item.value));
    const std::string text = std::to_string(stepToAcceptedValue(sheet, item, level, step));
    // The new level is not searched for again while it is being set.
    const uint32_t quietBefore = item.flags & kItemQuiet;
    item.flags |= kItemQuiet;
    int taken = setItemValue(sheet, &list, item, text, true, true);
    if (taken && !keepsListCheck(sheet, list, item)) {
        setItemValue(sheet, &list, item, oldText, true, false);
        taken = 0;
    }
    item.flags = (item.flags & ~kItemQuiet) | quietBefore;
    redrawItemLine(item);
    return taken;
}

} // namespace

int stepListLine(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& record, int step) {
    return record.isSublist() ? stepSublistCost(sheet, list, record, step)
                              : stepItemLevel(sheet, list, record, step);
}
