/*
 * Numbers the token kinds and instructions of compiled formulas in one X-macro table,
 * VELL_OPCODES, from which the Opcode enumeration takes its names and values. Code that needs
 * something from the table defines a macro of four parameters, passes its name to VELL_OPCODES and
 * undefines it afterwards, so every expansion draws on the same rows. The resulting values select
 * the rule in numeric_rules.h and index the step and label tables in number_run.cpp. The two
 * limits at the end are written by hand rather than derived from the table, so kMaxTokenKind has
 * to be raised together with a higher number.
 */
#pragma once
// The instruction set of compiled formulas. Token kinds and opcodes share one
// numbering, so an operator token is written as its own kind. Everything else
// (names, lengths, the disassembler) is generated from this list.

#include <cstddef>
#include <cstdint>

// X(value, enumerator, mnemonic, length): length is the instruction's size in
// bytes including the opcode; 0 marks a token that never appears in code.
// Symbol operands are pointer-sized: code never leaves the process.
constexpr std::size_t kSymbolOperandSize = sizeof(void*);

// Each number and name may occur once, and a number has to fit the single byte of Opcode. The
// length counts the opcode byte and the fixed operands: kOpInteger is 1 + 4 = 5, kOpReal 1 + 8 =
// 9, and kOpCallFunction 2 + 8 = 10 where pointers have 8 bytes but 6 where they have 4. For
// kOpString the 2 leaves out the characters, so its full size cannot be had from the table alone.
// Remarks between the rows must be block comments, since a line comment would run on through the
// backslashes and swallow the rows after it.
#define VELL_OPCODES(X)                                                                            \
    X(1, kOpSubtract, "sub", 1)                                                                    \
    X(2, kOpAdd, "add", 1)                                                                         \
    X(3, kOpMultiply, "mul", 1)                                                                    \
    X(4, kOpDivide, "div", 1)                                                                      \
    X(5, kOpBuiltin2, "builtin2", 2)                                                               \
    X(6, kOpBuiltin1, "builtin1", 2)                                                               \
    X(7, kOpVariable, "var", 1 + kSymbolOperandSize)                                               \
    X(8, kOpInteger, "int", 5)                                                                     \
    X(9, kTokBadChar, "badchar", 0)                                                                \
    X(10, kTokStartMarker, "start", 0)                                                             \
    X(11, kOpEnd, "end", 1)                                                                        \
    X(12, kTokOpenParen, "(", 0)                                                                   \
    X(13, kTokCloseParen, ")", 0)                                                                  \
    X(14, kTokComma, ",", 0)                                                                       \
    X(15, kOpNegate, "neg", 1)                                                                     \
    X(16, kOpLess, "lt", 1)                                                                        \
    X(17, kOpLessEqual, "le", 1)                                                                   \
    X(18, kOpGreater, "gt", 1)                                                                     \
    X(19, kOpGreaterEqual, "ge", 1)                                                                \
    X(20, kOpEqual, "eq", 1)                                                                       \
    X(21, kOpReal, "real", 9)                                                                      \
    X(22, kOpPower, "pow", 1)                                                                      \
    X(23, kOpConditional, "cond", 1)                                                               \
    X(24, kTokColon, ":", 0)                                                                       \
    X(25, kOpString, "str", 2) /* plus the characters */                                           \
    X(26, kOpAssignLocal, "assign", 1)                                                             \
    X(27, kOpParameter, "param", 2)                                                                \
    X(28, kOpCallFunction, "call", 2 + kSymbolOperandSize)                                         \
    X(29, kTokName, "name", 0)                                                                     \
    X(30, kOpArray, "array", 1 + kSymbolOperandSize)                                               \
    X(31, kOpIndex, "index", 1)                                                                    \
    X(32, kTokCloseBracket, "]", 0)                                                                \
    X(33, kOpBuiltin3, "builtin3", 2)                                                              \
    X(34, kOpNotEqual, "ne", 1)                                                                    \
    X(35, kOpValueLessBonus, "valnobonus", 1 + kSymbolOperandSize)                                 \
    X(36, kOpBonus, "bonus", 1 + kSymbolOperandSize)                                               \
    X(37, kOpBuiltinCounted, "builtinn", 3)                                                        \
    X(38, kOpAnd, "and", 1)                                                                        \
    X(39, kOpOr, "or", 1)                                                                          \
    X(40, kOpNot, "not", 1)                                                                        \
    X(41, kOpMod, "mod", 1)                                                                        \
    X(42, kOpLocal, "local", 2)                                                                    \
    X(43, kTokOpenBrace, "{", 0)                                                                   \
    X(44, kTokCloseBrace, "}", 0)                                                                  \
    X(45, kOpDeclareLocals, "locals", 2)                                                           \
    X(46, kTokReturn, "return", 0)                                                                 \
    X(47, kTokIf, "if", 0)                                                                         \
    X(48, kTokElseIf, "elseif", 0)                                                                 \
    X(49, kTokElse, "else", 0)                                                                     \
    X(50, kTokEndIf, "endif", 0)                                                                   \
    X(51, kOpJumpIfFalse, "jf", 5)                                                                 \
    X(52, kOpJump, "jmp", 5)                                                                       \
    X(53, kTokSemicolon, ";", 0)                                                                   \
    X(54, kOpLocalRef, "localref", 2)                                                              \
    X(55, kOpBuiltin4, "builtin4", 2)                                                              \
    X(56, kOpPlus, "plus", 1)                                                                      \
    X(57, kTokWhile, "while", 0)                                                                   \
    X(58, kTokEndWhile, "endwhile", 0)                                                             \
    X(59, kOpBoundValue, "bound", 1 + kSymbolOperandSize) /* the holder's value, as a constant */

// One byte wide, so that any value indexes the 256-entry tables of number_run.cpp without a range
// check. Unscoped, because those tables are indexed by the plain value and sums such as
// kStepWithInteger + op rely on the implicit conversion to an integer. Such sums share the byte
// with the opcodes, so a new number must not meet one of them. An opcode that numberStepsByOp does
// not list maps to kNotANumberStep, which ends the run without a number. The numeric rules take
// any operator they do not name for "<>", so only binary operators may be passed to them.
enum Opcode : uint8_t {
// Keeps the number and the name of a row and drops the mnemonic and length: the row of kOpAdd
// becomes "kOpAdd = 2,". The comma belongs here because the rows have no separator of their own.
#define VELL_OPCODE_ENUM(value, name, mnemonic, length) name = value,
    // The macro is passed by name without parentheses, so it expands only once VELL_OPCODES
    // applies it to a row. Every value is explicit, so the order of the rows does not affect the
    // numbering, and an enumeration accepts the comma left after the last one.
    VELL_OPCODES(VELL_OPCODE_ENUM)
#undef VELL_OPCODE_ENUM
};

// Highest token kind; a code byte above it (or 0) is illegal.
constexpr int kMaxTokenKind = 59;

// A compiled formula may not grow beyond this many bytes.
constexpr std::size_t kMaxCodeSize = 65000;
