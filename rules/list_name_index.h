#pragma once
// The records of a list by name, as the requirement terms that name items
// find them by walking the list: the first record in walk order whose source
// name or name is the name (findItemByNameOrSource), and every record of a
// name in walk order. Records that join the list later join the index at
// their place in walk order, so that a command adding many records does not
// index the list again for each.

#include "core/flat_name_table.h"
#include "core/text_compare.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct ItemRecord;
struct SheetListRecord;

// The last record of the record's tree in walk order: itself, or the last
// record inside its last child.
const ItemRecord& lastInWalkOrder(const ItemRecord& record);

class ListNameIndex {
  public:
    explicit ListNameIndex(SheetListRecord& list);

    // The records of the list in walk order when the index was made; records
    // linked later are not among them.
    const std::vector<ItemRecord*>& recordsInWalkOrder() const { return numbered_; }
    ItemRecord* itemByNameOrSource(const std::string& name);
    // Readies a look-up of the name by name or source that follows soon,
    // once the names are indexed.
    void prefetchNameOrSource(std::string_view name) const;
    std::vector<ItemRecord*> recordsNamed(const std::string& name) const;

    // After the record (with what is inside it) was linked after previous:
    // as its first child when previous is an open sublist, else as the
    // sibling that follows it; first in the list without previous. Records
    // added one after another this way keep their order.
    void recordLinkedAfter(ItemRecord& record, const ItemRecord* previous);

  private:
    // A record's place in walk order: the records indexed first are numbered
    // in walk order; one added later follows the place before it.
    struct Place {
        int64_t ordinal = 0;
        int64_t added = 0;
        auto operator<=>(const Place&) const = default;
    };
    struct Entry {
        Place place;
        ItemRecord* record; // not owned
    };
    using Entries = std::vector<Entry>;
    using Index = std::unordered_map<std::string, Entries, TextNoCaseHash, TextNoCaseEqual>;

    // Calls use with each name by which the record is found, in walk order.
    template <typename Use>
    void forEachNameOrSource(const ItemRecord& record, Use use);
    void indexRecord(ItemRecord& record, Place place);
    void indexNamesOrSource();
    void indexFirst(const std::string& name, Entry entry);
    Place placeOf(const ItemRecord& record);
    void indexNames() const;
    static void insert(Entries& entries, Entry entry);

    // The records numbered first, in walk order (the ordinal is the position
    // plus one), and the same by address, sorted when places of two of them
    // are asked for: flat tables cost a long list far less than a node per
    // record.
    std::vector<ItemRecord*> numbered_;
    bool numberedAsked_ = false;
    std::vector<std::pair<const ItemRecord*, int64_t>> byAddress_;
    // The records added later, in the order added. A command adds each after
    // the one before, so their places are found at the ends of the last run
    // added; the table by address is made only when another is asked for.
    std::vector<std::pair<const ItemRecord*, Place>> added_;
    std::size_t lastRun_ = 0;
    std::unordered_map<const ItemRecord*, Place> addedPlaces_;
    bool addedMapped_ = false;
    // Records by name alone are indexed when first asked for: a paste asks
    // only by name or source, and the table would cost it a node and an
    // array for every record of the list.
    mutable bool namesIndexed_ = false;
    mutable Index byName_;
    // Only the first record of a name or source name is ever asked for. The
    // table is made when first asked for: a check walks each list through its
    // index, and a list whose requirements name no items needs no table.
    bool namesOrSourceIndexed_ = false;
    FlatNameTable<Entry> byNameOrSource_;
    // Inside a sublist found as a whole, up to its last record, records are
    // not indexed by name or source.
    const ItemRecord* passingUntil_ = nullptr;
};
