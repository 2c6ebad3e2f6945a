#include "sheet/category_index.h"

#include "core/tokenizer.h"
#include "sheet/data_sheet_category.h"
#include "sheet/item_record.h"

#include <algorithm>
#include <memory>

bool ItemNameOrder::operator()(const ItemRecord* a, const ItemRecord* b) const {
    return compareTextNoCase(textOrEmpty(a->name), textOrEmpty(b->name)) < 0;
}

namespace {

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The categories of a category text: split at ';' (a backslash escapes
// one), a leading '*' dropped, blank parts skipped.
std::vector<std::string> splitCategories(std::string_view text) {
    std::vector<std::string> categories;
    Tokenizer parts(text, ";", '\\');
    std::string part;
    while (parts.next(part)) {
        std::string_view category = part;
        if (!category.empty() && category.front() == '*')
            category.remove_prefix(1);
        if (!isBlank(category))
            categories.emplace_back(category);
    }
    return categories;
}

void addToArray(CategoryIndex& index, CategoryItems& items, ItemRecord& item) {
    std::vector<CategoryItems*>& arrays = index.itemArrays[&item];
    if (std::find(arrays.begin(), arrays.end(), &items) != arrays.end())
        return;
    // Placed after every equal item; items that come in name order (as a
    // sorted data sheet gives them) each take one comparison.
    items.insert(items.end(), &item);
    arrays.push_back(&items);
}

void eraseFromArray(CategoryItems& items, const ItemRecord& item) {
    auto [first, last] = items.equal_range(const_cast<ItemRecord*>(&item));
    auto found = std::find(first, last, &item);
    // An item renamed while indexed is no longer where its name says.
    if (found == last)
        found = std::find(items.begin(), items.end(), &item);
    if (found != items.end())
        items.erase(found);
}

void addItem(CategoryIndex& index, ItemRecord& item) {
    if (!hasText(item.category))
        return;
    for (const std::string& category : splitCategories(*item.category))
        addToArray(index, index.categories[category], item);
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
    if (!item.isSublist()) {
        addItem(index, item);
        return;
    }
    for (ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        categoryIndexAdd(index, *child);
}

void categoryIndexRemove(CategoryIndex& index, const ItemRecord& item) {
    auto found = index.itemArrays.find(&item);
    if (found == index.itemArrays.end())
        return;
    for (CategoryItems* items : found->second)
        eraseFromArray(*items, item);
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
    item = *iterator.next++;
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
