/*
 * Exercises the symbol table through its free functions: adding, finding and removing symbols,
 * listing them in name order, and reading or setting what a symbol holds. Callers keep plain
 * pointers to symbols, so many tests compare addresses to prove that a symbol neither moves nor is
 * confused with another. The last two tests put long runs of additions and removals through the
 * table, the first of them checked against a std::map.
 */
#include "expr/symbol_table.h"

#include "expr/expr_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> namesOf(const SymbolTable& table) {
    std::vector<std::string> names;
    for (const ExprSymbol* symbol : symbolsInNameOrder(table))
        names.emplace_back(symbol->name);
    return names;
}

// Does nothing, because the accessor test just compares its address.
void noteChange(ExprSymbol*, void*) {}

} // namespace

TEST(SymbolTable, NamesDifferingOnlyInCaseAreOneSymbol) {
    auto table = createSymbolTable();
    ASSERT_TRUE(table);
    ExprSymbol* strength = addSymbol(*table, "Strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(findSymbol(*table, "STRENGTH"), strength);
    EXPECT_EQ(findSymbol(*table, "strength"), strength);
    EXPECT_EQ(findSymbol(*table, "strengths"), nullptr);

    // The error is cleared first to show that adding a duplicate returns null without setting one,
    // so a caller cannot learn the reason from lastExprError.
    setExprError(kExprOk);
    EXPECT_EQ(addSymbol(*table, "sTrEnGtH"), nullptr);
    EXPECT_EQ(lastExprError(), kExprOk);
    EXPECT_EQ(table->symbols.size(), 1u);
}

TEST(SymbolTable, InsertsInFoldedOrder) {
    SymbolTable table;
    // "_" lies between the upper and lower case letters: it sorts before
    // every letter only when letters fold to lower case.
    for (const char* name : {"b", "Z", "a1", "_x", "A", "[", "aa"})
        ASSERT_NE(addSymbol(table, name), nullptr) << name;
    // Digits sort before letters, so "a1" comes before "aa", and "A" precedes both as their
    // prefix. Each name keeps the case it was added with.
    EXPECT_EQ(namesOf(table), (std::vector<std::string>{"[", "_x", "A", "a1", "aa", "b", "Z"}));

    EXPECT_EQ(findOwnSymbol(table, "AB"), nullptr);
    ASSERT_NE(findOwnSymbol(table, "z"), nullptr);
    EXPECT_EQ(findOwnSymbol(table, "z")->name, "Z");
    EXPECT_LT(compareSymbolNames("_x", "a"), 0);
    // Bytes compare as unsigned: 0xE9 is 233 and sorts after "z" at 122, whereas as a signed char
    // it would be negative and sort first.
    EXPECT_GT(compareSymbolNames("\xe9", "z"), 0);
}

TEST(SymbolTable, LongNamesAreCutTo64) {
    SymbolTable table;
    std::string name70 = std::string(64, 'n') + "suffix";
    ExprSymbol* symbol = addSymbol(table, name70);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->name, std::string(64, 'n'));
    EXPECT_EQ(findSymbol(table, std::string(64, 'N')), symbol);
    // The name looked up is cut as well, so two long names that agree in their first 64 characters
    // mean the same symbol, and adding the second fails as a duplicate.
    EXPECT_EQ(findSymbol(table, std::string(64, 'n') + "other"), symbol);
    EXPECT_EQ(addSymbol(table, name70), nullptr);
}

TEST(SymbolTable, SymbolsStayPutAsOthersArriveInAnyOrder) {
    SymbolTable table;
    ExprSymbol* first = addSymbol(table, "m");
    std::vector<ExprSymbol*> added;
    // Names arrive from v999 down to v0, so added.front() is v999 and added.back() is v0.
    for (int i = 999; i >= 0; --i)
        added.push_back(addSymbol(table, "v" + std::to_string(i)));
    EXPECT_EQ(findSymbol(table, "M"), first);
    EXPECT_EQ(findSymbol(table, "V0"), added.back());
    EXPECT_EQ(findSymbol(table, "v999"), added.front());
    std::vector<std::string> names = namesOf(table);
    EXPECT_TRUE(
        std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return compareSymbolNames(a, b) < 0;
        }));
    // The 1000 numbered names and "m".
    EXPECT_EQ(names.size(), 1001u);
}

