#include "core/ui/number_separators.h"

#include <windows.h>

namespace {

std::string thousands;
std::string decimal;

std::string readIntlSetting(const char* key, const char* fallback) {
    char value[256] = "";
    GetProfileStringA("intl", key, fallback, value, sizeof value);
    return value;
}

} // namespace

void readNumberSeparators() {
    thousands = readIntlSetting("sThousand", ",");
    decimal = readIntlSetting("sDecimal", ".");
}

void freeNumberSeparators() {
    thousands.clear();
    thousands.shrink_to_fit();
    decimal.clear();
    decimal.shrink_to_fit();
}

const std::string& thousandsSeparator() {
    return thousands;
}

const std::string& decimalSeparator() {
    return decimal;
}
