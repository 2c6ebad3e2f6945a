#pragma once
// The built-ins of formulas over game-system preferences, configparam and
// setconfigparam. Start-up installs them before any formula is read.

#include "expr/expr_value.h"

#include <string_view>

// A preference as a formula reads it: after leading white space, a text of
// only digits, "-" and "." is a real when it holds a ".", else its leading
// integer; any other text stays a text.
ExprValue configParamValue(std::string_view text);

void installConfigParamBuiltins();
