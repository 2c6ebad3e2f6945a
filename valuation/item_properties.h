#pragma once
// The properties of an item that formulas read as "@name": the item's own
// fields, flags and computed texts, and the fields of its current option.

#include "expr/expr_value.h"

#include <string_view>

struct ItemRecord;
struct OptionRecord;

// Ids run from 0 to 59 ("default" and "defaultValue" share one).
constexpr int kUnknownItemProperty = 61;

// The id of the property of that name (without case), or
// kUnknownItemProperty.
int findAtPropertyIndex(std::string_view name);

// Fills the value of the property of that id for the item and its current
// option (may be null). 1, or 0 when the id has no property or the property
// is not available (an option property without an option, the parent of a
// record at list level, an option text that cannot be made).
int getItemProperty(ItemRecord& item, const OptionRecord* option, int id, ExprValue& value);

// Where "@blankcharsheet" reads the text filters' blank-sheet flag; 0 until
// the filters install their reader.
using BlankSheetFlagReader = int (*)();
void setBlankSheetFlagReader(BlankSheetFlagReader reader);
