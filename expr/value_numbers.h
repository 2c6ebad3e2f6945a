#pragma once

#include "expr/expr_value.h"

#include <cstdint>

// The numbers of expression values. A string reads as a typed number does
// (parseNumber) for valueAsDouble; valueAsInt takes its leading integer when
// it starts with a digit or sign and otherwise its truth (1 when not
// empty), and truncates reals towards zero. References give 0.
double valueAsDouble(const ExprValue& value);
int32_t valueAsInt(const ExprValue& value);
