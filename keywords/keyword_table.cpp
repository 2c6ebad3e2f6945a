/*
 * Builds at compile time a name-sorted table of the keywords that keyword_table.def lists, and
 * derives from it a hash index, the text for each id, the text lengths and the folded words.
 * Positions in the sorted table tie these together: a slot of the hash index holds one, and the
 * lengths and folded words are stored in the same order. The static assertions check the list
 * against the constants of the header, so a bad entry stops the build. At run time
 * findFileKeywordId goes through the hash index, keywordText reads the array by id, and
 * findKeywordId searches whatever sorted table its caller passes.
 */
#include "keywords/keyword_table.h"

#include "core/folded_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// An alias becomes a row like any other text, so it is found by name too. Sorting here means that
// the order of lines in the .def file has no effect on the table.
constexpr auto buildSortedTable() {
    std::array<KeywordEntry, kFileKeywordCount> table{{
#define VELL_KEYWORD(id, constant, text) {id, text},
#define VELL_KEYWORD_ALIAS(id, text) {id, text},
#include "keywords/keyword_table.def"
#undef VELL_KEYWORD
#undef VELL_KEYWORD_ALIAS
    }};
    std::sort(table.begin(), table.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
        return compareFoldedNames(a.name, b.name) < 0;
    });
    return table;
}

constexpr auto kFileKeywords = buildSortedTable();

// Counts the list itself, because an array initialised with fewer rows than its size is legal and
// fills the rest with id 0 and a null name.
constexpr int entriesListed() {
    int n = 0;
#define VELL_KEYWORD(id, constant, text) ++n;
#define VELL_KEYWORD_ALIAS(id, text) ++n;
#include "keywords/keyword_table.def"
#undef VELL_KEYWORD
#undef VELL_KEYWORD_ALIAS
    return n;
}

// The table is sorted, so equal names would stand side by side and comparing neighbours is enough.
constexpr bool namesStrictlyIncrease() {
    for (std::size_t i = 1; i < kFileKeywords.size(); ++i)
        if (compareFoldedNames(kFileKeywords[i - 1].name, kFileKeywords[i].name) >= 0)
            return false;
    return true;
}

// Each id at most once, except 14 with its two texts; retired ids never.
constexpr bool idsAsPublished() {
    std::array<int, kMaxKeywordId + 1> seen{};
    for (const KeywordEntry& entry : kFileKeywords) {
        // The id is used as an index just below, so its range has to be tested first.
        if (entry.id < 1 || entry.id > kMaxKeywordId)
            return false;
        ++seen[entry.id];
    }
    for (int id = 1; id <= kMaxKeywordId; ++id) {
        // This agrees with the size of the table: 198 ids less 3 retired ones are 195, and the
        // second text of 14 makes 196.
        const int expected = id == kKeywordItem ? 2 : (id == 85 || id == 86 || id == 89 ? 0 : 1);
        if (seen[id] != expected)
            return false;
    }
    return true;
}

// Every keyword is read by name from text files and written by id: both are
// found in one step, not by a search of the table.
constexpr std::size_t kHashSlots = 512; // a power of two, over twice the entries
constexpr int16_t kEmptySlot = -1;

constexpr auto buildHashIndex() {
    std::array<int16_t, kHashSlots> slots{};
    slots.fill(kEmptySlot);
    for (std::size_t entry = 0; entry < kFileKeywords.size(); ++entry) {
        // The mask stands in for a modulo only while kHashSlots is a power of two.
        std::size_t slot = hashFoldedName(kFileKeywords[entry].name) & (kHashSlots - 1);
        // A taken slot sends the entry on to the next one, wrapping at the end: after slot 511
        // comes 512 & 511 = 0. The search in findFileKeywordId must step in the same way.
        while (slots[slot] != kEmptySlot)
            slot = (slot + 1) & (kHashSlots - 1);
        slots[slot] = static_cast<int16_t>(entry);
    }
    return slots;
}

constexpr auto kKeywordSlots = buildHashIndex();

constexpr auto buildTextsById() {
    std::array<const char*, kMaxKeywordId + 1> texts{};
    // Entries come in sorted order, so where two share an id the text that sorts first is kept.
    // Ids without an entry keep null.
    for (const KeywordEntry& entry : kFileKeywords)
        if (texts[entry.id] == nullptr)
            texts[entry.id] = entry.name;
    return texts;
}

constexpr auto kKeywordTexts = buildTextsById();

