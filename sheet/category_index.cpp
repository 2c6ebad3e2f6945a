#include "sheet/category_index.h"

#include "core/tokenizer.h"
#include "sheet/data_sheet_category.h"
#include "sheet/item_record.h"

#include <algorithm>
#include <memory>
#include <utility>

bool CategoryEntryOrder::operator()(const CategoryEntry& a, const CategoryEntry& b) const {
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return compareTextNoCase(textOrEmpty(a.item->name), textOrEmpty(b.item->name)) < 0;
}

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Each category of a category text: split at ';' (a backslash escapes
// one), a leading '*' dropped, blank parts skipped. A text without
// backslashes is split in place.
template <typename Visit>
void forEachCategory(std::string_view text, Visit visit) {
    const auto visitPart = [&visit](std::string_view part) {
        if (!part.empty() && part.front() == '*')
            part.remove_prefix(1);
        if (!isBlank(part))
            visit(part);
    };
    if (text.find('\\') != std::string_view::npos) {
        Tokenizer parts(text, ";", '\\');
        std::string part;
        while (parts.next(part))
            visitPart(part);
        return;
    }
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        visitPart(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

CategoryItems& categoryItems(CategoryIndex& index, std::string_view category) {
    auto found = index.categories.find(category);
    if (found == index.categories.end())
        found = index.categories
                    .emplace(std::string(category),
                             CategoryItems(IndexNodeAllocator<CategoryEntry>(index.nodes)))
                    .first;
    return found->second;
}

template <typename Visit>
void forEachArray(const IndexedArrays& arrays, Visit visit) {
    for (CategoryItems* items : arrays.inPlace)
        if (items)
            visit(*items);
    for (CategoryItems* items : arrays.more)
        visit(*items);
}

// False when the item was in the array already.
bool noteArray(IndexedArrays& arrays, CategoryItems& items) {
    bool known = false;
    forEachArray(arrays, [&](const CategoryItems& each) { known = known || &each == &items; });
    if (known)
        return false;
    if (!arrays.inPlace[0])
        arrays.inPlace[0] = &items;
    else if (!arrays.inPlace[1])
        arrays.inPlace[1] = &items;
    else
        arrays.more.push_back(&items);
    return true;
}

CategoryEntry entryOf(ItemRecord& item) {
    return {primaryPrefixOf(textOrEmpty(item.name)), &item};
}

void addToArray(CategoryIndex& index, CategoryItems& items, const CategoryEntry& entry) {
    if (!noteArray(index.itemArrays[entry.item], items))
        return;
    // Placed after every equal item; items that come in name order (as a
    // sorted data sheet gives them) each take one comparison.
    items.insert(items.end(), entry);
}

void eraseFromArray(CategoryItems& items, const ItemRecord& item) {
    const auto isItem = [&item](const CategoryEntry& entry) { return entry.item == &item; };
    auto [first, last] = items.equal_range(entryOf(const_cast<ItemRecord&>(item)));
    auto found = std::find_if(first, last, isItem);
    // An item renamed while indexed is no longer where its name says.
    if (found == last)
        found = std::find_if(items.begin(), items.end(), isItem);
    if (found != items.end())
        items.erase(found);
}

// The arrays of the last few categories a batch named. The items of a batch
// mostly name the same few categories, and a name met byte for byte before
// is found without weighing its characters for the hash.
class RecentCategories {
  public:
    CategoryItems& find(CategoryIndex& index, std::string_view category) {
        for (const Entry& entry : entries_)
            if (entry.items && entry.name == category)
                return *entry.items;
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.items = &categoryItems(index, category);
        entry.name.assign(category);
        return *entry.items;
    }

  private:
    struct Entry {
        std::string name;
        CategoryItems* items = nullptr; // not owned
    };
    std::array<Entry, 4> entries_;
    std::size_t next_ = 0;
};

void addItem(CategoryIndex& index, const CategoryEntry& entry, RecentCategories& recent) {
    const ItemRecord& item = *entry.item;
    if (!hasText(item.category))
        return;
    forEachCategory(*item.category, [&](std::string_view category) {
        addToArray(index, recent.find(index, category), entry);
    });
}

// The item itself, or the items of a sublist at every depth.
template <typename Visit>
void forEachIndexedItem(ItemRecord& item, const Visit& visit) {
    if (!item.isSublist()) {
        visit(item);
        return;
    }
    for (ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        forEachIndexedItem(*child, visit);
}

// Sorts by merging the ascending runs the elements already form, pair by
// pair: items come from sorted lists and sublists, so there are few runs and
// few passes, and never more than a plain merge sort takes.
template <typename Element, typename Less>
void mergeSortedRuns(std::vector<Element>& elements, Less less) {
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < elements.size(); ++i)
        if (less(elements[i], elements[i - 1]))
            bounds.push_back(i);
    bounds.push_back(elements.size());
    std::vector<Element> merged(elements.size());
    while (bounds.size() > 2) {
        std::vector<std::size_t> mergedBounds{0};
        std::size_t run = 0;
        for (; run + 2 < bounds.size(); run += 2) {
            const auto begin = elements.begin();
            std::merge(begin + bounds[run], begin + bounds[run + 1], begin + bounds[run + 1],
                       begin + bounds[run + 2], merged.begin() + bounds[run], less);
            mergedBounds.push_back(bounds[run + 2]);
        }
        if (run + 1 < bounds.size()) {
            std::copy(elements.begin() + bounds[run], elements.end(), merged.begin() + bounds[run]);
            mergedBounds.push_back(elements.size());
        }
        elements.swap(merged);
        bounds.swap(mergedBounds);
    }
}

} // namespace

void categoryIndexInit(CategoryIndex& index) {
    index.categories.clear();
    index.itemArrays.clear();
}

void categoryIndexFree(CategoryIndex& index) {
    categoryIndexInit(index);
}

void categoryIndexAdd(CategoryIndex& index, ItemRecord& item) {
    RecentCategories recent;
    forEachIndexedItem(item, [&](ItemRecord& each) { addItem(index, entryOf(each), recent); });
}

void categoryIndexAddAll(CategoryIndex& index, const std::vector<ItemRecord*>& items) {
    // Each with its place in the order given, so that items of equal names
    // still go in in that order, and its name's prefix, which orders it
    // wherever prefixes differ without reading the name.
    struct Indexed {
        CategoryEntry entry;
        std::size_t place;
    };
    std::vector<Indexed> indexed;
    indexed.reserve(items.size());
    for (ItemRecord* item : items)
        forEachIndexedItem(*item, [&indexed](ItemRecord& each) {
            indexed.push_back({entryOf(each), indexed.size()});
        });
    mergeSortedRuns(indexed, [](const Indexed& a, const Indexed& b) {
        if (a.entry.prefix != b.entry.prefix)
            return a.entry.prefix < b.entry.prefix;
        const int order =
            compareTextNoCase(textOrEmpty(a.entry.item->name), textOrEmpty(b.entry.item->name));
        return order != 0 ? order < 0 : a.place < b.place;
    });
    // Room for the batch at once, rather than the table of every item indexed
    // so far laid out again and again as it grows.
    index.itemArrays.reserve(index.itemArrays.size() + indexed.size());
    RecentCategories recent;
    for (const Indexed& each : indexed)
        addItem(index, each.entry, recent);
}

void categoryIndexRemove(CategoryIndex& index, const ItemRecord& item) {
    auto found = index.itemArrays.find(&item);
    if (found == index.itemArrays.end())
        return;
    forEachArray(found->second, [&](CategoryItems& items) { eraseFromArray(items, item); });
    index.itemArrays.erase(found);
}

int categoryIndexFirst(const CategoryIndex& index, std::string_view category,
                       CategoryIterator& iterator) {
    categoryIteratorInit(iterator);
    auto found = index.categories.find(category);
    if (found == index.categories.end())
        return 0;
    iterator.items = &found->second;
    iterator.next = found->second.begin();
    iterator.position = 0;
    return found->second.empty() ? 0 : 1;
}

int categoryIndexNext(const CategoryIndex&, CategoryIterator& iterator, ItemRecord*& item) {
    if (!iterator.items || iterator.position < 0 || iterator.next == iterator.items->end())
        return 0;
    item = iterator.next++->item;
    ++iterator.position;
    return 1;
}

void categoryIteratorInit(CategoryIterator& iterator) {
    iterator.items = nullptr;
    iterator.next = {};
    iterator.position = -1;
}

void categoryIteratorFree(CategoryIterator& iterator) {
    categoryIteratorInit(iterator);
}

CategoryIndex& categoryIndexOf(DataSheetCategory& category) {
    if (!category.index)
        category.index = std::make_unique<CategoryIndex>();
    return *category.index;
}
