#include "rules/requirement_satisfaction.h"

#include "core/messages.h"
#include "core/text_compare.h"
#include "rules/requirement_evaluation.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <unordered_map>

bool isBeingSatisfied(const SatisfyingItem* chain, const std::string& name,
                      const std::string& list) {
    for (const SatisfyingItem* entry = chain; entry; entry = entry->previous)
        if ((entry->list.empty() || list.empty() || equalTextNoCase(entry->list, list)) &&
            equalTextNoCase(entry->name, name))
            return true;
    return false;
}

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

bool satisfyTerms(std::vector<RequirementTerm>& chain,
                  const std::function<bool(RequirementTerm&)>& satisfyTerm) {
    bool allBlocks = true;
    bool runHolds = true;
    bool blockHolds = false;
    for (RequirementTerm& term : chain) {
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

namespace {

// The master items that satisfying the item's failing terms would bring in;
// false when one of the terms names an item of the chain.
bool requiredMasterItems(CharacterSheet* sheet, SheetListRecord& list, ItemRecord* masterFirst,
                         ItemRecord& item, const SatisfyingItem* chain,
                         std::vector<ItemRecord*>& required) {
    const char* text = item.requirement ? item.requirement->c_str() : "";
    RequirementTerm term;
    while (*text != '\0') {
        text = parseRequirementTerm(sheet, &item, text, term);
        if (text == nullptr)
            return true;
        const bool namesItem =
            term.kind == kReqItem || term.kind == kReqItemValue || term.kind == kReqItemOption;
        if (!namesItem || term.isNegated() || term.dialogField ||
            requirementTermSatisfied(term, sheet, &list, &item))
            continue;
        if (isBeingSatisfied(chain, term.item, term.list.empty() ? list.name : term.list))
            return false;
        if (ItemRecord* found =
                findItemByNameAndSource(masterFirst, term.item, item.dataSheetId, false))
            required.push_back(found);
    }
    return true;
}

} // namespace

bool leadsToRecursion(CharacterSheet* sheet, SheetListRecord& list, ItemRecord* masterFirst,
                      ItemRecord& masterItem, const SatisfyingItem* chain) {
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
        return requiredMasterItems(sheet, list, masterFirst, item, chain, path.back().required);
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
