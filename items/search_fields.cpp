/*
 * Maps the row numbers of the search to labels and to the texts of an item or option. Reading and
 * writing share one path: fieldSlot() first asks searchFieldExists(), then takes the slot from the
 * option or the item, const or not as its arguments are. The cost has no slot because it is a
 * number, so searchFieldText() formats it before that path is reached. A new row needs its enum
 * value, its label at the same position and a case in the slot functions.
 */
#include "items/search_fields.h"

#include "core/number_text.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "sheet/item_record.h"

namespace {

// String ids of the rows' labels, in row order.
constexpr StringId kSearchFieldLabelIds[kSearchFieldRows] = {
    IDS_FIELD_NAME,
    IDS_FIELD_VALUE,
    IDS_FIELD_COST,
    IDS_FIELD_CLASS,
    IDS_FIELD_FORMAT,
    IDS_FIELD_SELECTION_FORMAT,
    IDS_FIELD_VARIABLE_NAME,
    IDS_FIELD_COST_EXPRESSION,
    IDS_FIELD_CHECK_EXPRESSION,
    IDS_FIELD_CHECK_MESSAGE,
    IDS_FIELD_CATEGORY,
    IDS_FIELD_ORIGINAL_NAME,
    IDS_FIELD_NOTES,
    IDS_FIELD_ADJUSTMENT,
    IDS_FIELD_AUTOMATIC_ITEMS,
    IDS_FIELD_TOTAL_COST_FORMULA,
    IDS_FIELD_DEFAULT_FORMULA,
    IDS_FIELD_DEFAULT_VALUE,
    IDS_FIELD_REQUIREMENTS,
    IDS_FIELD_OPTION_NAME,
    IDS_FIELD_OPTION_VALUE,
    IDS_FIELD_OPTION_EXPRESSION,
};

// Row 0, which stands for all fields, is not valid here; the label table is indexed with row - 1
// and relies on this check.
bool validRow(int row) {
    return row >= kFieldName && row <= kSearchFieldRows;
}

bool sublistLacks(int row) {
    return row == kFieldCategory || row == kFieldAdjustment || row == kFieldAutomaticItems ||
           row == kFieldRequirements;
}

// Names the member rather than its address, so that one switch serves both const and writable
// items, whether the text lies in the record or in its extras. The cost and the option rows give
// none.
std::optional<ItemTextField> itemField(int row) {
    switch (row) {
    case kFieldName:
        return &ItemRecord::name;
    case kFieldValue:
        return &ItemRecord::levelText;
    case kFieldClass:
        return &ItemExtras::className;
    case kFieldFormat:
        return &ItemExtras::format;
    case kFieldSelectionFormat:
        return &ItemExtras::shortFormat;
    case kFieldVariableName:
        return &ItemRecord::varName;
    case kFieldCostExpression:
        return &ItemRecord::costFormula;
    case kFieldCheckExpression:
        return &ItemExtras::checkExp;
    case kFieldCheckMessage:
        return &ItemExtras::checkMsg;
    case kFieldCategory:
        return &ItemRecord::category;
    case kFieldOriginalName:
        return &ItemExtras::sourceName;
    case kFieldNotes:
        return &ItemRecord::notes;
    case kFieldAdjustment:
        return &ItemExtras::adjustments;
    case kFieldAutomaticItems:
        return &ItemExtras::autoItems;
    case kFieldTotalCostFormula:
        return &ItemExtras::totalCostFormula;
    case kFieldDefaultFormula:
        return &ItemExtras::defaultCostFormula;
    case kFieldDefaultValue:
        return &ItemExtras::defaultText;
    case kFieldRequirements:
        return &ItemRecord::requirement;
    default:
        return std::nullopt;
    }
}

const ItemText* itemFieldSlot(const ItemRecord& item, int row) {
    const std::optional<ItemTextField> field = itemField(row);
    return field ? &field->of(item) : nullptr;
}

// The writable overload goes through editOf(), the const one above through of(), so a mere search
// does not ask for write access.
ItemText* itemFieldSlot(ItemRecord& item, int row) {
    const std::optional<ItemTextField> field = itemField(row);
    return field ? &field->editOf(item) : nullptr;
}

// Option is deduced as const or not, and the return type follows it, so a const option yields a
// pointer to const text.
template <typename Option>
auto optionFieldSlot(Option& option, int row) -> decltype(&option.name) {
    switch (row) {
    case kFieldOptionName:
        return &option.name;
    case kFieldOptionValue:
        return &option.value;
    case kFieldOptionExpression:
        return &option.expression;
    default:
        return nullptr;
    }
}

template <typename Item, typename Option>
auto fieldSlot(Item& item, Option* option, int row) -> decltype(&item.name) {
    // This check comes first because the option is dereferenced below; an option row without an
    // option ends here.
    if (!searchFieldExists(item, option, row))
        return nullptr;
    return isOptionRow(row) ? optionFieldSlot(*option, row) : itemFieldSlot(item, row);
}

} // namespace

bool isOptionRow(int row) {
    return row >= kFieldOptionName && row <= kFieldOptionExpression;
}

StringId searchFieldLabelId(int row) {
    // Row 20 reads entry 19, the option name's label; a row outside 1 to 22 gives the zero id.
    return validRow(row) ? kSearchFieldLabelIds[row - 1] : StringId{};
}

int searchFieldRowOfLabel(StringId labelId) {
    for (int row = kFieldName; row <= kSearchFieldRows; ++row) {
        if (kSearchFieldLabelIds[row - 1] == labelId)
            return row;
    }
    // The same number as kSearchAllFields, so a caller that gives 0 a meaning of its own must sort
    // out labels that name no field beforehand.
    return 0;
}

std::string searchFieldLabel(int row) {
    // A label that is not found in the resources becomes an empty text.
    return findResourceString(searchFieldLabelId(row)).value_or(std::string());
}

bool searchFieldExists(const ItemRecord& item, const OptionRecord* option, int row) {
    if (!validRow(row))
        return false;
    // Decided before the sublist test: a sublist's options can be searched like an item's.
    if (isOptionRow(row))
        return option != nullptr;
    return !(item.isSublist() && sublistLacks(row));
}

std::optional<std::string> searchFieldText(const ItemRecord& item, const OptionRecord* option,
                                           int row) {
    if (!searchFieldExists(item, option, row))
        return std::nullopt;
    // Must precede the slot lookup, which returns null for the cost and would make it look absent.
    if (row == kFieldCost)
        return formatNumber(item.cost);
    const ItemText* slot = fieldSlot(item, option, row);
    // An unset text is reported as none, just like a missing field; fieldMatches() lets both match
    // an empty search text.
    return slot && *slot ? std::optional<std::string>(**slot) : std::nullopt;
}

ItemText* searchFieldSlot(ItemRecord& item, OptionRecord* option, int row) {
    return fieldSlot(item, option, row);
}
