#pragma once
// Satisfying a count of items of one category in a list: the user picks
// items of the list's master category until enough are present. Which master
// items are offered and what adding one does are decided here; the window
// that offers them is installed by the window code.

#include "rules/requirement_satisfaction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DataSheetCategory;

// What choosing items for one category term works on.
struct CategoryChoice {
    CharacterSheet& sheet;
    SheetListRecord& list;          // the term's list
    SheetListRecord* requiringList; // the requiring item's list; may be null
    DataSheetCategory& master;      // the list's category in the game system
    RequirementTerm& term;
    ItemRecord& requiring;
    const SatisfyingItem* chain;
    // When set, a master item it refuses is not offered (previous: the item
    // before it in its chain): the sheet's selection rules.
    std::function<bool(ItemRecord&, const ItemRecord* previous)> candidateFilter;
};

// The items of the list in the term's category that pass its comparison,
// the requiring item left out.
int32_t presentCount(const CategoryChoice& choice);

// The master items to offer, in the order of the master category (sublists
// searched through): in the term's category, neither the requiring item in
// its own list nor an item being satisfied; absent from the list unless
// adding it would lead back to an item being satisfied, or present and
// failing the term's comparison. Each is the master record.
std::vector<ItemRecord*> findCategoryCandidates(const CategoryChoice& choice);

// Takes out the candidates that are now present (and pass the comparison).
void dropSettledCandidates(const CategoryChoice& choice, std::vector<ItemRecord*>& candidates);

// Adds the candidate to the list, its own requirements satisfied first, or
// raises the present item of that name to the level the term asks for. False
// after a message, nothing changed by a level that cannot be given.
bool addCategoryCandidate(const CategoryChoice& choice, ItemRecord& candidate);

// "Items in %s for %s": the category (with the comparison) and the
// requiring item.
std::string categoryChoiceCaption(const CategoryChoice& choice);

// The count template with its two "%d" filled: required, then present.
std::string categoryCountText(std::string_view countTemplate, int32_t required, int32_t present);

// Satisfies a category count term: true at once when enough items are
// present, else the host's chooser offers the candidates of the choice and
// adds those picked (a host without one: an internal error); false after "List '%s' is full;
// cannot add any more" and the messages of a missing list or category.
bool satisfyCategoryTerm(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                         RequirementTerm& term, const SatisfyingItem* chain);
