#pragma once
// What the debugger shows of a script's values: a symbol as a line of the
// variable view, and the value of a word clicked in the source view.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DebugFrame;
struct ExprSymbol;
struct SymbolTable;

// One line of the variable view; empty for a symbol it does not show.
std::string formatDebugSymbol(const ExprSymbol& symbol);
// The table's symbols in name order, one line each.
std::vector<std::string> debugSymbolLines(const SymbolTable* table);

// The variable reference around the character at index: "$$name", "$*name"
// and "$@name" (script, source and destination variables), "@name" and
// "@`option`" (the current item's property or option), or a plain name.
// Empty when there is none.
std::string debugWordAt(std::string_view line, std::size_t index);

// The text a value tip shows for the word in the frame, empty when the word
// names nothing.
std::string debugValueTip(const DebugFrame& frame, std::string_view word);
