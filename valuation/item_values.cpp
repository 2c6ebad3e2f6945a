/*
 * Turns an item's level text and cost formula into a value, a cost and a total, and keeps them
 * current when other symbols or records change. Named items are bound to symbol table variables
 * whose change callbacks write back into the item; unnamed ones are evaluated once per call.
 * setItemValue drives a level change: check, take effects out, bind, redistribute, put effects
 * back, then re-evaluate dependants and update the list totals, undoing its steps when one is
 * refused. Dependants are set through setItemValue again, so changes spread along chains, and a
 * guard on each changed record stops circles. During batched list totals, the records that may
 * depend on others are cached per list.
 */
#include "valuation/item_values.h"

#include "core/host.h"
#include "core/memory_prefetch.h"
#include "core/number_text.h"
#include "core/whole_word.h"
#include "expr/evaluation_bounds.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/adjustments.h"
#include "valuation/category_bonus.h"
#include "valuation/cost_modifiers.h"
#include "valuation/default_parts.h"
#include "valuation/item_checks.h"
#include "valuation/item_references.h"
#include "valuation/item_tree.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"
#include "valuation/named_record_index.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kDefaultPrefix = "_default_";
// Room for a generated name with its number, as the symbol table keeps names.
constexpr std::size_t kUniqueNameSize = kMaxSymbolName;

// Converts a copy, so the caller's value keeps its type. A value that can't be made a number
// counts as 0.
double valueAsDouble(const ExprValue& value) {
    ExprValue copy = value;
    forceDouble(copy);
    return copy.isReal() ? copy.real() : 0.0;
}

// The whole-number counterpart of valueAsDouble, with the same fallback to 0.
int32_t valueAsInteger(const ExprValue& value) {
    ExprValue copy = value;
    forceInteger(copy);
    return copy.isInteger() ? copy.integer() : 0;
}

// A total cost truncated toward zero, kept inside the 32-bit range.
int32_t wholeNumber(double value) {
    // NaN has to be caught first: clamping lets it through, and casting it to an integer is
    // undefined. Clamping before the cast matters for the same reason. 3e9 becomes 2147483647, and
    // -2.7 becomes -2.
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(std::clamp(value, low, high)));
}

void setFlag2(ItemRecord& item, ItemFlag2 flag, bool on) {
    if (on)
        item.flags2 |= flag;
    else
        item.flags2 &= ~flag;
}

// The callback goes first so that deleting cannot call back into the item.
void releaseVariable(SymbolTable* table, ExprSymbol*& variable) {
    if (variable == nullptr)
        return;
    setChangeCallback(variable, nullptr, nullptr);
    setSymbolItem(variable, nullptr);
    // Without a table the symbol itself is not deleted; the item merely lets go of it. Since the
    // pointer is passed by reference and cleared, a second release does nothing.
    if (table != nullptr)
        deleteSymbol(*table, variable);
    variable = nullptr;
}

// A failed definition leaves its symbol in the table, still naming the item
// as callback argument and owner; the item may go away before the symbol
// changes again, so the remnant is deleted.
void discardFailedDefinition(SymbolTable& table, const std::string& name, ItemRecord& item) {
    // The lookup uses the name cut to the length the table keeps. The owner test below protects a
    // symbol of the same name that belongs to another item.
    ExprSymbol* symbol = findSymbol(table, name.substr(0, kMaxSymbolName));
    if (symbol == nullptr || symbol->owningItem() != &item)
        return;
    ExprSymbol* doomed = symbol;
    releaseVariable(&table, doomed);
}

// Returns the 0 its callers use for failure, so they can report and leave in one statement.
int failWithExprError(const std::string& text) {
    showExprError(text.c_str());
    return 0;
}

// What a category bonus leaves behind for an item that is not bound yet.
bool isBonusOnlyVariable(const ExprSymbol& symbol) {
    // Every condition must hold. A symbol with a formula or a callback is in use, and
    // bindValueVariable then looks for a numbered name instead of taking it over.
    return symbol.kind == kSymbolVariable && symbol.hasFlag(kSymbolHasBonus) &&
           symbol.code.empty() && symbol.callback == nullptr && symbol.value.isInteger() &&
           symbol.value.integer() == 0;
}

// With both flags set, an item named "ST" is bound as "_default_ST", otherwise as "ST", so the two
// forms never share a symbol name.
std::string valueVariableName(const ItemRecord& item) {
    std::string name = textOrEmpty(item.varName);
    if (item.hasFlag(kItemUseDefault) && item.hasFlag2(kItem2UseDefVarName))
        return kDefaultPrefix + name;
    return name;
}

// An item in default use without a default cost formula costs 0. When the formula fails, the
// previous cost stays.
int applyDefaultCost(CharacterSheet& sheet, ItemRecord& item) {
    if (!hasText(item.extras().defaultCostFormula)) {
        item.cost = 0.0;
        return 1;
    }
    ExprValue cost;
    if (evaluateForItem(sheet.symbols.get(), &item, nullptr, *item.extras().defaultCostFormula,
                        cost) < 0)
        return failWithExprError(*item.extras().defaultCostFormula);
    item.cost = valueAsDouble(cost);
    return 1;
}

