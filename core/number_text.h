#pragma once
// How numbers are written and read throughout the program: every real shown
// to the user goes through formatNumber, every number typed in through
// parseNumber.

#include <optional>
#include <string>

// Latin-1 fraction characters: one quarter, one half, three quarters.
constexpr unsigned char kQuarterChar = 188;
constexpr unsigned char kHalfChar = 189;
constexpr unsigned char kThreeQuartersChar = 190;

bool isFractionChar(char c);

// 0 to 9 only, whatever the C locale says.
bool isDecimalDigit(char c);

// The "UseFractions" preference: write quarters, halves and three quarters
// with the fraction characters.
void setUseFractions(bool on);
bool useFractions();

// A real as the user sees it: integral values without a point, otherwise up
// to seven decimals with trailing zeros removed (or a fraction character).
std::string formatNumber(double value);

// A real by the second rule set: integral values in the 32-bit range as
// integers, otherwise eight decimals with trailing zeros removed, and tiny
// values with sixteen decimals.
std::string formatDouble(double value);

// Reads a real; a trailing fraction character adds a quarter, a half or three
// quarters. A malformed fraction text is reported and reads as 0.0.
double parseNumber(const char* text);

// Sign, digits, optional point and digits; no exponent. 0.0 when unreadable.
double parseDecimal(const char* text);

// Skips blanks, an optional sign, then at least one digit, read in 32-bit
// arithmetic. Returns the position after the number, or null when there is
// no digit.
const char* parseInteger(const char* text, int& value);
const char* parseSignedInteger(const char* text, int& value);

// Every "/" becomes a backslash.
void toBackslashes(std::string& path);
