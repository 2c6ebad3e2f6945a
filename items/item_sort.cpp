#include "items/item_sort.h"

#include "core/host.h"
#include "core/memory_prefetch.h"
#include "core/settings_store.h"
#include "core/shell_sort.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "itemtree/item_list_box.h"
#include "sheet/category_index.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/item_list_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace {

constexpr const char* kSortSection = "Sort";

int sign(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A record without the text sorts before one with it.
int compareKeyText(const ItemText& a, const ItemText& b) {
    const bool hasA = hasText(a);
    const bool hasB = hasText(b);
    if (hasA != hasB)
        return hasA ? 1 : -1;
    return hasA ? compareTextNoCase(*a, *b) : 0;
}

int compareNames(const ItemRecord& a, const ItemRecord& b) {
    return compareTextNoCase(textOrEmpty(a.name), textOrEmpty(b.name));
}

int compareByKey(const ItemRecord& a, const ItemRecord& b, int type) {
    switch (type) {
    case kSortByClass:
        return compareKeyText(a.extras().className, b.extras().className);
    case kSortByCategory:
        return compareKeyText(a.category, b.category);
    case kSortByCost:
        return sign(a.totalCost, b.totalCost);
    case kSortByLevel:
        return compareValues(a.value, b.value);
    default:
        return 0;
    }
}

// Negative magnitudes compare as magnitudes when both costs are negative.
int compareCatalogueCosts(const ItemRecord& a, const ItemRecord& b) {
    int result = a.cost < 0 && b.cost < 0 ? sign(-a.cost, -b.cost) : sign(a.cost, b.cost);
    return result != 0 ? result : compareNames(a, b);
}

// Texts and names order consistently; values of mixed kinds and costs that
// are not numbers need not.
bool ordersByText(const SortSettings& settings) {
    return settings.type == kSortByName || settings.type == kSortByClass ||
           settings.type == kSortByCategory;
}

// What orders records before their texts are read (see shellSortConsistent):
// the sublist position, then the first primary weights of the first text
// compared. A missing or empty text packs as the lowest prefix, as it sorts.
// Where sublists have a place of their own, it takes the first bit and the
// weights' last bit is dropped: a key the size of the weights keeps the
// sort's array a fifth smaller, and keys that tie leave the order to the
// comparison.
SortKey<3> sortPrefixOf(const ItemRecord& record, const SortSettings& settings) {
    const ItemText& text = settings.type == kSortByClass      ? record.extras().className
                           : settings.type == kSortByCategory ? record.category
                                                              : record.name;
    SortKey<3> key = primaryPrefixOf(textOrEmpty(text)).words;
    if (settings.sublistPosition != kSublistsIntersperse) {
        const bool placedFirst = (settings.sublistPosition == kSublistsFirst) == record.isSublist();
        key[2] = key[1] << 63 | key[2] >> 1;
        key[1] = key[0] << 63 | key[1] >> 1;
        key[0] = static_cast<std::uint64_t>(placedFirst ? 0 : 1) << 63 | key[0] >> 1;
    }
    if (settings.reverse) {
        for (std::uint64_t& word : key)
            word = ~word;
    }
    return key;
}

// How many records a chain shown in the list box has at most, as it has a
// line for each: growing the arrays of a long list step by step would copy
// them over and over into memory that has not been touched yet.
std::size_t shownLines(const ItemListBox* listBox) {
    return listBox ? static_cast<std::size_t>(std::max(0, listBox->count())) : 0;
}

// The chain's records in chain order, each open sublist among them closed in
// the list box on the way, and each handed to visit: one walk along the
// links, which is what a long list pays most for, so whatever else is read
// of a record is best read on it. Empty after "Insufficient memory.".
template <typename Visit>
std::vector<ItemRecord*> chainRecords(ItemRecord* first, ItemListBox* closingIn, Visit visit) {
    std::vector<ItemRecord*> records;
    try {
        records.reserve(shownLines(closingIn));
        for (ItemRecord* record = first; record; record = record->next.get()) {
            records.push_back(record);
            visit(*record);
            if (closingIn && record->isSublist() && record->hasFlag(kItemOpen) && record->line >= 0)
                toggleSublistOpen(*closingIn, record->line, *record, ItemOfferTest{}, {});
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        records.clear();
    }
    return records;
}

std::vector<ItemRecord*> chainRecords(ItemRecord* first) {
    return chainRecords(first, nullptr, [](const ItemRecord&) {});
}

// Lets go of every link of the chain without freeing a record; the caller
// holds them all in records and relinks them.
void detachChain(std::unique_ptr<ItemRecord>& chain, const std::vector<ItemRecord*>& records) {
    for (ItemRecord* record : records)
        (void)record->next.release();
    (void)chain.release();
}

// The positions of the records, in roughly the order the records lie in
// memory: sorted, a long list's records lie scattered, and writing them in
// list order would wait for memory at nearly every one, where near each
// other they arrive a page and many lines at a time. A counting sort into
// buckets of a few records' span of addresses: linear, and however the
// addresses spread, never worse than list order.
std::vector<std::uint32_t> positionsByAddress(const std::vector<ItemRecord*>& records) {
    const auto address = [&](std::size_t at) {
        return reinterpret_cast<std::uintptr_t>(records[at]);
    };
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    for (std::size_t at = 0; at < records.size(); ++at) {
        lowest = std::min(lowest, address(at));
        highest = std::max(highest, address(at));
    }
    // A span of a power of two bytes, so that finding a bucket takes a shift
    // rather than a division.
    const std::size_t buckets = records.size() / 4 + 1;
    const int shift = std::bit_width((highest - lowest) / buckets);
    const auto bucketOf = [&](std::size_t at) {
        return static_cast<std::size_t>((address(at) - lowest) >> shift);
    };
    std::vector<std::uint32_t> starts(buckets + 1, 0);
    for (std::size_t at = 0; at < records.size(); ++at)
        ++starts[bucketOf(at) + 1];
    for (std::size_t bucket = 1; bucket <= buckets; ++bucket)
        starts[bucket] += starts[bucket - 1];
    std::vector<std::uint32_t> positions(records.size());
    for (std::size_t at = 0; at < records.size(); ++at)
        positions[starts[bucketOf(at)]++] = static_cast<std::uint32_t>(at);
    return positions;
}

// Links the records into the chain in their order and, given a list box,
// shows them in that order from firstLine: the list box in list order, the
// records (their links and places) in the order of positions. A record's old
// link is let go without freeing what it held, since records holds every
// record. lines has room for every record. shownThere tells that every
// record names listBox as its list box already.
void relinkInOrder(std::unique_ptr<ItemRecord>& chain, const std::vector<ItemRecord*>& records,
                   const std::vector<std::uint32_t>& positions, std::vector<int>& lines,
                   ItemListBox* listBox, int firstLine, bool shownThere) {
    int at = firstLine;
    bool everyLineAdded = true;
    if (listBox) {
        listBox->deleteLines(firstLine, static_cast<int>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) {
            const int line = listBox->insertLine(at, *records[i]);
            lines[i] = line < 0 ? -1 : line;
            if (line < 0) {
                everyLineAdded = false;
                continue;
            }
            listBox->setItemData(line, records[i]);
            at = line + 1;
        }
    }
    (void)chain.release();
    chain.reset(records.front());
    // A record's list box lies in another line than its link and place:
    // where none changes, that line is not read at all, and where one may,
    // a record that keeps its list box only reads that line, never writes
    // it back.
    const bool listBoxesMayChange = listBox && !(shownThere && everyLineAdded);
    // Each record is asked of memory some records before it is written: the
    // positions go through memory in order, but too unevenly for the
    // hardware to foresee.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i + kAhead < positions.size()) {
            const ItemRecord& later = *records[positions[i + kAhead]];
            prefetchBytesToWrite(&later.next, sizeof later.next);
            prefetchBytesToWrite(&later.line, sizeof later.line);
            if (listBoxesMayChange)
                prefetchBytes(&later.listBox, sizeof later.listBox);
        }
        const std::uint32_t position = positions[i];
        ItemRecord& record = *records[position];
        (void)record.next.release();
        if (position + 1 < records.size())
            record.next.reset(records[position + 1]);
        record.index = static_cast<int32_t>(position);
        if (listBox)
            record.line = lines[position];
        if (listBoxesMayChange) {
            ItemListBox* const shownIn = lines[position] < 0 ? nullptr : listBox;
            if (record.listBox != shownIn)
                record.listBox = shownIn;
        }
    }
    if (!listBox)
        return;
    // Told once the chain is whole again.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (lines[i] < 0)
            showMessage("Couldn't add item %s", textOrEmpty(records[i]->name).c_str());
    const int lost = firstLine + static_cast<int>(records.size()) - at;
    if (lost > 0)
        shiftListBoxPositions(*listBox, at, -lost);
}

