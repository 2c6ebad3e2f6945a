/*
 * Changes the sheet so that failing requirement terms come to hold, by adding copies of master
 * items, setting levels and options, or filling dialog fields. satisfyItemRequirements collects an
 * item's failing terms and satisfyTerms passes them to satisfyTerm, which picks the way by the
 * term's kind. An item or option term first satisfies the requirements of the item it adds or
 * changes, which leads back into satisfyItemRequirements with one more entry on the chain of items
 * under way; that chain stops circles. leadsToRecursion looks for such circles among the master
 * items. Dialog fields need a setter registered beforehand.
 */
#include "rules/requirement_satisfaction.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "rules/category_satisfaction.h"
#include "rules/requirement_evaluation.h"
#include "rules/satisfaction_steps.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/option_values.h"

#include <unordered_map>

// Case is ignored, and an empty list name on either side matches any list, so an entry without a
// list blocks its name everywhere.
bool isBeingSatisfied(const SatisfyingItem* chain, const std::string& name,
                      const std::string& list) {
    for (const SatisfyingItem* entry = chain; entry; entry = entry->previous)
        if ((entry->list.empty() || list.empty() || equalTextNoCase(entry->list, list)) &&
            equalTextNoCase(entry->name, name))
            return true;
    return false;
}

// Gives the text of a level that just meets the comparison: greater than 5 gives "6", less than 5
// gives "4", and the operators that include 5 give "5". A value that is still no integer after
// forceInteger counts as 0. There is no level, only a message, for a string with an operator other
// than equal and for an operator not listed.
std::optional<std::string> setLevel(const RequirementTerm& term) {
    if (term.value.isString()) {
        if (term.op == kReqEqual)
            return term.value.string();
        showMessageCaption(nullptr, "Incorrect Requirement", kMessageExclamation,
                           "Only equals allowed in requirements using string values: %s",
                           term.valueText.c_str());
        return std::nullopt;
    }
    ExprValue number = term.value;
    forceInteger(number);
    const int64_t value = number.isInteger() ? number.integer() : 0;
    switch (term.op) {
    case kReqLess:
        return std::to_string(value - 1);
    case kReqLessEqual:
    case kReqEqual:
    case kReqGreaterEqual:
        return std::to_string(value);
    case kReqGreater:
        return std::to_string(value + 1);
    default:
        showMessage("error in setLevel");
        return std::nullopt;
    }
}

// Terms that hold are left out together with their connectors. After a syntax error the result is
// 0 and the failing terms read before it remain in chain.
int collectFailingTerms(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                        std::vector<RequirementTerm>& chain) {
    const char* text = item.requirement ? item.requirement->c_str() : "";
    while (*text != '\0') {
        RequirementTerm term;
        text = parseRequirementTerm(sheet, &item, text, term);
        if (text == nullptr)
            return 0;
        if (!requirementTermSatisfied(term, sheet, list, &item))
            chain.push_back(std::move(term));
    }
    return 1;
}

namespace {

// termOf lets a chain of terms and a chain of owning pointers share one walk. Terms joined by AND
// form a run, a block holds when one of its runs does, and THEN starts the next block. For "A OR B
// THEN C", satisfying A skips B and goes on to C.
template <typename Terms, typename TermOf>
bool satisfyTermBlocks(Terms& chain, TermOf termOf,
                       const std::function<bool(RequirementTerm&)>& satisfyTerm) {
    bool allBlocks = true;
    bool runHolds = true;
    bool blockHolds = false;
    for (auto& entry : chain) {
        RequirementTerm& term = termOf(entry);
        // The order of the tests matters: satisfyTerm can change the sheet, so it comes last and
        // is not called for a term that already holds or for an alternative in a block that
        // already does.
        if (!(term.flags & kReqSatisfied) && !blockHolds && satisfyTerm(term))
            term.flags |= kReqSatisfied;
        runHolds = runHolds && (term.flags & kReqSatisfied);
        if (term.connector == kReqAnd)
            continue;
        blockHolds = blockHolds || runHolds;
        runHolds = true;
        if (term.connector == kReqOr)
            continue;
        allBlocks = allBlocks && blockHolds;
        blockHolds = false;
        if (term.connector == kReqEnd)
            break;
    }
    return allBlocks;
}

} // namespace

