#pragma once
// Die-roll texts such as "3d6+2", "3:4d6", "2d6;1d20", "3*2d6",
// "10d6!5", "5p52": evaluated with the program's random numbers into a
// result text and, when asked, the records of every die or card.

#include "core/dice.h"

#include <string>

// Replaces the result text; appends records to the list when one is given.
// 1 on success, 0 after a message (the result then holds what was built).
int rollDiceExpression(const std::string& rollText, std::string& result, DieRollList* list);

// The text of one pick: a card such as "10H", "AS", "J" or "J2", the sign
// of a -1/0/+1 die, or the number.
std::string formatPick(int32_t pick, int32_t range, int32_t offset, bool isCard);
