/*
 * Works out an item's default value, either by evaluating its default text directly or, for a
 * baseable item, by comparing candidates. A baseable text is a pattern followed by parts separated
 * by ';', each naming a variable or a category to try with that pattern. The highest candidate
 * becomes the result and its item is recorded through basedOnId, so an evaluation can change item
 * records and use up an automatic id. isBasedOnChain follows those ids and keeps items from being
 * based on each other in a circle.
 */
#include "items/default_value.h"

#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/lexer.h"
#include "expr/symbol_table.h"
#include "items/item_info.h"
#include "itemtree/item_walk.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "valuation/item_references.h"
#include "valuation/item_tree.h"

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::size_t kMaxDefaultPart = 511;
constexpr std::size_t kMaxDefaultText = 255;
constexpr std::size_t kMaxCategoryName = 64;

// The best candidate so far and the item that gave it.
struct Candidate {
    ExprValue value;
    ItemRecord* item = nullptr;
};

std::string valueText(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    // Longer values are cut before they go into the pattern.
    return text.substr(0, kMaxDefaultText);
}

// The template with "v" standing for the variable's value and "x" for the
// formula's value for the item, evaluated for the variable's item.
int defaultCandidate(SymbolTable& table, const ExprSymbol& variable, const std::string& pattern,
                     ItemRecord& item, std::string_view formula, ExprValue& candidate) {
    ExprValue x;
    // A blank formula is not evaluated, and x keeps its initial value.
    if (formula.find_first_not_of(' ') != std::string_view::npos &&
        evaluateForItem(&table, &item, &item, std::string(formula), x) < 0)
        return lastExprError();
    // With the pattern "v-x", a variable value of 12 and a formula giving 3, the text becomes
    // "12-3" and the candidate is 9. Only whole words are replaced, so the x in "max" stays.
    std::string text = pattern;
    replaceWholeWord(text, "v", valueText(variable.value));
    replaceWholeWord(text, "x", valueText(x));
    if (evaluateForItem(&table, variable.owningItem(), variable.owningItem(), text, candidate) < 0)
        return lastExprError();
    return kExprOk;
}

int variableCandidate(SymbolTable& table, const std::string& pattern, ItemRecord& item,
                      std::string_view part, Candidate& candidate, bool& skipped) {
    ExprToken token;
    std::size_t rest = nextExprToken(part, 0, token);
    ExprSymbol* symbol = token.kind == kTokName ? findSymbol(table, token.text) : nullptr;
    // A part that does not start with a known variable is passed over without an error, and so is
    // the item's own variable, since an item cannot be based on itself.
    skipped = !symbol || symbol->owningItem() == &item;
    if (skipped)
        return kExprOk;
    candidate.item = symbol->owningItem();
    // Whatever follows the variable's name is the formula for x.
    std::string_view formula = rest == kNoPosition ? std::string_view() : part.substr(rest);
    return defaultCandidate(table, *symbol, pattern, item, formula, candidate.value);
}

// ";cat:" then a delimiter, the category, the delimiter and a formula: the
// best candidate of the category's items in the item's list.
int categoryCandidate(SymbolTable& table, const std::string& pattern, ItemRecord& item,
                      std::string_view part, Candidate& best) {
    if (part.empty())
        return kErrBadDefault;
    // The first character chooses the delimiter. In "/Melee/-4" the second '/' is at 6, which
    // gives the category "Melee" and the formula "-4". Without a second delimiter the default is
    // bad.
    char delimiter = part.front();
    std::size_t end = part.find(delimiter, 1);
    if (end == std::string_view::npos)
        return kErrBadDefault;
    std::string category(part.substr(1, std::min(end - 1, kMaxCategoryName)));
    std::string_view formula = part.substr(end + 1);
    int code = kExprOk;
    forEachWalkItem(firstItemOfItemList(item), [&](ItemRecord& other) {
        // The walk is not stopped after an error; the remaining items are skipped here so that the
        // first error code is kept.
        if (code < 0 || &other == &item || !other.valueVariable ||
            !itemMatchesTest(&item, other, category))
            return;
        ExprValue value;
        code = defaultCandidate(table, *other.valueVariable, pattern, item, formula, value);
        // The strict comparison keeps the earlier item when two candidates are equal.
        if (code == kExprOk && compareValues(value, best.value) > 0) {
            best.value = std::move(value);
            best.item = &other;
        }
    });
    return code;
}

