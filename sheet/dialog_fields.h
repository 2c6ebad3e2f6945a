#pragma once
// Fields of a sheet's dialogs found by dialog and field name, and the value a
// field holds, for formulas and scripts.

#include "expr/expr_value.h"
#include "sheet/character_sheet.h"

#include <optional>
#include <string_view>

// The sheet's dialog of that name (without regard to case); null when none.
SheetDialogRecord* findDialogByName(CharacterSheet& sheet, std::string_view name);

// The dialog's field of that name (without regard to case); null when none.
DialogItem* findDialogField(SheetDialogRecord& dialog, std::string_view name);

// The value of the field: a check box its check state, an edit text its
// text, an edit variable a copy of its variable's value (integer 0 when it
// has none), a combo box the value of its selected entry, a picture its
// size as "widthxheight". Nothing for a field of any other kind or no such
// field.
std::optional<ExprValue> getDialogFieldValue(CharacterSheet& sheet, std::string_view dialogName,
                                             std::string_view fieldName);
