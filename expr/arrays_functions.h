#pragma once
// Arrays of constant elements and user functions: their definition from a
// header and a text, and the element operations the built-ins use.

#include "expr/symbol_table.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kMaxFunctionParameters = 10;

// Elements one array may hold, and those the arrays defined in one table
// (the run of a script or a filter, a sheet, a game system) may be given
// together: many times what a game system's tables need, and a few tens of
// megabytes at most. Past either bound a definition or a growth fails with
// -39 "Number too large".
constexpr std::size_t kMaxArrayElements = std::size_t{1} << 20;
constexpr std::size_t kMaxTableArrayElements = 4 * kMaxArrayElements;

// Defines an array from a header "name[count]" or "name[]" and a list of
// constant elements separated by ",". The symbol, or null with the error
// code set; a failed definition leaves no half-defined array behind. The
// elements count towards the table's arrayElementsDefined.
ExprSymbol* defineArray(SymbolTable& table, const std::string& header,
                        const std::string& elementText);

// Defines a user function from a header "name(a, b)" and a body (a formula,
// or a procedure beginning with "{"). The symbol, or null with the error code
// set; recursion through the body is refused with -4.
ExprSymbol* defineFunction(SymbolTable& table, const std::string& header, const std::string& body);

// Splits a function header into the name (at most 64 characters) and at most
// maximum parameter names. False with the error code set.
bool parseFunctionHeader(const std::string& header, std::string& name,
                         std::vector<std::string>& parameterNames, std::size_t maximum);

// Counts count more elements of the array into its table's; false with -39
// set, and nothing counted, when that passes either bound.
bool claimArrayElements(SymbolTable& table, const ExprSymbol& array, std::size_t count);
// Gives count elements of the table's arrays back (removed or freed).
void releaseArrayElements(SymbolTable& table, std::size_t count);

// Element operations; indexes count from 0. Each does nothing (or fails) for
// a symbol that is not an array.
void freeArrayElements(ExprSymbol* array);
// Gives the array count elements, each integer 0. False when memory is short.
bool allocArrayElements(ExprSymbol* array, std::size_t count);
// The array takes the value over. False for an index outside the elements.
bool setArrayElement(ExprSymbol* array, long index, ExprValue value);

// True when the whole text is one constant: a number with an optional leading
// "-", or a quoted string, with nothing after it.
bool isConstantText(const std::string& text);
