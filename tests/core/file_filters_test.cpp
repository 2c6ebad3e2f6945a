/*
 * Builds the filter lists of file dialogs and reads them back. A list is one string of
 * descriptions and patterns in turn, each ended by a NUL, with an empty description at the end;
 * loadFilterList joins string entries into it and filterPair finds a pair by its index. The later
 * tests cover nameForFileType, which gives a typed name the extension of a chosen pattern.
 */
#include "core/file_filters.h"

#include "core/string_ids.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every pair of the list as "description=pattern".
std::vector<std::string> pairsOf(const std::string& filter) {
    std::vector<std::string> pairs;
    // filterPair returns an empty optional past the last pair, which ends the loop.
    for (std::size_t i = 0; auto pair = filterPair(filter.c_str(), i); ++i)
        pairs.push_back(std::string(pair->description) + "=" + std::string(pair->pattern));
    return pairs;
}

TEST(FileFilters, TheOpenFiltersJoinBothEntries) {
    std::string filter;
    ASSERT_TRUE(loadFilterList(filter, {IDS_OPEN_FILTER_FIRST, IDS_OPEN_FILTER_SECOND}));
    const std::vector<std::string> pairs = pairsOf(filter);
    ASSERT_EQ(pairs.size(), 11u);
    EXPECT_EQ(pairs.front(), "Character Sheet=*.chr;*.group;*.clist");
    // Pair 5 is the last of the first entry and pair 6 the first of the second, so the two checks
    // cover the place where they are joined.
    EXPECT_EQ(pairs[5], "Data Sheet Template=*.mdt");
    EXPECT_EQ(pairs[6], "Filter=*.flt");
    EXPECT_EQ(pairs.back(), "All Files=*.*");
    EXPECT_EQ(filter.find('|'), std::string::npos);
}

TEST(FileFilters, AMissingEntryIsReportedAndLeftOut) {
    MessageRecorder recorder;
    std::string filter;
    // The call still succeeds and goes on to the next entry; the message alone tells of the
    // missing one.
    EXPECT_TRUE(loadFilterList(filter, {static_cast<StringId>(9999), IDS_OPEN_FILTER_SECOND}));
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Cannot load string 9999"});
    EXPECT_EQ(pairsOf(filter).front(), "Filter=*.flt");
}

TEST(FileFilters, PairsEndWithTheList) {
    // The length is needed because a string made from the literal alone would stop at the first
    // NUL. The NUL that c_str adds after these 12 characters is the empty description that ends
    // the list.
    const std::string filter("A\0*.a\0B\0*.b\0", 12);
    EXPECT_EQ(pairsOf(filter), (std::vector<std::string>{"A=*.a", "B=*.b"}));
    EXPECT_FALSE(filterPair(filter.c_str(), 2));
    // A description without its pattern ends the list too.
    EXPECT_FALSE(filterPair(std::string("A\0*.a\0B\0", 8).c_str(), 1));
    EXPECT_FALSE(filterPair("", 0));
}

TEST(FileFilters, ATypeChangeGivesTheTypedNameTheTypesExtension) {
    // The first pattern alone decides: "*;*.cst" has no extension in its first part, so the name
    // stays as typed. A dot before the last backslash belongs to a folder, so "old.d\sheet" gains
    // an extension and does not lose one.
    const struct {
        const char* typed;
        const char* pattern;
        std::optional<std::string> renamed;
    } cases[] = {
        {"sheet", "*.cst", "sheet.cst"},
        {"sheet.cst", "*.chr;*.group;*.clist", "sheet.chr"},
        {"my.old.sheet.chr", "*.cst", "my.old.sheet.cst"},
        {"sheet.", "*.cst", "sheet.cst"},
        {"sheet", "*.*", "sheet.*"},
        {"sheet.chr", "*", std::nullopt},
        {"sheet.chr", "*;*.cst", std::nullopt},
        {"", "*.cst", std::nullopt},
        {"old.d\\sheet", "*.cst", "old.d\\sheet.cst"},
        {"c:\\old.d\\sheet.chr", "*.cst", "c:\\old.d\\sheet.cst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameForFileType(c.typed, c.pattern), c.renamed) << c.typed << " " << c.pattern;
}

TEST(FileFilters, ExtensionsAndNamesAreBounded) {
    // The extension is cut to 125 characters and the whole name to 259: 256 letters leave room for
    // ".ch" but not for the r.
    EXPECT_EQ(nameForFileType("a", "*." + std::string(200, 'x')), "a." + std::string(125, 'x'));
    EXPECT_EQ(nameForFileType(std::string(259, 'n'), "*.cst"), std::string(259, 'n'));
    EXPECT_EQ(nameForFileType(std::string(256, 'n'), "*.chr"), std::string(256, 'n') + ".ch");
}

} // namespace
