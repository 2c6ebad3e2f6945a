#pragma once
// The item property sheet's readings of typed-in numbers, apart from the
// window so that their rules are tested alone.

#include <optional>
#include <string>
#include <string_view>

// Random pips: a whole number from -1 to 255 and nothing else.
std::optional<int> parseRandomPips(std::string_view text);

// The cost for the text of the Cost field, evaluated as a formula without
// variables: a number as it stands, a string by its leading digits (0
// without any). False when the formula fails; the expression error is then
// the last one.
bool evaluateCostText(const std::string& text, double& cost);
