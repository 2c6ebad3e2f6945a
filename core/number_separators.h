#pragma once
// The thousands and decimal separators of the user's Windows settings, as
// the window code last read them (core/ui/number_separators.h); empty until
// then.

#include <string>

void setNumberSeparators(std::string thousands, std::string decimal);

const std::string& thousandsSeparator();
const std::string& decimalSeparator();
