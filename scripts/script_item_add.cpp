// The statements that add items and options: add, option and addoption,
// exclude and copynotes.

#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/expr_eval.h"
#include "itemtree/item_copy.h"
#include "rules/requirement_evaluation.h"
#include "scripts/named_list.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "valuation/computed_option_value.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/lookup_entries.h"
#include "valuation/option_values.h"

#include <algorithm>

namespace {

// A level text has this smaller limit both when it is scanned from the script and after its
// expansion.
constexpr std::size_t kLevelBuffer = 256;

// Both callers do this before expansion, so quotes that come in with expanded values stay. Quotes
// the script itself needs in a name are written as two apostrophes.
void removeQuotes(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
}

// Splits "name[new name]"; pairs of apostrophes in the new name stand for
// double quotes. False after the message when the "]" is missing.
bool splitNewName(std::string& name, std::string& newName, const char* missing) {
    // "Rope[6'' Rope]" leaves the name "Rope" and gives the new name 6" Rope. Without "[" both
    // strings stay as they are, and "[]" gives an empty new name, which the callers treat as none.
    // Text after the "]" is dropped.
    const std::size_t open = name.find('[');
    if (open == std::string::npos)
        return true;
    const std::size_t close = name.find(']', open);
    if (close == std::string::npos) {
        scriptError("%s", missing);
        return false;
    }
    newName = trimWhiteSpace(std::string_view(name).substr(open + 1, close - open - 1));
    // The search goes on from the same place after a replacement: the quote put there cannot match
    // again, and four apostrophes in a row become two quotes.
    for (std::size_t at = newName.find("''"); at != std::string::npos; at = newName.find("''", at))
        newName.replace(at, 2, "\"");
    name = trimWhiteSpace(std::string_view(name).substr(0, open));
    return true;
}

// A stack of its own replaces recursion, so neither long chains nor deep sublists use up the call
// stack. Sublists themselves are not counted, only the items in them; the order of the visits does
// not matter to the sum.
int countListItems(const ItemRecord* first) {
    int count = 0;
    std::vector<const ItemRecord*> pending;
    if (first != nullptr)
        pending.push_back(first);
    while (!pending.empty()) {
        const ItemRecord* item = pending.back();
        pending.pop_back();
        if (!item->isSublist())
            ++count;
        if (item->next)
            pending.push_back(item->next.get());
        if (item->firstChild)
            pending.push_back(item->firstChild.get());
    }
    return count;
}

// Options that earlier statements handled are passed over, so repeated statements go through
// options of the same name in turn: with two named "Skill", the first "option Skill" takes the
// first, the next takes the second, and a third finds none. With singleSheet set, the first match
// is taken every time.
OptionRecord* findUnconvertedOption(ItemRecord& item, const std::string& name) {
    const ScriptRunState& state = scriptRunState();
    for (OptionRecord* option = item.extras().options.get(); option; option = option->next.get())
        if (equalTextNoCase(textOrEmpty(option->name), name) &&
            (state.singleSheet || !state.convertedOptions.count(option)))
            return option;
    return nullptr;
}

OptionRecord* appendOptionDefinition(CharacterSheet& sheet, ItemRecord& item, std::string name,
                                     const std::string& newName) {
    // The definition is looked up by the name with real double quotes. The parameter is a copy, so
    // the caller's name is not changed.
    for (std::size_t at = name.find("''"); at != std::string::npos; at = name.find("''", at))
        name.replace(at, 2, "\"");
    const OptionRecord* definition =
        sheet.gameSystem ? findOptionInTree(sheet.gameSystem->optionDefinitions.get(), name)
                         : nullptr;
    if (definition == nullptr) {
        scriptError("Cannot find option %s in data sheet", name.c_str());
        return nullptr;
    }
    // The sheet gets a copy of its own, since the definition belongs to the game system and serves
    // other items too. A new name is put on the copy only.
    std::unique_ptr<OptionRecord> copy = duplicateOption(*definition);
    if (!copy) {
        scriptError("Insufficient memory.");
        return nullptr;
    }
    if (!newName.empty())
        copy->name = newName;
    // Walking over the owning links, not the records, makes an empty list and a filled one the
    // same case: slot ends at the empty link behind the last option. The pointer returned is owned
    // by the item.
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::move(copy);
    sheet.flags |= kSheetModified;
    return slot->get();
}

// The expression up to ";", expanded, evaluated and formatted; null after
// "Bad expression in <what>: <text>.".
const char* readOptionExpression(ScriptContext& context, const char* position, const char* what,
                                 std::string& formatted) {
    std::string text;
    // The text is expanded before it is evaluated, so the message below shows it with its values
    // filled in. A failed scan or expansion returns null without that message.
    position = scanToDelimiter(position, text, kScriptBufferSize, ";");
    if (position == nullptr || !expandScriptExpression(context, text, kScriptBufferSize))
        return nullptr;
    ExprValue value;
    if (evaluateScriptExpression(context, text, value) != 0) {
        scriptError("Bad expression in %s: %s.", what, text.c_str());
        return nullptr;
    }
    formatValueToString(value, formatted);
    return position;
}

// One option statement after its keyword: the option found or added, its
// value and qualifier. The position after it, or null.
const char* applyOneOption(ScriptContext& context, const char* position, ItemRecord& item,
                           int code) {
    CharacterSheet& sheet = *context.destination;
    std::string name;
    char found = 0;
    // The scan stops at "=" or ";" and found tells which. With ";" there is no expression to read,
    // and the option keeps the value it has, or the one copied from its definition.
    position = scanToDelimiter(position, name, kScriptBufferSize, ";=", &found);
    if (position == nullptr)
        return nullptr;
    removeQuotes(name);
    if (!expandScriptExpression(context, name, kScriptBufferSize))
        return nullptr;
    name = trimWhiteSpace(name);
    std::string newName;
    if (!splitNewName(name, newName, "Missing ']' in new option name"))
        return nullptr;
    // Only an option statement without a new name may take an option the item already has. An
    // addoption statement, or a new name in brackets, adds another even when one of that name
    // exists.
    OptionRecord* option =
        code == kScriptOption && newName.empty() ? findUnconvertedOption(item, name) : nullptr;
    if (option == nullptr)
        option = appendOptionDefinition(sheet, item, name, newName);
    if (option == nullptr)
        return nullptr;
    // Added options are marked as well as found ones, so a later option statement of the same name
    // does not take this one again, unless singleSheet is set.
    scriptRunState().convertedOptions.insert(option);
    if (found == '=') {
        std::string formatted;
        position = readOptionExpression(context, position, "option", formatted);
        if (position == nullptr || !setOptionToValue(&sheet, &item, *option, formatted, formatted))
            return nullptr;
        sheet.flags |= kSheetModified;
    }
    updateFormulaOptions(&sheet, item, *option);
    ScriptRunState& state = scriptRunState();
    const int line = state.line;
    int next = 0;
    // This read only looks ahead for a qualifier. For another token the line count is put back and
    // position stays in front of it, so that executeOptions reads it again; that is also why a
    // null here is not yet a failure.
    const char* after = readToken(position, context.token, kScriptBufferSize, next);
    if (after != nullptr && next == kScriptOptqualifier) {
        std::string qualifier;
        position = readOptionExpression(context, after, "optqualifier", qualifier);
        if (position == nullptr)
            return nullptr;
        option->qualifier = qualifier;
    } else {
        state.line = line;
    }
    return position;
}

// A level the script gives as text names an entry of the item's inline
// lookup table ("$" then key ";" value ";" ...), whose value is the level;
// a key beginning with "$" is an expression. A text no key matches stays
// as it is. False after the script error.
bool translateLookupLevel(ScriptContext& context, const ItemRecord& item, std::string& level) {
    // With the lookup "$Low;1;High;3" the level "high" matches the second key, case ignored, and
    // becomes "3"; "Medium" matches none and stays. A lookup that does not begin with "$" is not
    // an inline table and changes nothing.
    const ItemText& lookup = item.extras().lookupArray;
    if (!hasText(lookup) || !lookup->starts_with('$'))
        return true;
    const auto evaluate = [&](const std::string& text, std::string& formatted) {
        ExprValue value;
        if (evaluateScriptExpression(context, text, value) != 0) {
            scriptError("Bad expression in %s: %s.", "lookup array", text.c_str());
            return false;
        }
        formatValueToString(value, formatted);
        return true;
    };
    // Pairs are tried in order and the first match ends the search, so a missing value or a bad
    // key expression behind it is not noticed. The value is evaluated too, so "2+1" gives the
    // level "3".
    for (const InlineLookupPair& pair : splitInlineLookup(std::string_view(*lookup).substr(1))) {
        std::string key(pair.label);
        const std::string value(pair.value);
        if (value.empty()) {
            scriptError("Missing value in lookup array: %s", key.c_str());
            return false;
        }
        if (key.starts_with('$') && !evaluate(key.substr(1), key))
            return false;
        if (equalTextNoCase(key, level))
            return evaluate(value, level);
    }
    return true;
}

} // namespace

