// The directives that ask the user: ?choose (with ?uchoose and ?cchoose)
// and ?setval.

#include "core/host.h"
#include "core/preferences.h"
#include "core/text_trim.h"
#include "expr/expr_eval.h"
#include "items/auto_item_questions.h"
#include "items/auto_item_run.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_tree_walk.h"
#include "rules/requirement_evaluation.h"
#include "rules/rule_set.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

namespace {

// One line of the question. The entry text goes back through resolveAutoItemEntry once it is
// chosen, while the name finds the data-sheet item for the selection expression and the cost.
struct ChoiceCandidate {
    std::string entry; // "name" or "name [display name]"
    // Set from an entry that is written out with a level. Category matches leave it unset, and the
    // item then keeps the level text that resolveAutoItemEntry gave it.
    std::optional<std::string> level;
    std::string name;        // the data-sheet item's name
    std::string displayName; // what the list shows
};

ChoiceCandidate candidateFor(const ChooseEntry& entry) {
    AutoItemName parsed = parseAutoItemName(entry.name);
    ChoiceCandidate candidate{entry.name, entry.level, parsed.name, parsed.displayName};
    // The shown name is also what alreadyInList compares, so it must fall back to the item's name
    // when the entry has none in brackets.
    if (candidate.displayName.empty())
        candidate.displayName = candidate.name;
    return candidate;
}

// Every item of the source category in the queried category ("*name"; all
// for "*"), not "see", not a sublist, with ?checkreq only those whose
// requirements hold.
int addCategoryCandidates(AutoItemRun& run, const std::string& query,
                          std::vector<ChoiceCandidate>& candidates) {
    // Without a game system or a category of that name there is nothing to walk, and the 0 makes
    // the whole directive fail.
    DataSheetCategory* category =
        run.sheet.gameSystem
            ? findGameSystemCategory(*run.sheet.gameSystem, sourceCategoryName(run), true)
            : nullptr;
    if (!category) {
        showMessage("Categories not implemented yet.");
        return 0;
    }
    SheetListRecord* list = targetListOf(run);
    // Built once before the walk, since the same rules are asked about item after item.
    const std::unique_ptr<RuleSet> rules =
        preferences().applyRules ? buildSheetRuleSet(run.sheet, sourceCategoryName(run)) : nullptr;
    walkItemTree(category->firstItem.get(), [&](ItemRecord& item, ItemRecord* previous) {
        // Skipping the children here keeps a "see" item's whole subtree out, not just the item
        // itself.
        if (item.hasFlag2(kItem2See))
            return WalkStep::kSkipChildren;
        // A sublist is not offered, but kOn lets the walk go on to the items under it. An empty
        // query, from a bare "*", skips the category test.
        if (item.isSublist() || (!query.empty() && !isItemInCategory(item, query)) ||
            !rulesAllowItem(rules.get(), item, previous))
            return WalkStep::kOn;
        if (run.checkRequirements &&
            !itemRequirementsSatisfied(&run.sheet, list, item, false, true, nullptr))
            return WalkStep::kOn;
        const std::string name = textOrEmpty(item.name);
        candidates.push_back({name, std::nullopt, name, name});
        return WalkStep::kOn;
    });
    return 1;
}

// Looks in the run's source category, with the same search that resolveAutoItemEntry uses for an
// entry. Null when the category or the item is not found, so callers must test it.
ItemRecord* sourceItem(const AutoItemRun& run, const std::string& name) {
    DataSheetCategory* category =
        run.sheet.gameSystem
            ? findGameSystemCategory(*run.sheet.gameSystem, sourceCategoryName(run), true)
            : nullptr;
    return category ? findCategoryItem(run, category->firstItem.get(), name) : nullptr;
}

// The selection expression with the candidate's data-sheet item as current
// item; an expression that fails to evaluate offers the candidate.
bool passesSelection(AutoItemRun& run, const ChoiceCandidate& candidate) {
    if (run.selectionExpression.empty())
        return true;
    ItemRecord* item = sourceItem(run, candidate.name);
    if (!item)
        return true;
    // The data-sheet item belongs to no particular character, so it borrows this sheet for the
    // evaluation. The old pointer goes back before the result is looked at, so that no return
    // below leaves the item tied to the sheet.
    CharacterSheet* sheetBefore = item->sheet;
    item->sheet = &run.sheet;
    ExprValue value;
    const int result =
        evaluateForItem(run.sheet.symbols.get(), item, nullptr, run.selectionExpression, value);
    item->sheet = sheetBefore;
    if (result < 0)
        return true;
    // A string counts as true when it has text, so the string "0" passes while the number 0 does
    // not.
    if (value.isString())
        return !value.string().empty();
    forceInteger(value);
    return value.integer() != 0;
}

// Compares the shown name, because an added item carries it: "Sword [Old Blade]" is looked up as
// "Old Blade".
bool alreadyInList(const AutoItemRun& run, const ChoiceCandidate& candidate) {
    SheetListRecord* list = targetListOf(run);
    return list && findItemByName(list->firstItem.get(), candidate.displayName, false);
}

// Asks which candidates to take; false when the user cancelled.
bool askForChoice(AutoItemRun& run, const ChooseArgument& argument,
                  const std::vector<ChoiceCandidate>& candidates, bool showCost,
                  std::vector<bool>& chosen) {
    const int count = static_cast<int>(candidates.size());
    // Nothing to ask when the whole set must be taken: three candidates with minimum 3 and maximum
    // 3 are chosen at once. The counts are compared as written, so 5 and 5 with three candidates
    // still ask.
    if (argument.minimum == count && argument.maximum == count) {
        chosen.assign(candidates.size(), true);
        return true;
    }
    ChooseItemsRequest request;
    request.title = argument.title;
    request.minimum = argument.minimum;
    request.maximum = argument.maximum;
    clampChooseCounts(count, request.minimum, request.maximum);
    request.showCost = showCost;
    for (const ChoiceCandidate& candidate : candidates) {
        request.names.push_back(candidate.displayName);
        // Stays 0 when costs are not shown or the item is not found. A cost is pushed regardless,
        // so that costs and names keep the same index.
        double cost = 0.0;
        if (showCost)
            if (ItemRecord* item = sourceItem(run, candidate.name))
                itemCostForChoice(run.sheet, *item, textOrEmpty(item->levelText), cost);
        request.costs.push_back(cost);
    }
    request.chosen.assign(candidates.size(), false);
    AutoItemQuestions* questions = autoItemQuestions();
    // Having nobody to ask counts as a cancel.
    if (!questions || questions->chooseItems(request) != kQuestionOk)
        return false;
    chosen = request.chosen;
    // The caller indexes this by candidate, so an answer shorter than the list is padded with "not
    // chosen".
    chosen.resize(candidates.size(), false);
    return true;
}

} // namespace

