#pragma once
// Reading and writing the inline operands of compiled code. Multi-byte
// operands are stored in the machine's own (little-endian) order, so that a
// read is one load; a symbol operand is the symbol's address. Code never
// leaves the process.

#include "expr/symbol_table.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little);

namespace operand_detail {

template <typename T>
T read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void append(ExprCode& code, T value) {
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    code.insert(code.end(), bytes, bytes + sizeof value);
}

} // namespace operand_detail

inline int32_t readInt32Operand(const uint8_t* at) {
    return operand_detail::read<int32_t>(at);
}

inline void appendInt32Operand(ExprCode& code, int32_t value) {
    operand_detail::append(code, value);
}

inline void writeInt32Operand(uint8_t* at, int32_t value) {
    std::memcpy(at, &value, sizeof value);
}

inline double readRealOperand(const uint8_t* at) {
    return operand_detail::read<double>(at);
}

inline void appendRealOperand(ExprCode& code, double value) {
    operand_detail::append(code, value);
}

inline ExprSymbol* readSymbolOperand(const uint8_t* at) {
    return operand_detail::read<ExprSymbol*>(at);
}

inline void appendSymbolOperand(ExprCode& code, const ExprSymbol* symbol) {
    operand_detail::append(code, symbol);
}
