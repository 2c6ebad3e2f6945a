#pragma once
// The items of a master item list by category: for every category named in
// the items' category texts, those items sorted by name without case. The
// items stay owned by the master list; the index only points at them.

#include "core/text_compare.h"
#include "sheet/block_pool.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DataSheetCategory;
struct ItemRecord;

// An item of a category with its name's primary prefix, taken when it was
// indexed: a look-up in a large category compares the prefixes it passes
// without reading those items' records or names.
struct CategoryEntry {
    PrimaryPrefix prefix;
    ItemRecord* item;
};

// The nodes of an index's trees and of its table of items come from a pool
// the index owns, a few instructions each where the heap takes hundreds, and
// go back to the heap together with the index. Anything else (a table's
// buckets) comes from the heap.
constexpr std::size_t kIndexNodeSize = 64;

template <typename T>
class IndexNodeAllocator {
  public:
    using value_type = T;

    explicit IndexNodeAllocator(BlockPool& pool) noexcept : pool_(&pool) {}
    template <typename U>
    IndexNodeAllocator(const IndexNodeAllocator<U>& other) noexcept : pool_(other.pool()) {}

    T* allocate(std::size_t n) {
        return fromPool(n) ? static_cast<T*>(pool_->allocate()) : std::allocator<T>().allocate(n);
    }
    void deallocate(T* block, std::size_t n) noexcept {
        if (fromPool(n))
            pool_->release(block);
        else
            std::allocator<T>().deallocate(block, n);
    }
    BlockPool* pool() const noexcept { return pool_; }
    friend bool operator==(const IndexNodeAllocator& a, const IndexNodeAllocator& b) noexcept {
        return a.pool_ == b.pool_;
    }

  private:
    static constexpr bool fromPool(std::size_t n) {
        return n == 1 && sizeof(T) <= kIndexNodeSize &&
               alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    }

    BlockPool* pool_;
};

// Orders items by name without case.
struct CategoryEntryOrder {
    bool operator()(const CategoryEntry& a, const CategoryEntry& b) const;
};

// A tree, so that adding to a category of tens of thousands of items moves
// none of them; items of equal names keep the order in which they came.
using CategoryItems =
    std::multiset<CategoryEntry, CategoryEntryOrder, IndexNodeAllocator<CategoryEntry>>;

// The arrays one item went into: nearly always one or two, held in place.
struct IndexedArrays {
    std::array<CategoryItems*, 2> inPlace{};
    std::vector<CategoryItems*> more;
};

using ItemArrayTable =
    std::unordered_map<const ItemRecord*, IndexedArrays, std::hash<const ItemRecord*>,
                       std::equal_to<>,
                       IndexNodeAllocator<std::pair<const ItemRecord* const, IndexedArrays>>>;

struct CategoryIndex {
    CategoryIndex() = default;
    // The trees and the table point into the pool.
    CategoryIndex(const CategoryIndex&) = delete;
    CategoryIndex& operator=(const CategoryIndex&) = delete;

    // First, so that it is freed after everything taken from it.
    BlockPool nodes{kIndexNodeSize};
    // Category names compare as Windows compares them without case, the same
    // way the category test of items does; a leading '*' is dropped first.
    std::unordered_map<std::string, CategoryItems, TextNoCaseHash, TextNoCaseEqual> categories;
    // The arrays each item went into. An item's category text may change
    // while it is indexed; removal must still find every array that holds it.
    ItemArrayTable itemArrays{ItemArrayTable::allocator_type(nodes)};
};

struct CategoryIterator {
    const CategoryItems* items = nullptr; // not owned; none
    CategoryItems::const_iterator next;
    int position = -1; // items yielded so far
};

void categoryIndexInit(CategoryIndex& index);
// Forgets every category and item (the items themselves stay).
void categoryIndexFree(CategoryIndex& index);

// Indexes the item under each of its categories; a sublist is not indexed
// itself, its children are, at every depth. An item already in a category's
// array is not added twice; an item goes after others of the same name.
void categoryIndexAdd(CategoryIndex& index, ItemRecord& item);
// Indexes the items as categoryIndexAdd would one by one in the order
// given, but enters them in name order: a large batch then goes in beside
// itself rather than at random places all over a large index.
void categoryIndexAddAll(CategoryIndex& index, const std::vector<ItemRecord*>& items);
// Takes the item out of every array it was added to. Sublists are not
// walked. Arrays that become empty stay.
void categoryIndexRemove(CategoryIndex& index, const ItemRecord& item);

// Starts the iterator at the category's first item: 1 when the category has
// items, else 0 (the iterator then yields nothing).
int categoryIndexFirst(const CategoryIndex& index, std::string_view category,
                       CategoryIterator& iterator);
// The item at the iterator, which moves on: 1, or 0 when there is none.
int categoryIndexNext(const CategoryIndex& index, CategoryIterator& iterator, ItemRecord*& item);

void categoryIteratorInit(CategoryIterator& iterator);
void categoryIteratorFree(CategoryIterator& iterator);

// The master list's index, made on first use.
CategoryIndex& categoryIndexOf(DataSheetCategory& category);
