/*
 * Answers formula calls that ask about items, categories, requirements, costs and defaults. Each
 * handler converts the arguments it needs in place and writes its answer to call.result. The
 * item-field handlers differ in how they find their item and then share fieldResult, while the
 * cost and check handlers share applyItemFormula. A handler that needs an item and finds none
 * returns kExprOk with the result unchanged, so a missing item does not stop the formula.
 * installItemBuiltins has to run before formulas can call any of them by name.
 */
#include "items/item_builtins.h"

#include "core/number_text.h"
#include "core/whole_word.h"
#include "expr/builtin_arguments.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "items/builtin_groups.h"
#include "items/default_value.h"
#include "items/item_info.h"
#include "itemtree/list_find.h"
#include "rules/category_tally.h"
#include "rules/requirement_evaluation.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"

#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxItemValueText = 127;

// A field built-in's failure to expand its text stops the evaluation.
int fieldResult(BuiltinCall& call, ItemRecord* item, ItemRecord* secondContext, ExprValue& field) {
    forceString(field);
    if (!itemFieldInfo(&call.table, item, secondContext, field.string(), call.result))
        return kErrInternal;
    return kExprOk;
}

int builtinItemInfo(BuiltinCall& call) {
    // A field argument that is not a string is ignored here and in the parent variant, whereas the
    // child, variable and list variants let fieldResult convert it.
    if (!call.arguments[0].isString() || !call.item)
        return kExprOk;
    return fieldResult(call, call.item, call.table.secondContext, call.arguments[0]);
}

int builtinParentItemInfo(BuiltinCall& call) {
    if (!call.arguments[0].isString() || !call.item || !call.item->parent)
        return kExprOk;
    // The parent also serves as the second context, in place of the table's.
    return fieldResult(call, call.item->parent, call.item->parent, call.arguments[0]);
}

int builtinChildItemInfo(BuiltinCall& call) {
    forceInteger(call.arguments[0]);
    // The children are those of the table's current item, not of call.item.
    ItemRecord* item = call.table.currentItem;
    if (!item)
        return kExprOk;
    ItemRecord* child = item->firstChild.get();
    // Positions count from 1: position 3 steps twice and reaches the third child. Zero or a
    // negative position gives the first child, and one past the end leaves null, hence no result.
    for (int32_t position = call.arguments[0].integer(); child && position > 1; --position)
        child = child->next.get();
    if (!child)
        return kExprOk;
    return fieldResult(call, child, child, call.arguments[1]);
}

int builtinVarItemInfo(BuiltinCall& call) {
    forceString(call.arguments[0]);
    const ExprSymbol* symbol = findSymbol(call.table, call.arguments[0].string());
    // The name must belong to a variable that an item owns; other symbols have no item to ask
    // about.
    if (!symbol || symbol->kind != kSymbolVariable || !symbol->owningItem())
        return kExprOk;
    return fieldResult(call, symbol->owningItem(), call.table.secondContext, call.arguments[1]);
}

int builtinListItemInfo(BuiltinCall& call) {
    forceString(call.arguments[0]);
    ItemRecord* first = nullptr;
    if (!findNamedChain(call.sheet, call.arguments[0].string(), first))
        return kExprOk;
    ItemRecord* item = selectItem(first, call.arguments[1]);
    if (!item)
        return kExprOk;
    return fieldResult(call, item, item, call.arguments[2]);
}

int builtinInCategory(BuiltinCall& call) {
    forceString(call.arguments[0]);
    // An item without a category leaves the result unchanged instead of setting it to 0.
    if (call.item && hasText(call.item->category))
        call.result = ExprValue(static_cast<int32_t>(
            itemMatchesTest(call.item, *call.item, call.arguments[0].string())));
    return kExprOk;
}

int builtinCategoryBonus(BuiltinCall& call) {
    forceString(call.arguments[0]);
    forceString(call.arguments[1]);
    // Without a sheet the bonus is a real 0, so this call sets a result in either case.
    call.result = ExprValue(call.sheet ? sumCategoryBonus(*call.sheet, call.arguments[0].string(),
                                                          call.arguments[1].string())
                                       : 0.0);
    return kExprOk;
}

int builtinCheckRequirements(BuiltinCall& call) {
    forceString(call.arguments[0]);
    forceInteger(call.arguments[1]);
    forceInteger(call.arguments[2]);
    // The list is looked up only when there is both an item and a sheet. An unknown list name
    // leaves the result unchanged.
    SheetListRecord* list =
        call.item && call.sheet ? findListByName(call.sheet, call.arguments[0].string()) : nullptr;
    if (list)
        call.result = ExprValue(static_cast<int32_t>(itemRequirementsSatisfied(
            call.sheet, list, *call.item, call.arguments[1].integer() != 0,
            call.arguments[2].integer() != 0, nullptr)));
    return kExprOk;
}

// Refills the array with one element per tally.
template <typename Element>
void refillArray(ExprSymbol* array, const std::vector<CategoryTally>& tallies, Element element) {
    if (!array)
        return;
    array->elements.clear();
    for (const CategoryTally& tally : tallies)
        array->elements.push_back(element(tally));
}

