/*
 * Turns compiled bytes into text in two passes. The first walks the code by instruction length and
 * records where each instruction starts; the second prints each mnemonic with its operands. One
 * pass would not do, since a jump forward is shown as the line of its target, which is known only
 * once the starts are collected. The code is read through const access alone, so a shared block
 * and its decoded form stay as they are.
 */
#include "expr/disassembler.h"

#include "expr/builtin_table.h"
#include "expr/code_operands.h"
#include "expr/compiler.h"
#include "expr/opcodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Indexed by the opcode byte itself and filled at compile time from the opcode list; a value the
// list leaves out keeps an empty mnemonic.
constexpr std::array<std::string_view, kMaxTokenKind + 1> kMnemonics = [] {
    std::array<std::string_view, kMaxTokenKind + 1> mnemonics{};
#define VELL_OPCODE_MNEMONIC(value, name, mnemonic, length) mnemonics[value] = mnemonic;
    VELL_OPCODES(VELL_OPCODE_MNEMONIC)
#undef VELL_OPCODE_MNEMONIC
    return mnemonics;
}();

// The length of the instruction at the offset, or 0 when it is no
// instruction or does not fit in the code.
std::size_t lengthAt(const ExprCode& code, std::size_t offset) {
    uint8_t opcode = code[offset];
    std::size_t length;
    // A string has no fixed length: its characters run up to a zero byte, so it has to be searched
    // for.
    if (opcode == kOpString) {
        auto terminator = std::find(code.begin() + static_cast<std::ptrdiff_t>(offset) + 1,
                                    code.end(), uint8_t{0});
        if (terminator == code.end())
            return 0;
        // Counts the opcode and the zero too: "ab" at offset 4 has its zero at 7, which gives 7 -
        // 4 + 1 = 4.
        length = static_cast<std::size_t>(terminator - code.begin()) - offset + 1;
    } else {
        // The range is tested first because a byte above kMaxTokenKind would index past the table.
        length = opcode <= kMaxTokenKind ? kInstructionLengths[opcode] : 0;
    }
    return offset + length <= code.size() ? length : 0;
}

std::string symbolName(const uint8_t* operand) {
    const ExprSymbol* symbol = readSymbolOperand(operand);
    return symbol == nullptr ? "(null)" : std::string(symbol->name);
}

std::string builtinName(uint8_t id) {
    const BuiltinEntry* entry = findBuiltinById(id);
    return entry == nullptr ? "#" + std::to_string(id) : entry->name;
}

std::string realText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "?";
}

std::string quoted(const uint8_t* characters) {
    std::string text = "\"";
    for (; *characters != 0; ++characters) {
        unsigned char c = *characters;
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '"' || c == '\\')
            text += {'\\', static_cast<char>(c)};
        else if (c < 32 || c >= 127) {
            // Room for the backslash, the x, two digits and the closing zero: byte 9 becomes \x09.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        } else
            text += static_cast<char>(c);
    }
    return text + "\"";
}

std::string jumpTarget(const std::vector<std::size_t>& starts, int32_t target) {
    // The starts were collected in rising order, as the binary search needs. With starts 0, 5 and
    // 6, target 5 gives "-> 1", counting lines from 0, and target 3 gives "@3".
    auto found = std::lower_bound(starts.begin(), starts.end(), static_cast<std::size_t>(target));
    if (target >= 0 && found != starts.end() && *found == static_cast<std::size_t>(target))
        return "-> " + std::to_string(found - starts.begin());
    return "@" + std::to_string(target);
}

// Reads operands without checking bounds, so the instruction must be one that lengthAt has found
// to fit in the code.
std::string operandsOf(const uint8_t* instruction, const std::vector<std::size_t>& starts) {
    const uint8_t* operand = instruction + 1;
    switch (instruction[0]) {
    case kOpInteger:
        return std::to_string(readInt32Operand(operand));
    case kOpReal:
        return realText(readRealOperand(operand));
    case kOpString:
        return quoted(operand);
    case kOpVariable:
    case kOpArray:
    case kOpValueLessBonus:
    case kOpBonus:
    case kOpBoundValue:
        return symbolName(operand);
    case kOpCallFunction:
        // The argument byte lies right behind the symbol operand.
        return symbolName(operand) + " " + std::to_string(operand[kSymbolOperandSize]);
    case kOpBuiltin1:
    case kOpBuiltin2:
    case kOpBuiltin3:
    case kOpBuiltin4:
        return builtinName(operand[0]);
    case kOpBuiltinCounted:
        return builtinName(operand[0]) + " " + std::to_string(operand[1]);
    case kOpParameter:
    case kOpLocal:
    case kOpLocalRef:
    case kOpDeclareLocals:
        return std::to_string(operand[0]);
    case kOpJump:
    case kOpJumpIfFalse:
        return jumpTarget(starts, readInt32Operand(operand));
    default:
        return {};
    }
}

} // namespace

std::string disassemble(const ExprCode& code) {
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    for (; offset < code.size(); offset += lengthAt(code, offset)) {
        // A length of 0 would keep the loop on the same byte for ever. Leaving here also keeps the
        // offset at the bad byte for the last line of the listing.
        if (lengthAt(code, offset) == 0)
            break;
        starts.push_back(offset);
    }
    // The end of the code is a valid jump target too.
    if (offset == code.size())
        starts.push_back(offset);

    std::string listing;
    for (std::size_t start : starts) {
        // The end of the code is in the list only as a jump target; there is no opcode to read
        // there.
        if (start == code.size())
            break;
        const uint8_t* instruction = code.data() + start;
        listing += kMnemonics[instruction[0]];
        std::string operands = operandsOf(instruction, starts);
        if (!operands.empty())
            listing += " " + operands;
        listing += "\n";
    }
    // Only a walk that broke off leaves the offset short of the end.
    if (offset < code.size())
        listing += "bad " + std::to_string(code[offset]) + "\n";
    return listing;
}
