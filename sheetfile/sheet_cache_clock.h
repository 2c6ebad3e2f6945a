#pragma once
// The millisecond tick count by which the sheet cache tells how long its
// loaded sheets have lain unused. Tests install a clock they move by hand.

#include <cstdint>

class SheetCacheClock {
  public:
    virtual ~SheetCacheClock() = default;
    // Milliseconds from an arbitrary start; wraps around like a Windows tick count.
    virtual uint32_t tickCount() = 0;
};

// The program-wide clock (a steady clock until another is installed);
// installing returns the one replaced.
SheetCacheClock& sheetCacheClock();
SheetCacheClock& setSheetCacheClock(SheetCacheClock& clock);
