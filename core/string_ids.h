#pragma once
// The names of the program's string-table entries (resources/strings.def).

enum StringId : int {
#define VELL_STRING(name, id, text) name = id,
#include "resources/strings.def"
#undef VELL_STRING
};