// The value variable: the existing one takes the new formula, else a new
// one is defined (or a placeholder or bonus-only symbol taken over).
int bindValueVariable(SymbolTable& table, ItemRecord& item, const std::string& text) {
    if (item.valueVariable != nullptr) {
        if (setVariableFormula(table, item.valueVariable, text) < 0)
            return failWithExprError(text);
        setChangeCallback(item.valueVariable, onItemValueChanged, &item);
        setSymbolItem(item.valueVariable, &item);
        return 1;
    }

    std::string name = valueVariableName(item);
    ExprSymbol* existing = findSymbol(table, name);
    if (existing != nullptr && isBonusOnlyVariable(*existing)) {
        // This symbol has no callback yet, so setting the formula can't call into the item before
        // valueVariable points to the symbol.
        if (setVariableFormula(table, existing, text) < 0)
            return failWithExprError(text);
        setChangeCallback(existing, onItemValueChanged, &item);
        setSymbolItem(existing, &item);
        item.valueVariable = existing;
        return 1;
    }
    // The name belongs to a symbol in real use, so a numbered one is sought. A placeholder skips
    // this and is handed to defineVariable under its own name.
    if (existing != nullptr && !existing->hasFlag(kSymbolPlaceholder)) {
        std::string unique;
        if (!makeUniqueSymbolName(table, name, unique, kUniqueNameSize)) {
            setExprError(kErrRedefined, name);
            return failWithExprError(text);
        }
        // Only items with this flag take the new name as their own; others keep varName while
        // their variable carries the numbered name.
        if (item.hasFlag(kItemUniqueVar)) {
            // A name longer than varName must have had the default prefix added. The prefix is cut
            // off again before storing: "_default_ST0" is kept as "ST0", otherwise the next
            // binding would add it twice.
            bool prefixed = name.size() > textOrEmpty(item.varName).size();
            item.varName = prefixed ? unique.substr(std::string(kDefaultPrefix).size()) : unique;
        }
        name = unique;
    }
    ExprSymbol* variable = defineVariable(table, name, text, onItemValueChanged, &item, &item);
    if (variable == nullptr) {
        showExprError(text.c_str());
        discardFailedDefinition(table, name, item);
        return 0;
    }
    item.valueVariable = variable;
    return 1;
}

int bindCostVariable(SymbolTable& table, ItemRecord& item, const std::string& formula) {
    // An existing cost variable keeps the formula it was defined with. Whoever switches the item
    // to another cost formula must release the variable first, as bindNamedItem does.
    if (item.costVariable == nullptr) {
        std::string costText = formula;
        // The formula refers to the value variable by name, so the cost follows later value
        // changes. With a value variable "ST", "x*2" becomes "ST*2" and the cost variable is
        // called "c_ST".
        replaceWholeWord(costText, "x", std::string(item.valueVariable->name));
        std::string name = "c_";
        name += item.valueVariable->name.view();
        // Defined without a callback, so onItemCostChanged can't run while item.costVariable is
        // still empty. The callback is attached below, and the first cost is read directly.
        ExprSymbol* variable = defineVariable(table, name, costText, nullptr, nullptr, &item);
        if (variable == nullptr) {
            showExprError(costText.c_str());
            discardFailedDefinition(table, name, item);
            return 0;
        }
        item.costVariable = variable;
    }
    setChangeCallback(item.costVariable, onItemCostChanged, &item);
    setSymbolItem(item.costVariable, &item);
    ExprValue cost;
    getVariableValue(item.costVariable, cost);
    item.cost = valueAsDouble(cost);
    return 1;
}

int bindNamedItem(CharacterSheet& sheet, ItemRecord& item, const std::string& text) {
    SymbolTable* table = sheet.symbols.get();
    if (table == nullptr) {
        setExprError(kErrSymbolUndefined, textOrEmpty(item.varName));
        return failWithExprError(text);
    }
    // The flag records which form, default or own, the variables were last bound in. If the item
    // has changed form since, both are dropped, because their names or formulas belong to the
    // other form. The cost variable goes first, as its formula names the value variable.
    bool boundInDefault = item.hasFlag2(kItem2BoundInDefault);
    if ((item.hasFlag2(kItem2DefBaseable) && boundInDefault != item.hasFlag2(kItem2DefBased)) ||
        (item.hasFlag2(kItem2UseDefVarName) && boundInDefault != item.hasFlag(kItemUseDefault))) {
        releaseVariable(table, item.costVariable);
        releaseVariable(table, item.valueVariable);
    }
    // The item has left default use but still holds a variable under the default name; releasing
    // it makes bindValueVariable define one under the plain name.
    if (item.valueVariable != nullptr && !item.hasFlag(kItemUseDefault) &&
        item.hasFlag2(kItem2UseDefVarName) &&
        item.valueVariable->name.view().starts_with("_default"))
        releaseVariable(table, item.valueVariable);

    if (!bindValueVariable(*table, item, text))
        return 0;
    getVariableValue(item.valueVariable, item.value);
    setFlag2(item, kItem2BoundInDefault, false);

    if (item.hasFlag(kItemUseDefault)) {
        setFlag2(item, kItem2BoundInDefault, true);
        // Reads the value again, this time with the symbol's bonus added. In default use the cost
        // is evaluated once from the default formula, so a cost variable has no place here and is
        // released.
        refreshItemValue(item);
        releaseVariable(table, item.costVariable);
        return applyDefaultCost(sheet, item);
    }
    if (item.hasFlag2(kItem2DefBaseable))
        setFlag2(item, kItem2BoundInDefault, item.hasFlag2(kItem2DefBased));
    // Without an active cost formula the binding succeeds and item.cost is left as it was.
    const std::string* formula = activeCostFormula(item);
    return formula == nullptr ? 1 : bindCostVariable(*table, item, *formula);
}

