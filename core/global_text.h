#pragma once
// The growable text of printing and filter output: 512 bytes at first,
// growing by 256, every byte past the text zero so that it is always
// terminated. The window code hands the finished text to the clipboard or
// the printer in movable global memory (stringToGlobal).

#include "core/host.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t kGlobalTextInitial = 512;
constexpr std::size_t kGlobalTextStep = 256;

struct GlobalTextBuffer {
    std::string block; // the whole allocation; its size is the capacity
    std::size_t length = 0;
};

// Empty; null after "Insufficient memory.".
std::unique_ptr<GlobalTextBuffer> createGlobalText();

// Length 0, every byte zeroed; the block is kept.
void resetGlobalText(GlobalTextBuffer& buffer);

// Appends the formatted text: 1, or 0 with the text as it was when the
// buffer cannot grow.
int printfToGlobalText(GlobalTextBuffer& buffer, const char* format, ...) VELL_PRINTF(2, 3);

// One step more; 0 after "Insufficient memory." with the old block kept.
int growGlobalText(GlobalTextBuffer& buffer);

std::string_view globalTextView(const GlobalTextBuffer& buffer);
