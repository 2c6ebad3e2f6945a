/*
 * Runs the item searches through one tree walk, findInTree. Each search supplies a test for a
 * match and a rule for which sublists to enter, and gets back a pointer to the record in the tree,
 * or null when nothing matches or the tree is empty.
 */
#include "sheet/item_find.h"

#include "core/text_compare.h"

// Unset text matches no name, not even an empty one.
static bool nameIs(const ItemText& text, const std::string& name) {
    return text && equalTextNoCase(*text, name);
}

// The first record of the tree, depth first, that the test matches; a
// sublist is searched inside when descend says so.
template <typename Match, typename Descend>
static ItemRecord* findInTree(ItemRecord* first, const Match& match, const Descend& descend) {
    for (ItemRecord* record = first; record; record = record->next.get()) {
        // A record is tested before its children, so a matching sublist wins over anything inside
        // it.
        if (match(*record))
            return record;
        if (record->isSublist() && descend(*record))
            if (ItemRecord* found = findInTree(record->firstChild.get(), match, descend))
                return found;
    }
    return nullptr;
}

static bool always(const ItemRecord&) {
    return true;
}

ItemRecord* findItemByName(ItemRecord* first, const std::string& name, bool searchWholeLists) {
    const auto matchedWhole = [&](const ItemRecord& record) {
        return !searchWholeLists && record.hasFlag2(kItem2AddWholeList);
    };
    // Take a flagged sublist "Weapons" holding "Sword". With searchWholeLists false, "Weapons" is
    // found and "Sword" is not; with true it is the other way round.
    return findInTree(
        first,
        [&](const ItemRecord& record) {
            return (!record.isSublist() || matchedWhole(record)) && nameIs(record.name, name);
        },
        [&](const ItemRecord& record) { return !matchedWhole(record); });
}

ItemRecord* findSublistByName(ItemRecord* first, const std::string& name) {
    return findInTree(
        first,
        [&](const ItemRecord& record) { return record.isSublist() && nameIs(record.name, name); },
        always);
}

ItemRecord* findItemByAutoIdInTree(ItemRecord* first, int32_t id) {
    // The id starts at 0 in a record's extras, so a search for 0 does not single out an item.
    return findInTree(
        first, [&](const ItemRecord& record) { return record.extras().autoId == id; }, always);
}

ItemRecord* findItemByNameAndSource(ItemRecord* first, const std::string& name,
                                    const std::string& dataSheetId, bool searchWholeLists) {
    // The whole tree is searched for name and id first, so an exact match late in the tree beats
    // an earlier namesake. This pass enters flagged sublists whatever searchWholeLists says; the
    // fallback may return an item with another id.
    if (!dataSheetId.empty()) {
        ItemRecord* found = findInTree(
            first,
            [&](const ItemRecord& record) {
                return !record.isSublist() && record.dataSheetId == dataSheetId &&
                       nameIs(record.name, name);
            },
            always);
        if (found)
            return found;
    }
    return findItemByName(first, name, searchWholeLists);
}

ItemRecord* findItemBySourceName(ItemRecord* first, const std::string& name,
                                 const std::string& dataSheetId) {
    return findInTree(
        first,
        [&](const ItemRecord& record) {
            return !record.isSublist() && record.dataSheetId == dataSheetId &&
                   nameIs(record.extras().sourceName ? record.extras().sourceName : record.name,
                          name);
        },
        always);
}

ItemRecord* findItemByNameOrSource(ItemRecord* first, const std::string& name) {
    const auto likeItem = [](const ItemRecord& record) {
        return !record.isSublist() || record.hasFlag2(kItem2AddWholeList);
    };
    // Both names are tested on each record in turn, so a source name has no precedence over an
    // earlier record's plain name. A flagged sublist that fails the test is passed over with its
    // contents.
    return findInTree(
        first,
        [&](const ItemRecord& record) {
            return likeItem(record) &&
                   (nameIs(record.extras().sourceName, name) || nameIs(record.name, name));
        },
        [&](const ItemRecord& record) { return !likeItem(record); });
}

ItemRecord* findItemByVarName(ItemRecord* first, const std::string& name) {
    return findInTree(
        first,
        [&](const ItemRecord& record) {
            return !record.isSublist() && nameIs(record.varName, name);
        },
        always);
}
