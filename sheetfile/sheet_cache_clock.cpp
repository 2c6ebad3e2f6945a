/*
 * Measures time with the standard steady clock and keeps a pointer to the clock in force, which a
 * caller can swap and later put back with the reference it was handed.
 */
#include "sheetfile/sheet_cache_clock.h"

#include <chrono>

namespace {

class SteadyClock final : public SheetCacheClock {
  public:
    uint32_t tickCount() override {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        // The cast keeps the low 32 bits, so the count returns to 0 after about 49.7 days;
        // unsigned differences stay right across that point.
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
};

SteadyClock steadyClock;
SheetCacheClock* currentClock = &steadyClock;

} // namespace

SheetCacheClock& sheetCacheClock() {
    return *currentClock;
}

SheetCacheClock& setSheetCacheClock(SheetCacheClock& clock) {
    SheetCacheClock& previous = *currentClock;
    currentClock = &clock;
    return previous;
}
