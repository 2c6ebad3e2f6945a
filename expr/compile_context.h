#pragma once
// What the expression compiler and the statement compiler share while one
// formula is compiled.

#include "expr/lexer.h"
#include "expr/opcodes.h"
#include "expr/symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CompileContext {
    SymbolTable* table; // null: only constants are accepted
    std::string_view text;
    std::size_t position;
    ExprCode& code;
    const std::vector<std::string>& parameterNames;
    std::vector<std::string> locals; // of the procedure, numbered from 0
    bool constant;                   // cleared by every name resolved
    int nesting = 0;                 // of if and while statements
};

// Reads the next token and moves past it; false for an ill-formed string
// (error -10 set). At the end of the text the token is kOpEnd.
bool readToken(CompileContext& context, ExprToken& token);

// The next token without moving past it.
bool peekToken(CompileContext& context, ExprToken& token);

// Compiles one expression at the position. It ends at the end of the text, at
// a ";" (consumed), or just before the terminator (kTokSemicolon, or
// kTokCloseParen outside any parenthesis; kOpEnd for none), which is left for
// the caller. Writes no end instruction. 0 or a negative error code.
int compileSubexpression(CompileContext& context, Opcode terminator);

// Appending instructions within the code size limit: false with -3 set when
// the code would grow beyond it.
bool emitOpcode(CompileContext& context, Opcode opcode);
bool emitByteOperand(CompileContext& context, Opcode opcode, uint8_t operand);
// A jump to an absolute offset; returns where its operand lies for patching.
bool emitJump(CompileContext& context, Opcode opcode, int32_t target, std::size_t& operandAt);
void patchJump(CompileContext& context, std::size_t operandAt, int32_t target);

// Names of symbols, locals and parameters compare without the case of ASCII
// letters.
bool namesEqual(std::string_view a, std::string_view b);

// The source text of the token, for messages.
std::string tokenSourceText(const CompileContext& context, const ExprToken& token);
