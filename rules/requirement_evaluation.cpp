/*
 * Decides whether an item's requirement text holds and whether another item on the sheet excludes
 * it. Terms joined by "and" form a run, runs joined by "or" form a block, and every block needs a
 * run that holds. walkRequirementText does the parsing and drives both readings of a text:
 * itemRequirementsSatisfied asks whether the item meets it, excludes asks whether the item is what
 * breaks it for its owner. With a session the name look-ups, counts and exclusion candidates come
 * from it; without one the lists are walked anew.
 */
#include "rules/requirement_evaluation.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "expr/evaluation_bounds.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "rules/category_tally.h"
#include "rules/requirement_session.h"
#include "rules/requirement_term.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"
#include "sheet/dialog_records.h"
#include "sheet/item_find.h"
#include "valuation/category_bonus.h"
#include "valuation/item_checks.h"
#include "valuation/item_references.h"
#include "valuation/option_values.h"

#include <cstdlib>

namespace {

// Works on a copy, so the term keeps its original value for comparisons that are not by integer.
// What cannot be made an integer counts as 0.
int32_t forcedInteger(const ExprValue& value) {
    ExprValue copy = value;
    forceInteger(copy);
    return copy.isInteger() ? copy.integer() : 0;
}

// The option text as a value comparable with the term's: a number unless the
// term compares with a string.
ExprValue optionValue(const std::string& text, const ExprValue& wanted) {
    // The text "12" becomes the number 12 against a numeric term but stays text against a string
    // term; text that is not numeric stays text in both cases.
    if (!wanted.isString() && isNumericString(text.c_str()))
        return ExprValue(std::strtod(text.c_str(), nullptr));
    return ExprValue(text);
}

bool evaluateExpression(const RequirementTerm& term, CharacterSheet* sheet, ItemRecord* item) {
    ExprValue result;
    SymbolTable* table = sheet ? sheet->symbols.get() : nullptr;
    const int status = table ? evaluateForItem(table, item, nullptr, term.item, result)
                             : parseExp(nullptr, term.item, result);
    // A failed evaluation is reported with the expression's text and counts as not holding,
    // without looking at the result.
    if (status < 0) {
        showExprError(term.item.c_str());
        return false;
    }
    return isTrue(result);
}

bool dialogFieldHolds(const RequirementTerm& term) {
    const DialogItem& field = *term.dialogField;
    // A combo box is judged by the label of its selected entry, not by a variable, so only a
    // string value can match it.
    if (field.kind == kDlgItemComboBox) {
        if (!term.value.isString())
            return false;
        const auto label = getComboEntryLabel(textOrEmpty(field.comboEntries), field.selectedEntry);
        return label && equalTextNoCase(*label, term.value.string());
    }
    ExprValue actual;
    if (field.variable == nullptr || getVariableValue(field.variable, actual) != 0)
        return false;
    return prereqSatisfied(term, actual);
}

// Whether the item has the term's option, with a value passing the
// comparison. -1 when the option's text cannot be had.
int itemOptionHolds(const RequirementTerm& term, CharacterSheet* sheet, ItemRecord& candidate) {
    const OptionRecord* option = findNamedOption(candidate, term.option);
    if (option == nullptr)
        return 0;
    // Without an operator the presence of the option is enough, and its text is not fetched.
    if (term.op == kReqNoOperator)
        return 1;
    std::string text;
    if (!getOptString(sheet, &candidate, *option, text))
        return -1;
    return prereqSatisfied(term, optionValue(text, term.value)) ? 1 : 0;
}

bool itemOptionTermHolds(const RequirementTerm& term, CharacterSheet* sheet, SheetListRecord& list,
                         RequirementSession* session) {
    bool holds = false;
    // Each candidate overwrites holds, so the last one judged decides. Only a result of 0 lets the
    // search go on to the next item of the same name, and the first-instance flag forbids even
    // that. With two items of the name, of which only the second has the option, the term holds
    // without the flag and fails with it. A result of -1 ends the search as not holding.
    const auto judge = [&](ItemRecord& candidate) {
        const int found = itemOptionHolds(term, sheet, candidate);
        holds = found == 1;
        return found != 0 || (term.flags & kReqFirstInstance);
    };
    if (session != nullptr) {
        for (ItemRecord* candidate : session->recordsNamed(list, term.item))
            if (judge(*candidate))
                break;
        return holds;
    }
    // Only the name is compared here, not the source name that namedItem accepts as well.
    walkItemTree(list.firstItem.get(), [&](ItemRecord& candidate) {
        if (!equalTextNoCase(textOrEmpty(candidate.name), term.item))
            return WalkStep::kOn;
        return judge(candidate) ? WalkStep::kStop : WalkStep::kOn;
    });
    return holds;
}

ItemRecord* namedItem(RequirementSession* session, SheetListRecord& list, const std::string& name) {
    if (session != nullptr)
        return session->itemByNameOrSource(list, name);
    return findItemByNameOrSource(list.firstItem.get(), name);
}

int32_t countInList(RequirementSession* session, SheetListRecord& list, const ItemRecord* leftOut,
                    const std::string& category, int32_t op, int32_t value) {
    if (session != nullptr)
        return session->countInList(list, leftOut, category, op, value);
    return countMatchingItems(list.firstItem.get(), leftOut, category, op, value);
}

int32_t categoriesInList(RequirementSession* session, SheetListRecord& list,
                         const ItemRecord* leftOut, int32_t n, int32_t op, int32_t value) {
    if (session != nullptr)
        return session->categoriesInList(list, leftOut, n, op, value);
    CategoryTallies tallies;
    tallyListCategories(list.firstItem.get(), tallies, leftOut, op, value);
    return tallies.categoriesWithAtLeast(n);
}

// The term's test before negation.
bool termTestHolds(const RequirementTerm& term, CharacterSheet* sheet, SheetListRecord* defaultList,
                   ItemRecord* item, RequirementSession* session) {
    // A list named by the term goes before the default list. Both may be null, which the cases
    // below test before they use it.
    SheetListRecord* list = term.listRecord ? term.listRecord : defaultList;
    const int32_t value = term.op != kReqNoOperator ? forcedInteger(term.value) : 0;
    switch (term.kind) {
    case kReqExpression:
        return evaluateExpression(term, sheet, item);
    case kReqItem:
        return list && namedItem(session, *list, term.item) != nullptr;
    case kReqItemValue: {
        // A term bound to a dialog field is judged by that field, and no list is searched.
        if (term.dialogField != nullptr)
            return dialogFieldHolds(term);
        const ItemRecord* found = list ? namedItem(session, *list, term.item) : nullptr;
        return found && compareItemValue(*found, term.op, value);
    }
    case kReqCount:
    case kReqCategoryCount:
        // Counting needs the term's own list and does not fall back on the default one. The item
        // is left out together with its children, so it cannot help to meet its own requirement:
        // with three items in the list, itself among them, a count of 3 finds 2 and fails. A plain
        // count passes an empty category, which accepts all.
        return term.listRecord &&
               countInList(session, *term.listRecord, item,
                           term.kind == kReqCategoryCount ? term.category : std::string(), term.op,
                           value) >= term.count;
    case kReqCategories:
        // Here count is the number of items a category needs and categories the number of such
        // categories: 2 and 3 ask for three categories with at least two items each.
        return term.listRecord && categoriesInList(session, *term.listRecord, item, term.count,
                                                   term.op, value) >= term.categories;
    case kReqItemOption:
        return list && itemOptionTermHolds(term, sheet, *list, session);
    default:
        return false;
    }
}

// Walks a requirement text block by block. Each term goes to judge, which
// gives its result; endRun and endBlock see the run and block ends; endBlock
// returning false ends the walk. Syntax errors end it too (false). A text
// that runs out after a separator closes its last run and block.
template <typename Judge, typename EndRun, typename EndBlock>
bool walkRequirementText(CharacterSheet* sheet, ItemRecord* owner, const char* text, Judge judge,
                         EndRun endRun, EndBlock endBlock) {
    RequirementTerm term;
    while (true) {
        text = parseRequirementTerm(sheet, owner, text, term);
        if (text == nullptr)
            return false;
        judge(term);
        const bool textEnds = *text == '\0';
        // The end of the text overrides the connector read with the last term, so the run and
        // block still open are closed below. For A and B or C the calls are judge A, judge B,
        // endRun, judge C, endRun, endBlock.
        const int32_t connector = textEnds ? kReqEnd : term.connector;
        if (connector == kReqAnd)
            continue;
        endRun();
        if (connector == kReqOr)
            continue;
        if (!endBlock())
            return false;
        if (connector == kReqEnd)
            return true;
    }
}

// Whether the requirement of other excludes item: at a block end, more runs
// failed because of item than held.
bool excludes(CharacterSheet& sheet, ItemRecord& other, SheetListRecord* list, ItemRecord& item,
              RequirementSession* session) {
    if (!hasText(other.requirement))
        return false;
    // Without a list the name is empty; the reference keeps the temporary string alive for the
    // whole function.
    const std::string& listName = list ? list->name : std::string();
    bool runHolds = true;
    bool runBecauseOfItem = false;
    int satisfiedRuns = 0;
    int excludingRuns = 0;
    bool excluded = false;
    const auto judge = [&](const RequirementTerm& term) {
        bool becauseOfItem = false;
        // Only a negated term can be broken by the item's presence, and a record is not held to
        // exclude itself.
        if (term.isNegated() && &other != &item) {
            const bool listMatches =
                equalTextNoCase(term.list.empty() ? listName : term.list, listName);
            const bool nameMatches = equalTextNoCase(term.item, textOrEmpty(item.name));
            if (term.kind == kReqItem && listMatches && nameMatches) {
                becauseOfItem = true;
            } else if (term.kind == kReqCategoryCount && equalTextNoCase(term.list, listName) &&
                       isItemInCategory(item, term.category)) {
                // The count leaves the item out, so the question is whether the others already
                // reach one less than the limit. For "not 3 of the category" with two others, the
                // smaller term "not 2" fails, so the item would be the third and is to blame; with
                // one other it holds and the item is not. The copied flags keep the smaller term
                // negated.
                if (term.count >= 2) {
                    RequirementTerm fewer;
                    fewer.kind = term.kind;
                    fewer.flags = term.flags;
                    fewer.count = term.count - 1;
                    fewer.list = term.list;
                    fewer.listRecord = term.listRecord;
                    fewer.category = term.category;
                    fewer.op = term.op;
                    fewer.value = term.value;
                    becauseOfItem = !requirementTermSatisfied(fewer, &sheet, list, &item, session);
                } else {
                    // At a limit of 1 the item alone is enough, provided its own value passes the
                    // term's comparison.
                    becauseOfItem = term.op == kReqNoOperator ||
                                    compareItemValue(item, term.op, forcedInteger(term.value));
                }
            } else if (term.kind == kReqItemOption && listMatches && nameMatches) {
                becauseOfItem = itemOptionHolds(term, &sheet, item) == 1;
            }
        }
        // A term broken by the item fails without being evaluated. Its count leaves the item out,
        // so evaluation could still find it holding: two others are below a limit of 3.
        const bool holds =
            !becauseOfItem && requirementTermSatisfied(term, &sheet, list, &item, session);
        runHolds = runHolds && holds;
        runBecauseOfItem = runBecauseOfItem || becauseOfItem;
    };
    const auto endRun = [&] {
        // A run that fails for other reasons counts on neither side.
        if (runHolds)
            ++satisfiedRuns;
        else if (runBecauseOfItem)
            ++excludingRuns;
        runHolds = true;
        runBecauseOfItem = false;
    };
    const auto endBlock = [&] {
        // One blamed run and none that holds gives 0 < 1 and excludes; one of each gives 1 < 1 and
        // does not.
        excluded = satisfiedRuns < excludingRuns;
        satisfiedRuns = excludingRuns = 0;
        return !excluded;
    };
    // The result is not needed: the first excluding block ends the walk, so a syntax error can
    // only come while excluded is still false.
    walkRequirementText(&sheet, &other, other.requirement->c_str(), judge, endRun, endBlock);
    return excluded;
}

} // namespace