bool satisfyTerms(std::vector<RequirementTerm>& chain,
                  const std::function<bool(RequirementTerm&)>& satisfyTerm) {
    return satisfyTermBlocks(
        chain, [](RequirementTerm& term) -> RequirementTerm& { return term; }, satisfyTerm);
}

bool satisfyTerms(const std::vector<std::unique_ptr<RequirementTerm>>& chain,
                  const std::function<bool(RequirementTerm&)>& satisfyTerm) {
    return satisfyTermBlocks(
        chain,
        [](const std::unique_ptr<RequirementTerm>& term) -> RequirementTerm& { return *term; },
        satisfyTerm);
}

namespace {

// The master items that satisfying the item's failing terms would bring in;
// false when one of the terms names an item of the chain.
bool requiredMasterItems(CharacterSheet* sheet, SheetListRecord& list,
                         const MasterItemFinder& findMaster, ItemRecord& item,
                         const SatisfyingItem* chain, std::vector<ItemRecord*>& required) {
    const char* text = item.requirement ? item.requirement->c_str() : "";
    RequirementTerm term;
    while (*text != '\0') {
        text = parseRequirementTerm(sheet, &item, text, term);
        // A syntax error ends the search without an objection; the items found up to there are
        // still followed.
        if (text == nullptr)
            return true;
        // Just the kinds that name one item can lead to a master item here. Negated terms, dialog
        // fields and terms that already hold would bring in nothing, so they are passed over.
        const bool namesItem =
            term.kind == kReqItem || term.kind == kReqItemValue || term.kind == kReqItemOption;
        if (!namesItem || term.isNegated() || term.dialogField ||
            requirementTermSatisfied(term, sheet, &list, &item))
            continue;
        if (isBeingSatisfied(chain, term.item, term.list.empty() ? list.name : term.list))
            return false;
        if (ItemRecord* found = findMaster(term.item, item.dataSheetId))
            required.push_back(found);
    }
    return true;
}

} // namespace

// Walks the requirements depth first with its own stack instead of recursive calls. An item met
// again while still on the path is a circle; a finished one is not. If A requires B and C and both
// require D, the second meeting with D is passed over, while B requiring A gives true.
bool leadsToRecursion(CharacterSheet* sheet, SheetListRecord& list,
                      const MasterItemFinder& findMaster, ItemRecord& masterItem,
                      const SatisfyingItem* chain) {
    enum class Visit { kOnPath, kDone };
    struct Frame {
        ItemRecord* item;
        std::vector<ItemRecord*> required;
        std::size_t next = 0;
    };
    std::unordered_map<const ItemRecord*, Visit> seen;
    std::vector<Frame> path;
    const auto enter = [&](ItemRecord& item) {
        seen[&item] = Visit::kOnPath;
        path.push_back({&item, {}, 0});
        return requiredMasterItems(sheet, list, findMaster, item, chain, path.back().required);
    };
    if (!enter(masterItem))
        return true;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.required.size()) {
            seen[frame.item] = Visit::kDone;
            path.pop_back();
            continue;
        }
        // next is advanced before enter is called, because enter grows path and can leave the
        // frame reference dangling.
        ItemRecord* required = frame.required[frame.next++];
        const auto found = seen.find(required);
        if (found != seen.end()) {
            if (found->second == Visit::kOnPath)
                return true; // the two require each other
            continue;
        }
        if (!enter(*required))
            return true;
    }
    return false;
}

