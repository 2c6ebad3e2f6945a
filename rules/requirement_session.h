#pragma once
// What the checks of many items of one sheet can share while the sheet does
// not change: the full counts and category tallies of its lists, and which
// items could exclude others at all. Without it every check walks whole lists
// and parses the requirement of every item of the sheet.

#include "core/text_compare.h"
#include "rules/category_tally.h"
#include "rules/list_name_index.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
struct RequirementTerm;
struct SheetListRecord;

class RequirementSession {
  public:
    explicit RequirementSession(CharacterSheet& sheet) : sheet_(sheet) {}

    // countMatchingItems over the list with leftOut left out.
    int32_t countInList(SheetListRecord& list, const ItemRecord* leftOut,
                        const std::string& category, int32_t op, int32_t value);
    // The categories of the list with at least n items each, leftOut left out.
    int32_t categoriesInList(SheetListRecord& list, const ItemRecord* leftOut, int32_t n,
                             int32_t op, int32_t value);
    // The items whose requirement could exclude the item of the named list,
    // in walk order.
    std::vector<ItemRecord*> exclusionCandidates(const ItemRecord& item,
                                                 const std::string& listName);
    // After the record (with what is inside it) was linked after previous
    // (see ListNameIndex) and evaluated: what the session has counted or
    // indexed follows.
    void recordLinkedAfter(SheetListRecord& list, ItemRecord& record, const ItemRecord* previous);
    // The index of the list's names the session keeps, made when first asked
    // for.
    ListNameIndex& namesOf(SheetListRecord& list);
    // findItemByNameOrSource over the list, from an index of its names.
    ItemRecord* itemByNameOrSource(SheetListRecord& list, const std::string& name);
    // The records of the list with that name, in walk order.
    std::vector<ItemRecord*> recordsNamed(SheetListRecord& list, const std::string& name);

  private:
    using CountKey = std::tuple<const SheetListRecord*, std::string, int32_t, int32_t>;
    using TallyKey = std::tuple<const SheetListRecord*, int32_t, int32_t>;

    void indexExcluders();
    void addCategoryExcluder(const RequirementTerm& term, std::size_t order);

    CharacterSheet& sheet_;
    std::map<CountKey, int32_t> counts_;
    std::map<TallyKey, CategoryTallies> tallies_;
    bool excludersIndexed_ = false;
    // The items with a negated count of one category of one list.
    struct CategoryExcluders {
        std::string list;
        std::string category;
        std::vector<std::size_t> orders;
    };

    // Items with a negated term that names an item, by that name; and those
    // with a negated category count, which may exclude the items of the
    // category, grouped so that each category is tested once per item.
    std::unordered_map<std::string, std::vector<std::size_t>, TextNoCaseHash, TextNoCaseEqual>
        excludersByName_;
    std::vector<CategoryExcluders> categoryExcluders_;
    std::unordered_map<std::string, std::size_t> categoryExcluderIndex_; // by list and category
    std::vector<ItemRecord*> walkOrder_;
    std::map<const SheetListRecord*, ListNameIndex> listNames_;
};