// The length of each text of the sorted table, so that a look-up measures
// none of them.
constexpr auto buildLengths() {
    std::array<std::size_t, kFileKeywordCount> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        lengths[i] = std::string_view(kFileKeywords[i].name).size();
    return lengths;
}

constexpr auto kKeywordLengths = buildLengths();

// Each keyword folded into words once, so that a look-up folds the text it
// is given and compares whole words: keywords are short, the longest has 18
// bytes.
constexpr std::size_t kKeywordWords = 3;
using FoldedKeyword = std::array<std::uint64_t, kKeywordWords>;

// Bytes 0 to 7 go to word 0, 8 to 15 to word 1 and 16 to 23 to word 2; words not reached stay 0. A
// text of more than 24 bytes would index past the array, so the length must be checked before the
// call.
constexpr FoldedKeyword foldKeyword(std::string_view text) {
    FoldedKeyword words{};
    for (std::size_t at = 0; at < text.size(); at += 8)
        words[at / 8] = foldedWord(text, at);
    return words;
}

constexpr auto buildFoldedKeywords() {
    std::array<FoldedKeyword, kFileKeywordCount> folded{};
    for (std::size_t i = 0; i < folded.size(); ++i)
        folded[i] = foldKeyword(kFileKeywords[i].name);
    return folded;
}

constexpr auto kFoldedKeywords = buildFoldedKeywords();

constexpr bool keywordsFitTheirWords() {
    for (std::size_t length : kKeywordLengths)
        if (length > 8 * kKeywordWords)
            return false;
    return true;
}

static_assert(entriesListed() == kFileKeywordCount);
// Twice 196 is 392, below 512. More than half of the slots stay empty, which ends the search for a
// text that is no keyword.
static_assert(2 * kFileKeywordCount < kHashSlots);
static_assert(namesStrictlyIncrease(), "keyword texts must be unique without regard to case");
static_assert(idsAsPublished());
static_assert(keywordsFitTheirWords());

} // namespace

int compareKeywordNames(std::string_view a, std::string_view b) {
    return compareFoldedNames(a, b);
}

bool keywordEntryLess(const KeywordEntry& a, const KeywordEntry& b) {
    return compareFoldedNames(a.name, b.name) < 0;
}

// A match can only lie in [low, high), which shrinks at each step until it is empty. An empty
// table gives kNotAKeyword at once.
int findKeywordId(std::string_view text, std::span<const KeywordEntry> table) {
    std::size_t low = 0;
    std::size_t high = table.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = compareFoldedNames(text, table[middle].name);
        if (order == 0)
            return static_cast<int>(table[middle].id);
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return kNotAKeyword;
}

int findKeywordId(const char* text, const KeywordEntry* table, int entries) {
    // These tests come first because a string_view cannot be made from null, and a negative count
    // would turn into a huge size.
    if (text == nullptr || table == nullptr || entries <= 0)
        return kNotAKeyword;
    return findKeywordId(std::string_view(text),
                         std::span<const KeywordEntry>(table, static_cast<std::size_t>(entries)));
}

std::span<const KeywordEntry> fileKeywordTable() {
    return kFileKeywords;
}

int findFileKeywordId(std::string_view text) {
    // Guards foldKeyword, which has room for 24 bytes; no keyword is longer.
    if (text.size() > 8 * kKeywordWords)
        return kNotAKeyword;
    const FoldedKeyword folded = foldKeyword(text);
    // hashFoldedWords must give the same value here as hashFoldedName gave when the index was
    // built, or the search starts at the wrong slot. The first empty slot proves that the text is
    // absent.
    for (std::size_t slot = hashFoldedWords(folded, text.size()) & (kHashSlots - 1);
         kKeywordSlots[slot] != kEmptySlot; slot = (slot + 1) & (kHashSlots - 1)) {
        const auto index = static_cast<std::size_t>(kKeywordSlots[slot]);
        // Different texts can meet in one slot, so the length and all the words must match before
        // the id is returned.
        if (text.size() == kKeywordLengths[index] && folded == kFoldedKeywords[index])
            return static_cast<int>(kFileKeywords[index].id);
    }
    return kNotAKeyword;
}

const char* keywordText(int id) {
    // Id 0 is within the array but has no entry, so it gives null as a retired id does.
    return id >= 0 && id <= kMaxKeywordId ? kKeywordTexts[static_cast<std::size_t>(id)] : nullptr;
}
