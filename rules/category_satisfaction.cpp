/*
 * Brings the number of items of one category in a sheet's list up to what a requirement term asks
 * for. satisfyCategoryTerm checks the count, gathers the list, master category, term and chain
 * into a CategoryChoice, and hands that to the host's chooser. For such a choice,
 * findCategoryCandidates yields master records to offer, addCategoryCandidate adds one or raises
 * the item already present, and dropSettledCandidates thins the earlier vector once the list has
 * changed. Name indexes are built anew in each call that needs them and hold plain pointers into
 * the trees, so they are not kept across changes to the list.
 */
#include "rules/category_satisfaction.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "itemtree/item_tree_walk.h"
#include "rules/category_tally.h"
#include "rules/requirement_evaluation.h"
#include "rules/rule_set.h"
#include "rules/satisfaction_steps.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/category_bonus.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// Converts a copy, so the term keeps its value in its original form. A term without an operator,
// or a value that does not become an integer, compares as 0.
int32_t comparedValue(const RequirementTerm& term) {
    if (term.op == kReqNoOperator)
        return 0;
    ExprValue value = term.value;
    forceInteger(value);
    return value.isInteger() ? value.integer() : 0;
}

// Strips one leading '*', so "*Skills" gives "Skills". The result is a view into the term's own
// string and must not outlive it or a change to it.
std::string_view termCategory(const RequirementTerm& term) {
    std::string_view category = term.category;
    if (category.starts_with('*'))
        category.remove_prefix(1);
    return category;
}

int32_t countPresent(SheetListRecord& list, const ItemRecord& requiring,
                     const RequirementTerm& term) {
    return countMatchingItems(list.firstItem.get(), &requiring, termCategory(term), term.op,
                              comparedValue(term));
}

bool passesComparison(const CategoryChoice& choice, const ItemRecord& item) {
    return compareItemValue(item, choice.term.op, comparedValue(choice.term));
}

// An item counts as named by either its own name or its source name, ignoring case; a missing name
// matches nothing.
bool isNamed(const ItemRecord& item, const std::string& name) {
    return (item.name && equalTextNoCase(*item.name, name)) ||
           (item.extras().sourceName && equalTextNoCase(*item.extras().sourceName, name));
}

using NameIndex = std::unordered_map<std::string, ItemRecord*, TextNoCaseHash, TextNoCaseEqual>;

// The list's items by name and source name, as findItemByNameOrSource finds
// them, so that each candidate is looked up without walking the list.
NameIndex indexListItems(SheetListRecord& list) {
    NameIndex index;
    walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
        // A plain sublist is only walked through and gets no entry. One flagged to be added whole
        // is indexed like an item, and its children stay out of the index.
        if (record.isSublist() && !record.hasFlag2(kItem2AddWholeList))
            return WalkStep::kOn;
        // try_emplace keeps the first record met for a name, so on duplicates the earlier item in
        // walk order wins.
        for (const ItemText* name : {&record.extras().sourceName, &std::as_const(record.name)})
            if (*name)
                index.try_emplace(**name, &record);
        return WalkStep::kSkipChildren;
    });
    return index;
}

ItemRecord* presentItem(const NameIndex& index, const ItemRecord& candidate) {
    const auto found = index.find(textOrEmpty(candidate.name));
    return found == index.end() ? nullptr : found->second;
}

// The master items by name, as findItemByNameAndSource finds them without
// searching whole-list sublists, so that the look-ahead of every candidate
// does not walk the category again.
class MasterIndex {
  public:
    explicit MasterIndex(ItemRecord* first) {
        walkItemTree(first, [&](ItemRecord& record) {
            // Whole-list sublists can be found by name but their contents cannot; plain sublists
            // are the reverse.
            const bool whole = record.isSublist() && record.hasFlag2(kItem2AddWholeList);
            if (record.name && (whole || !record.isSublist()))
                byName_[*record.name].push_back(&record);
            return whole ? WalkStep::kSkipChildren : WalkStep::kOn;
        });
    }

    // With a data sheet id, the first ordinary item carrying that id wins. An empty id, or one
    // that no record of the name has, falls back to the first record of the name. front() has a
    // record to return because an entry is only created by adding one.
    ItemRecord* find(const std::string& name, const std::string& dataSheetId) const {
        const auto found = byName_.find(name);
        if (found == byName_.end())
            return nullptr;
        const std::vector<ItemRecord*>& records = found->second;
        if (!dataSheetId.empty())
            for (ItemRecord* record : records)
                if (!record->isSublist() && record->dataSheetId == dataSheetId)
                    return record;
        return records.front();
    }

  private:
    std::unordered_map<std::string, std::vector<ItemRecord*>, TextNoCaseHash, TextNoCaseEqual>
        byName_;
};

// Whether the present item (if any) still leaves the candidate to offer.
bool stillWanted(const CategoryChoice& choice, const ItemRecord* present) {
    // Without an operator, presence alone settles a candidate. With one, a present item that fails
    // the comparison is still wanted, since adding it means changing its level.
    return !present || (choice.term.op != kReqNoOperator && !passesComparison(choice, *present));
}

} // namespace

int32_t presentCount(const CategoryChoice& choice) {
    return countPresent(choice.list, choice.requiring, choice.term);
}