namespace {

// A copy of the named master item of the list's category, its level text
// evaluated; null after a message.
std::unique_ptr<ItemRecord> copyNamedMaster(CharacterSheet& sheet, SheetListRecord& list,
                                            const ItemRecord& requiring, const std::string& name) {
    if (listIsFull(list)) {
        showMessage("List '%s' is full; cannot add '%s'", list.name.c_str(), name.c_str());
        return nullptr;
    }
    DataSheetCategory* category = findListCategory(sheet, list);
    if (!category)
        return nullptr;
    ItemRecord* master =
        findItemByNameAndSource(category->firstItem.get(), name, requiring.dataSheetId, false);
    if (!master) {
        showMessageCaption(nullptr, textOrEmpty(requiring.name).c_str(), kMessageExclamation,
                           "Item '%s' not found in category '%s'.", name.c_str(),
                           category->name.c_str());
        return nullptr;
    }
    // The copy is not in the list yet. The caller owns it until putIntoEffect, and dropping it
    // before then adds nothing to the list.
    return copyMasterItem(sheet, *master, master->levelText);
}

// A present item takes its new level and costs in place; a new one is added
// to the list.
bool putIntoEffect(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* present,
                   std::unique_ptr<ItemRecord> copy) {
    // copy is null when present is set, so just one of the two ways applies. A failed addition
    // returns before the sheet is marked modified.
    if (present)
        updateInPlace(sheet, list, *present, true);
    else if (!addCopyToList(sheet, list, std::move(copy)))
        return false;
    markSheetModified(&sheet, 1);
    return true;
}

// Shared by every call here and null until setRequirementFieldSetter is called; until then a
// failing term on a dialog field cannot be satisfied.
DialogFieldSetter fieldSetter = nullptr;

// The field takes the level that makes the term hold, as if typed.
bool satisfyFieldTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                      const RequirementTerm& term) {
    // Satisfying an earlier term may have made this one hold, and then the field keeps what it
    // has.
    if (requirementTermSatisfied(term, &sheet, list, &item))
        return true;
    const std::optional<std::string> level = setLevel(term);
    if (!level)
        return false;
    if (!fieldSetter) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Reqsat", __LINE__);
        return false;
    }
    return fieldSetter(sheet, *term.dialogField, *level);
}

// The item a term adds to or changes: the one present in the list, or a new
// copy of the master item.
struct TermSubject {
    SheetListRecord* list = nullptr;
    ItemRecord* present = nullptr;
    std::unique_ptr<ItemRecord> copy;

    // Needs present or copy to be set, which prepareSubject sees to. For a new item it must not be
    // called once copy has been moved away.
    ItemRecord& item() { return present ? *present : *copy; }
};

// Makes the copy when nothing is present and satisfies the subject's own
// requirements first; false after a message. An item met again there is
// already on its way into the list, so the term fails instead of adding it
// twice.
bool prepareSubject(CharacterSheet& sheet, ItemRecord& requiring, const RequirementTerm& term,
                    const SatisfyingItem* chain, TermSubject& subject) {
    if (!subject.present &&
        !(subject.copy = copyNamedMaster(sheet, *subject.list, requiring, term.item)))
        return false;
    ItemRecord& item = subject.item();
    // satisfyItemRequirements gives 0 just for a circle or too deep a chain, so an item whose own
    // terms could not all be satisfied is still used.
    return !hasText(item.requirement) || satisfyItemRequirements(sheet, subject.list, item, chain);
}

bool satisfyItemTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                     const RequirementTerm& term, const SatisfyingItem* chain) {
    if (term.dialogField)
        return satisfyFieldTerm(sheet, list, item, term);
    TermSubject subject;
    if (!(subject.list = findTermList(sheet, list, term)))
        return false;
    subject.present = findItemByNameOrSource(subject.list->firstItem.get(), term.item);
    // With the item already there, a plain item term has nothing to add, and the flag recorded on
    // the term is the answer.
    if (subject.present && term.kind == kReqItem)
        return (term.flags & kReqSatisfied) != 0;
    if (!prepareSubject(sheet, item, term, chain, subject))
        return false;
    // A plain item term gets this far just with a new copy. It has no comparison to meet, so
    // setLevel is not asked for a level.
    if (term.kind == kReqItem) {
        applyNearestAcceptedLevel(sheet, subject.item());
    } else {
        // Tested after prepareSubject, because satisfying the item's own requirements may already
        // have made the term hold.
        if (subject.present && requirementTermSatisfied(term, &sheet, subject.list, &item))
            return true;
        const std::optional<std::string> level = setLevel(term);
        if (!level)
            return false;
        applyLevel(sheet, subject.item(), *level);
    }
    return putIntoEffect(sheet, *subject.list, subject.present, std::move(subject.copy));
}

// The item's own option with the name or alias, else a copy of the master
// option appended to its options; null after a message.
OptionRecord* findOrAddOption(CharacterSheet& sheet, ItemRecord& item, const std::string& name) {
    // slot points at the owning pointer, not at the option. When no name matches it ends on the
    // empty link at the tail, or on the empty head, so assigning the copy there appends it and
    // makes the item its owner.
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    for (; *slot; slot = &(*slot)->next)
        if (equalTextNoCase(textOrEmpty((*slot)->name), name) ||
            equalTextNoCase(textOrEmpty((*slot)->alias), name))
            return slot->get();
    const OptionRecord* master =
        sheet.gameSystem ? findOptionInTree(sheet.gameSystem->optionDefinitions.get(), name)
                         : nullptr;
    if (!master) {
        showMessageCaption(nullptr, "Unknown Option", kMessageExclamation,
                           "Cannot find option %s in data sheet", name.c_str());
        return nullptr;
    }
    *slot = duplicateOption(*master);
    return slot->get();
}

