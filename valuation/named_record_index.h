#pragma once
// The named records of a tree, indexed once so that each record's question
// "do I depend on another?" is answered without going over them all: by
// variable name, by a part that starts with one, and by category.

#include "core/text_compare.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ItemRecord;

class NamedRecordIndex {
  public:
    // The records must outlive the index and keep their names and categories.
    explicit NamedRecordIndex(const std::vector<const ItemRecord*>& named);

    // Whether a record other than self has the variable name.
    bool namedByOther(std::string_view name, const ItemRecord& self) const;
    // Whether the part starts with the variable name of a record other than
    // self, as partStartsWithName reads it.
    bool partNamesOther(std::string_view part, const ItemRecord& self) const;
    // Whether a record other than self is in the query's categories, as
    // isItemInCategory reads them. Answers are kept per query.
    bool categoryHoldsOther(std::string_view query, const ItemRecord& self);

  private:
    // Up to two of the records that answer: enough to tell whether one
    // other than any given record does.
    struct Holders {
        const ItemRecord* first = nullptr;
        const ItemRecord* second = nullptr;
        void add(const ItemRecord* record);
        bool full() const { return second != nullptr; }
        bool holdOther(const ItemRecord& self) const;
    };

    // A prefix of a part with its hash, worked out one character at a time.
    struct HashedText {
        std::string_view text;
        std::size_t hash;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
        std::size_t operator()(const HashedText& text) const { return text.hash; }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
        bool operator()(const HashedText& a, std::string_view b) const { return a.text == b; }
        bool operator()(std::string_view a, const HashedText& b) const { return a == b.text; }
    };

    using Members = std::vector<const ItemRecord*>;
    Holders holdersOfQuery(std::string_view query, const Members& fewest) const;

    std::unordered_map<std::string, Holders, NameHash, NameEqual> names_;
    std::size_t longestName_ = 0;
    std::unordered_map<std::string, Members, TextNoCaseHash, TextNoCaseEqual> categoryMembers_;
    Members categorized_;
    // Keyed by the query's categories as they are indexed, so that one set
    // spelt many ways is still worked out once.
    std::map<std::vector<const Members*>, Holders> queries_;
};
