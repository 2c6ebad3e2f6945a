#pragma once
// The keywords of character sheets, templates and data sheets. The text form
// of a file holds a keyword's text, the binary form 0x8000 + its id, so the
// ids are part of the file format.

#include <cstdint>
#include <span>
#include <string_view>

struct KeywordEntry {
    std::uint32_t id;
    const char* name;
};

enum KeywordId : int {
#define VELL_KEYWORD(id, constant, text) kKeyword##constant = id,
#define VELL_KEYWORD_ALIAS(id, text)
#include "keywords/keyword_table.def"

#undef VELL_KEYWORD
#undef VELL_KEYWORD_ALIAS
};

// The highest id in use; ids 1 to this, less the retired ones.
constexpr int kMaxKeywordId = 198;
// Entries of the file keyword table ("item" and "univar" share id 14).
constexpr int kFileKeywordCount = 196;

// The result of a look-up that finds no entry.
constexpr int kNotAKeyword = -6;

// Orders keyword names as every keyword table is sorted: ASCII letters
// lowered, then bytes compared as unsigned values. Negative, 0 or positive.
int compareKeywordNames(std::string_view a, std::string_view b);
bool keywordEntryLess(const KeywordEntry& a, const KeywordEntry& b);

// Binary search of a table sorted by keywordEntryLess; the entry's id, or
// kNotAKeyword (-6).
int findKeywordId(std::string_view text, std::span<const KeywordEntry> table);
int findKeywordId(const char* text, const KeywordEntry* table, int entries);

// The file keyword table, sorted by name.
std::span<const KeywordEntry> fileKeywordTable();

// Look-up in the file keyword table: the id, or kNotAKeyword.
int findFileKeywordId(std::string_view text);

// The text written for an id: the first entry in table order that has it
// ("item" for 14), or null for an id with no entry.
const char* keywordText(int id);