bool satisfyOptionTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                       const RequirementTerm& term, const SatisfyingItem* chain) {
    TermSubject subject;
    if (!(subject.list = findTermList(sheet, list, term)))
        return false;
    // Without the first-instance flag present stays null, so a new copy is made even when the list
    // already has the item.
    if (term.flags & kReqFirstInstance)
        subject.present = findItemByNameOrSource(subject.list->firstItem.get(), term.item);
    if (!prepareSubject(sheet, item, term, chain, subject))
        return false;
    if (subject.present && requirementTermSatisfied(term, &sheet, subject.list, &item))
        return true;
    ItemRecord& target = subject.item();
    OptionRecord* option = findOrAddOption(sheet, target, term.option);
    if (!option)
        return false;
    // Without an operator the option's presence is enough. A string value is used as it is,
    // whatever the operator, while a number goes through setLevel, so greater than 3 sets "4".
    if (term.op != kReqNoOperator) {
        const std::optional<std::string> value =
            term.value.isString() ? std::optional<std::string>(term.value.string())
                                  : setLevel(term);
        if (!value || !setOptionToValue(&sheet, &target, *option, *value, *value))
            return false;
    }
    applyNearestAcceptedLevel(sheet, target);
    return putIntoEffect(sheet, *subject.list, subject.present, std::move(subject.copy));
}

// Requirements chained deeper than this are taken as circular, so that a
// file cannot nest the satisfy calls without bound.
constexpr int kMaxSatisfyingDepth = 64;

// A null chain has depth 0, so with the limit of 64 the calls at depths 0 to 63 may go ahead and
// one at depth 64 is refused.
int chainDepth(const SatisfyingItem* chain) {
    int depth = 0;
    for (; chain; chain = chain->previous)
        ++depth;
    return depth;
}

} // namespace

void setRequirementFieldSetter(DialogFieldSetter setter) {
    fieldSetter = setter;
}

bool satisfyTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                 RequirementTerm& term, const SatisfyingItem* chain) {
    // Nothing is taken off the sheet to make a negated term hold, and kinds not listed here are
    // not attempted; both just report their flag. The flag is set but not cleared, so a term
    // already marked satisfied gives true even when the attempt fails.
    if (!term.isNegated()) {
        bool holds = false;
        if (term.kind == kReqItem || term.kind == kReqItemValue)
            holds = satisfyItemTerm(sheet, list, item, term, chain);
        else if (term.kind == kReqItemOption)
            holds = satisfyOptionTerm(sheet, list, item, term, chain);
        else if (term.kind == kReqCategoryCount)
            holds = satisfyCategoryTerm(sheet, list, item, term, chain);
        if (holds)
            term.flags |= kReqSatisfied;
    }
    return (term.flags & kReqSatisfied) != 0;
}

int satisfyItemRequirements(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                            const SatisfyingItem* chain) {
    const std::string& name = textOrEmpty(item.name);
    const std::string listName = list ? list->name : std::string();
    // The name test catches an item that requires itself by way of others; the depth test ends
    // long chains of different items.
    if (isBeingSatisfied(chain, name, listName) || chainDepth(chain) >= kMaxSatisfyingDepth) {
        showMessageCaption(nullptr, "Recursive Requirement", kMessageInformation,
                           "Recursive item requirement for '%s'", name.c_str());
        return 0;
    }
    // The entry lives in this call's stack frame and links to the caller's, so it is valid only
    // while the nested calls run.
    const SatisfyingItem extended{chain, name, listName};
    // Exclusion by other items is left out of this check, so it does not by itself start any
    // satisfying.
    if (!itemRequirementsSatisfied(&sheet, list, item, false, false, nullptr)) {
        std::vector<RequirementTerm> failing;
        collectFailingTerms(&sheet, list, item, failing);
        satisfyTerms(failing, [&](RequirementTerm& term) {
            return satisfyTerm(sheet, list, item, term, &extended);
        });
    }
    // 1 means that no circle or depth limit stopped the work, not that the requirements now hold;
    // the result of satisfyTerms is not passed on.
    return 1;
}
