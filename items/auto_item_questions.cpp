/*
 * Works out what the questions of an automatic-items run show and accept; the dialogs themselves
 * are behind the host's AutoItemQuestions. The choose functions share one pair of counts in which
 * a 0 leaves that side open, so prompt, OK state and acceptance test have to read the counts
 * alike. Option values and item references are gathered by walking an item tree in order. A chosen
 * value ends as a string in the sheet's symbol table. No state is kept here between calls: results
 * go to the caller's objects or the sheet.
 */
#include "items/auto_item_questions.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"
#include "core/text_trim.h"
#include "core/tokenizer.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"

#include <algorithm>

namespace {

// A chosen value longer than this is refused.
constexpr std::size_t kMaxChosenValue = 126;

const char* plural(int count) {
    return count == 1 ? "" : "s";
}

// "%d item%s".
std::string itemCount(int count) {
    return std::to_string(count) + " item" + plural(count);
}

// Adds the names of the category's items, sublists by name too, into the
// entries; with a filter only items of that category.
void addCategoryEntries(const DataSheetCategory& category, const std::string& filter,
                        std::vector<std::string>& entries) {
    walkItemTree(category.firstItem.get(), [&](ItemRecord& item) {
        // A "see" record is left out together with everything below it.
        if (item.hasFlag2(kItem2See))
            return WalkStep::kSkipChildren;
        // A sublist's name goes in whatever the filter says, and the walk still enters it; the
        // filter is tested on plain items only.
        if (item.isSublist())
            entries.push_back(textOrEmpty(item.name));
        else if (filter.empty() || isItemInCategory(item, filter))
            entries.push_back(textOrEmpty(item.name));
        return WalkStep::kOn;
    });
}

} // namespace

AutoItemQuestions* autoItemQuestions() {
    Host* host = currentHost();
    AutoItemQuestions* questions = host ? host->autoItemQuestions() : nullptr;
    if (!questions)
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Autoitem", __LINE__);
    return questions;
}

// The cases with a 0 come first, since 0 means no limit and must not be printed as a number: 0 and
// 3 give "Choose up to 3 items.", 2 and 0 give "Choose at least 2 items."
std::string chooseItemsPrompt(int minimum, int maximum) {
    std::string counts;
    if (minimum == 0 && maximum == 0)
        counts = "Choose any number of items, or none. ";
    else if (minimum == 0)
        counts = "Choose up to " + itemCount(maximum) + ". ";
    else if (maximum == 0)
        counts = "Choose at least " + itemCount(minimum) + ". ";
    else if (minimum == maximum)
        counts = "Choose " + itemCount(minimum) + ". ";
    else
        counts = "Choose from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
                 " items. ";
    return counts + "Click an item in the list to choose it.";
}

// Must agree with chooseItemsSelectionAcceptable for a selection of 0 lines, which passes just
// when the minimum is 0.
bool chooseItemsOkAtStart(int minimum, int /*maximum*/) {
    return minimum == 0;
}

bool chooseItemsSelectionAcceptable(int minimum, int maximum, int selected) {
    if (minimum == 0 && maximum == 0)
        return true;
    if (minimum == 0)
        return selected <= maximum;
    if (maximum == 0)
        return selected >= minimum;
    return selected >= minimum && selected <= maximum;
}

std::string chooseItemsCounts(int selected, int total, bool showCost, double cost) {
    std::string text =
        std::to_string(selected) + " of " + std::to_string(total) + " items selected.";
    if (showCost)
        text += " Total cost: " + formatNumber(cost) + ".";
    return text;
}

bool chooseItemsSingleSelection(int minimum, int maximum) {
    return minimum == 1 && maximum == 1;
}

// A maximum of 0 stays 0 and so still means no limit. With 3 candidates, 4 to 5 becomes 3 to 3,
// which reads as "Choose 3 items."; with 1 candidate, 1 to 3 becomes 1 to 1, a single selection.
// The counts therefore have to be clamped before the prompt and the list style are taken from
// them.
void clampChooseCounts(int candidates, int& minimum, int& maximum) {
    maximum = std::min(maximum, candidates);
    minimum = std::min(minimum, candidates);
}

std::string chooseItemsLine(const std::string& name, bool showCost, double cost) {
    return showCost ? name + " [" + formatNumber(cost) + "]" : name;
}

// "Pick,Red,*Gems:Rare" gives the title "Pick", the entry "Red", then the items of category Gems
// that are also in Rare. Entries are appended as they are found, so after a false return the
// request still holds those from before the unknown category.
bool optionValueEntries(const CharacterSheet& sheet, const std::string& choices,
                        OptionValueRequest& request) {
    Tokenizer tokens(choices, ",", '\\');
    std::string token;
    if (tokens.next(token))
        request.title = token;
    while (tokens.next(token)) {
        if (token.empty())
            continue;
        if (token.front() != '*') {
            request.entries.push_back(token);
            continue;
        }
        std::string name = token.substr(1);
        std::string filter;
        const std::size_t colon = name.find(':');
        // A colon right after the '*' does not split: the name keeps it and is looked up whole.
        // With nothing after the colon the filter is empty and lets each item through.
        if (colon != std::string::npos && colon > 0) {
            filter = trimWhiteSpace(std::string_view(name).substr(colon + 1));
            name = trimWhiteSpace(std::string_view(name).substr(0, colon));
        }
        // A sheet without a game system ends in the same message as an unknown category.
        const DataSheetCategory* category =
            sheet.gameSystem ? findGameSystemCategory(*sheet.gameSystem, trimWhiteSpace(name), true)
                             : nullptr;
        if (!category) {
            runMessageDialog(nullptr, "", "Cannot Find Data", kMessageExclamation);
            return false;
        }
        addCategoryEntries(*category, filter, request.entries);
    }
    return true;
}

std::vector<ItemRecord*> itemReferenceCandidates(SheetListRecord& list,
                                                 const std::string& category) {
    std::vector<ItemRecord*> candidates;
    walkItemTree(list.firstItem.get(), [&](ItemRecord& item) {
        // The pointers stay owned by the list's tree and hold only while those items exist. Unlike
        // in addCategoryEntries, a "see" record is passed over without cutting off what is below
        // it.
        if (!item.isSublist() && !item.hasFlag2(kItem2See) && hasText(item.varName) &&
            isItemInCategory(item, category))
            candidates.push_back(&item);
        return WalkStep::kOn;
    });
    return candidates;
}

bool setChosenValue(CharacterSheet& sheet, const std::string& variable, const std::string& text) {
    // Tested before the symbol is looked up, so a refused text defines no variable. 126 characters
    // pass, 127 do not.
    if (text.size() > kMaxChosenValue) {
        showMessage("Selected text too long.");
        return false;
    }
    const std::string name = trimWhiteSpace(variable);
    ExprSymbol* symbol = findSymbol(*sheet.symbols, name);
    if (!symbol)
        symbol = defineVariable(*sheet.symbols, name, "0", nullptr, nullptr, nullptr);
    if (!symbol) {
        showMessage("Unable to define variable %s", name.c_str());
        return false;
    }
    // Stored as a string without being evaluated: "1+2" stays those three characters.
    setVariableValue(*sheet.symbols, symbol, ExprValue(text));
    return true;
}