// A record without a level reads "0", the level of most records a loop
// sets: its value is taken as a known constant's is, without looking the
// text up (and refused, as that is, when the evaluation was given up).
bool takeZeroLevel(const SymbolTable* table, const std::string& text, ExprValue& value) {
    // Just the exact text "0" takes the short way; "00" or "0.0" are evaluated normally.
    if (table == nullptr || text != "0" || refuseRun())
        return false;
    value = ExprValue(0);
    // Clears an error left by an earlier evaluation, since no evaluation runs here to do it.
    setExprError(kExprOk);
    return true;
}

// Without a name there is no symbol and so no callback: value and cost are computed here and stay
// until the next call. The item's value is replaced only after the level text has evaluated.
int evaluateUnnamedItem(CharacterSheet& sheet, ItemRecord& item, const std::string& text) {
    SymbolTable* table = sheet.symbols.get();
    ExprValue value;
    if (!takeZeroLevel(table, text, value) &&
        evaluateForItem(table, &item, nullptr, text, value) < 0)
        return failWithExprError(text);
    item.value = std::move(value);
    setFlag2(item, kItem2BoundInDefault, false);

    if (item.hasFlag(kItemUseDefault)) {
        setFlag2(item, kItem2BoundInDefault, true);
        refreshItemValue(item);
        return applyDefaultCost(sheet, item);
    }
    if (item.hasFlag2(kItem2DefBaseable))
        setFlag2(item, kItem2BoundInDefault, item.hasFlag2(kItem2DefBased));
    const std::string* formula = activeCostFormula(item);
    if (formula == nullptr)
        return 1;
    std::string costText = *formula;
    std::string valueText;
    formatValueToString(item.value, valueText);
    // With no variable to refer to, the number itself goes into the formula: at value 3, "x*2" is
    // evaluated as "3*2" and the cost is 6.
    replaceWholeWord(costText, "x", valueText);
    ExprValue cost;
    if (evaluateForItem(table, &item, nullptr, costText, cost) < 0)
        return failWithExprError(costText);
    item.cost = valueAsDouble(cost);
    return 1;
}

// Ties the hourglass to a scope, so that each of setItemValue's early returns takes it down again.
// Copying is barred because a copy would hide it a second time.
struct HourglassScope {
    HourglassScope() { showHourglass(true); }
    ~HourglassScope() { showHourglass(false); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;
};

// What setItemValue needs to know about an item's options, gathered in one pass. The two
// distribute flags decide whether a changed level or cost is redistributed; adjustment only makes
// the second level check necessary.
struct OptionScan {
    bool adjustment = false;
    bool distributesLevel = false;
    bool distributesCost = false;
};

OptionScan scanOptions(const ItemRecord& item) {
    OptionScan scan;
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get()) {
        scan.adjustment |= option->kind == kOptionAdj;
        scan.distributesLevel |= option->kind == kOptionAdjDistLevel;
        scan.distributesCost |= option->kind == kOptionAdjDistCost;
    }
    return scan;
}

// An option refers to another record when its value starts with "?!" and it carries a reference
// name; either one alone does not count.
bool hasReferenceOption(const ItemRecord& item) {
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get()) {
        if (textOrEmpty(option->value).starts_with("?!") && option->itemRef)
            return true;
    }
    return false;
}

// The reference must equal the whole name; a reference to "ST" does not match a record named
// "STR".
bool referencesThroughOption(const ItemRecord& item, const std::string& varName) {
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get()) {
        if (textOrEmpty(option->value).starts_with("?!") && option->itemRef &&
            *option->itemRef == varName)
            return true;
    }
    return false;
}

template <typename Visit>
void visitTree(ItemRecord* first, Visit& visit) {
    walkItemTree(first, [&](ItemRecord& record) {
        visit(record);
        return WalkStep::kOn;
    });
}

