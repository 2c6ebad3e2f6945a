/*
 * Finds sheet data for filters and turns it into text. A property name loses its backquotes and
 * gets an id; for a known id the texts made here are tried first and the general getItemProperty
 * second, while a name without an id is looked up among the item's options. The list line can be
 * asked for directly and also serves as the text of two of the properties. The dialog field search
 * and the value comparison stand apart and share no state with the rest.
 */
#include "filters/filter_lookups.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/item_record.h"
#include "sheet/item_text.h"
#include "sheet/option_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_display_name.h"
#include "valuation/item_properties.h"
#include "valuation/item_values.h"
#include "valuation/line_format.h"
#include "valuation/lookup_entries.h"
#include "valuation/option_lookup.h"
#include "valuation/option_values.h"

#include <vector>

namespace {

// Climbs the parent links and returns the item itself when it has no parent; the links must not
// form a ring, or the loop would not end.
const ItemRecord& topLevelOf(const ItemRecord& item) {
    const ItemRecord* top = &item;
    while (top->parent)
        top = top->parent;
    return *top;
}

std::string adjustmentText(ItemRecord& item) {
    if (!item.extras().adjustments)
        return {};
    std::string adjustment = *item.extras().adjustments;
    if (item.varName && !item.varName->empty()) {
        // The token is replaced in place in a fixed buffer, so room for growth is set aside: 10
        // characters of adjustment and a 3 character variable name give 40 + 24 + 64 = 128. The
        // buffer starts as zeros and the copy leaves at least the last one, so the text is
        // terminated.
        std::vector<char> buffer(adjustment.size() * 4 + item.varName->size() * 8 + 64);
        adjustment.copy(buffer.data(), buffer.size() - 1);
        // A negative result leaves the adjustment as it was, with the token still in it.
        if (replaceToken(buffer.data(), buffer.size(), "v", item.varName->c_str()) >= 0)
            adjustment = buffer.data();
    }
    expandItemFormula(item, adjustment);
    return adjustment;
}

// The ids of the properties whose text a filter makes itself.
struct FilterMadeIds {
    int adj = findAtPropertyIndex("adj");
    int baseCost = findAtPropertyIndex("basecost");
    int cost = findAtPropertyIndex("cost");
    int baseValue = findAtPropertyIndex("basevalue");
    int bonus = findAtPropertyIndex("bonus");
    int format = findAtPropertyIndex("format");
    int item = findAtPropertyIndex("item");
    int level = findAtPropertyIndex("level");
    int name = findAtPropertyIndex("name");
    int parent = findAtPropertyIndex("parent");
    int prereq = findAtPropertyIndex("prereq");
    int optExp = findAtPropertyIndex("optexp");
    int option = findAtPropertyIndex("option");
    int optName = findAtPropertyIndex("optname");
    int optValue = findAtPropertyIndex("optvalue");
};

const FilterMadeIds& filterMadeIds() {
    // Built at the first call and kept, so the names are looked up once and later requests only
    // compare numbers.
    static const FilterMadeIds ids;
    return ids;
}

// The base value is the variable's value less its bonus: an integer 12 with bonus 3 gives "9", and
// a real 12.5 gives "9.500000". For an integer the bonus loses its fraction first, so 12 with
// bonus 2.5 gives "10". Without a variable, or with a value that is not a number, the text is "0".
std::string baseValueText(ItemRecord& item, bool bonusOnly) {
    if (!item.valueVariable)
        return "0";
    const double bonus = item.valueVariable->bonus;
    if (bonusOnly)
        return formatNumber(bonus);
    const ExprValue& value = item.valueVariable->value;
    char buffer[64];
    if (value.isReal())
        std::snprintf(buffer, sizeof buffer, "%f", value.real() - bonus);
    else if (value.isInteger())
        std::snprintf(buffer, sizeof buffer, "%d", value.integer() - static_cast<int32_t>(bonus));
    else
        return "0";
    return buffer;
}

// The property texts a filter makes itself; nothing for the others.
std::optional<std::string> filterPropertyText(ItemRecord& item, const OptionRecord* option, int id,
                                              bool useAliases) {
    const FilterMadeIds& ids = filterMadeIds();
    if (id == ids.adj)
        return adjustmentText(item);
    if (id == ids.baseCost)
        return formatNumber(item.cost);
    if (id == ids.cost)
        return formatNumber(item.totalCost);
    if (id == ids.baseValue || id == ids.bonus)
        return baseValueText(item, id == ids.bonus);
    if (id == ids.format || id == ids.item) {
        std::string line;
        formatItemListLine(item, line);
        return line;
    }
    // Only an item with a lookup array gets its label here, or "--" when no label fits its value;
    // for other items the request falls through to the general property.
    if (id == ids.level && item.extras().lookupArray) {
        std::optional<std::string> label = lookupLabelForItemValue(item);
        return label ? *label : std::string("--");
    }
    if (id == ids.name)
        return useAliases ? getItemDisplayName(item) : textOrEmpty(item.name);
    if (id == ids.parent)
        return item.parent ? textOrEmpty(item.parent->name) : std::string();
    if (id == ids.prereq)
        return textOrEmpty(item.requirement);
    // Outside an option this gives an empty text, as does the option's description below, whereas
    // the option's name and value are left to the general property.
    if (id == ids.optExp)
        return option ? textOrEmpty(option->expression) : std::string();
    if (id == ids.option) {
        if (!option)
            return std::string();
        std::string value;
        getOptString(item.sheet, &item, *option, value);
        std::string described;
        describeOptionWithCost(item, *option, value, described, useAliases);
        return described;
    }
    if (option && id == ids.optName)
        return useAliases && option->alias ? *option->alias : textOrEmpty(option->name);
    if (option && id == ids.optValue) {
        std::string value;
        getOptString(item.sheet, &item, *option, value);
        return value;
    }
    return std::nullopt;
}

} // namespace

