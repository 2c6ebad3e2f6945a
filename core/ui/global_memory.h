#pragma once
// Copies into movable global memory, the currency of the clipboard and of
// edit controls. Hand the block over with release() where the system takes it.

#include "core/ui/unique_handle.h"

#include <string>

// Largest block copyGlobalBlock copies.
constexpr SIZE_T kMaxGlobalCopy = 65535;

// A new block with a copy of the block's bytes; null when the block is larger
// than 65535 bytes or memory is short.
UniqueGlobal copyGlobalBlock(HGLOBAL block);

// A new block holding the text and its terminator; null when memory is short.
UniqueGlobal stringToGlobal(const std::string& text);