// A cheap first test that looks at no other record; dependsOn and dependsOnAnother do the
// matching. It must stay at least as wide as they are: a kind of dependence added there but not
// here would be missed wherever candidates are collected.
bool mayDependOnOthers(const ItemRecord& record) {
    return (record.hasFlag2(kItem2DefBased) && hasText(record.extras().defaultText)) ||
           hasReferenceOption(record);
}

// The records of one list that may depend on others, in walk order as first
// collected; those that become candidates later follow, as they are bound.
struct DependantCandidates {
    // The vector keeps the order of re-evaluation and the set answers membership quickly. Both
    // must hold the same records, so they are always changed together.
    std::vector<ItemRecord*> records; // not owned
    std::unordered_set<const ItemRecord*> members;
};
// Filled on first need by candidatesOf. An entry holds bare pointers and does not expire by
// itself, so forgetDependantCandidate has to drop a record before it is released.
std::unordered_map<const SheetListRecord*, DependantCandidates> candidatesByList;

// Climbs from the item itself to the nearest record linked directly to a list; null for a tree
// outside any list.
SheetListRecord* treeList(ItemRecord& item) {
    ItemRecord* record = &item;
    while (record && !record->list)
        record = record->parent;
    return record ? record->list : nullptr;
}

DependantCandidates& candidatesOf(const SheetListRecord& list) {
    const auto [found, added] = candidatesByList.try_emplace(&list);
    DependantCandidates& candidates = found->second;
    // The list is walked just on the first request. Later calls get the kept entry, and
    // noteDependantCandidate adds what has changed since.
    if (added)
        walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
            prefetchLikelyFollower(record);
            if (mayDependOnOthers(record)) {
                candidates.records.push_back(&record);
                candidates.members.insert(&record);
            }
            return WalkStep::kOn;
        });
    return candidates;
}

// A record bound while a batch keeps the list's candidates joins them when
// it may now depend on others.
void noteDependantCandidate(ItemRecord& record) {
    SheetListRecord* list = treeList(record);
    // A list without an entry needs no note: its first request walks all records and finds this
    // one then.
    if (list == nullptr || !candidatesByList.contains(list) || !mayDependOnOthers(record))
        return;
    DependantCandidates& candidates = candidatesByList[list];
    // A record may be bound many times in a batch; the set lets it into the vector once.
    if (candidates.members.insert(&record).second)
        candidates.records.push_back(&record);
}

// The changed record must have a name, since varName is read without a test; reEvaluateDependants
// makes sure of it.
bool dependsOn(const ItemRecord& record, const ItemRecord& changed) {
    return (record.hasFlag2(kItem2DefBased) && hasText(record.extras().defaultText) &&
            defaultDependsOn(changed, record)) ||
           referencesThroughOption(record, *changed.varName);
}

// Sets the record's present level text again so that it picks up the changed value. If the check
// now rejects that text, costToLevel is asked for another, and without an answer the old text
// stays. The level check inside setItemValue is switched off, as the text has been settled here.
void reEvaluateDependant(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item) {
    std::string text = textOrEmpty(item.levelText);
    if (checkItemValue(sheet, item, text, nullptr) == 0) {
        std::string found;
        if (costToLevel(item, found))
            text = found;
    }
    setItemValue(sheet, list, item, text, true, false);
}

// A part can point to a record in two ways: by its name, or by a category the record is in.
bool partNamesItem(std::string_view part, const ItemRecord& changed) {
    if (partStartsWithName(part, textOrEmpty(changed.varName)))
        return true;
    const std::optional<std::string_view> query = categoryQueryOf(part);
    return query && isItemInCategory(changed, *query) != 0;
}

// Asks what dependsOn asks, but against all named records at once through the index instead of one
// changed record. The record itself never counts as the other. A default text that can't be
// expanded counts as no dependence.
bool dependsOnAnother(const ItemRecord& record, NamedRecordIndex& named) {
    std::string text;
    auto namesAnother = [&](std::string_view part) {
        if (named.partNamesOther(part, record))
            return true;
        const std::optional<std::string_view> query = categoryQueryOf(part);
        return query && named.categoryHoldsOther(*query, record);
    };
    if (record.hasFlag2(kItem2DefBased) && hasText(record.extras().defaultText) &&
        expandDefaultText(record, text) && anyLaterPart(text, namesAnother))
        return true;
    for (const OptionRecord* option = record.extras().options.get(); option;
         option = option->next.get()) {
        if (textOrEmpty(option->value).starts_with("?!") && option->itemRef &&
            named.namedByOther(*option->itemRef, record))
            return true;
    }
    return false;
}

// Climbs to the root whether or not a record on the way has a list, unlike treeList.
ItemRecord& topLevelRecord(ItemRecord& item) {
    ItemRecord* top = &item;
    while (top->parent != nullptr)
        top = top->parent;
    return *top;
}

} // namespace