void sortChain(CharacterSheet& sheet, ItemListBox* listBox, std::unique_ptr<ItemRecord>& chain,
               const SortSettings& settings) {
    if (!chain)
        return;
    if (listBox) {
        listBox->select(-1);
        listBox->setRedraw(false);
    }
    // Keyed only while every record has a name: a record without one ties
    // with every record of its key, which keys cannot tell.
    bool keyed = ordersByText(settings);
    std::vector<KeyedElement<3, ItemRecord*>> keys;
    try {
        if (keyed)
            keys.reserve(shownLines(listBox));
    } catch (const std::bad_alloc&) {
        keyed = false;
    }
    // Read on the walk, beside the name, so that relinking the records of a
    // list shown as before reads only the line of their links.
    bool shownInListBox = true;
    std::vector<ItemRecord*> records = chainRecords(chain.get(), listBox, [&](ItemRecord& record) {
        shownInListBox = shownInListBox && record.listBox == listBox;
        if (!keyed)
            return;
        try {
            if (record.name)
                keys.push_back({sortPrefixOf(record, settings), &record});
            else
                keyed = false;
        } catch (const std::bad_alloc&) {
            keyed = false; // sorted without keys, as slowly as it takes
        }
        if (!keyed)
            keys = {};
    });
    const int firstLine = listBox ? chain->line : -1;
    ItemListBox* const showingIn = firstLine >= 0 ? listBox : nullptr;
    std::vector<std::uint32_t> positions;
    std::vector<int> lines;
    if (!records.empty()) {
        const auto compare = [&settings](const ItemRecord* a, const ItemRecord* b) {
            return compareItemsForSort(*a, *b, settings);
        };
        if (keyed)
            shellSortConsistentKeyed(records, keys, compare);
        else
            shellSort(records, compare);
        keys = {};
        try {
            positions = positionsByAddress(records);
            if (showingIn)
                lines.resize(records.size());
        } catch (const std::bad_alloc&) {
            // Nothing has moved yet: the list stays as it was.
            showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
            records.clear();
        }
    }
    if (!records.empty()) {
        relinkInOrder(chain, records, positions, lines, showingIn, firstLine, shownInListBox);
        if (settings.recursive) {
            for (ItemRecord* record : records) {
                if (record->isSublist())
                    sortChain(sheet, nullptr, record->firstChild, settings);
            }
        }
        sheet.flags |= kSheetModified;
    }
    if (listBox) {
        listBox->setRedraw(true);
        listBox->select(firstLine);
    }
}

} // namespace