void addBonus(ExprValue& result, double bonus) {
    // An integer result stays an integer, the bonus losing its fraction: 12 with a bonus of 1.75
    // becomes 13. A string is turned into a real first.
    if (result.isInteger())
        result.setInteger(result.integer() + static_cast<int32_t>(std::trunc(bonus)));
    else if (result.isReal())
        result.setReal(result.real() + bonus);
    else if (result.isString()) {
        forceDouble(result);
        result.setReal(result.real() + bonus);
    }
}

int evaluateBaseableDefault(SymbolTable& table, ItemRecord& item, ExprValue& result) {
    // A copy, because expanding the references rewrites the text. The views below point into it,
    // so it must not change after the expansion.
    std::string text = *item.extras().defaultText;
    if (!expandItemReferences(&item, text, nullptr, false))
        return setExprError(kErrBadDefault);
    std::string_view rest(text);
    std::size_t separator = rest.find(';');
    // The length limit cuts only the part that is used; the next part still starts after the real
    // separator.
    std::string pattern(rest.substr(0, std::min(separator, kMaxDefaultPart)));
    ItemRecord* base = nullptr;
    while (separator != std::string_view::npos) {
        rest.remove_prefix(separator + 1);
        separator = rest.find(';');
        std::string_view part = rest.substr(0, std::min(separator, kMaxDefaultPart));
        std::size_t start = part.find_first_not_of(' ');
        part.remove_prefix(start == std::string_view::npos ? part.size() : start);

        Candidate candidate;
        int code = kExprOk;
        if (part.starts_with("cat:")) {
            code = categoryCandidate(table, pattern, item, part.substr(4), candidate);
        } else {
            bool skipped = false;
            code = variableCandidate(table, pattern, item, part, candidate, skipped);
            if (skipped)
                continue;
        }
        // The bad-default code comes from this file's own parsing and has yet to be set as the
        // last error. Other codes were read from there.
        if (code < 0)
            return code == kErrBadDefault ? setExprError(code) : code;
        // The result starts at 0, so a candidate must beat 0 and then each earlier winner. A
        // candidate whose own based-on chain leads back to this item is refused. An item without
        // an automatic id cannot be the target of such a chain, so the walk is skipped for it.
        bool taken = compareValues(candidate.value, result) > 0 &&
                     !(candidate.item && item.extras().autoId != 0 &&
                       isBasedOnChain(*candidate.item, item.extras().autoId));
        if (taken) {
            result = std::move(candidate.value);
            if (candidate.item)
                base = candidate.item;
        }
    }
    // Only the winning item is given an id, and only when there is a sheet to count it.
    if (base && base->extras().autoId == 0 && item.sheet)
        base->editExtras().autoId = ++item.sheet->autoId;
    // Written even without a base, so that an id from an earlier evaluation does not linger.
    item.editExtras().basedOnId = base ? base->extras().autoId : 0;
    if (item.valueVariable && item.valueVariable->bonus != 0.0)
        addBonus(result, item.valueVariable->bonus);
    return kExprOk;
}

} // namespace

int evaluateDefault(SymbolTable& table, ItemRecord& item, ExprValue& result) {
    // Integer 0 is the answer for an item without default text and also the value that baseable
    // candidates have to beat.
    result = ExprValue(int32_t{0});
    if (!hasText(item.extras().defaultText))
        return kExprOk;
    if (item.hasFlag2(kItem2DefBaseable))
        return evaluateBaseableDefault(table, item, result);
    if (evaluateForItem(&table, &item, &item, *item.extras().defaultText, result) < 0)
        return lastExprError();
    return kExprOk;
}

bool isBasedOnChain(ItemRecord& item, int32_t id) {
    // Ids come from files: a loop of based-on ids must end the walk.
    std::unordered_set<const ItemRecord*> seen;
    ItemRecord* first = firstItemOfItemList(item);
    // If item is based on 7 and item 7 on 3, a search for 3 succeeds in the second round. An id
    // that no item in the list holds makes current null and ends the walk with false.
    for (ItemRecord* current = &item; current && seen.insert(current).second;) {
        if (current->extras().basedOnId == id)
            return true;
        if (current->extras().basedOnId == 0)
            return false;
        current = findItemByAutoIdInTree(first, current->extras().basedOnId);
    }
    return false;
}
