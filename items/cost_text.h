#pragma once
// A cost typed as a formula where no sheet's variables are at hand: in a
// data sheet's item properties and in Search and Change over a data sheet.

#include <string>

// The cost for the text, evaluated as a formula without variables: a number
// as it stands, a string by its leading digits (0 without any). False when
// the formula fails; the expression error is then the last one.
bool evaluateCostText(const std::string& text, double& cost);
