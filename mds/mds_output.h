#pragma once
// Writing a macro data sheet: tokens through the keyword layer (each with one
// space after it) and raw text byte for byte. A failing step throws code 0.

#include "keywords/keyword_file.h"

#include <cstdint>
#include <string_view>

class MdsOutput {
  public:
    explicit MdsOutput(KeywordFileContext& file) : context(file) {}

    MdsOutput& keyword(int id);
    MdsOutput& string(std::string_view text);
    MdsOutput& number(int32_t value);
    MdsOutput& raw(std::string_view text);
    MdsOutput& indent(int depth);
    MdsOutput& lineEnd();
    // The 1-based line the next byte goes on.
    int line() const;

    KeywordFileContext& context;
};

// Throws code 0 unless the token layer's status is success.
void checkWritten(int status);
