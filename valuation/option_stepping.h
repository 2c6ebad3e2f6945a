#pragma once
// Stepping an option's value up or down in place: the choice index, the
// toggle state, the input of a computed value, or the first number of any
// other value.

#include <string>
#include <string_view>

// The value text stepped by step (usually +1 or -1) for an option of the
// kind. A computed value is rebuilt for the item and sheet of the editing
// context; a text without a number, or one whose number does not read, is
// copied unchanged after a message (questions over owner).
void stepOptionValue(const void* owner, int kind, const char* itemRef, int step,
                     std::string_view text, std::string& out);