SortSettings readSortSettings() {
    SettingsBatch batch;
    SortSettings settings;
    const long type = readSettingInt(batch, kSortSection, "Type", kSortByName);
    settings.type =
        type >= kSortByName && type <= kSortByCategory ? static_cast<int>(type) : kSortByName;
    settings.reverse = readSettingInt(batch, kSortSection, "ReverseOrder", 0) != 0;
    settings.recursive = readSettingInt(batch, kSortSection, "Recursive", 0) != 0;
    const long position =
        readSettingInt(batch, kSortSection, "SublistPosition", kSublistsIntersperse);
    settings.sublistPosition = position >= kSublistsIntersperse && position <= kSublistsLast
                                   ? static_cast<int>(position)
                                   : kSublistsIntersperse;
    return settings;
}

void writeSortSettings(const SortSettings& settings) {
    SettingsBatch batch;
    writeSettingInt(batch, kSortSection, "ReverseOrder", settings.reverse ? 1 : 0);
    writeSettingInt(batch, kSortSection, "Type", settings.type);
    writeSettingInt(batch, kSortSection, "Recursive", settings.recursive ? 1 : 0);
    writeSettingInt(batch, kSortSection, "SublistPosition", settings.sublistPosition);
}

void sortItemList(CharacterSheet& sheet, ItemListBox* listBox, std::unique_ptr<ItemRecord>& chain,
                  int type, bool reverse, int sublistPosition, bool recursive) {
    if (!chain)
        return;
    SortSettings settings;
    settings.type = type;
    settings.reverse = reverse;
    settings.recursive = recursive;
    settings.sublistPosition = sublistPosition;
    sortChain(sheet, listBox, chain, settings);
}

