#pragma once
// Passing over statements that are not run: the branches not taken and the
// bodies of loops looked through once to find their end.

#include <cstddef>
#include <string>

// Skips whole statements until the token with endCode; the position after it.
const char* skipToToken(const char* position, int endCode, std::string& token, std::size_t size);

// The statements of a list, options or switch member after its "~", through
// its "end"; a missing end is reported with the line the member began on.
const char* skipMemberBody(const char* position, int memberLine, std::string& token,
                           std::size_t size);

// Given the code of a statement's first token, already read, the position
// after the whole statement with its block.
const char* skipStatement(const char* position, int code, std::string& token, std::size_t size);
