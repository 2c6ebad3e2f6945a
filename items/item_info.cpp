/*
 * Answers the questions formulas ask about items and lists: a field's value, whether an item
 * passes a test, and which chain or item a name means. A query text is split by parseListQuery;
 * its list name suits findNamedChain, which gives the first record of a chain, and its test suits
 * itemMatchesTest. selectItem then picks one item from such a chain by number or name.
 */
#include "items/item_info.h"

#include "core/host.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "itemtree/item_walk.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"
#include "valuation/item_references.h"
#include "valuation/option_lookup.h"

#include <algorithm>

namespace {

// Longer list names of a query are cut.
constexpr std::size_t kMaxListQueryName = 31;

// Texts that start like this are formulas rather than plain text.
bool startsLikeFormula(const std::string& text) {
    if (text.empty())
        return false;
    // Unsigned, because a plain char may be negative and would then never equal 188 to 190.
    auto first = static_cast<unsigned char>(text[0]);
    return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '(' ||
           first == '"' || first == '\'' || first == 188 || first == 189 || first == 190;
}

// "@name=expression" against the item's own options.
int optionMatches(ItemRecord* testingItem, ItemRecord& item, std::string_view test) {
    // "@Size=2+1" has its equals sign at 5, so the name is the 4 characters from 1, "Size", and
    // the expression is "2+1". Without an equals sign the expression is empty.
    std::size_t equals = test.find('=');
    std::string_view name =
        test.substr(1, equals == std::string_view::npos ? test.npos : equals - 1);
    std::string expression(equals == std::string_view::npos ? std::string_view()
                                                            : test.substr(equals + 1));
    const OptionRecord* option = item.extras().options.get();
    while (option && !optionNamed(*option, name))
        option = option->next.get();
    if (!option)
        return 0;
    if (!item.sheet) {
        showMessage("Unable to make aggregate comparison: item has no file information.");
        return 0;
    }
    ExprValue wanted;
    // The expression is evaluated anew for each item tested, so it can refer to that item's own
    // values.
    if (evaluateForItem(item.sheet->symbols.get(), &item, testingItem, expression, wanted) < 0) {
        showExprError(expression.c_str());
        return 0;
    }
    std::string text;
    ExprValue value;
    if (!getOptionTextAndValue(item.sheet, &item, *option, text, value)) {
        showMessage("Unable to get option value: %s", textOrEmpty(option->name).c_str());
        return 0;
    }
    return compareValues(value, wanted) == 0 ? 1 : 0;
}

} // namespace

int itemFieldInfo(SymbolTable* table, ItemRecord* item, ItemRecord* secondContext,
                  const std::string& fieldText, ExprValue& result) {
    if (!item) {
        result = ExprValue(int32_t{0});
        return 1;
    }
    // Expansion changes the text in place, so it works on a copy of the caller's field text.
    std::string text = fieldText;
    if (!expandItemReferences(item, text, secondContext, true))
        return 0;
    if (startsLikeFormula(text)) {
        ExprValue value;
        // A failed evaluation is not reported: the text only looked like a formula and is returned
        // as text below.
        if (evaluateForItem(table, item, secondContext, text, value) == 0) {
            result = std::move(value);
            return 1;
        }
    }
    result = ExprValue(std::move(text));
    return 1;
}

int itemMatchesTest(ItemRecord* testingItem, ItemRecord& item, std::string_view test) {
    if (test.empty())
        return 0;
    if (test.front() == '@')
        return optionMatches(testingItem, item, test);
    return isItemInCategory(item, test);
}

ListQuery parseListQuery(std::string_view text) {
    ListQuery parsed;
    std::size_t colon = text.find(':');
    // The smaller of colon and limit also covers a missing colon, as npos is the largest value.
    // Only the name is cut; the test keeps its full length.
    parsed.listName.assign(text.substr(0, std::min(colon, kMaxListQueryName)));
    if (colon != std::string_view::npos) {
        parsed.test.assign(text.substr(colon + 1));
        // Set for "list:" too, whose empty test no item matches, unlike "list", which has no test.
        parsed.hasTest = true;
    }
    return parsed;
}

ItemRecord* selectItem(ItemRecord* first, ExprValue& selector) {
    // The caller's selector is changed: "3" becomes the integer 3 and picks by position, so an
    // item named "3" can't be selected by its name.
    if (selector.isString() && isNumericString(selector.string().c_str()))
        forceInteger(selector);
    if (!selector.isString()) {
        forceInteger(selector);
        return nthItem(first, selector.integer());
    }
    return findItemByName(first, selector.string(), true);
}

bool findNamedChain(CharacterSheet* sheet, std::string_view name, ItemRecord*& first) {
    if (!sheet)
        return false;
    if (name.starts_with('*')) {
        DataSheetCategory* category =
            sheet->gameSystem ? findGameSystemCategory(*sheet->gameSystem, name.substr(1), true)
                              : nullptr;
        if (!category)
            return false;
        // Null for an empty category, still with true: the chain was found but holds nothing. On
        // false, first is left as it was.
        first = category->firstItem.get();
        return true;
    }
    SheetListRecord* list = findListByName(sheet, name);
    if (!list)
        return false;
    first = list->firstItem.get();
    return true;
}
