#pragma once
// Sheet look-ups that filters and the rest of the program share: an item's
// list line and property texts, a dialog field by dialog and field name, and
// item value comparisons.

#include <cstdint>
#include <string>
#include <string_view>

struct CharacterSheet;
struct DialogItem;
struct ItemRecord;
struct OptionRecord;

// The item's list line: its own format, its top list's, or a default; the
// columns joined with tabs, at most size - 1 characters.
int formatItemListLine(ItemRecord& item, std::string& text, std::size_t size = 1024);

// The text of the item's property (a word, or any text in backquotes), or of
// its option of that name; 0 when it is neither. The option is the one an
// "@options" loop has current (may be null).
int getItemPropertyText(ItemRecord& item, const OptionRecord* option, std::string_view name,
                        std::string& text, bool useAliases);

// The property name getItemPropertyText reads from a name: without its
// backquotes, at most 62 characters.
std::string_view itemPropertyName(std::string_view name);
// getItemPropertyText for a name as itemPropertyName gives it and the id
// findAtPropertyIndex gives for that name.
int getItemPropertyTextById(ItemRecord& item, const OptionRecord* option, std::string_view name,
                            int id, std::string& text, bool useAliases);

// The field of the sheet's dialog whose name begins with dialogName; null
// when there is none.
DialogItem* getDialogField(CharacterSheet* sheet, std::string_view dialogName,
                           std::string_view fieldName);

// Compares the item's value (its total cost without a value formula) with
// value: 1 "<", 2 "<=", 3 "=", 4 ">=", 5 ">". Another operator reports
// "error in compareItemvalue" and gives 0.
int compareItemvalue(ItemRecord& item, int op, int32_t value, CharacterSheet* sheet);
