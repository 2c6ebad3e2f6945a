// Counts, sums and extremes over the items of a named list.

#include "core/text_compare.h"
#include "expr/expr_errors.h"
#include "expr/value_numbers.h"
#include "items/builtin_groups.h"
#include "items/item_info.h"
#include "itemtree/item_walk.h"
#include "itemtree/list_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_lookup.h"

#include <string>

namespace {

// Calls visit(item) for the items of the list a query names that
// pass its test; nothing for an unknown list.
template <typename Visit>
void forEachQueriedItem(BuiltinCall& call, ExprValue& query, Visit&& visit) {
    // The query is turned into a string in the caller's own argument slot, so that slot holds a
    // string from here on.
    forceString(query);
    ListQuery parsed = parseListQuery(query.string());
    // Without a sheet no list can be found, so visit is not called and the callers keep their
    // starting totals.
    SheetListRecord* list = call.sheet ? findListByName(call.sheet, parsed.listName) : nullptr;
    if (!list)
        return;
    forEachWalkItem(list->firstItem.get(), [&](ItemRecord& item) {
        // The test is given both the calling item and the candidate; a query without a test lets
        // every walked item through.
        if (!parsed.hasTest || itemMatchesTest(call.item, item, parsed.test))
            visit(item);
    });
}

// Whether the comparison of property and value is the one the mode asks
// for: above 0 greater, 0 equal, below 0 smaller.
bool comparesByMode(const ExprValue& property, const ExprValue& value, int32_t mode) {
    // Just the sign of the mode counts: with mode 2, a property of 5 against a value of 3 gives an
    // order above 0 and matches, and mode 1 would do the same.
    int order = compareValues(property, value);
    return mode > 0 ? order > 0 : mode == 0 ? order == 0 : order < 0;
}

int builtinListEntries(BuiltinCall& call) {
    // A query that is not a string counts as success and leaves call.result as it was on entry.
    if (!call.arguments[0].isString())
        return kExprOk;
    int32_t count = 0;
    forEachQueriedItem(call, call.arguments[0], [&](ItemRecord&) { ++count; });
    call.result = ExprValue(count);
    return kExprOk;
}

// The items that countitems and totalitems take: every item without a field,
// else those whose property compares with the value as the mode asks.
template <typename Take>
void forEachComparedItem(BuiltinCall& call, bool fieldGiven, Take&& take) {
    ExprValue& value = call.arguments[1];
    forceInteger(call.arguments[2]);
    int32_t mode = call.arguments[2].integer();
    // The field is copied once before the walk, and argument 3 is read as a string only when the
    // caller has already forced it to one.
    const std::string field = fieldGiven ? call.arguments[3].string() : std::string();
    forEachQueriedItem(call, call.arguments[0], [&](ItemRecord& item) {
        if (!fieldGiven) {
            take(item);
            return;
        }
        // An item on which the field does not resolve is skipped in every mode, also when equality
        // is asked for.
        ExprValue property;
        if (resolveAtName(item, field, property) && comparesByMode(property, value, mode))
            take(item);
    });
}

int builtinCountItems(BuiltinCall& call) {
    ExprValue& field = call.arguments[3];
    // An integer 0 stands for "no field" and must be recognised before forceString turns it into
    // text. Value and mode then play no part, and every item the query yields is counted.
    bool fieldGiven = !(field.isInteger() && field.integer() == 0);
    if (fieldGiven)
        forceString(field);
    int32_t count = 0;
    forEachComparedItem(call, fieldGiven, [&](ItemRecord&) { ++count; });
    call.result = ExprValue(count);
    return kExprOk;
}

int builtinTotalItems(BuiltinCall& call) {
    forceString(call.arguments[3]);
    double total = 0.0;
    // The property only decides which items take part; what is added up is each one's total cost.
    forEachComparedItem(call, true, [&](ItemRecord& item) { total += item.totalCost; });
    call.result = ExprValue(total);
    return kExprOk;
}

int builtinTotalItemValues(BuiltinCall& call) {
    forceString(call.arguments[1]);
    const std::string field = call.arguments[1].string();
    double total = 0.0;
    forEachQueriedItem(call, call.arguments[0], [&](ItemRecord& item) {
        ExprValue property;
        // Items without the field add nothing, so an unknown field gives 0.0 rather than an error.
        if (resolveAtName(item, field, property))
            total += valueAsDouble(property);
    });
    call.result = ExprValue(total);
    return kExprOk;
}

int builtinFindItemValue(BuiltinCall& call) {
    forceString(call.arguments[1]);
    forceString(call.arguments[2]);
    const std::string& mode = call.arguments[1].string();
    // The mode becomes a sign to multiply the comparison by. Any text other than "max" or "min",
    // in whatever case, gives 0, and then the first item that has the field wins.
    int wanted = equalTextNoCase(mode, "max") ? 1 : equalTextNoCase(mode, "min") ? -1 : 0;
    const std::string field = call.arguments[2].string();
    bool found = false;
    forEachQueriedItem(call, call.arguments[0], [&](ItemRecord& item) {
        ExprValue property;
        if (!resolveAtName(item, field, property))
            return;
        // Until a first item is found call.result holds no property, so it is not compared. For
        // "min" with 5 held and 3 met, the order is negative, times -1 is positive, and 3 replaces
        // 5. Equal values give 0, so the earlier item stays.
        int order = found ? compareValues(property, call.result) : 0;
        if (!found || (wanted != 0 && order * wanted > 0))
            call.result = std::move(property);
        found = true;
    });
    // When no item has the field, call.result is left untouched.
    return kExprOk;
}

} // namespace

void installListBuiltins() {
    installBuiltinFunction("listentries", builtinListEntries);
    installBuiltinFunction("countitems", builtinCountItems);
    installBuiltinFunction("totalitems", builtinTotalItems);
    installBuiltinFunction("totalitemvalues", builtinTotalItemValues);
    installBuiltinFunction("finditemvalue", builtinFindItemValue);
}