// A symbol removed and another added may share an address: only the
// generation tells a finder that what it found may be gone.
TEST(SymbolTable, GenerationChangesWithEverySymbolThatComesOrGoes) {
    SymbolTable table;
    ExprSymbol* first = addSymbol(table, "a");
    const std::uint64_t withA = table.symbols.generation();
    // Neither a search nor a new value changes the generation, so a pointer kept from an earlier
    // search stays good across both.
    findSymbol(table, "a");
    first->value = ExprValue(int32_t{5});
    EXPECT_EQ(table.symbols.generation(), withA);
    removeSymbol(table, first);
    const std::uint64_t withoutA = table.symbols.generation();
    EXPECT_NE(withoutA, withA);
    ExprSymbol* second = addSymbol(table, "b");
    EXPECT_EQ(second, first); // the same storage, another symbol
    EXPECT_NE(table.symbols.generation(), withoutA);
    // The table again holds one symbol, as it did at the start, yet the generation must not return
    // to its earlier value.
    EXPECT_NE(table.symbols.generation(), withA);
}

TEST(SymbolTable, OverlayIsSearchedFirst) {
    SymbolTable sheet;
    SymbolTable filter;
    ExprSymbol* sheetHp = addSymbol(sheet, "hp");
    ExprSymbol* sheetOnly = addSymbol(sheet, "st");
    ExprSymbol* filterHp = addSymbol(filter, "HP");
    ExprSymbol* filterOnly = addSymbol(filter, "count");
    sheet.overlay = &filter;

    // findSymbol tries the overlay before the table's own symbols, so the "HP" of the filter hides
    // the "hp" of the sheet. Names missing from the overlay still come from the sheet, and
    // findOwnSymbol ignores the overlay.
    EXPECT_EQ(findSymbol(sheet, "hp"), filterHp);
    EXPECT_EQ(findSymbol(sheet, "st"), sheetOnly);
    EXPECT_EQ(findSymbol(sheet, "count"), filterOnly);
    EXPECT_EQ(findOwnSymbol(sheet, "count"), nullptr);

    sheet.overlay = nullptr;
    EXPECT_EQ(findSymbol(sheet, "hp"), sheetHp);
}

