#pragma once
// The item fields that Search and Change looks in, in search order: rows 1
// to 22, each named by a string-table label. The last three rows are texts of
// one of the item's options.

#include <optional>
#include <string>

enum class StringId : int;
struct ItemRecord;
struct OptionRecord;
class ItemText;

enum SearchFieldRow : int {
    kSearchAllFields = 0,
    kFieldName = 1,
    kFieldValue,
    kFieldCost,
    kFieldClass,
    kFieldFormat,
    kFieldSelectionFormat,
    kFieldVariableName,
    kFieldCostExpression,
    kFieldCheckExpression,
    kFieldCheckMessage,
    kFieldCategory,
    kFieldOriginalName,
    kFieldNotes,
    kFieldAdjustment,
    kFieldAutomaticItems,
    kFieldTotalCostFormula,
    kFieldDefaultFormula,
    kFieldDefaultValue,
    kFieldRequirements,
    kFieldOptionName,
    kFieldOptionValue,
    kFieldOptionExpression,
};
constexpr int kSearchFieldRows = kFieldOptionExpression;

bool isOptionRow(int row);

// The string id of the row's label, and the row of a label; 0 for none.
StringId searchFieldLabelId(int row);
int searchFieldRowOfLabel(StringId labelId);
// The label's text ("Name", "Cost", ...).
std::string searchFieldLabel(int row);

// Whether the record has the field: option rows need an option, and a
// sublist has no category, adjustments, automatic items or requirements.
bool searchFieldExists(const ItemRecord& item, const OptionRecord* option, int row);

// The text the search sees; none when the field is absent. The cost is
// its number text.
std::optional<std::string> searchFieldText(const ItemRecord& item, const OptionRecord* option,
                                           int row);

// Where the field's text is kept; null for the cost (a number) and for a
// field the record does not have.
ItemText* searchFieldSlot(ItemRecord& item, OptionRecord* option, int row);
