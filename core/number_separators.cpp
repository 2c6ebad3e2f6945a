/*
 * Keeps both separators in file-level strings that are replaced together; references handed out
 * earlier then show the new text.
 */
#include "core/number_separators.h"

#include <utility>

namespace {

std::string thousands;
std::string decimal;

} // namespace

void setNumberSeparators(std::string thousandsText, std::string decimalText) {
    thousands = std::move(thousandsText);
    decimal = std::move(decimalText);
}

const std::string& thousandsSeparator() {
    return thousands;
}

const std::string& decimalSeparator() {
    return decimal;
}
