/*
 * Gathers what fails on a character sheet and words it for display. collectUnsatisfiedRequirements
 * takes the sheet's lists one at a time through a single RequirementSession; for each list the
 * check expression is tried first, then the items in walk order. Failures are appended to the
 * caller's vector and reversed once at the end. The entries point into the sheet, so they are
 * usable only while its lists and items stay in place.
 */
#include "rules/unsatisfied_requirements.h"

#include "core/memory_prefetch.h"
#include "core/preferences.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "itemtree/item_visitor.h"
#include "rules/list_name_index.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_session.h"
#include "rules/requirement_term.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_checks.h"

#include <algorithm>
#include <cmath>

namespace {

// A real is cut to its whole part first, so 0.9 and -0.5 are false while 1.0 is not. A value that
// is no integer, real or string counts as true.
bool isFalse(const ExprValue& value) {
    if (value.isInteger())
        return value.integer() == 0;
    if (value.isReal())
        return std::trunc(value.real()) == 0.0;
    if (value.isString())
        return value.string().empty();
    return false;
}

constexpr std::size_t kRecordAhead = 8;

void prefetchRequirementText(const ItemRecord& item) {
    if (item.requirement)
        prefetchBytes(&*item.requirement, sizeof(std::string));
}

// The item the record's requirement names first, when plainly written.
void prefetchNamedItem(const ListNameIndex& names, const ItemRecord& item) {
    if (item.requirement)
        if (const std::string_view name = plainItemTermName(*item.requirement); !name.empty())
            names.prefetchNameOrSource(name);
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
    // The records come in walk order from the session's index of the list's
    // names, which has walked the list already, so that the records a few
    // steps on, and the items they name, can be asked of memory while one is
    // checked.
    const ListNameIndex& names = session.namesOf(list);
    const std::vector<ItemRecord*>& records = names.recordsInWalkOrder();
    for (std::size_t at = 0; at < records.size(); ++at) {
        // Each record is prepared in three stages, because a later one reads what an earlier one
        // fetched: at index 0, record 8 itself is requested, then the requirement string of record
        // 4, then the item named by record 2.
        if (at + kRecordAhead < records.size())
            prefetchBytes(records[at + kRecordAhead], sizeof(ItemRecord));
        if (at + kRecordAhead / 2 < records.size())
            prefetchRequirementText(*records[at + kRecordAhead / 2]);
        if (at + kRecordAhead / 4 < records.size())
            prefetchNamedItem(names, *records[at + kRecordAhead / 4]);
        ItemRecord& item = *records[at];
        if (skipsRequirementCheck(item)) {
            // Moves to the last record of the skipped item's subtree, and the loop's own ++at then
            // steps past it: an item at 3 whose last record is at 6 resumes at 7. The bound keeps
            // the index inside the vector.
            const ItemRecord* const last = &lastInWalkOrder(item);
            while (at + 1 < records.size() && records[at] != last)
                ++at;
            continue;
        }
        if (!itemRequirementsSatisfied(&sheet, &list, item, false, false, nullptr, &session))
            entries.push_back({&item, &list, {}});
    }
}

} // namespace

int checkListExpression(CharacterSheet& sheet, SheetListRecord& list,
                        std::optional<std::string>& message) {
    message.reset();
    if (!hasText(list.checkExp))
        return 1;
    ExprValue value;
    // An expression that cannot be evaluated is shown to the user but leaves the message unset, so
    // the caller records no failure for it.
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

// Runs the full collection rather than stopping at the first failure, so expression errors are
// shown here too.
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