const char* executeOptions(ScriptContext& context, const char* position, ItemRecord& item,
                           int code) {
    CharacterSheet& sheet = *context.destination;
    SheetListRecord* list = getItemList(item);
    // This comes before the options are touched because it works with the value and cost the item
    // has now; the options can change what these come to.
    applyItemEffects(sheet, list, item, false, item.value, item.totalCost, true);
    ScriptRunState& state = scriptRunState();
    for (;;) {
        position = applyOneOption(context, position, item, code);
        if (position == nullptr)
            return nullptr;
        const int line = state.line;
        // The code just read replaces the old one, so option and addoption may be mixed in one run
        // and each is handled by its own rule. Another token ends the run, with line and position
        // put back in front of it for the next reader.
        const char* after = readToken(position, context.token, kScriptBufferSize, code);
        if (after == nullptr)
            return nullptr;
        if (code == kScriptOption || code == kScriptAddoption) {
            position = after;
            continue;
        }
        state.line = line;
        // The value is worked out once, after the last option of the run, and not after each one.
        setItemValue(sheet, list, item, textOrEmpty(item.levelText), true, false);
        return position;
    }
}

// Builds the new item completely before it goes into the list: target list, room in it, level,
// pattern and copy come first. Until addItemToList is called the item belongs to a local pointer,
// so an earlier return frees it and leaves nothing half made in the list.
const char* executeAdd(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    CharacterSheet& sheet = *context.destination;
    std::string argument;
    char found = 0;
    position = scanToDelimiter(position, argument, kScriptBufferSize, "=;", &found);
    if (position == nullptr)
        return nullptr;
    removeQuotes(argument);
    if (!expandScriptExpression(context, argument, kScriptBufferSize))
        return nullptr;
    argument = trimWhiteSpace(argument);
    std::string newName;
    // The new name is cut off before the list name is looked for, so a dot in it does no harm:
    // "Gear.Rope[No. 5 Rope]" leaves "Gear.Rope" to be split.
    if (!splitNewName(argument, newName, "Missing ']' in new name"))
        return nullptr;
    SheetListRecord* list = state.destinationList;
    std::string itemName = argument;
    // Only the first dot divides list and item: "Gear.Rope.Silk" means the item "Rope.Silk" in
    // Gear. Without a dot the item goes to the run's destination list, which must then be set.
    const std::size_t dot = argument.find('.');
    if (dot != std::string::npos) {
        const std::string listName = trimWhiteSpace(std::string_view(argument).substr(0, dot));
        itemName = trimWhiteSpace(std::string_view(argument).substr(dot + 1));
        list = findNamedList(&sheet, listName);
        if (list == nullptr)
            return nullptr;
    } else if (list == nullptr) {
        scriptError("Period missing between list and item names");
        return nullptr;
    }
    // A maxItems of 0 or less sets no limit. The test comes before the item is added, so with a
    // limit of 10 the tenth item still goes in and the eleventh is refused. Items inside sublists
    // count.
    if (list->maxItems > 0 && countListItems(list->firstItem.get()) >= list->maxItems) {
        scriptError("The script attempted to add too many items to the list '%s'. The limit is %d.",
                    list->name.c_str(), list->maxItems);
        return nullptr;
    }
    DataSheetCategory* category = requireDataSheetListOf(sheet, *list);
    if (category == nullptr)
        return nullptr;
    std::string level;
    bool levelIsText = false;
    if (found == '=') {
        position = scanToDelimiter(position, level, kLevelBuffer, ";");
        if (position == nullptr || !expandScriptExpression(context, level, kLevelBuffer))
            return nullptr;
        ExprValue value;
        // This call reports failure with false, whereas evaluateScriptExpression reports success
        // with 0.
        if (!evaluateAssignment(context, level, value))
            return nullptr;
        // Noted before formatting, which turns numbers into text as well: only a level given as a
        // string is looked up in the item's table, while a number is used as it is.
        levelIsText = value.isString();
        formatValueToString(value, level);
    }
    // Three searches in a fixed order, each made only when those before found nothing: by name, by
    // name or source, and last among the sublists.
    ItemRecord* pattern = findItemByName(category->firstItem.get(), itemName, false);
    if (pattern == nullptr)
        pattern = findItemByNameOrSource(category->firstItem.get(), itemName);
    if (pattern == nullptr)
        pattern = findSublistByName(category->firstItem.get(), itemName);
    const std::string name = newName.empty() ? itemName : newName;
    std::unique_ptr<ItemRecord> item;
    if (pattern != nullptr) {
        item = pattern->isSublist() ? copySublist(*pattern, true) : copyItem(*pattern, name, {});
        if (!item) {
            scriptError("Couldn't duplicate pattern item %s", itemName.c_str());
            return nullptr;
        }
        // copySublist is given no name, so a new name in brackets reaches a copied sublist only
        // through this line.
        item->name = name;
    } else {
        // A missing pattern need not end the script: unless the answer is cancel, a bare item with
        // just the name is added. The message has then been dealt with, so messageShown is cleared
        // for the rest of the run.
        if (scriptError("Can't find '%s' in list %s.", itemName.c_str(), list->category.c_str()) ==
            kAnswerCancel)
            return nullptr;
        state.messageShown = false;
        item = std::make_unique<ItemRecord>();
        item->name = name;
    }
    // The lookup table comes with the pattern's copy, so a text level can be translated only now,
    // though it was evaluated earlier.
    if (levelIsText && !translateLookupLevel(context, *item, level))
        return nullptr;
    // With no level given, or an empty one, the level copied from the pattern stays; an item
    // without one starts at "0".
    if (!level.empty())
        item->levelText = level;
    else if (!hasText(item->levelText))
        item->levelText = std::string("0");
    // Taken before the call, which may move the item out of the local pointer; from there on only
    // added is used.
    ItemRecord* added = item.get();
    if (!addItemToList(sheet, list, nullptr, item, state.openSublist, nullptr, false))
        return nullptr;
    sheet.flags |= kSheetModified;
    // Later option, exclude and copynotes statements work on this item.
    state.lastItemAdded = added;
    // An item tied to no variable takes the level as its cost: "12.5" gives 12.5, and text that
    // does not begin with a number gives 0. An item with a variable is left out of this.
    if (!level.empty() && added->valueVariable == nullptr && !hasText(added->varName)) {
        added->cost = std::atof(level.c_str());
        setItemValue(sheet, list, *added, textOrEmpty(added->levelText), true, false);
    }
    const int line = state.line;
    int code = 0;
    // Options written directly after the add are handled here as part of it. Another token is only
    // looked at: the line goes back and the position in front of it is returned.
    const char* after = readToken(position, context.token, kScriptBufferSize, code);
    if (after == nullptr)
        return nullptr;
    if (code == kScriptOption || code == kScriptAddoption)
        return executeOptions(context, after, *added, code);
    state.line = line;
    return position;
}

