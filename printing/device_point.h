#pragma once
// A point in device units.

#include <cstdint>

struct DevicePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const DevicePoint&) const = default;
};
