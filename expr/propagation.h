#pragma once
// Keeping values current: the dependants recorded from compiled code, the
// refusal of recursive definitions, and the eager, depth-first recomputation
// (with change callbacks) that follows a new formula, value or bonus.

#include "expr/symbol_table.h"

#include <string>

// Lists the symbol as a dependant of every other symbol the code refers to;
// its entries for the code it had before must have been removed first. 0, or
// -1 when memory is short (entries added before stay).
int registerDependencies(ExprSymbol* symbol, const ExprCode& code);

// Undoes registerDependencies for the symbol's current code.
void removeDependencies(ExprSymbol* symbol);

// 0, or -1 with error -4 when the code reaches the symbol itself through the
// variables, functions and "~" references it uses. A code byte that is no
// instruction is reported and also gives -1.
int checkRecursion(ExprSymbol* symbol, const ExprCode& code);

// The position after the next instruction of the symbol's code, at or after
// the position, that refers to a symbol; that symbol in referenced. -1 (and
// null) at the end, for a negative position or a symbol without code.
long nextSymbolReference(const ExprSymbol* symbol, long position, ExprSymbol*& referenced);

// Calls the symbol's change callback and recomputes its dependants. 0, or -1
// when a dependant fails. Change handling of one symbol nests at most three
// deep; deeper calls do nothing and return 0.
int symbolChanged(SymbolTable& table, ExprSymbol* symbol);

// Marks the symbol current, its dependants stale, and recomputes them:
// what a new definition of an array or function sets off. 0 or -1.
int recomputeDependants(SymbolTable& table, ExprSymbol* symbol);

// A new formula for a variable: compiled, checked, run, then propagated.
// 0, or -1 with the error code set; on a compile, recursion or run failure the
// variable keeps its previous formula and value.
int setVariableFormula(SymbolTable& table, ExprSymbol* variable, const std::string& text);

// A constant value for a variable (its formula is dropped). 0 or -1.
int setVariableValue(SymbolTable& table, ExprSymbol* variable, const ExprValue& value);

// Attaches a bonus to the symbol and recomputes what reads it. 0 or -1.
int setSymbolBonus(SymbolTable& table, ExprSymbol* symbol, double bonus);
