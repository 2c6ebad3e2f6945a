/*
 * Finds the entry of a built-in, with its id and argument class, by name without regard to case or
 * by id. The list of entries is the single source: the checks, the index by id and the hash table
 * are all computed from it at compile time. A new entry needs an unused id that leaves no gap and
 * its place in the name order, or the build stops.
 */
#include "expr/builtin_table.h"

#include "core/folded_names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// In name order without case, each name once (checked below).
constexpr std::array<BuiltinEntry, 75> kBuiltins = {{
    {"abs", 22, kOpBuiltin1},
    {"addelement", 38, kOpBuiltin2},
    {"categorybonus", 46, kOpBuiltin2},
    {"ceil", 5, kOpBuiltin1},
    {"checkrequirements", 70, kOpBuiltin3},
    {"childiteminfo", 26, kOpBuiltin2},
    {"chrval", 31, kOpBuiltin1},
    {"clearmap", 72, kOpBuiltin1},
    {"concat", 20, kOpBuiltinCounted},
    {"configparam", 36, kOpBuiltin1},
    {"countitems", 18, kOpBuiltin4},
    {"dialogfieldvalue", 42, kOpBuiltin2},
    {"dround", 7, kOpBuiltin1},
    {"dupstr", 21, kOpBuiltin2},
    {"eval", 23, kOpBuiltin1},
    {"evaluatedefault", 56, kOpBuiltin1},
    {"fileexists", 50, kOpBuiltinCounted},
    {"finditemvalue", 54, kOpBuiltin3},
    {"float", 1, kOpBuiltin1},
    {"format", 11, kOpBuiltinCounted},
    {"getassoc", 43, kOpBuiltin2},
    {"getcategorylist", 60, kOpBuiltinCounted},
    {"getfilevalue", 59, kOpBuiltin2},
    {"getglobal", 52, kOpBuiltin1},
    {"getmap", 66, kOpBuiltin2},
    {"getsourcedir", 51, kOpBuiltin1},
    {"incategory", 45, kOpBuiltin1},
    {"index", 9, kOpBuiltin2},
    {"integer", 0, kOpBuiltin1},
    {"itemcheckexpression", 63, kOpBuiltin1},
    {"itemcostfunction", 62, kOpBuiltin1},
    {"iteminfo", 24, kOpBuiltin1},
    {"listdirectory", 65, kOpBuiltin3},
    {"listentries", 28, kOpBuiltin1},
    {"listiteminfo", 29, kOpBuiltin3},
    {"listmap", 68, kOpBuiltin2},
    {"listoptions", 37, kOpBuiltin3},
    {"log", 14, kOpBuiltin1},
    {"log10", 15, kOpBuiltin1},
    {"lookup", 10, kOpBuiltin2},
    {"max", 4, kOpBuiltinCounted},
    {"min", 3, kOpBuiltinCounted},
    {"optavailable", 73, kOpBuiltin1},
    {"optcount", 58, kOpBuiltin1},
    {"optnumbervalue", 71, kOpBuiltin1},
    {"optpresent", 25, kOpBuiltin1},
    {"opttextvalue", 32, kOpBuiltin1},
    {"optvalue", 30, kOpBuiltinCounted},
    {"parentiteminfo", 27, kOpBuiltin1},
    {"putassoc", 44, kOpBuiltin3},
    {"putmap", 67, kOpBuiltin3},
    {"qindex", 19, kOpBuiltinCounted},
    {"rand", 6, kOpBuiltin1},
    {"removeallelements", 40, kOpBuiltin1},
    {"removeelement", 39, kOpBuiltin2},
    {"replaceString", 35, kOpBuiltin3},
    {"replaceToken", 69, kOpBuiltin3},
    {"rolldice", 8, kOpBuiltinCounted},
    {"round", 2, kOpBuiltin1},
    {"setconfigparam", 61, kOpBuiltin2},
    {"setelement", 55, kOpBuiltin3},
    {"setglobal", 53, kOpBuiltin2},
    {"setvariable", 57, kOpBuiltin2},
    {"sizeof", 17, kOpBuiltin1},
    {"sortelements", 41, kOpBuiltin2},
    {"split", 34, kOpBuiltinCounted},
    {"sqrt", 13, kOpBuiltin1},
    {"strindex", 16, kOpBuiltin2},
    {"strlen", 33, kOpBuiltin1},
    {"substr", 12, kOpBuiltin3},
    {"tolower", 48, kOpBuiltin1},
    {"totalitems", 49, kOpBuiltin4},
    {"totalitemvalues", 64, kOpBuiltin2},
    {"toupper", 47, kOpBuiltinCounted},
    {"variteminfo", 74, kOpBuiltin2},
}};

