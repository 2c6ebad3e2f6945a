#pragma once
// What the item and list built-ins of formulas share: a field of an item as
// a value, the item test of a list query ("list:test"), and finding the list or
// item a formula names.

#include "expr/expr_value.h"

#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct SymbolTable;

// The field text expanded for the item (references and @field@ references,
// the second context handed on); a text that starts like a number, a
// parenthesis or a quote is evaluated for the item and gives its value when
// that succeeds; otherwise the expanded text. No item gives integer 0. 1,
// or 0 when the text does not expand.
int itemFieldInfo(SymbolTable* table, ItemRecord* item, ItemRecord* secondContext,
                  const std::string& fieldText, ExprValue& result);

// "@option=expression": the item has an option of its own of that name or
// alias whose value equals the expression's, evaluated for the item in its
// sheet with testingItem as second context. Any other text: the item is in
// every category of it. The empty text: 0. Problems are shown and answer 0.
int itemMatchesTest(ItemRecord* testingItem, ItemRecord& item, std::string_view test);

// A list name, optionally followed by ":" and an item test.
struct ListQuery {
    std::string listName;
    std::string test;
    bool hasTest = false;
};
ListQuery parseListQuery(std::string_view text);

// The chain a list name names: "*" and a category of the sheet's game
// system, else a list of the sheet. False when there is none.
bool findNamedChain(CharacterSheet* sheet, std::string_view name, ItemRecord*& first);

// A selector string that is a number becomes an integer; an integer picks the
// n-th item of the walk, a string the item of that name (searching inside
// sublists, never matching one). None when nothing is found.
ItemRecord* selectItem(ItemRecord* first, ExprValue& selector);