SheetListRecord* getItemList(const ItemRecord& item) {
    // The nearest record with a list wins, starting with the item itself and going up through its
    // parents.
    for (const ItemRecord* record = &item; record; record = record->parent)
        if (record->list)
            return record->list;
    return nullptr;
}

bool prereqSatisfied(const RequirementTerm& term, const ExprValue& actual) {
    // The term's value is compared as it stands, not forced to an integer as for compareItemValue.
    const int c = compareValues(actual, term.value);
    switch (term.op) {
    case kReqLess:
        return c < 0;
    case kReqLessEqual:
        return c <= 0;
    case kReqEqual:
        return c == 0;
    case kReqGreaterEqual:
        return c >= 0;
    case kReqGreater:
        return c > 0;
    default:
        showMessage("error in prereqSatisfied");
        return false;
    }
}

bool requirementTermSatisfied(const RequirementTerm& term, CharacterSheet* sheet,
                              SheetListRecord* defaultList, ItemRecord* item,
                              RequirementSession* session) {
    // Comparing the two with != flips the test for a negated term and leaves it alone otherwise.
    return termTestHolds(term, sheet, defaultList, item, session) != term.isNegated();
}

int itemRequirementsSatisfied(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                              bool checkExclusion, bool adding, const char* text,
                              RequirementSession* session) {
    // Which flag waives the check depends on the occasion: one while the item is being added, the
    // other at all other times.
    if (adding ? item.hasFlag2(kItem2NoCheckOnInsert) : item.hasFlag2(kItem2CheckOnInsert))
        return 1;
    // One check is one evaluation: a requirement that checks requirements
    // again is given up and reported once, however many terms reach it.
    EvaluationScope evaluation;
    if (checkExclusion && sheet && findExcludingItem(*sheet, list, item, session))
        return 0;
    // Without a check expression every level passes, and the level text is
    // not fetched: a check of a long list would pay a miss per item for it.
    const bool levelChecked = item.levelText && hasText(item.extras().checkExp);
    if (item.sheet &&
        checkItemValue(*item.sheet, item,
                       levelChecked ? std::string_view(*item.levelText) : std::string_view(),
                       nullptr) != 1)
        return 0;
    // A null text stands for the item's own requirement, while an empty one is a requirement
    // without terms and holds.
    if (text == nullptr)
        text = item.requirement ? item.requirement->c_str() : "";
    if (*text == '\0')
        return 1;
    bool runHolds = true;
    bool blockHolds = false;
    const auto judge = [&](const RequirementTerm& term) {
        // The term comes before runHolds so that it is evaluated even when the run has already
        // failed; the other order would skip it.
        runHolds = requirementTermSatisfied(term, sheet, list, &item, session) && runHolds;
    };
    const auto endRun = [&] {
        blockHolds = blockHolds || runHolds;
        runHolds = true;
    };
    const auto endBlock = [&] {
        // The result is saved before the reset for the next block. A block that failed ends the
        // walk, and the requirement with it.
        const bool held = blockHolds;
        blockHolds = false;
        return held;
    };
    return walkRequirementText(sheet, &item, text, judge, endRun, endBlock) ? 1 : 0;
}

ItemRecord* findExcludingItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                              RequirementSession* session) {
    EvaluationScope evaluation;
    if (session != nullptr) {
        // The session only narrows down the records to look at; excludes still decides on each.
        for (ItemRecord* other :
             session->exclusionCandidates(item, list ? list->name : std::string()))
            if (other != &item && excludes(sheet, *other, list, item, session))
                return other;
        return nullptr;
    }
    ItemRecord* found = nullptr;
    forEachSheetList(sheet, [&](SheetListRecord& each) {
        // Stopping a walk ends only that list, so this test passes over the lists that follow and
        // keeps the first record found.
        if (found == nullptr)
            walkItemTree(each.firstItem.get(), [&](ItemRecord& other) {
                if (!excludes(sheet, other, list, item, nullptr))
                    return WalkStep::kOn;
                found = &other;
                return WalkStep::kStop;
            });
    });
    return found;
}