// The names, costs and counts of the list's categories, each into an array.
int builtinGetCategoryList(BuiltinCall& call) {
    // The list name plus one to three arrays. The count is checked here because the arrays after
    // the first are optional.
    if (call.argumentCount < 2 || call.argumentCount > 4)
        return kErrStackUnderflow;
    forceString(call.arguments[0]);
    ExprSymbol* arrays[3] = {};
    // Every array argument is checked before one is refilled, so a wrong argument leaves the
    // caller's arrays as they were. Arrays not given stay null and are skipped by refillArray.
    for (int i = 1; i < call.argumentCount; ++i) {
        arrays[i - 1] = arrayArgument(call.arguments[i]);
        if (!arrays[i - 1])
            return kErrWrongTypeForIndex;
    }
    std::vector<CategoryTally> tallies;
    if (call.sheet)
        getListCategoryTallies(*call.sheet, call.arguments[0].string(), tallies);
    // The same tallies fill each array in the same order, so equal indexes describe the same
    // category. Without a sheet the arrays end up empty and the result is 0.
    refillArray(arrays[0], tallies, [](const CategoryTally& t) { return ExprValue(t.name); });
    refillArray(arrays[1], tallies, [](const CategoryTally& t) { return ExprValue(t.cost); });
    refillArray(arrays[2], tallies, [](const CategoryTally& t) { return ExprValue(t.count); });
    call.result = ExprValue(static_cast<int32_t>(tallies.size()));
    return kExprOk;
}

// The item's cost formula or check expression applied to the argument, with
// "~x" standing for the argument less the bonus of the item's variable.
// Nothing is done (result unchanged) when the item has no formula.
void applyItemFormula(BuiltinCall& call, const std::string* formula) {
    // The item and its sheet are used without a test, so callers must have checked hasItemTable
    // first.
    ItemRecord& item = *call.item;
    ExprValue& x = call.arguments[0];
    char valueText[kMaxItemValueText + 1];
    formatValue(x, valueText, sizeof valueText);
    double bonus = 0.0;
    getSymbolBonus(item.valueVariable, bonus);
    // A copy is converted, which leaves the argument itself in its original type.
    ExprValue real = x;
    forceDouble(real);
    std::string text = *formula;
    // For an argument of 12 and a variable bonus of 2, "~x" stands for 10. The replacement works
    // on a copy, so the item's stored formula is untouched.
    replaceWholeWord(text, "~x", formatNumber(real.real() - bonus));
    std::string expression;
    ExprValue value;
    // A formula that cannot be built or evaluated gives 0 rather than an error code, and the
    // surrounding evaluation goes on.
    if (buildCheckExpression(*item.sheet, item, expression, valueText, text) &&
        evaluateForItem(item.sheet->symbols.get(), &item, nullptr, expression, value) == 0)
        call.result = std::move(value);
    else
        call.result = ExprValue(int32_t{0});
}

bool hasItemTable(const BuiltinCall& call) {
    return call.item && call.item->sheet && call.item->sheet->symbols;
}

int builtinItemCostFunction(BuiltinCall& call) {
    if (!hasItemTable(call))
        return kExprOk;
    const std::string* formula = activeCostFormula(*call.item);
    // Without an active formula the item's stored cost is the answer, whatever the argument.
    if (!formula) {
        call.result = ExprValue(call.item->cost);
        return kExprOk;
    }
    applyItemFormula(call, formula);
    return kExprOk;
}

int builtinItemCheckExpression(BuiltinCall& call) {
    if (!hasItemTable(call))
        return kExprOk;
    // An item without a check expression accepts any value, hence 1.
    if (!hasText(call.item->extras().checkExp)) {
        call.result = ExprValue(int32_t{1});
        return kExprOk;
    }
    applyItemFormula(call, &*call.item->extras().checkExp);
    return kExprOk;
}

int builtinEvaluateDefault(BuiltinCall& call) {
    if (!call.item)
        return kExprOk;
    // For a baseable item this call also updates the item's based-on id, so using it in a formula
    // is not a pure read.
    return evaluateDefault(call.table, *call.item, call.result);
}

} // namespace

void installItemBuiltins() {
    installBuiltinFunction("iteminfo", builtinItemInfo);
    installBuiltinFunction("parentiteminfo", builtinParentItemInfo);
    installBuiltinFunction("childiteminfo", builtinChildItemInfo);
    installBuiltinFunction("variteminfo", builtinVarItemInfo);
    installBuiltinFunction("listiteminfo", builtinListItemInfo);
    installBuiltinFunction("incategory", builtinInCategory);
    installBuiltinFunction("categorybonus", builtinCategoryBonus);
    installBuiltinFunction("checkrequirements", builtinCheckRequirements);
    installBuiltinFunction("getcategorylist", builtinGetCategoryList);
    installBuiltinFunction("itemcostfunction", builtinItemCostFunction);
    installBuiltinFunction("itemcheckexpression", builtinItemCheckExpression);
    installBuiltinFunction("evaluatedefault", builtinEvaluateDefault);
    // The list and option groups are installed from here too, so one call covers them all.
    installListBuiltins();
    installOptionBuiltins();
}