int formatItemListLine(ItemRecord& item, std::string& out, std::size_t size) {
    // The item's own format wins, then that of the list its topmost parent is in, and then a
    // default.
    std::string format = textOrEmpty(item.extras().format);
    if (format.empty()) {
        const SheetListRecord* list = topLevelOf(item).list;
        if (list && list->format)
            format = *list->format;
    }
    // The longer default adds a third column for items that have a value variable or a level text.
    if (format.empty())
        format = item.valueVariable || item.levelText ? "%0ln%-5rc%-10rv" : "%0ln%-5rc";
    std::vector<LineColumn> columns;
    std::string line;
    // The rectangle is far wider than a list on screen, and of the resulting columns only the
    // start and length of their text are used.
    const LineRect rect{0, 0, 32767, 16};
    const int count = formatListLine(item.sheet, item.sheet ? item.sheet->gameSystem : nullptr,
                                     &item, columns, format, line, rect, 8, false);
    out.clear();
    // The columns are cut out of the formatted line one by one, with a tab between neighbours and
    // none at the ends.
    for (int i = 0; i < count; ++i) {
        if (i)
            out += '\t';
        out.append(line, static_cast<std::size_t>(columns[static_cast<std::size_t>(i)].start),
                   static_cast<std::size_t>(columns[static_cast<std::size_t>(i)].length));
    }
    // A size counts the terminator a character buffer would need, so 1024 keeps at most 1023
    // characters; zero means no limit.
    if (size && out.size() > size - 1)
        out.resize(size - 1);
    return 1;
}

// "`cost`" becomes "cost", while a lone backquote stays because a pair is required. The result is
// a view into the caller's text.
std::string_view itemPropertyName(std::string_view name) {
    if (name.size() >= 2 && name.front() == '`' && name.back() == '`')
        name = name.substr(1, name.size() - 2);
    return name.substr(0, 62);
}

int getItemPropertyText(ItemRecord& item, const OptionRecord* option, std::string_view rawName,
                        std::string& out, bool useAliases) {
    const std::string_view name = itemPropertyName(rawName);
    return getItemPropertyTextById(item, option, name, findAtPropertyIndex(name), out, useAliases);
}

int getItemPropertyTextById(ItemRecord& item, const OptionRecord* option, std::string_view name,
                            int id, std::string& out, bool useAliases) {
    if (id != kUnknownItemProperty) {
        // This comes before getItemProperty, so the text made here wins for an id that both could
        // answer.
        if (std::optional<std::string> made = filterPropertyText(item, option, id, useAliases)) {
            out = std::move(*made);
            return 1;
        }
        ExprValue value;
        if (getItemProperty(item, option, id, value)) {
            if (value.isInteger())
                out = std::to_string(value.integer());
            else if (value.isReal())
                out = formatNumber(value.real());
            else if (value.isString())
                out = value.string();
            else
                out.clear();
            // A value that is neither number nor string gives an empty text but still counts as
            // found.
            return 1;
        }
        // A known property without a value is not tried as an option name; the output is left
        // untouched.
        return 0;
    }
    ExprValue value;
    std::string optionText;
    // Options are asked only for names that are no property, so an option named like a property
    // can't be reached this way; its text is cut to 1023 characters.
    if (getOptionTextByName(name, item.sheet, item, optionText, value, true)) {
        out = optionText.substr(0, 1023);
        return 1;
    }
    return 0;
}

// The dialog name needs only to match the beginning, so "Main" finds "Main Page", but the field
// name must match in full; case is ignored in both. The field stays owned by its dialog.
DialogItem* getDialogField(CharacterSheet* sheet, std::string_view dialogName,
                           std::string_view fieldName) {
    if (!sheet)
        return nullptr;
    for (int i = 0; i < sheet->dialogCount; ++i) {
        SheetDialogRecord& dialog = sheet->dialogs[static_cast<std::size_t>(i)];
        const std::string& name = dialog.name;
        if (name.size() < dialogName.size() ||
            !equalTextNoCase(std::string_view(name).substr(0, dialogName.size()), dialogName))
            continue;
        for (DialogItem* field = dialog.firstItem.get(); field; field = field->next.get())
            if (field->name && equalTextNoCase(*field->name, fieldName))
                return field;
        // The first dialog that matches decides: when it lacks the field, later dialogs with the
        // same beginning are not searched.
        return nullptr;
    }
    return nullptr;
}

int compareItemvalue(ItemRecord& item, int op, int32_t compared, CharacterSheet* sheet) {
    ExprValue value;
    if (!item.valueVariable && !item.levelText) {
        value.setReal(item.totalCost);
    } else if (!item.sheet && sheet && item.levelText) {
        if (evaluateForItem(sheet->symbols.get(), &item, &item, *item.levelText, value) != 0) {
            showMessage("Expression error: %s (%s)", exprErrorText().c_str(),
                        item.levelText->c_str());
            // A failed evaluation gives the same 0 as a comparison that does not hold, so the
            // caller can't tell them apart by the result.
            return 0;
        }
    } else {
        value = item.value;
    }
    // The sign of the order carries the answer: a value of 3 against 5 is negative, so operators 1
    // and 2 give 1 and the other three give 0.
    const int order = compareValues(value, ExprValue(compared));
    switch (op) {
    case 1:
        return order < 0;
    case 2:
        return order <= 0;
    case 3:
        return order == 0;
    case 4:
        return order >= 0;
    case 5:
        return order > 0;
    default:
        showMessage("error in compareItemvalue");
        return 0;
    }
}
