#pragma once
// Values that formulas of one sheet ask of character-sheet files that are
// not open in a window. A file is read without a window on its first request
// and kept until no new value has been fetched from any file for 30 seconds;
// each value is remembered per file and expression until the program saves
// that file again or ends.

#include "expr/expr_value.h"

#include <string>

struct CharacterSheet;

// The value of the expression in the named file, for the calling sheet (may
// be null): integer 0 for an empty name, a missing or unreadable file or a
// failed evaluation. False, with integer 0, when memory ran out.
bool getCachedSheet(CharacterSheet* caller, const std::string& fileName,
                    const std::string& expression, ExprValue& result);

// After the sheet was saved to that path: its values are taken anew from the
// saved sheet and the sheets that asked for them are recalculated; an entry
// whose sheets have all gone is forgotten.
void releaseCachedSheet(const std::string& path, CharacterSheet* sheet);

// At program exit.
void releaseAllCachedSheets();
