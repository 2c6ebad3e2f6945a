#include "datasheets/item_property_values.h"

#include "core/expr/expr_eval.h"
#include "core/number_text.h"

#include <charconv>

std::optional<int> parseRandomPips(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < -1 || value > 255)
        return std::nullopt;
    return value;
}

bool evaluateCostText(const std::string& text, double& cost) {
    ExprValue value;
    if (parseExp(nullptr, text, value) != 0)
        return false;
    if (value.isInteger())
        cost = value.integer();
    else if (value.isReal())
        cost = value.real();
    else if (value.isString())
        cost = parseDecimal(value.string().c_str());
    return true;
}
