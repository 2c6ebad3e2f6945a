/*
 * Pins down the built-in table of file keywords: its order, its ids, the lookup from text to id
 * and from id to text, and the numbers behind the id constants. The first two tests walk the whole
 * table; the others compare hand-picked words and ids with literal values. The last one gives the
 * search a small table of its own.
 */
#include "keywords/keyword_table.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(KeywordTable, IsSortedWithoutRegardToCaseAndHoldsEveryIdOnce) {
    const auto table = fileKeywordTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kFileKeywordCount));
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), keywordEntryLess));
    // is_sorted lets equal neighbours pass, so this strict comparison also rules out two names
    // that differ in case alone.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(compareKeywordNames(table[i - 1].name, table[i].name), 0) << table[i].name;

    std::multiset<std::uint32_t> ids;
    for (const KeywordEntry& entry : table)
        ids.insert(entry.id);
    for (int id = 1; id <= kMaxKeywordId; ++id) {
        // Id 14 is there twice because "item" and "univar" both stand for it; 85, 86 and 89 are
        // gaps without an entry.
        const std::size_t expected = id == 14 ? 2 : (id == 85 || id == 86 || id == 89 ? 0 : 1);
        EXPECT_EQ(ids.count(static_cast<std::uint32_t>(id)), expected) << id;
    }
}

TEST(KeywordTable, EveryEntryIsFoundByItsTextInAnyCase) {
    for (const KeywordEntry& entry : fileKeywordTable()) {
        std::string upper = entry.name;
        std::string lower = entry.name;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(findFileKeywordId(entry.name), static_cast<int>(entry.id)) << entry.name;
        EXPECT_EQ(findFileKeywordId(upper), static_cast<int>(entry.id)) << upper;
        EXPECT_EQ(findFileKeywordId(lower), static_cast<int>(entry.id)) << lower;
    }
}

TEST(KeywordTable, IdsOfThePublishedFormat) {
    // A sample across the table: these numbers are in every binary file.
    EXPECT_EQ(kKeywordCat, 1);
    EXPECT_EQ(kKeywordEnd, 3);
    EXPECT_EQ(kKeywordItem, 14);
    EXPECT_EQ(kKeywordDefFormula, 70);
    EXPECT_EQ(kKeywordTitle, 87);
    EXPECT_EQ(kKeywordSort, 90);
    EXPECT_EQ(kKeywordTotalcostformula, 108);
    EXPECT_EQ(kKeywordChargenScript, 115);
    EXPECT_EQ(kKeywordPixinx, 186);
    EXPECT_EQ(kKeywordRealsize, 196);
    EXPECT_EQ(kKeywordNoinherit, 198);
    EXPECT_EQ(findFileKeywordId("columnSpacing"), 112);
    EXPECT_EQ(findFileKeywordId("childcostsseparate"), 136);
}

TEST(KeywordTable, LookUpAndTexts) {
    EXPECT_EQ(findFileKeywordId("univar"), 14);
    EXPECT_EQ(findFileKeywordId("ITEM"), 14);
    EXPECT_STREQ(keywordText(14), "item");
    EXPECT_STREQ(keywordText(kKeywordDefFormula), "defFormula");
    for (int retired : {0, 85, 86, 89, 199, -1})
        EXPECT_EQ(keywordText(retired), nullptr) << retired;
    // Both a keyword cut short and one with a letter added must miss: "end" is a keyword, "en" and
    // "endx" are not.
    for (const char* word : {"items", "", "en", "endx", "zzz", "a", "univa"})
        EXPECT_EQ(findFileKeywordId(word), kNotAKeyword) << word;
    // Underscore (0x5F) sorts after the upper-case letters but before the
    // lower-case ones; comparing lowered letters puts it before them.
    EXPECT_LT(compareKeywordNames("a_", "aa"), 0);
    EXPECT_LT(compareKeywordNames("A_", "aa"), 0);
    // Bytes compare as unsigned: as a signed char, \xe9 would be negative and sort before "z".
    EXPECT_GT(compareKeywordNames("\xe9", "z"), 0);
}

TEST(KeywordTable, SearchesAnyTableOfEntries) {
    // The names are in order without regard to case but the ids are not, so a returned position
    // would not pass for an id.
    const KeywordEntry table[] = {{7, "Alpha"}, {3, "beta"}, {9, "GAMMA"}};
    EXPECT_EQ(findKeywordId("alpha", table, 3), 7);
    EXPECT_EQ(findKeywordId("Gamma", table, 3), 9);
    EXPECT_EQ(findKeywordId("BETA", table, 3), 3);
    EXPECT_EQ(findKeywordId("delta", table, 3), kNotAKeyword);
    EXPECT_EQ(findKeywordId("beta", table, 0), kNotAKeyword);
    EXPECT_EQ(findKeywordId(nullptr, table, 3), kNotAKeyword);
}
