#pragma once
// Reading what is typed into an edit variable that has a display format: the
// numbers in the input, put into the item's input formula.

#include <string>

struct CharacterSheet;
struct DialogItem;

// 1 with the value text to store, 0 after showing why the input cannot be
// read. Without a display format the input is the value. The numbers are the
// runs of number characters (at most 10, each at most 16 characters); none
// gives "0". Without an input formula the first number's value is the
// result; with one, "$1" to "$9" in it stand for the numbers' values ("0"
// for a number not entered, and for "$0") and "\" takes the next character
// literally.
int interpretEditVarInput(CharacterSheet& sheet, DialogItem& item, const std::string& input,
                          std::string& value);
