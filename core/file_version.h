#pragma once
// The version this program writes into its files and reports to filters;
// files of a later version are refused.

#include <cstdint>

constexpr int32_t kCurrentFileVersion = 253;