TEST(SymbolTable, Accessors) {
    SymbolTable table;
    ExprSymbol* variable = addSymbol(table, "Name");
    ExprSymbol* array = addSymbol(table, "costs");
    array->kind = kSymbolArray;
    array->bonus = 2.5;
    variable->value = ExprValue("Conan");

    ExprValue value;
    ASSERT_EQ(getVariableValue(variable, value), 0);
    EXPECT_EQ(value, ExprValue("Conan"));
    variable->value = ExprValue(3);
    // The value was copied out, so a later change to the variable does not reach it.
    EXPECT_EQ(value, ExprValue("Conan"));
    // An array symbol has neither a value nor a callback for these functions, and they answer -1.
    EXPECT_EQ(getVariableValue(array, value), -1);

    int argument = 0;
    EXPECT_EQ(setChangeCallback(variable, noteChange, &argument), 0);
    EXPECT_EQ(setChangeCallback(array, noteChange, &argument), -1);
    ChangeCallback callback = nullptr;
    void* got = nullptr;
    EXPECT_EQ(getChangeCallback(variable, callback, got), 0);
    EXPECT_EQ(callback, noteChange);
    EXPECT_EQ(got, &argument);
    EXPECT_EQ(setSymbolItem(array, nullptr), -1);

    // Room for two characters and the terminator: a longer name is cut, and the call still
    // succeeds.
    char buffer[3];
    EXPECT_EQ(getSymbolName(variable, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Na");

    double bonus = -1.0;
    EXPECT_EQ(getSymbolBonus(array, bonus), 0);
    EXPECT_EQ(bonus, 2.5);
    // A null symbol counts as having no bonus: the call succeeds and overwrites the 2.5 with 0.
    EXPECT_EQ(getSymbolBonus(nullptr, bonus), 0);
    EXPECT_EQ(bonus, 0.0);
}

TEST(SymbolTable, SetNameResolverReturnsThePreviousOne) {
    SymbolTable table;
    NameResolver first = [](const std::string&, ExprValue&) { return true; };
    EXPECT_FALSE(setNameResolver(table, first));
    // Passing null clears the resolver and hands back the one that was set, which can still be
    // called.
    NameResolver previous = setNameResolver(table, nullptr);
    ExprValue value;
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous("x", value));
    EXPECT_FALSE(table.nameResolver);
}

// Removals mark their slots for searches to pass and additions to take; a
// slip there loses a symbol that is still in the table or finds one that is
// gone.
TEST(SymbolTable, AddsAndRemovalsInAnyMixKeepEverySymbolFindable) {
    SymbolTable table;
    std::map<std::string, ExprSymbol*> present;
    // The fixed seed makes each run repeat the same steps.
    std::mt19937 random(17);
    for (int step = 0; step < 20000; ++step) {
        const std::string name = "n" + std::to_string(random() % 3000);
        auto found = present.find(name);
        // Each step toggles one name: an absent one is added, a present one removed. With 3000
        // names and 20000 steps, a name comes and goes several times on average.
        if (found == present.end()) {
            // About half of the symbols are added as "N...", while the map keeps the lower case
            // key, so the later lookups also test case folding.
            ExprSymbol* added = addSymbol(table, random() % 2 ? name : "N" + name.substr(1));
            ASSERT_NE(added, nullptr) << name;
            present.emplace(name, added);
        } else {
            removeSymbol(table, found->second);
            present.erase(found);
        }
        // The full comparison is slow, so it runs at every thousandth step.
        if (step % 1000 != 0)
            continue;
        ASSERT_EQ(table.symbols.size(), present.size());
        // Collecting the walk in a set drops repeats, so the sizes match only if the walk reaches
        // as many different symbols as the map holds.
        std::set<ExprSymbol*> walked(table.symbols.begin(), table.symbols.end());
        ASSERT_EQ(walked.size(), present.size()) << "at step " << step;
        for (const auto& [each, symbol] : present) {
            ASSERT_EQ(findOwnSymbol(table, each), symbol) << each << " at step " << step;
            ASSERT_TRUE(walked.contains(symbol)) << each << " at step " << step;
        }
    }
    // Absent names are looked up too, to catch removed symbols that can still be found.
    for (int number = 0; number < 3000; ++number) {
        const std::string name = "n" + std::to_string(number);
        EXPECT_EQ(findOwnSymbol(table, name) != nullptr, present.contains(name)) << name;
    }
    // Looked up many at a time, in case too (the names include "N..."), as
    // one at a time; and nothing in an empty table.
    std::vector<std::string> names;
    for (int number = 0; number < 3000; ++number)
        names.push_back((number % 2 ? "N" : "n") + std::to_string(number));
    // The views point into the strings of names, which must stay unchanged while they are in use.
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<ExprSymbol*> together(names.size());
    // The result at each index belongs to the name at the same index, null when there is none, so
    // both spans have the same length.
    table.symbols.findEach(views, together);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(together[i], findOwnSymbol(table, names[i])) << names[i];
    SymbolTable empty;
    // The results still hold pointers from the lookup above; the empty table must overwrite them
    // with null.
    empty.symbols.findEach(std::span(views).first(20), std::span(together).first(20));
    EXPECT_EQ(std::count(together.begin(), together.begin() + 20, nullptr), 20);
    SymbolTable other;
    // The stranger has the name of a symbol in the first table but belongs to another one. Removal
    // goes by the symbol itself, so the first table must keep its own.
    ExprSymbol* stranger = addSymbol(other, present.begin()->first);
    removeSymbol(table, stranger);
    EXPECT_EQ(table.symbols.size(), present.size());
}

// A table whose symbols come and go while it stays small: the marks of
// removed symbols must be dropped in time, or a search for an absent name
// would find no free slot to stop at.
TEST(SymbolTable, EndlessAddsAndRemovalsLeaveRoomToSearch) {
    SymbolTable table;
    ExprSymbol* kept = addSymbol(table, "kept");
    // Each name is new and at most two symbols exist at once, so the table has no reason to grow
    // while 200000 removals pass through it.
    for (int number = 0; number < 200000; ++number) {
        ExprSymbol* passing = addSymbol(table, "p" + std::to_string(number));
        ASSERT_NE(passing, nullptr);
        removeSymbol(table, passing);
    }
    EXPECT_EQ(findOwnSymbol(table, "p0"), nullptr);
    EXPECT_EQ(findOwnSymbol(table, "kept"), kept);
    EXPECT_EQ(table.symbols.size(), 1u);
}