int sortListAtCurrentLine(CharacterSheet& sheet, ItemListBox& listBox,
                          const SortSettings& settings) {
    const int line = listBox.currentLine();
    ItemRecord* record = line >= 0 ? listBox.itemData(line) : nullptr;
    if (!record)
        return 0;
    std::unique_ptr<ItemRecord>* chain = nullptr;
    if (record->list)
        chain = &record->list->firstItem;
    else if (record->parent)
        chain = &record->parent->firstChild;
    if (!chain)
        return 0;
    sortItemList(sheet, &listBox, *chain, settings.type, settings.reverse, settings.sublistPosition,
                 settings.recursive);
    return 1;
}

int compareItemsForSort(const ItemRecord& a, const ItemRecord& b, const SortSettings& settings) {
    int result = 0;
    if (settings.sublistPosition != kSublistsIntersperse && a.isSublist() != b.isSublist()) {
        if (settings.sublistPosition == kSublistsFirst)
            result = a.isSublist() ? -1 : 1;
        else if (settings.sublistPosition == kSublistsLast)
            result = a.isSublist() ? 1 : -1;
    }
    if (result == 0) {
        result = compareByKey(a, b, settings.type);
        if (result == 0 && a.name && b.name)
            result = compareTextNoCase(*a.name, *b.name);
    }
    return settings.reverse ? -result : result;
}

int compareCatalogueItems(const ItemRecord& a, const ItemRecord& b, int mode) {
    int result = 0;
    switch (mode) {
    case kCatalogueByName:
        return compareNames(a, b);
    case kCatalogueByCost:
        return compareCatalogueCosts(a, b);
    case kCatalogueByClass:
        result = compareTextNoCaseOrEmpty(a.extras().className, b.extras().className);
        return result != 0 ? result : compareNames(a, b);
    case kCatalogueByCategory:
        result = compareTextNoCaseOrEmpty(a.category, b.category);
        return result != 0 ? result : compareNames(a, b);
    case kCatalogueConstantCostFirst: {
        const bool formulaA = hasText(a.costFormula);
        const bool formulaB = hasText(b.costFormula);
        if (formulaA != formulaB)
            return formulaA ? 1 : -1;
        return formulaA ? compareNames(a, b) : compareCatalogueCosts(a, b);
    }
    default:
        return 0;
    }
}

