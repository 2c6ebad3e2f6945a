#pragma once
// The names of the program's string-table entries (resources/strings.def).
// The functions that show or load a string take a StringId, so that a bare
// number does not compile where a string is meant; an id computed at run time
// (a command's status line, a combo box's item data) is converted explicitly.

enum class StringId : int {
#define VELL_STRING(name, id, text) name = id,
#include "resources/strings.def"
#undef VELL_STRING
};
using enum StringId;
