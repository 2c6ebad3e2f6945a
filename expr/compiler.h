#pragma once
// Compiles formula text to byte code (see opcodes.h): one pass, operator
// precedence, no syntax tree. A text that begins with "{" is a procedure.

#include "expr/opcodes.h"
#include "expr/symbol_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Returns the length of the code, or a negative error code that is also left
// via setExprError. The code is replaced; after a failure it holds a partial
// code that must not be run. Without a table only constants are accepted.
// Parameter names (of a user function) compile to parameter instructions.
// constant comes back true when the text named nothing at all.
int compileExpression(SymbolTable* table, const std::string& text, ExprCode& code,
                      const std::vector<std::string>& parameterNames, bool& constant);

// True for the name of a built-in function and for a reserved word.
bool isReservedName(const std::string& name);

// The length of every instruction without a variable part, by opcode; 0 for
// token kinds that never appear in code.
inline constexpr std::array<uint8_t, kMaxTokenKind + 1> kInstructionLengths = [] {
    std::array<uint8_t, kMaxTokenKind + 1> lengths{};
#define VELL_OPCODE_LENGTH(value, name, mnemonic, length) lengths[value] = length;
    VELL_OPCODES(VELL_OPCODE_LENGTH)
#undef VELL_OPCODE_LENGTH
    return lengths;
}();

// The length of the instruction in bytes, opcode included (a string constant:
// its characters plus 2). 0 for a byte that begins no instruction: a walk over
// code must stop there.
std::size_t opcodeLength(const uint8_t* instruction);
