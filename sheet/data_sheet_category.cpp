/*
 * Compares a category's name with a text, as a whole or as a prefix.
 */
#include "sheet/data_sheet_category.h"

#include "core/text_compare.h"

namespace {

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool categoryNameMatches(const DataSheetCategory& category, std::string_view name, bool exact) {
    if (exact)
        return equalTextNoCase(category.name, name);
    // Keeps the loop below within the category's name; an empty text matches every category.
    if (name.size() > category.name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (foldAscii(category.name[i]) != foldAscii(name[i]))
            return false;
    return true;
}
