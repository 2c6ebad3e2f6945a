#include "rules/unsatisfied_requirements.h"

#include "core/expr/expr_errors.h"
#include "core/expr/expr_eval.h"
#include "core/preferences.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_session.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_checks.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFalse(const ExprValue& value) {
    if (value.isInteger())
        return value.integer() == 0;
    if (value.isReal())
        return std::trunc(value.real()) == 0.0;
    if (value.isString())
        return value.string().empty();
    return false;
}

std::string listCheckMessage(CharacterSheet& sheet, const SheetListRecord& list) {
    if (!hasText(list.checkMsg))
        return "Value not allowed.";
    if (list.checkMsg->front() == '$')
        return resolveDollarExpression(sheet, nullptr, *list.checkMsg, nullptr);
    return *list.checkMsg;
}

void collectListFailures(CharacterSheet& sheet, SheetListRecord& list, RequirementSession& session,
                         std::vector<UnsatisfiedEntry>& entries) {
    if (preferences().checkReq) {
        std::optional<std::string> message;
        checkListExpression(sheet, list, message);
        if (message)
            entries.push_back({nullptr, &list, std::move(*message)});
    }
    walkItemTree(list.firstItem.get(), [&](ItemRecord& item) {
        if (skipsRequirementCheck(item))
            return WalkStep::kSkipChildren;
        if (!itemRequirementsSatisfied(&sheet, &list, item, false, false, nullptr, &session))
            entries.push_back({&item, &list, {}});
        return WalkStep::kOn;
    });
}

} // namespace

int checkListExpression(CharacterSheet& sheet, SheetListRecord& list,
                        std::optional<std::string>& message) {
    message.reset();
    if (!hasText(list.checkExp))
        return 1;
    ExprValue value;
    if (parseExp(sheet.symbols.get(), *list.checkExp, value) != 0) {
        showExprError(list.checkExp->c_str());
        return 1;
    }
    if (isFalse(value))
        message = listCheckMessage(sheet, list);
    return 1;
}

int collectUnsatisfiedRequirements(CharacterSheet& sheet, std::vector<UnsatisfiedEntry>& entries) {
    entries.clear();
    RequirementSession session(sheet);
    forEachSheetList(
        sheet, [&](SheetListRecord& list) { collectListFailures(sheet, list, session, entries); });
    // The dialog lists the newest failure first.
    std::reverse(entries.begin(), entries.end());
    return 1;
}

int sheetRequirementsSatisfied(CharacterSheet& sheet) {
    std::vector<UnsatisfiedEntry> entries;
    return collectUnsatisfiedRequirements(sheet, entries) && entries.empty() ? 1 : 0;
}

std::string unsatisfiedEntryText(const UnsatisfiedEntry& entry) {
    const std::string& what = entry.item ? textOrEmpty(entry.item->name) : entry.message;
    return (entry.list ? entry.list->name : std::string()) + ": " + what;
}

std::string unsatisfiedCountText(std::size_t count) {
    if (count == 0)
        return "No unsatisfied requirements";
    if (count == 1)
        return "1 item with unsatisfied requirements";
    return std::to_string(count) + " items with unsatisfied requirements";
}
