/*
 * Values are built and split by shifting, byte by byte, so the format depends neither on the
 * host's byte order nor on the alignment of an operand within the code. The append functions grow
 * an ExprCode, while the read functions and writeInt32Operand work on bytes that must already
 * exist and check no bounds.
 */
#pragma once
// Reading and writing the inline operands of compiled code. Multi-byte
// operands are little-endian; a symbol operand is the symbol's address.

#include "core/expr/symbol_table.h"

#include <cstdint>
#include <cstring>

// Works from the highest byte down: the bytes 44, 1, 0, 0 give 1 * 256 + 44 = 300.
inline int32_t readInt32Operand(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return static_cast<int32_t>(value);
}

inline void appendInt32Operand(ExprCode& code, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

inline void writeInt32Operand(uint8_t* at, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline double readRealOperand(const uint8_t* at) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | at[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void appendRealOperand(ExprCode& code, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        code.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// The address means something only in this process and while the symbol stays where it is.
inline ExprSymbol* readSymbolOperand(const uint8_t* at) {
    uintptr_t bits = 0;
    for (int i = static_cast<int>(sizeof bits) - 1; i >= 0; --i)
        bits = (bits << 8) | at[i];
    return reinterpret_cast<ExprSymbol*>(bits);
}

inline void appendSymbolOperand(ExprCode& code, const ExprSymbol* symbol) {
    uintptr_t bits = reinterpret_cast<uintptr_t>(symbol);
    for (std::size_t i = 0; i < sizeof bits; ++i)
        code.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}