std::vector<ItemRecord*> findCategoryCandidates(const CategoryChoice& choice) {
    const NameIndex present = indexListItems(choice.list);
    const MasterIndex masters(choice.master.firstItem.get());
    const MasterItemFinder findMaster = [&](const std::string& name,
                                            const std::string& dataSheetId) {
        return masters.find(name, dataSheetId);
    };
    // Compares addresses: the requiring item is kept out only when the term's list is the very
    // list it belongs to, so an item of the same name in another list may be offered.
    const bool ownList = choice.requiringList == &choice.list;
    std::vector<ItemRecord*> candidates;
    walkItemTree(choice.master.firstItem.get(), [&](ItemRecord& item, ItemRecord* previous) {
        if (item.isSublist())
            return WalkStep::kOn;
        const std::string& name = textOrEmpty(item.name);
        if ((choice.candidateFilter && !choice.candidateFilter(item, previous)) ||
            (ownList && isNamed(choice.requiring, name)) ||
            !isItemInCategory(item, termCategory(choice.term)) ||
            isBeingSatisfied(choice.chain, name, choice.list.name))
            return WalkStep::kOn;
        const ItemRecord* found = presentItem(present, item);
        if (!stillWanted(choice, found))
            return WalkStep::kOn;
        // The look-ahead is needed only for absent items, because addCategoryCandidate does not
        // satisfy requirements again when the item is already present.
        if (found || !leadsToRecursion(&choice.sheet, choice.list, findMaster, item, choice.chain))
            candidates.push_back(&item);
        return WalkStep::kOn;
    });
    return candidates;
}

void dropSettledCandidates(const CategoryChoice& choice, std::vector<ItemRecord*>& candidates) {
    const NameIndex present = indexListItems(choice.list);
    std::erase_if(candidates, [&](const ItemRecord* candidate) {
        return !stillWanted(choice, presentItem(present, *candidate));
    });
}

bool addCategoryCandidate(const CategoryChoice& choice, ItemRecord& candidate) {
    std::optional<std::string> level;
    // The level is worked out before anything is touched, so a term whose level cannot be set
    // leaves the sheet as it was.
    if (choice.term.op != kReqNoOperator && !(level = setLevel(choice.term)))
        return false;
    CharacterSheet& sheet = choice.sheet;
    SheetListRecord& list = choice.list;
    ItemRecord* target = findItemByNameOrSource(list.firstItem.get(), textOrEmpty(candidate.name));
    if (target) {
        if (level)
            applyLevel(sheet, *target, *level);
    } else {
        // Requirements come before the copy is made and added; if they cannot be met, the
        // candidate itself is not added. The chain is passed on so that nested requirements know
        // which items are already being satisfied.
        if (!satisfyItemRequirements(sheet, &list, candidate, choice.chain))
            return false;
        std::unique_ptr<ItemRecord> copy =
            copyMasterItem(sheet, candidate, level ? ItemText(*level) : candidate.levelText);
        if (!copy)
            return false;
        if (level)
            applyLevel(sheet, *copy, *level);
        else
            applyNearestAcceptedLevel(sheet, *copy);
        // Ownership passes to the list here and copy is empty afterwards, so the update below must
        // work on the returned pointer.
        if (!(target = addCopyToList(sheet, list, std::move(copy))))
            return false;
    }
    updateInPlace(sheet, list, *target, false);
    markSheetModified(&sheet, 1);
    return true;
}

// Category "Skills" with an operator shown as ">=" and value 3, required by "Climb", gives "Items
// in Skills >= 3 for Climb". Without an operator the comparison is left out.
std::string categoryChoiceCaption(const CategoryChoice& choice) {
    const RequirementTerm& term = choice.term;
    std::string category = term.category;
    if (term.op != kReqNoOperator)
        category += std::string(" ") + requirementOperatorText(term.op) + " " +
                    std::to_string(comparedValue(term));
    return "Items in " + category + " for " + textOrEmpty(choice.requiring.name);
}

std::string categoryCountText(std::string_view countTemplate, int32_t required, int32_t present) {
    std::string text;
    int filled = 0;
    for (std::size_t at = 0; at < countTemplate.size(); ++at) {
        // With required 3 and present 1, "Need %d, have %d" becomes "Need 3, have 1". A third "%d"
        // and other percent signs are copied unchanged, as the template is never used as a printf
        // format. The extra step of the index skips the 'd'.
        if (filled < 2 && countTemplate.substr(at).starts_with("%d")) {
            text += std::to_string(filled++ == 0 ? required : present);
            ++at;
        } else {
            text += countTemplate[at];
        }
    }
    return text;
}

bool satisfyCategoryTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                         RequirementTerm& term, const SatisfyingItem* chain) {
    SheetListRecord* termList = findTermList(sheet, list, term);
    if (!termList)
        return false;
    // Tested before the check for a full list, so a full list that already holds enough items
    // still satisfies the term.
    if (countPresent(*termList, item, term) >= term.count)
        return true;
    if (listIsFull(*termList)) {
        showMessage("List '%s' is full; cannot add any more", termList->name.c_str());
        return false;
    }
    DataSheetCategory* master = findListCategory(sheet, *termList);
    if (!master)
        return false;
    CategoryChoice choice{sheet, *termList, list, *master, term, item, chain, {}};
    // The rules stay built while the dialog lists and refreshes candidates.
    const std::unique_ptr<RuleSet> rules =
        preferences().applyRules ? buildSheetRuleSet(sheet, termList->category) : nullptr;
    // With no rule set the filter stays empty, and findCategoryCandidates then skips that test.
    // The lambda refers to the local rules pointer, so the choice must not be used after this
    // function returns.
    if (rules) {
        choice.candidateFilter = [&rules](ItemRecord& candidate, const ItemRecord* previous) {
            return rulesAllowItem(rules.get(), candidate, previous);
        };
    }
    Host* host = currentHost();
    // An empty result means there is no host or its chooser gave no answer, and is reported as an
    // internal error. A plain false is an answer and is returned without a further message here.
    const std::optional<bool> reached = host ? host->chooseCategoryItems(choice) : std::nullopt;
    if (!reached) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Reqsat", __LINE__);
        return false;
    }
    return *reached;
}
