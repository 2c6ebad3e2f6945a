#pragma once
// The sixteen built-in variables of text filters, also read by "@" names in
// formulas once installed, and the short date they and others write.

#include "core/expr/expr_value.h"

#include <cstddef>
#include <functional>
#include <string>

struct CharacterSheet;

// 1 with the value filled when the name (ASCII letters without case) is a
// built-in variable whose value could be made, else 0.
int getBuiltinFilterVariable(CharacterSheet* sheet, const std::string& name, ExprValue& value);

// The variable as text (numbers by formatValue, at most 511 characters):
// into the buffer when one is given, else into the running filter's output
// through its translations. 1, or 0 for an unknown name.
int writeBuiltinFilterVariable(CharacterSheet* sheet, const std::string& name, char* buffer,
                               std::size_t size);

// Writes the date by the short-date pattern (d, m, y letters; "m/d/yy"
// unless the pattern source says otherwise), always terminated.
void formatShortDate(char* buffer, std::size_t size, int month, int day, int year);
std::string formatShortDate(int month, int day, int year);

// Where the pattern comes from: the window code reads the Windows setting.
using ShortDatePatternSource = std::function<std::string()>;
ShortDatePatternSource setShortDatePatternSource(ShortDatePatternSource source);

// Today's date for "@date"; tests fix it.
struct FilterDate {
    int month = 1;
    int day = 1;
    int year = 1997;
};
using FilterClock = std::function<bool(FilterDate& today)>;
FilterClock setFilterClock(FilterClock clock);

// Makes "@" names in formulas read these variables; called at start-up.
void installBuiltinFilterVariables();
