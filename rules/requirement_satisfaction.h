#pragma once
// Making failed requirements hold: which terms failed, the level that makes
// a comparison hold, and satisfying a chain of terms block by block.

#include "rules/requirement_term.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CharacterSheet;
struct DialogItem;
struct ItemRecord;
struct SheetListRecord;

// One item whose requirements are being satisfied, in the chain of nested
// satisfy calls (newest first).
struct SatisfyingItem {
    const SatisfyingItem* previous = nullptr;
    std::string name;
    std::string list; // empty: any list
};

// Whether the chain already holds the item for the list: names equal without
// case, and either list empty or both equal without case.
bool isBeingSatisfied(const SatisfyingItem* chain, const std::string& name,
                      const std::string& list);

// The level text that makes the term's comparison hold: "<" v - 1, "<=", "="
// and ">=" v, ">" v + 1 for a number; a string only with "=". None after a
// message when no level can be given: the caller leaves the item alone.
std::optional<std::string> setLevel(const RequirementTerm& term);

// Appends every term of the item's requirement text that fails now, in text
// order, satisfied flag clear. 1, or 0 after a syntax error (the terms
// collected so far stay).
int collectFailingTerms(CharacterSheet* sheet, SheetListRecord* list, ItemRecord& item,
                        std::vector<RequirementTerm>& chain);

// Satisfies the chain block by block with satisfyTerm, which tries one term
// and says whether it now holds. Once a run of a block holds, the block's
// later runs are not tried. True when every block that ended held.
bool satisfyTerms(std::vector<RequirementTerm>& chain,
                  const std::function<bool(RequirementTerm&)>& satisfyTerm);
// The same over the chain the requirements dialog holds.
bool satisfyTerms(const std::vector<std::unique_ptr<RequirementTerm>>& chain,
                  const std::function<bool(RequirementTerm&)>& satisfyTerm);

// Gives a dialog field a text as if the user had entered it; 1 when taken.
// Dialog fields live in a library above this one, so start-up installs it;
// a dialog-field term satisfied before then reports an internal error.
using DialogFieldSetter = int (*)(CharacterSheet& sheet, DialogItem& field,
                                  const std::string& text);
void setRequirementFieldSetter(DialogFieldSetter setter);

// Makes the term hold if it can: a dialog field set to the level that
// satisfies it; a required item copied into its list from the game system's
// master items, or a present one raised; an option given to an item; items
// of a category chosen by the user. The items it adds have their own
// requirements satisfied first, under chain.
// Negated terms, expressions and counts are left as they are. The term's
// satisfied flag after the attempt.
bool satisfyTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                 RequirementTerm& term, const SatisfyingItem* chain);

// Satisfies the failing terms of the item's requirements under the chain
// extended by the item. 0 after "Recursive item requirement for '%s'" when
// the chain already holds the item for the list; else 1.
int satisfyItemRequirements(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                            const SatisfyingItem* chain);

// Finds a master item by name, those of the data sheet with the id first;
// null when there is none.
using MasterItemFinder =
    std::function<ItemRecord*(const std::string& name, const std::string& dataSheetId)>;

// Whether satisfying the master item's own failing item and option terms
// (not negated, not dialog fields) would lead, through the items they name
// (found with findMaster) and their own requirements, to an item of the
// chain or back to an item on the way. Each master item is looked at once.
bool leadsToRecursion(CharacterSheet* sheet, SheetListRecord& list,
                      const MasterItemFinder& findMaster, ItemRecord& masterItem,
                      const SatisfyingItem* chain);
