/*
 * Translates between a requirement term and the fields of its editor. The form, the count form and
 * the ticked boxes together give one mode, and that mode decides which controls show, which fields
 * must be filled and which parts of the term are stored. Opening fills the fields from a term. On
 * storing, the fields are checked before the term is touched, and the value of the comparison is
 * passed in already evaluated, as evaluateRequirementEditorValue yields it.
 */
#include "datasheets/requirement_editor_form.h"

#include "core/text_compare.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

// Ties a mode to its controls. The spans refer to the constant arrays below, which last as long as
// the program.
struct ModeControls {
    int mode;
    std::span<const int> controls;
};

// Each mode lists its complete set of controls. A mode with a value has the set of its plain
// partner plus the operator and the value; a control new to a form has to be added to both.
constexpr int kExpressionControls[] = {kEditorExpression};
constexpr int kItemControls[] = {kEditorItem,      kEditorBrowse,      kEditorValueBox,
                                 kEditorOptionBox, kEditorWindowLabel, kEditorWindow};
constexpr int kItemValueControls[] = {kEditorItem,        kEditorBrowse,   kEditorValueBox,
                                      kEditorOptionBox,   kEditorOperator, kEditorValue,
                                      kEditorWindowLabel, kEditorWindow};
constexpr int kItemOptionControls[] = {kEditorItem,        kEditorBrowse, kEditorValueBox,
                                       kEditorOptionBox,   kEditorOption, kEditorSingleItem,
                                       kEditorWindowLabel, kEditorWindow};
constexpr int kItemOptionValueControls[] = {
    kEditorItem,       kEditorBrowse,   kEditorValueBox, kEditorOptionBox,   kEditorOption,
    kEditorSingleItem, kEditorOperator, kEditorValue,    kEditorWindowLabel, kEditorWindow};
constexpr int kCountControls[] = {kEditorValueBox,   kEditorCount,        kEditorInList,
                                  kEditorInCategory, kEditorOfCategories, kEditorWindowLabel,
                                  kEditorWindow};
constexpr int kCountValueControls[] = {kEditorValueBox,     kEditorOperator,    kEditorValue,
                                       kEditorCount,        kEditorInList,      kEditorInCategory,
                                       kEditorOfCategories, kEditorWindowLabel, kEditorWindow};
constexpr int kCategoryCountControls[] = {kEditorValueBox,    kEditorCount,        kEditorInList,
                                          kEditorInCategory,  kEditorOfCategories, kEditorCategory,
                                          kEditorWindowLabel, kEditorWindow};
constexpr int kCategoryCountValueControls[] = {
    kEditorValueBox,   kEditorOperator,     kEditorValue,    kEditorCount,       kEditorInList,
    kEditorInCategory, kEditorOfCategories, kEditorCategory, kEditorWindowLabel, kEditorWindow};
constexpr int kCategoriesControls[] = {
    kEditorValueBox,     kEditorCount,          kEditorInList,      kEditorInCategory,
    kEditorOfCategories, kEditorCategoryNumber, kEditorWindowLabel, kEditorWindow};
constexpr int kCategoriesValueControls[] = {
    kEditorValueBox,    kEditorOperator,   kEditorValue,        kEditorCount,
    kEditorInList,      kEditorInCategory, kEditorOfCategories, kEditorCategoryNumber,
    kEditorWindowLabel, kEditorWindow};

// Looked up by mode, so the order of the rows doesn't matter. A mode without a row would show no
// controls.
constexpr ModeControls kModes[] = {
    {kEditExpression, kExpressionControls},
    {kEditItem, kItemControls},
    {kEditItemValue, kItemValueControls},
    {kEditItemOption, kItemOptionControls},
    {kEditItemOptionValue, kItemOptionValueControls},
    {kEditCount, kCountControls},
    {kEditCountValue, kCountValueControls},
    {kEditCategoryCount, kCategoryCountControls},
    {kEditCategoryCountValue, kCategoryCountValueControls},
    {kEditCategories, kCategoriesControls},
    {kEditCategoriesValue, kCategoriesValueControls},
};

// The modes that use the count field and leave the term's item empty. A new count mode must be
// added here as well as in requirementEditorMode.
bool isCountMode(int mode) {
    return mode == kEditCount || mode == kEditCountValue || mode == kEditCategoryCount ||
           mode == kEditCategoryCountValue || mode == kEditCategories ||
           mode == kEditCategoriesValue;
}

// The modes whose operator and value text count. In the others both are ignored, even if the
// fields still hold something.
bool hasValue(int mode) {
    return mode == kEditItemValue || mode == kEditItemOptionValue || mode == kEditCountValue ||
           mode == kEditCategoryCountValue || mode == kEditCategoriesValue;
}

