/*
 * Builds lookup tables from a list of records and answers whether some record besides the asking
 * one matches a name, a leading name or a set of categories. The constructor fills the name and
 * category tables, and the queries read them without adding to them. Answers are kept as Holders,
 * at most two distinct records, so one stored answer serves whichever record asks. Category
 * queries are worked out on first use and cached under pointers into the category table, which
 * therefore has to stay as built.
 */
#include "valuation/named_record_index.h"

#include "core/tokenizer.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"
#include "valuation/default_parts.h"

#include <algorithm>
#include <cstdint>

namespace {

// FNV-1a, so that a part's prefixes hash one character after another.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
// The product wraps modulo 2^64, as unsigned arithmetic does.
constexpr std::uint64_t kHashFactor = 1099511628211ull;

// The cast keeps a negative char from being sign-extended and changing the upper hash bits.
std::uint64_t hashStep(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
}

// The token buffer is reused, so a visitor must copy any text it wants to keep after its call.
template <typename Visit>
void forEachCategory(std::string_view categoryText, Visit visit) {
    Tokenizer parts(categoryText, ";", '\\');
    std::string part;
    while (parts.next(part))
        visit(withoutStar(part));
}

} // namespace

// Adding A, A, B, C leaves A and B. Two different records are enough, as at least one of them
// differs from any self.
void NamedRecordIndex::Holders::add(const ItemRecord* record) {
    if (first == nullptr)
        first = record;
    else if (second == nullptr && record != first)
        second = record;
}

bool NamedRecordIndex::Holders::holdOther(const ItemRecord& self) const {
    return (first != nullptr && first != &self) || (second != nullptr && second != &self);
}

// Must give the same hash as the running one in partNamesOther, or prefixes would miss names that
// are in the table.
std::size_t NamedRecordIndex::NameHash::operator()(std::string_view text) const {
    std::uint64_t hash = kHashStart;
    for (char c : text)
        hash = hashStep(hash, c);
    return static_cast<std::size_t>(hash);
}

NamedRecordIndex::NamedRecordIndex(const std::vector<const ItemRecord*>& named) {
    names_.reserve(named.size());
    for (const ItemRecord* record : named) {
        const std::string& name = textOrEmpty(record->varName);
        names_[name].add(record);
        longestName_ = std::max(longestName_, name.size());

        // Both readings isItemInCategory makes: a record in a query's
        // categories is then a member of each of them here.
        const std::string withOptions = categoriesWithOptions(*record);
        const std::string& own = textOrEmpty(record->category);
        const bool ownCategories = hasText(record->category);
        // A longer text means the options contributed categories; otherwise the second pass would
        // only repeat the first.
        const bool optionCategories = withOptions.size() > own.size();
        if (!ownCategories && !optionCategories)
            continue;
        categorized_.push_back(record);
        auto join = [&](std::string_view category) {
            std::vector<const ItemRecord*>& members = categoryMembers_[std::string(category)];
            // A record's categories are added together: a repeat is last.
            if (members.empty() || members.back() != record)
                members.push_back(record);
        };
        if (ownCategories)
            forEachCategory(own, join);
        if (optionCategories)
            forEachCategory(withOptions, join);
    }
}

bool NamedRecordIndex::namedByOther(std::string_view name, const ItemRecord& self) const {
    const auto found = names_.find(name);
    return found != names_.end() && found->second.holdOther(self);
}

bool NamedRecordIndex::partNamesOther(std::string_view part, const ItemRecord& self) const {
    // Only a prefix that ends where a name cannot go on may be a name.
    const std::size_t longest = std::min(part.size(), longestName_);
    // The hash covers the first length characters at the top of each round, so every prefix is
    // hashed by one more step. With "STR+2", "STR" is looked up if '+' cannot continue a name. The
    // size test comes before part[length] so that the end of the part is not read past, and the
    // loop ends at the longest indexed name.
    std::uint64_t hash = kHashStart;
    for (std::size_t length = 0;; ++length) {
        if (length > 0 && (length == part.size() || !continuesName(part[length]))) {
            const HashedText prefix{part.substr(0, length), static_cast<std::size_t>(hash)};
            const auto found = names_.find(prefix);
            if (found != names_.end() && found->second.holdOther(self))
                return true;
        }
        if (length == longest)
            return false;
        hash = hashStep(hash, part[length]);
    }
}

// A category that no record has makes the answer false at once, and nothing is cached for it.
// Empty categories are skipped.
bool NamedRecordIndex::categoryHoldsOther(std::string_view query, const ItemRecord& self) {
    std::vector<const Members*> categories;
    bool unknown = false;
    forEachCategory(query, [&](std::string_view category) {
        if (category.empty() || unknown)
            return;
        const auto found = categoryMembers_.find(category);
        if (found == categoryMembers_.end())
            unknown = true;
        else
            categories.push_back(&found->second);
    });
    if (unknown)
        return false;
    // Sorting and removing repeats gives "A;B" and "B;A;A" the same cache key.
    std::sort(categories.begin(), categories.end());
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
    // Only the members of the least shared category may be in all of them;
    // an empty query asks for any categorized record.
    const Members* fewest = &categorized_;
    // Must run before the vector is moved into the cache key below.
    for (const Members* members : categories)
        if (members->size() < fewest->size())
            fewest = members;
    const auto [found, added] = queries_.try_emplace(std::move(categories));
    if (added)
        found->second = holdersOfQuery(query, *fewest);
    return found->second.holdOther(self);
}

// Tests the candidates against the full query and stops at the second match, since a third could
// not change an answer.
NamedRecordIndex::Holders NamedRecordIndex::holdersOfQuery(std::string_view query,
                                                           const Members& fewest) const {
    Holders holders;
    for (const ItemRecord* record : fewest) {
        if (isItemInCategory(*record, query)) {
            holders.add(record);
            if (holders.full())
                break;
        }
    }
    return holders;
}
