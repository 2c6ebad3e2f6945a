#pragma once
// The rules of the dialog that builds a list value for a macro argument:
// splitting and joining the value, what Add accepts, which values stay
// offered, and completing typed text from them.

#include <string>
#include <string_view>
#include <vector>

struct ListArgType;

// The values of a list value: split at the characters of the terminator
// with its spaces removed, each trimmed; empty ones dropped.
std::vector<std::string> splitListValue(std::string_view value, std::string_view terminator);

// The values joined by the terminator, spaces and all.
std::string joinListValues(const std::vector<std::string>& values, std::string_view terminator);

// Whether values may be typed: when the type allows other values, and when
// it has none to offer, since nothing could be chosen otherwise.
bool listAllowsTyping(const ListArgType& type);

// Whether Add may take the typed text among the selected values; false
// after the message that refuses it: it holds the terminator, does not
// match the type's check expression, or is already selected where
// duplicates are not allowed.
bool acceptListValue(const ListArgType& type, const std::string& text,
                     const std::vector<std::string>& selected, const void* owner);

// The offered values less the selected ones (without case), in order; all of
// them when duplicates are allowed.
std::vector<std::string> valuesStillOffered(const std::vector<std::string>& offered,
                                            const std::vector<std::string>& selected,
                                            bool duplicates);

// Where a value given back to the offered ones goes so that they keep the
// order they were first offered in; values never offered go last.
std::size_t returnedValuePosition(const std::vector<std::string>& order,
                                  const std::vector<std::string>& offered, std::string_view value);

// The first entry that begins with the typed text (without case); -1 when
// none does or nothing is typed.
int findCompletion(const std::vector<std::string>& entries, std::string_view typed);
