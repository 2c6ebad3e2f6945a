#pragma once
// Computed option values: "??" input ";" stored value ";" formula ";" check
// ";" message. A new input is turned into the stored value by the formula
// and tested by the check; options whose formulas name another option follow
// it when it changes.

#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct OptionRecord;

// Rebuilds the computed value text currentText for the new input: the
// formula (token "x" the input) gives the stored value, the check (tokens
// "x" and "c" the stored value) must hold or the user must keep the value
// (questions over owner). 1 with valueText (and storedValue when given) set,
// 0 refused after a message, a beep or an expression error.
int checkOptionValue(CharacterSheet* sheet, ItemRecord* item, const void* owner,
                     std::string_view currentText, std::string_view newInput,
                     std::string& valueText, std::string* storedValue = nullptr);

// After the option changed, recomputes every other computed option of the
// item whose value text names it between backquotes (without case), from
// its own input. A
// refused recomputation leaves that option as it was. 1, or 0 when memory
// ran out (after a message).
int updateFormulaOptions(CharacterSheet* sheet, ItemRecord& item, const OptionRecord& changed);
