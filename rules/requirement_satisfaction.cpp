#include "rules/requirement_satisfaction.h"

#include "core/messages.h"
#include "core/text_compare.h"
#include "rules/requirement_evaluation.h"
#include "sheet/item_record.h"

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