namespace {

// A cost as a word that orders as compareCatalogueCosts orders costs:
// negative costs by their magnitudes, below zero and the positive ones.
std::uint64_t catalogueCostWord(double cost) {
    constexpr std::uint64_t kNotNegative = std::uint64_t{1} << 63;
    if (cost == 0.0) // -0.0 too
        return kNotNegative;
    // The bits of a positive double grow with it.
    return cost < 0 ? std::bit_cast<std::uint64_t>(-cost)
                    : kNotNegative | std::bit_cast<std::uint64_t>(cost);
}

// What orders records by name, or by cost and then name, before the names
// are read (see shellSortConsistent): the cost's word and the first primary
// weights of the name.
SortKey<3> catalogueKeyOf(const ItemRecord& record, int mode) {
    const PrimaryPrefix name = primaryPrefixOf(textOrEmpty(record.name));
    if (mode == kCatalogueByName)
        return name.words;
    return {catalogueCostWord(record.cost), name.words[0], name.words[1]};
}

// Whether catalogueKeyOf orders the records as the mode does. A cost that is
// not a number ties with every other, which no key can follow.
bool keysOrderCatalogue(const std::vector<ItemRecord*>& records, int mode) {
    if (mode == kCatalogueByName)
        return true;
    return mode == kCatalogueByCost &&
           std::none_of(records.begin(), records.end(),
                        [](const ItemRecord* record) { return std::isnan(record->cost); });
}

// A category that a data sheet adds to is in order already, with the new
// data sheet's items after it: sorting only those and merging the two keeps a
// load's cost in step with that data sheet rather than with all that is
// loaded.
void sortCatalogueRecords(std::vector<ItemRecord*>& order, int mode) {
    const auto before = [mode](const ItemRecord* a, const ItemRecord* b) {
        return compareCatalogueItems(*a, *b, mode) < 0;
    };
    std::size_t sorted = 1;
    while (sorted < order.size() && !before(order[sorted], order[sorted - 1]))
        ++sorted;
    if (sorted == order.size())
        return;
    std::vector<ItemRecord*> added(order.begin() + static_cast<std::ptrdiff_t>(sorted),
                                   order.end());
    const auto compare = [mode](const ItemRecord* a, const ItemRecord* b) {
        return compareCatalogueItems(*a, *b, mode);
    };
    if (keysOrderCatalogue(added, mode))
        shellSortConsistent(added, compare, [mode](const ItemRecord* record) {
            return catalogueKeyOf(*record, mode);
        });
    else
        shellSort(added, compare);
    std::vector<ItemRecord*> merged;
    merged.reserve(order.size());
    std::merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sorted), added.begin(),
               added.end(), std::back_inserter(merged), before);
    order.swap(merged);
}

} // namespace

void removeItemTreeFromIndex(CategoryIndex& index, const ItemRecord& record) {
    categoryIndexRemove(index, record);
    if (!record.isSublist())
        return;
    for (const ItemRecord* child = record.firstChild.get(); child; child = child->next.get())
        removeItemTreeFromIndex(index, *child);
}

// The highest priority of a run, then every record below it: one pass each,
// so that a file of many equal names costs no more than one of different
// names. Dropping the lower of two differing neighbours until none differ
// leaves the same records.
void markLowerPriorityDuplicates(const std::vector<ItemRecord*>& records, std::size_t first,
                                 std::size_t last, std::vector<char>& dropped) {
    for (std::size_t runStart = first; runStart < last;) {
        std::size_t runEnd = runStart + 1;
        int highest = itemPriority(*records[runStart]);
        for (; runEnd < last && compareNames(*records[runStart], *records[runEnd]) == 0; ++runEnd)
            highest = std::max(highest, itemPriority(*records[runEnd]));
        for (std::size_t i = runStart; i < runEnd; ++i)
            if (itemPriority(*records[i]) < highest)
                dropped[i] = 1;
        runStart = runEnd;
    }
}

void sortSublistRemovingDuplicates(std::unique_ptr<ItemRecord>& chain, int mode,
                                   bool dropDuplicates, CategoryIndex* index) {
    if (!chain)
        return;
    std::vector<ItemRecord*> order = chainRecords(chain.get());
    std::vector<std::unique_ptr<ItemRecord>> records;
    std::vector<char> dropped;
    // The chain is still whole until it is detached below.
    try {
        records.reserve(order.size());
        if (order.empty())
            return;
        sortCatalogueRecords(order, mode);
        dropped.assign(order.size(), 0);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return;
    }
    if (dropDuplicates && mode == kCatalogueByName)
        markLowerPriorityDuplicates(order, 0, order.size(), dropped);
    detachChain(chain, order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::unique_ptr<ItemRecord> record(order[i]);
        if (!dropped[i]) {
            records.push_back(std::move(record));
            continue;
        }
        if (index)
            removeItemTreeFromIndex(*index, *record);
    }
    std::unique_ptr<ItemRecord>* link = &chain;
    for (std::size_t i = 0; i < records.size(); ++i) {
        *link = std::move(records[i]);
        (*link)->index = static_cast<int32_t>(i);
        link = &(*link)->next;
    }
    for (ItemRecord* record = chain.get(); record; record = record->next.get()) {
        if (record->isSublist() && !record->hasFlag2(kItem2AddWholeList))
            sortSublistRemovingDuplicates(record->firstChild, itemSortMode(*record), dropDuplicates,
                                          index);
    }
}
