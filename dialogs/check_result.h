#pragma once
// What the checks of entered values share.

#include <string>

struct CharacterSheet;
class ExprValue;

// A check passes when its integer value (reals truncated) is not 0.
bool checkPasses(ExprValue value);

// A message beginning with "$" is replaced by the value of the rest.
std::string resolveCheckMessage(CharacterSheet& sheet, const std::string& message);