// Equal neighbours fail too, so two names that differ only in case are caught as duplicates.
constexpr bool isSortedByName() {
    for (std::size_t i = 1; i < kBuiltins.size(); ++i)
        if (compareFoldedNames(kBuiltins[i - 1].name, kBuiltins[i].name) >= 0)
            return false;
    return true;
}

// Every id from 0 to the count less one appears exactly once, so that an id
// indexes the interpreter's dispatch table.
constexpr bool idsAreDense() {
    // There are as many flags as entries, so ids that stay in range and never repeat leave no gap.
    // The range is tested before the id indexes the flags; a second entry with id 22 would find
    // its flag set and fail.
    std::array<bool, kBuiltins.size()> seen{};
    for (const BuiltinEntry& entry : kBuiltins) {
        if (entry.id < 0 || entry.id >= static_cast<int>(kBuiltins.size()) || seen[entry.id])
            return false;
        seen[entry.id] = true;
    }
    return true;
}

// An entry with a new argument class fails the assertion below until that class is added to this
// switch.
constexpr bool classesAreCallOpcodes() {
    for (const BuiltinEntry& entry : kBuiltins) {
        switch (entry.argumentClass) {
        case kOpBuiltin1:
        case kOpBuiltin2:
        case kOpBuiltin3:
        case kOpBuiltin4:
        case kOpBuiltinCounted:
            break;
        default:
            return false;
        }
    }
    return true;
}

static_assert(isSortedByName());
static_assert(idsAreDense());
static_assert(classesAreCallOpcodes());

// Relies on the dense ids checked above: each index is in range and no pointer stays null, so
// findBuiltinById needs nothing but a range test.
constexpr std::array<const BuiltinEntry*, kBuiltins.size()> indexById() {
    std::array<const BuiltinEntry*, kBuiltins.size()> byId{};
    for (const BuiltinEntry& entry : kBuiltins)
        byId[entry.id] = &entry;
    return byId;
}

constexpr std::array<const BuiltinEntry*, kBuiltins.size()> kBuiltinsById = indexById();

// Names are found by hash, since every name a formula mentions is looked
// up here first.
constexpr std::array<std::uint32_t, kBuiltins.size()> hashNames() {
    // Hashes stand at the same index as their entries, so one slot value leads to both.
    std::array<std::uint32_t, kBuiltins.size()> hashes{};
    for (std::size_t i = 0; i < kBuiltins.size(); ++i)
        hashes[i] = hashFoldedName(kBuiltins[i].name);
    return hashes;
}

constexpr std::array<std::uint32_t, kBuiltins.size()> kHashes = hashNames();

constexpr std::size_t kSlotCount = 256; // a power of two, mostly empty
// With a power of two, the mask acts as a remainder: it keeps the low eight bits, and stepping on
// from slot 255 wraps to 0.
constexpr std::size_t kSlotMask = kSlotCount - 1;
constexpr std::uint8_t kNoEntry = 0xff;
// 75 entries give 225, below 256, so less than a third of the slots are taken. That keeps searches
// short and guarantees the empty slot that ends them. The second condition keeps the marker 0xff
// from being a real entry index.
static_assert(kBuiltins.size() * 3 < kSlotCount && kBuiltins.size() < kNoEntry);

// Collisions are resolved by taking the next free slot: if two names both start at slot 255, the
// first stays there and the second goes to 0, or to the next free slot after it.
constexpr std::array<std::uint8_t, kSlotCount> placeNames() {
    std::array<std::uint8_t, kSlotCount> slots{};
    for (std::uint8_t& slot : slots)
        slot = kNoEntry;
    for (std::size_t i = 0; i < kBuiltins.size(); ++i) {
        std::size_t at = kHashes[i] & kSlotMask;
        while (slots[at] != kNoEntry)
            at = (at + 1) & kSlotMask;
        slots[at] = static_cast<std::uint8_t>(i);
    }
    return slots;
}

constexpr std::array<std::uint8_t, kSlotCount> kSlots = placeNames();

} // namespace

// The search must step through the slots just as placeNames did. It can stop at the first empty
// slot, because a name starting its search here would have been placed there at the latest.
const BuiltinEntry* findBuiltin(std::string_view name) {
    const std::uint32_t hash = hashFoldedName(name);
    for (std::size_t at = hash & kSlotMask; kSlots[at] != kNoEntry; at = (at + 1) & kSlotMask) {
        const BuiltinEntry& entry = kBuiltins[kSlots[at]];
        // Comparing the full hashes first avoids most text comparisons among names sharing a run
        // of slots. The text still decides, since different names can have equal hashes.
        if (kHashes[kSlots[at]] == hash && equalFoldedNames(entry.name, name))
            return &entry;
    }
    return nullptr;
}

// Ids 0 to 74 give an entry; -1 or 75 gives null.
const BuiltinEntry* findBuiltinById(int id) {
    if (id < 0 || id >= static_cast<int>(kBuiltinsById.size()))
        return nullptr;
    return kBuiltinsById[id];
}