const char* executeOptionStatement(ScriptContext& context, const char* position, int code) {
    // Reached for options that do not directly follow their add, as executeAdd takes those itself.
    // An item must have been added before, since the option is applied to the last one.
    return executeOptions(context, position, *scriptRunState().lastItemAdded, code);
}

const char* executeExclude(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    if (ItemRecord* item = state.lastItemAdded) {
        CharacterSheet& sheet = *context.destination;
        SheetListRecord* list = getItemList(*item);
        // The order matters: the first call needs the flag as it was when the effects were
        // applied, the second needs it set. Value and cost are the same in both, so only the flag
        // makes a difference between them.
        applyItemEffects(sheet, list, *item, false, item->value, item->totalCost, true);
        item->flags |= kItemExcluded;
        applyItemEffects(sheet, list, *item, true, item->value, item->totalCost, true);
        setItemValue(sheet, list, *item, textOrEmpty(item->levelText), false, false);
        sheet.flags |= kSheetModified;
    }
    // With no item added yet, the statement does nothing and the script goes on.
    return skipOptionalSemicolon(position);
}

const char* executeCopynotes(ScriptContext& context, const char* position) {
    (void)context;
    ScriptRunState& state = scriptRunState();
    if (state.listsInProgress == 0) {
        scriptError("copynotes found outside list command");
        return nullptr;
    }
    if (state.lastItemAdded == nullptr) {
        scriptError("copynotes -- no item added to copy notes to.");
        return nullptr;
    }
    ItemRecord* old = state.currentItem;
    // Notes are copied only into an empty place: those the added item already has, perhaps from
    // its pattern, are kept. No current item, or one without notes, is not an error.
    if (old != nullptr && hasText(old->notes) && !hasText(state.lastItemAdded->notes))
        state.lastItemAdded->notes = *old->notes;
    return skipOptionalSemicolon(position);
}

const char* skipOptionalSemicolon(const char* position) {
    // Without a ";" the position comes back as it was, blanks included, so the next read starts
    // there. At the end of the text the character is the terminator, which also leaves it
    // unchanged.
    const char* after = skipBlanks(position);
    return *after == ';' ? after + 1 : position;
}
