#pragma once
// The thousands and decimal separators of the user's Windows settings.

#include <string>

// (Re)reads both from the [intl] settings ("sThousand", default ","; "sDecimal",
// default "."), at most 255 characters each.
void readNumberSeparators();
void freeNumberSeparators();

const std::string& thousandsSeparator();
const std::string& decimalSeparator();
