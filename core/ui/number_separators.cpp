/*
 * Copies the user's separators from the [intl] profile section into the portable store; freeing
 * puts empty values there instead.
 */
#include "core/ui/number_separators.h"

#include <windows.h>

namespace {

std::string readIntlSetting(const char* key, const char* fallback) {
    char value[256] = "";
    GetProfileStringA("intl", key, fallback, value, sizeof value);
    return value;
}

} // namespace

void readNumberSeparators() {
    setNumberSeparators(readIntlSetting("sThousand", ","), readIntlSetting("sDecimal", "."));
}

void freeNumberSeparators() {
    setNumberSeparators({}, {});
}