// A whole number and nothing else.
bool readNumber(const std::string& text, int32_t& number) {
    // from_chars accepts a minus sign but no plus sign or leading blank. "12 " is refused because
    // reading stops before the end, though number is 12 by then; use it only after true.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

std::string cut(const std::string& text, std::size_t length) {
    return text.substr(0, length);
}

} // namespace

std::span<const int> requirementEditorControls(int mode) {
    for (const ModeControls& entry : kModes)
        if (entry.mode == mode)
            return entry.controls;
    return {};
}

// The union of the controls of all modes. The array is static so that the span stays valid after
// the return.
std::span<const int> allRequirementEditorControls() {
    static constexpr int all[] = {kEditorExpression,     kEditorItem,         kEditorWindow,
                                  kEditorCount,          kEditorBrowse,       kEditorCategory,
                                  kEditorCategoryNumber, kEditorWindowLabel,  kEditorInList,
                                  kEditorInCategory,     kEditorOfCategories, kEditorOperator,
                                  kEditorValue,          kEditorValueBox,     kEditorOptionBox,
                                  kEditorOption,         kEditorSingleItem};
    return all;
}

// For example, the count form with kEditorInCategory and the value box ticked gives
// kEditCategoryCountValue. A form that is neither expression nor count is taken as the item form.
int requirementEditorMode(const RequirementEditorFields& fields) {
    switch (fields.form) {
    case kEditorExpressionForm:
        return kEditExpression;
    case kEditorCountForm:
        if (fields.countForm == kEditorInCategory)
            return fields.value ? kEditCategoryCountValue : kEditCategoryCount;
        if (fields.countForm == kEditorOfCategories)
            return fields.value ? kEditCategoriesValue : kEditCategories;
        // Any count form other than the two category forms counts items in the list.
        return fields.value ? kEditCountValue : kEditCount;
    default:
        if (fields.option)
            return fields.value ? kEditItemOptionValue : kEditItemOption;
        return fields.value ? kEditItemValue : kEditItem;
    }
}

// Tests only that the needed fields are filled, so "abc" as a count passes here;
// checkRequirementEditorFields refuses it later.
bool requirementEditorComplete(const RequirementEditorFields& fields, bool comboJustSelected) {
    const int mode = requirementEditorMode(fields);
    if (mode == kEditExpression)
        return !fields.expression.empty();
    if (hasValue(mode) && (fields.valueText.empty() || fields.op == kReqNoOperator))
        return false;
    // The item modes don't ask for a window. The option's name is needed only when its box is
    // ticked.
    if (!isCountMode(mode))
        return !fields.item.empty() && (!fields.option || !fields.optionName.empty());
    // The count modes need a window too, but an empty window text is let through when
    // comboJustSelected is set.
    if (fields.count.empty() || (fields.window.empty() && !comboJustSelected))
        return false;
    if (fields.countForm == kEditorInCategory)
        return !fields.category.empty();
    if (fields.countForm == kEditorOfCategories)
        return !fields.categories.empty();
    return true;
}

RequirementEditorFields requirementEditorFields(const RequirementTerm& term,
                                                const std::vector<std::string>& windows,
                                                int currentWindow) {
    RequirementEditorFields fields;
    // A term's own list wins over the current window. If neither names a window, the field stays
    // empty.
    if (!term.list.empty()) {
        fields.window = term.list;
        for (const std::string& name : windows)
            if (name.size() >= term.list.size() &&
                equalTextNoCase(std::string_view(name).substr(0, term.list.size()), term.list)) {
                fields.window = name;
                break;
            }
    } else if (currentWindow >= 0 && currentWindow < static_cast<int>(windows.size())) {
        fields.window = windows[static_cast<std::size_t>(currentWindow)];
    }
    fields.message = term.message;
    // The operator alone tells whether a term compares a value, whatever its kind.
    if (term.op != kReqNoOperator) {
        fields.value = true;
        fields.op = term.op;
        fields.valueText = term.valueText;
    }
    switch (term.kind) {
    case kReqExpression:
        fields.form = kEditorExpressionForm;
        fields.expression = term.item;
        break;
    case kReqCount:
    case kReqCategoryCount:
    case kReqCategories:
        fields.form = kEditorCountForm;
        // The fields hold text as typed, so the numbers are written out here and read back on
        // storing.
        fields.count = std::to_string(term.count);
        if (term.kind == kReqCategoryCount) {
            fields.countForm = kEditorInCategory;
            fields.category = term.category;
        } else if (term.kind == kReqCategories) {
            fields.countForm = kEditorOfCategories;
            fields.categories = std::to_string(term.categories);
        }
        break;
    default:
        // Plain item and item value terms both end here; the value box that sets them apart was
        // filled in above.
        fields.form = kEditorItemForm;
        fields.item = term.item;
        if (term.kind == kReqItemOption) {
            fields.option = true;
            fields.optionName = term.option;
            fields.singleItem = (term.flags & kReqFirstInstance) != 0;
        }
        break;
    }
    return fields;
}

