#pragma once
// Margins as the page-setup dialogs show and read them: lengths in inches or
// centimetres, kept in twips.

#include "core/measurement.h"

#include <cstdint>
#include <string>

// The unit the program measures in: centimetres for metric, else inches.
int marginUnit(long measurePreference);

// The margin in the unit ("0.75\"", "1.91cm").
std::string formatMargin(int32_t twips, int unit);

// A number with an optional unit after it ("in" or the inch mark, "cm",
// "mm", "pt"; without one the unit given) into twips. False, twips
// untouched, for a text without a number, with another unit word, or
// outside what a margin can hold.
bool parseMargin(const std::string& text, int unit, int16_t& twips);
