#pragma once
// The node layout of compiled regular expressions, shared by the compiler
// and the matcher.

#include "core/regexp.h"

#include <cstddef>
#include <vector>

constexpr std::size_t kRegexpNoNode = static_cast<std::size_t>(-1);
constexpr std::size_t kRegexpNodeHeader = 3; // opcode and next offset

// The node after node, or kRegexpNoNode; the caller checks the bounds.
inline std::size_t nextRegexpNode(const std::vector<unsigned char>& code, std::size_t node) {
    std::size_t offset = (std::size_t{code[node + 1]} << 8) | code[node + 2];
    if (offset == 0)
        return kRegexpNoNode;
    return code[node] == kRegexpBack ? node - offset : node + offset;
}