int bindItemVariable(CharacterSheet& sheet, ItemRecord& item, std::string_view levelText) {
    // An empty level counts as "0", so there is always a text to evaluate.
    const std::string text = levelText.empty() ? std::string("0") : std::string(levelText);
    int bound = hasText(item.varName) ? bindNamedItem(sheet, item, text)
                                      : evaluateUnnamedItem(sheet, item, text);
    if (!bound)
        return 0;
    // Reached only after a successful binding; on failure the modifiers, the total and the line
    // are not recomputed here.
    computeItemModifiers(item);
    computeTotalCost(item);
    redrawItemLine(item);
    return 1;
}

// With reapply the item's effects are taken to be in force and are removed before the change;
// without it they are only added. With check the text must first pass the item's check expression.
// Returns 0 after a refusal or a failed evaluation, with the old value and effects put back where
// they had been touched.
int setItemValue(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                 std::string_view levelText, bool reapply, bool check) {
    HourglassScope hourglass;
    std::string text(levelText);
    // Remembered before anything changes, because both ways back below need the former text, value
    // and total.
    const ItemText oldLevelText = item.levelText;
    const ExprValue oldValue = item.value;
    const int32_t oldTotal = wholeNumber(item.totalCost);

    bool keptRefusal = false;
    if (check && !item.hasFlag(kItemUseDefault) && hasText(item.extras().checkExp) &&
        !text.empty()) {
        int refused = 0;
        if (!checkItemLevelText(sheet, list, item, text, &refused))
            return 0;
        // The check can let a text stand although it was refused. That decision is remembered,
        // since the second check below would otherwise refuse the text again and undo it.
        keptRefusal = refused != 0;
    }
    // In default use the default text replaces whatever level the caller passed.
    if (item.hasFlag(kItemUseDefault) && hasText(item.extras().defaultText))
        text = *item.extras().defaultText;
    // The effects go out before binding changes the value and total they were based on.
    if (reapply)
        applyItemEffects(sheet, list, item, false, oldValue, oldTotal, false);

    if (!bindItemVariable(sheet, item, text)) {
        // Leave the item as it was: its old level bound and its effects back.
        item.levelText = oldLevelText;
        // Rebinding is needed only if the failed attempt lost the value variable or changed the
        // value; otherwise the old binding is still in place.
        bool lostVariable = hasText(item.varName) && item.valueVariable == nullptr;
        if (lostVariable || compareValues(item.value, oldValue) != 0) {
            std::string oldText;
            formatValueToString(oldValue, oldText);
            bindItemVariable(sheet, item, oldText);
        }
        if (reapply)
            applyItemEffects(sheet, list, item, true, oldValue, oldTotal, false);
        return 0;
    }

    const OptionScan options = scanOptions(item);
    const int32_t newTotal = wholeNumber(item.totalCost);
    const bool levelChanged = options.distributesLevel && compareValues(oldValue, item.value) != 0;
    // Totals are compared as whole numbers: a move from 10.2 to 10.9 is 10 to 10 and redistributes
    // nothing, while 10.9 to 11.1 does.
    const bool costChanged = options.distributesCost && oldTotal != newTotal;
    // Only a distributed level reads the levels as whole numbers.
    const int32_t oldLevel = levelChanged ? valueAsInteger(oldValue) : 0;
    const int32_t newLevel = levelChanged ? valueAsInteger(item.value) : 0;
    // Redistribution takes place while the item's effects are out, so that the effects added next
    // already use the new distribution.
    if (costChanged)
        distAdj(item, kOptionAdjDistCost, -1, oldTotal, newTotal);
    if (levelChanged)
        distAdj(item, kOptionAdjDistLevel, -1, oldLevel, newLevel);
    applyItemEffects(sheet, list, item, true, item.value, item.totalCost, false);

    // The first check ran before the new level's adjustments were in force, and they may alter
    // what the check reads. Only an item with adjustments or a redistribution needs this second
    // look.
    if (reapply && !keptRefusal &&
        (costChanged || levelChanged || options.adjustment || hasText(item.extras().adjustments)) &&
        !checkItemLevelText(sheet, list, item, text, nullptr)) {
        // Undoes the steps above in reverse: effects out, distributions back, old value bound,
        // effects in again. The distributions are reversed by swapping the two figures, so a move
        // from 3 to 5 is undone as 5 to 3.
        applyItemEffects(sheet, list, item, false, item.value, item.totalCost, false);
        if (costChanged)
            distAdj(item, kOptionAdjDistCost, -1, newTotal, oldTotal);
        if (levelChanged)
            distAdj(item, kOptionAdjDistLevel, -1, newLevel, oldLevel);
        std::string oldText;
        formatValueToString(oldValue, oldText);
        bindItemVariable(sheet, item, oldText);
        applyItemEffects(sheet, list, item, true, item.value, item.totalCost, false);
        checkItemLevel(item);
        return 0;
    }

    if (listTotalsBatched())
        noteDependantCandidate(item);
    // Others read a record by its name: an unnamed one has no dependants.
    if (!listUpdatesDeferred() && hasText(item.varName))
        reEvaluateDependants(sheet, list, firstItemOfItemList(item), item);
    // Binding computed the total before the effects were added and the dependants re-evaluated; it
    // is taken again so that the list totals get the figure after both.
    computeTotalCost(item);
    updateListTotals(item);
    // Set on full success alone; releaseItemSymbols clears it when the variables go.
    item.flags2 |= kItem2Evaluated;
    return 1;
}