// Values a temporary copy of the item and reads its total cost, so the data-sheet item stays as it
// is. Returns 0 and leaves the cost untouched when the copy cannot be made.
int itemCostForChoice(CharacterSheet& sheet, const ItemRecord& item, const std::string& level,
                      double& cost) {
    std::unique_ptr<ItemRecord> copy =
        copyItem(item, item.name, level.empty() ? ItemText("0") : ItemText(level));
    if (!copy)
        return 0;
    // The copy needs the sheet to be valued against, but must not keep the source's list, parent
    // or variables, as it is not linked anywhere.
    copy->sheet = &sheet;
    copy->list = nullptr;
    copy->parent = nullptr;
    copy->valueVariable = nullptr;
    copy->costVariable = nullptr;
    computeItemModifiers(*copy);
    computeTotalCost(*copy);
    copy->flags |= kItemQuiet;
    setItemValue(sheet, nullptr, *copy, textOrEmpty(copy->levelText), false, false);
    // Read before the calls below work on the copy again.
    cost = copy->totalCost;
    const ExprValue value = copy->value;
    applyItemEffects(sheet, nullptr, *copy, false, value, copy->totalCost, true);
    // The copy is destroyed on return, so its symbols must leave the sheet first.
    releaseItemSymbols(sheet, *copy);
    return 1;
}

// Gathers the candidates, filters them, asks, and adds the chosen ones in order. Returns 0 for a
// wrong argument or an entry that fails. An empty offer or a cancelled question returns 1, the
// latter with run.cancelled set.
int runChooseDirective(AutoItemRun& run, const std::string& text, bool unique, bool showCost) {
    ChooseArgument argument;
    if (!parseChooseArgument(text, argument))
        return 0;
    std::vector<ChoiceCandidate> found;
    for (const ChooseEntry& entry : argument.entries) {
        // The rest after the star is the category to query: "* Blades" gives "Blades".
        if (entry.name.front() == '*') {
            if (!addCategoryCandidates(run, trimWhiteSpace(std::string_view(entry.name).substr(1)),
                                       found))
                return 0;
        } else {
            found.push_back(candidateFor(entry));
        }
    }
    std::vector<ChoiceCandidate> candidates;
    // The list is checked first, so the selection expression is not evaluated for an item that
    // ?uchoose or ?cchoose drops anyway.
    for (ChoiceCandidate& candidate : found)
        if (!(unique && alreadyInList(run, candidate)) && passesSelection(run, candidate))
            candidates.push_back(std::move(candidate));
    if (candidates.empty())
        return 1;
    std::vector<bool> chosen;
    if (!askForChoice(run, argument, candidates, showCost, chosen)) {
        run.cancelled = true;
        return 1;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!chosen[i])
            continue;
        std::unique_ptr<ItemRecord> item;
        // Success with an empty item means that an item already in the list served the entry, so
        // there is nothing left to add.
        if (!resolveAutoItemEntry(run, candidates[i].entry, item))
            return 0;
        if (!item)
            continue;
        // Replaces the level that resolving has set, so it has to come after it.
        if (candidates[i].level)
            item->levelText = *candidates[i].level;
        // A failure ends the loop, but the items added before it stay in the list.
        if (!addAutomaticItem(run, std::move(item)))
            return 0;
    }
    return 1;
}

int runSetValueDirective(AutoItemRun& run, const std::string& text) {
    SetValArgument argument;
    if (!parseSetValArgument(text, argument))
        return 0;
    ValueRequest request;
    request.prompt = argument.prompt;
    request.values = argument.values;
    CharacterSheet& sheet = run.sheet;
    // Holds references to the sheet and to the local argument, so the request must not outlive
    // this call. The variable is set from inside the question, and the result of setChosenValue
    // goes back to it.
    request.accept = [&sheet, &argument](const std::string& value) {
        return setChosenValue(sheet, argument.variable, value);
    };
    AutoItemQuestions* questions = autoItemQuestions();
    if (!questions || questions->chooseValue(request) != kQuestionOk)
        run.cancelled = true;
    return 1;
}
