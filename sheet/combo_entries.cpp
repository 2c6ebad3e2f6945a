#include "sheet/combo_entries.h"

std::optional<std::string> getComboEntryValue(std::string_view entries, int n) {
    if (n < 0)
        return std::nullopt;
    std::size_t position = 0;
    for (int entry = 0;; ++entry) {
        const std::size_t labelEnd = entries.find(';', position);
        if (labelEnd == std::string_view::npos)
            return std::nullopt;
        std::size_t valueEnd = entries.find(';', labelEnd + 1);
        if (valueEnd == std::string_view::npos)
            valueEnd = entries.size();
        if (entry == n)
            return std::string(entries.substr(labelEnd + 1, valueEnd - labelEnd - 1));
        if (valueEnd >= entries.size())
            return std::nullopt;
        position = valueEnd + 1;
    }
}
