#pragma once
// An item's value and cost as variables of its sheet's symbol table: binding
// them, the one routine through which every level change passes, the change
// callbacks that keep items current, and the re-evaluation of the items that
// depend on a changed one.

#include "expr/symbol_table.h"

#include <cstddef>
#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Binds the item's value (named after its variable name) and cost ("c_" and
// that name) to the sheet's table, or evaluates the level directly for an
// item without a variable name. 1, or 0 after the expression error.
int bindItemVariable(CharacterSheet& sheet, ItemRecord& item, std::string_view levelText);

// Takes a new level: check (with check), effects removed (with reapply),
// variables bound, distributed adjustments, effects applied, dependants,
// totals. 1 when the level was taken; 0 leaves the old level in force.
int setItemValue(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                 std::string_view levelText, bool reapply, bool check);

// Deletes the item's variables (a sublist's, those of everything inside it).
void releaseItemSymbols(CharacterSheet& sheet, ItemRecord& item);
// For a caller that releases the variables of many items in turn, each some
// steps ahead, so that the scattered reads of a sheet larger than the caches
// overlap: starts loading the record's links to its variables, once those
// have come the item's own variables, and once those have come (their names
// and code links are read) their slots in the sheet's table and their code.
void prefetchItemVariableLinks(const ItemRecord& item);
void prefetchItemVariables(const ItemRecord& item);
void prefetchItemSymbolSlotsAndCode(const CharacterSheet& sheet, const ItemRecord& item);

// The default cost formula while the item is "defbased", else its cost
// formula; none when that is missing or empty.
const std::string* activeCostFormula(const ItemRecord& item);

// The value variable's value plus the item's bonus becomes the item's value.
void refreshItemValue(ItemRecord& item);

// The item's value as a number (0 when it is not one).
double currentValueOf(const ItemRecord& item);

// Change callbacks of the value and cost variables; the argument is the item.
void onItemValueChanged(ExprSymbol* variable, void* item);
void onItemCostChanged(ExprSymbol* variable, void* item);

// Re-evaluates every record of the tree from first whose default or "?!"
// option refers to the changed item.
void reEvaluateDependants(CharacterSheet& sheet, SheetListRecord* list, ItemRecord* first,
                          ItemRecord& changed);
// While list totals are batched, the records that may depend on others are
// kept per list; a record leaving its tree leaves them (with what is inside
// it), and the batch's end forgets them all.
void forgetDependantCandidate(ItemRecord& record);
void forgetDependantCandidates();
// Re-evaluates, once each, the records of the tree from first whose default
// or "?!" option refers to another named record of the tree: what follows
// binding or recalculating a whole list with list updates deferred.
void reEvaluateTreeDependants(CharacterSheet& sheet, SheetListRecord* list, ItemRecord* first);
// Whether the item's "defbased" default text names the changed item or one
// of its categories after its first part.
bool defaultDependsOn(const ItemRecord& changed, const ItemRecord& item);

// The name itself when free, else the first free name followed by 0, 1, 2 ...
// 0 when the name leaves no room in size or no number is free.
int makeUniqueSymbolName(SymbolTable& table, std::string_view name, std::string& out,
                         std::size_t size);

// Replaces the item tokens (&x, ~x, x, c) and the item's references of the
// text in place. 1, or 0 when the references do not expand.
int expandItemFormula(ItemRecord& item, std::string& text);

// A typed cost of a "setlistcost" sublist. A refused text is replaced by the
// current cost. 1, or 0 when refused or not a value.
int setItemCostFromText(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& sublist,
                        std::string& text);
// Brings every child of the sublist in line with the sublist's new cost.
void recheckChildren(ItemRecord& sublist);
