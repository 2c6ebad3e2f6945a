#pragma once
// The sixteen built-in variables of text filters, also read by "@" names in
// formulas once installed, and the short date they and others write.

#include "expr/expr_value.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct CharacterSheet;

// What "@" names read besides the sheet: the page that printing builds and
// the blank-sheet choice of a print.
struct FilterNames {
    CharacterSheet* sheet = nullptr; // not owned; may be null
    int pageNumber = 0;
    int blankSheet = 0;
};

// 1 with the value filled when the name (ASCII letters without case) is a
// built-in variable whose value could be made, else 0.
int getBuiltinFilterVariable(const FilterNames& names, const std::string& name, ExprValue& value);

// The variable as a filter writes it (numbers by formatValue, at most 511
// characters); none for an unknown name.
std::optional<std::string> builtinFilterVariableText(const FilterNames& names,
                                                     const std::string& name);

// A name a formula reads with "@": a list's item count, whether the notes or
// details or a dialog field hold anything, a field's value, or a built-in
// variable. False for any other name.
bool resolveFilterAtName(const FilterNames& names, const std::string& name, ExprValue& value);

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

// Makes "@" names in formulas read these variables (outside a print, on
// page 0); called at start-up.
void installBuiltinFilterVariables();