void releaseItemSymbols(CharacterSheet& sheet, ItemRecord& item) {
    item.flags2 &= ~kItem2Evaluated;
    SymbolTable* table = sheet.symbols.get();
    // The cost variable goes before the value variable, which its formula may name. For a sublist
    // the same is then done for all records inside it, at any depth.
    releaseVariable(table, item.costVariable);
    releaseVariable(table, item.valueVariable);
    if (item.isSublist())
        for (ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
            releaseItemSymbols(sheet, *child);
}

// First of three prefetch stages, each needing what the one before brought in: the record's two
// links, the symbols they point to, then the symbols' table slots and code. Called in that order,
// with other work between, they spare waits; they are hints and change no result.
void prefetchItemVariableLinks(const ItemRecord& item) {
    __builtin_prefetch(&item.valueVariable);
    __builtin_prefetch(&item.costVariable);
}

// Second stage: reads the links, so these should already be in the cache.
void prefetchItemVariables(const ItemRecord& item) {
    for (const ExprSymbol* variable : {item.costVariable, item.valueVariable})
        if (variable != nullptr)
            prefetchBytes(variable, sizeof(ExprSymbol));
}

// Third stage: reads the symbols themselves to find their slots and code. Without a table there is
// nothing to fetch.
void prefetchItemSymbolSlotsAndCode(const CharacterSheet& sheet, const ItemRecord& item) {
    const SymbolTable* table = sheet.symbols.get();
    if (table == nullptr)
        return;
    for (const ExprSymbol* variable : {item.costVariable, item.valueVariable})
        if (variable != nullptr) {
            table->symbols.prefetchSlotOf(variable);
            variable->code.prefetch();
        }
}

// A default-based item uses its default cost formula only and does not fall back to its own when
// that is empty. The pointer leads into the item and holds until that text is changed.
const std::string* activeCostFormula(const ItemRecord& item) {
    const ItemText& formula =
        item.hasFlag2(kItem2DefBased) ? item.extras().defaultCostFormula : item.costFormula;
    return hasText(formula) ? &*formula : nullptr;
}

// With a variable the value is read afresh before the bonus is added, so repeated calls don't add
// the bonus twice.
void refreshItemValue(ItemRecord& item) {
    double bonus = 0.0;
    getSymbolBonus(item.valueVariable, bonus);
    if (item.valueVariable != nullptr)
        getVariableValue(item.valueVariable, item.value);
    // A real value keeps the fraction: 2.5 with bonus 1 is 3.5. An integer stays one, truncated: 4
    // with bonus 1.5 is 5. Other kinds of value get no bonus.
    if (item.value.isReal())
        item.value = ExprValue(item.value.real() + bonus);
    else if (item.value.isInteger())
        item.value = ExprValue(wholeNumber(item.value.integer() + bonus));
}

void onItemValueChanged(ExprSymbol* /*variable*/, void* argument) {
    auto& item = *static_cast<ItemRecord*>(argument);
    // The value is refreshed even when the cost callback follows: a cost
    // formula may not read the value, and the line must not show a stale one.
    refreshItemValue(item);
    // The cost callback redraws the line for such an item; redrawing here as well would be double
    // work.
    if (activeCostFormula(item) != nullptr && !item.hasFlag(kItemUseDefault))
        return;
    redrawItemLine(item);
}

// Runs when the item's cost variable changes. Unless the item is quiet, the level may first be
// moved or rechecked to suit the new cost; then cost, total, line and list totals are brought up
// to date.
void onItemCostChanged(ExprSymbol* variable, void* argument) {
    auto& item = *static_cast<ItemRecord*>(argument);
    // While the sheet is being freed nothing may be recomputed, as the records and symbols
    // involved are going away.
    if (item.sheet != nullptr && (item.sheet->flags & kSheetFreeing))
        return;
    if (!item.hasFlag(kItemQuiet) && item.sheet != nullptr) {
        const bool hasLevel = hasText(item.levelText);
        const bool hasCheck = hasText(item.extras().checkExp);
        // In this mode the cost is held and the level gives way. The level found is used only if
        // it reads as a whole number; otherwise the item keeps the level it has.
        if (item.sheet->loadFlags & kSheetConstCost) {
            if (item.hasFlag(kItemUseDefault)) {
                // The default sets the level; nothing to keep constant.
            } else if (hasLevel || !hasCheck) {
                std::string found;
                int level = 0;
                if (costToLevel(item, found) && parseSignedInteger(found.c_str(), level))
                    moveItemToLevel(variable, item, level);
            } else {
                recheckItem(variable, item);
            }
        } else if (hasLevel && hasCheck &&
                   (item.hasFlag(kItemNearestLevel) ||
                    checkItemValue(*item.sheet, item, *item.levelText, nullptr) != 1)) {
            // Outside that mode the level is rechecked if the item takes the nearest level or if
            // its present text no longer passes with the result 1.
            recheckItem(variable, item);
        }
    }

    // Read after the level handling, which may have changed the total already; the comparison
    // below is about this last step alone.
    const double oldTotal = item.totalCost;
    ExprValue cost;
    getVariableValue(variable, cost);
    item.cost = valueAsDouble(cost);
    computeTotalCost(item);
    redrawItemLine(item);
    // An unchanged total leaves the list's sums as they are, so redrawing the footer is enough.
    if (item.totalCost == oldTotal) {
        ItemRecord& top = topLevelRecord(item);
        if (top.list != nullptr)
            invalidateListFooter(*top.list);
    } else {
        updateListTotals(item);
    }
}

void reEvaluateDependants(CharacterSheet& sheet, SheetListRecord* list, ItemRecord* first,
                          ItemRecord& changed) {
    if (first == nullptr || !hasText(changed.varName))
        return;
    // Marks the record as being worked on, which ends circles: if A changes B and B's
    // re-evaluation comes round to A, A's guard is 1 and it is skipped. The count must be lowered
    // again on every way out.
    ++changed.reevaluationGuard;
    auto visit = [&](ItemRecord& record) {
        if (&record != &changed && record.reevaluationGuard == 0 && dependsOn(record, changed))
            reEvaluateDependant(sheet, list, record);
    };
    // The kept candidates cover a whole list, so they serve only when the walk would start at that
    // list's first record. In all other cases the tree is walked in full.
    SheetListRecord* tree = listTotalsBatched() ? treeList(changed) : nullptr;
    if (tree != nullptr && tree->firstItem.get() == first) {
        // A re-evaluation may bind a record that joins the candidates.
        const std::vector<ItemRecord*> candidates = candidatesOf(*tree).records;
        for (ItemRecord* candidate : candidates)
            visit(*candidate);
    } else {
        visitTree(first, visit);
    }
    --changed.reevaluationGuard;
}

// Drops the record and those inside it from the kept candidates. It must run while the record
// still hangs in its tree: the list is found by climbing the parents, and a detached record would
// leave its pointer behind.
void forgetDependantCandidate(ItemRecord& record) {
    if (candidatesByList.empty())
        return;
    SheetListRecord* list = treeList(record);
    const auto found = list ? candidatesByList.find(list) : candidatesByList.end();
    if (found == candidatesByList.end())
        return;
    DependantCandidates& candidates = found->second;
    walkItemTree(
        &record,
        [&](ItemRecord& inside) {
            // The set is asked first, because removing from the vector searches all of it.
            if (candidates.members.erase(&inside))
                std::erase(candidates.records, &inside);
            return WalkStep::kOn;
        },
        false);
}

// Has to be called when a batch ends. Records bound outside a batch are not noted, so entries
// carried into a later one could lack them.
void forgetDependantCandidates() {
    candidatesByList.clear();
}

// Re-evaluates, in walk order, each record that reads another named record of the tree. Candidates
// and names are gathered before the first re-evaluation, so the walks don't run over a tree being
// changed.
void reEvaluateTreeDependants(CharacterSheet& sheet, SheetListRecord* list, ItemRecord* first) {
    // Records that may depend on others are few; only they are matched
    // against the named records, which a long list without them never lists.
    std::vector<ItemRecord*> candidates;
    std::size_t namedCount = 0;
    auto collectCandidates = [&](ItemRecord& record) {
        namedCount += hasText(record.varName) ? 1 : 0;
        if (mayDependOnOthers(record))
            candidates.push_back(&record);
    };
    visitTree(first, collectCandidates);
    if (candidates.empty())
        return;
    std::vector<const ItemRecord*> named;
    named.reserve(namedCount);
    auto collectNamed = [&](ItemRecord& record) {
        if (hasText(record.varName))
            named.push_back(&record);
    };
    visitTree(first, collectNamed);
    NamedRecordIndex index(named);
    for (ItemRecord* candidate : candidates) {
        // A record never depends on itself: alone, it has nothing to read.
        const std::size_t others = named.size() - (hasText(candidate->varName) ? 1 : 0);
        // If the candidate is the only named record, 1 - 1 leaves no others and the index is not
        // asked.
        if (others > 0 && dependsOnAnother(*candidate, index))
            reEvaluateDependant(sheet, list, *candidate);
    }
}

// The first argument is the record that changed, the second the one whose default text is
// searched.
bool defaultDependsOn(const ItemRecord& changed, const ItemRecord& item) {
    std::string text;
    return expandDefaultText(item, text) &&
           anyLaterPart(text, [&](std::string_view part) { return partNamesItem(part, changed); });
}

int makeUniqueSymbolName(SymbolTable& table, std::string_view name, std::string& out,
                         std::size_t size) {
    // Testing for 0 first keeps size - 1 from wrapping round. The name must leave room for at
    // least one digit: with size 32 it may have 30 characters, and "name0" then has 31.
    if (size == 0 || name.size() >= size - 1)
        return 0;
    std::string base(name);
    ExprSymbol* existing = findSymbol(table, base);
    if (existing == nullptr || existing->hasFlag(kSymbolPlaceholder)) {
        out = base;
        return 1;
    }
    // The numbers are tried a batch at a time, looked up together: in a
    // table larger than the caches each look-up is a wait for memory. The
    // first number goes alone, as it is nearly always free; a name taken at
    // it is often taken at many more, as "v1" is at "v10" to "v19" and beyond
    // in a long list of numbered names.
    constexpr int kNumbers = 32000;
    constexpr std::size_t kBatch = 16;
    std::array<std::string, kBatch> candidates;
    std::array<std::string_view, kBatch> keys;
    std::array<ExprSymbol*, kBatch> found{};
    // The first round tries number 0 alone; the loop's step then raises the batch to 16 for all
    // later rounds.
    std::size_t batch = 1;
    for (int number = 0; number < kNumbers; batch = kBatch) {
        std::size_t count = 0;
        bool roomLeft = true;
        for (; count < batch && number < kNumbers; ++count, ++number) {
            std::string& candidate = candidates[count];
            char digits[16];
            char* const end = std::to_chars(digits, std::end(digits), number).ptr;
            candidate.assign(base).append(digits, end);
            // Longer numbers won't fit either, so collecting stops. The names gathered before this
            // one are still looked up before giving up.
            if (candidate.size() >= size) {
                roomLeft = false;
                break;
            }
            // The keys are views into the candidates, which must stay unchanged until the lookups
            // are done.
            keys[count] = std::string_view(candidate).substr(0, kMaxSymbolName);
        }
        table.symbols.findEach(std::span(keys).first(count), std::span(found).first(count));
        for (std::size_t i = 0; i < count; ++i) {
            // A numbered name must be free in the table and in its overlay; here even a
            // placeholder counts as taken. Going through the batch in order gives the lowest free
            // number, so with "ST" taken the first choice is "ST0".
            if (found[i] == nullptr &&
                (table.overlay == nullptr || findOwnSymbol(*table.overlay, keys[i]) == nullptr)) {
                out = std::move(candidates[i]);
                return 1;
            }
        }
        if (!roomLeft)
            return 0;
    }
    return 0;
}

int expandItemFormula(ItemRecord& item, std::string& text) {
    double bonus = 0.0;
    getSymbolBonus(item.valueVariable, bonus);
    const double value = valueAsDouble(item.value);
    // The marked forms are replaced before the plain "x", which could otherwise be matched inside
    // them. With value 7, of which 2 is bonus, "&x" gives 2, "~x" gives 5 and "x" gives 7.
    replaceWholeWord(text, "&x", std::to_string(wholeNumber(bonus)));
    replaceWholeWord(text, "~x", formatNumber(value - bonus));
    replaceWholeWord(text, "x", formatNumber(value));
    replaceWholeWord(text, "c", formatNumber(item.cost));
    // References come last, so the text they bring in is not searched for "x" or "c".
    return expandItemReferences(&item, text);
}

// The text goes both ways: an empty one comes back as "0", and after a refused check it holds the
// sublist's present cost, ready to be shown again. A text that can't be evaluated leaves the cost
// untouched.
int setItemCostFromText(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& sublist,
                        std::string& text) {
    if (text.empty())
        text = "0";
    if (hasText(sublist.extras().checkExp) &&
        !checkItemLevelText(sheet, list, sublist, text, nullptr)) {
        text = formatNumber(sublist.cost);
        return 0;
    }
    ExprValue cost;
    if (evaluateForItem(sheet.symbols.get(), &sublist, nullptr, text, cost) < 0) {
        showMessage("Illegal value: %s", text.c_str());
        return 0;
    }
    sublist.cost = valueAsDouble(cost);
    computeTotalCost(sublist);
    // The children are rechecked once the new cost is in place, and the sublist's total follows
    // them because their costs may have moved.
    recheckChildren(sublist);
    computeSublistTotal(sublist);
    return 1;
}

void recheckChildren(ItemRecord& sublist) {
    for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        CharacterSheet* sheet = child->sheet != nullptr ? child->sheet : sublist.sheet;
        // A child with a cost variable is rechecked through it; any other has its level text set
        // again without a level check. Only direct children are visited here, and one without a
        // sheet borrows the sublist's.
        if (child->costVariable != nullptr)
            recheckItem(child->costVariable, *child);
        else if (sheet != nullptr)
            setItemValue(*sheet, nullptr, *child, textOrEmpty(child->levelText), true, false);
    }
}

// Gives the stored value without evaluating anything; a value that is not a number reads as 0.
double currentValueOf(const ItemRecord& item) {
    ExprValue value = item.value;
    forceDouble(value);
    return value.isReal() ? value.real() : 0.0;
}
