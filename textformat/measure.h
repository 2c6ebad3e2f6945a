#pragma once
// Lengths written in formatting commands: a number with an optional unit
// ("1in", "2.5cm", "10pt", "3ln", or bare twips).

#include <cstdint>

// Reads one measure after leading blanks into twips: inches (a double quote,
// "i" or "in"), centimetres ("c", "cm") and points ("p", "pt") are rounded;
// lines ("l", "ln") give minus the count; a bare number is twips. A number
// without digits reads as 0. Returns the position after the measure, or
// nullptr at the end of the text, when value is left unchanged.
const char* parseMeasure(const char* text, int16_t& value);