bool checkRequirementEditorFields(const RequirementEditorFields& fields,
                                  RequirementEditorError& error) {
    const int mode = requirementEditorMode(fields);
    int32_t number = 0;
    if (isCountMode(mode)) {
        // The categories are checked before the items, so when both numbers are bad the message is
        // about the categories. The form is tested first, as the field means nothing in the other
        // count forms.
        if (fields.countForm == kEditorOfCategories && !readNumber(fields.categories, number)) {
            error = {"", "Invalid number of categories."};
            return false;
        }
        if (!readNumber(fields.count, number)) {
            error = {"", "Invalid number of items."};
            return false;
        }
    }
    if (hasValue(mode) && fields.op == kReqNoOperator) {
        error = {"Missing Operator", "An operator must be specified for the value comparison"};
        return false;
    }
    return true;
}

bool requirementEditorHasValue(const RequirementEditorFields& fields) {
    return hasValue(requirementEditorMode(fields));
}

bool evaluateRequirementEditorValue(CharacterSheet* sheet, ItemRecord* item,
                                    const std::string& text, ExprValue& value, std::string& error) {
    // The value starts as 0, so a caller without a sheet or symbol table gets 0 and success.
    value = ExprValue(0);
    SymbolTable* table = sheet ? sheet->symbols.get() : nullptr;
    if (!table)
        return true;
    // Only the part that storing keeps is evaluated, so the value matches the text that ends up in
    // the term. A result of 0 means success.
    if (evaluateForItem(table, item, nullptr, cut(text, kReqMaxValueText), value) == 0)
        return true;
    // A failed evaluation may have left something in value, so it is set back to 0.
    value = ExprValue(0);
    error = exprErrorText();
    return false;
}

// Replaces the term's contents with the fields. On false the term is unchanged and error says why.
// The mode, not the term's former kind, decides what is kept, so a term can change from one form
// to another.
bool storeRequirementEditorFields(const RequirementEditorFields& fields, const ExprValue& value,
                                  RequirementTerm& term, RequirementEditorError& error) {
    if (!checkRequirementEditorFields(fields, error))
        return false;
    const int mode = requirementEditorMode(fields);
    int32_t count = 0;
    int32_t categories = 0;
    if (isCountMode(mode)) {
        // The results can be ignored: the check above has already read the same texts
        // successfully.
        readNumber(fields.count, count);
        if (fields.countForm == kEditorOfCategories)
            readNumber(fields.categories, categories);
    }

    term.message = cut(fields.message, kReqMaxMessage);
    // All texts are emptied first, then the mode fills its own, so nothing of a former kind is
    // left behind.
    term.item.clear();
    term.option.clear();
    term.category.clear();
    term.count = count;
    term.categories = categories;
    // Only this flag belongs to the form, and the option modes set it again when needed. The
    // term's other flags are kept.
    term.flags &= ~kReqFirstInstance;
    // No operator is also what requirementEditorFields reads as an unticked value box, so both
    // directions agree.
    term.op = hasValue(mode) ? fields.op : kReqNoOperator;
    term.valueText = hasValue(mode) ? cut(fields.valueText, kReqMaxValueText) : std::string();
    term.value = hasValue(mode) ? value : ExprValue(0);
    // The term may now name another list or item, so these pointers are not carried over.
    term.listRecord = nullptr;
    term.dialogField = nullptr;
    switch (mode) {
    case kEditExpression:
        term.kind = kReqExpression;
        term.item = cut(fields.expression, kReqMaxItem);
        // An expression belongs to no window, so it returns before the window is stored.
        term.list.clear();
        return true;
    case kEditItem:
        term.kind = kReqItem;
        break;
    case kEditItemValue:
        term.kind = kReqItemValue;
        break;
    case kEditItemOption:
    // Both option modes store the same kind; only the operator set above tells them apart. Plain
    // items, by contrast, have a separate kind for the comparison.
    case kEditItemOptionValue:
        term.kind = kReqItemOption;
        term.option = cut(fields.optionName, kReqMaxOption);
        if (fields.singleItem)
            term.flags |= kReqFirstInstance;
        break;
    case kEditCount:
    case kEditCountValue:
        term.kind = kReqCount;
        break;
    case kEditCategoryCount:
    case kEditCategoryCountValue:
        term.kind = kReqCategoryCount;
        term.category = cut(fields.category, kReqMaxCategory);
        break;
    // Only the two modes that count over several categories are left here.
    default:
        term.kind = kReqCategories;
        break;
    }
    // In the count modes the item stays empty, as cleared above.
    if (!isCountMode(mode))
        term.item = cut(fields.item, kReqMaxItem);
    // "(Current)", in any case, is stored as an empty list. When such a term is opened again,
    // requirementEditorFields fills in the window that is current then.
    term.list = equalTextNoCase(fields.window, "(Current)") ? std::string()
                                                            : cut(fields.window, kReqMaxList);
    return true;
}
