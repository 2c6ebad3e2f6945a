/*
 * Supplies the filters with a short-date pattern that is read again from the Windows profile only
 * when the settings stamp has changed.
 */
#include "filters/ui/short_date_pattern.h"

#include "filters/filter_variables.h"

#include <optional>
#include <string>
#include <utility>

namespace {

struct CachedPattern {
    std::optional<std::string> pattern;
    DWORD stamp = 0;
};

std::string readShortDatePattern() {
    char pattern[32] = "";
    GetProfileStringA("intl", "sShortDate", "m/d/yy", pattern, sizeof pattern);
    return pattern;
}

} // namespace

void installShortDatePattern(std::function<DWORD()> settingsStamp) {
    setShortDatePatternSource(
        [stampOf = std::move(settingsStamp), cache = CachedPattern()]() mutable {
            const DWORD stamp = stampOf();
            // The empty optional forces the first read, as a first stamp of 0 would match the
            // default one.
            if (!cache.pattern || cache.stamp != stamp)
                cache = {readShortDatePattern(), stamp};
            return *cache.pattern;
        });
}
