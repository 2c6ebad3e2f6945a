// The option built-ins: the options of the current item (with those its
// parent sublists pass on), of an item of a named list, and whether the game
// system defines an option.

#include "core/text_compare.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "items/builtin_groups.h"
#include "items/item_info.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_lookup.h"
#include "valuation/option_values.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// listoptions' text stops growing here.
constexpr std::size_t kMaxOptionListText = 65000;

// The two-argument optvalue calls in progress: a formula that asks again
// for the option it is computing would never end.
struct OptValueCall {
    // Item, name and position together identify a call, so a formula may still ask for another
    // position of the same option name.
    const ItemRecord* item;
    std::string name;
    int32_t position;
};
std::vector<OptValueCall> optValueChain;

// Keeps a call on the chain for exactly as long as the entry lives, so every way out of the
// evaluation takes it off again. Copying is barred because a second destructor would pop another
// call's entry.
class OptValueChainEntry {
  public:
    OptValueChainEntry(const ItemRecord* item, std::string name, int32_t position) {
        optValueChain.push_back({item, std::move(name), position});
    }
    ~OptValueChainEntry() { optValueChain.pop_back(); }
    OptValueChainEntry(const OptValueChainEntry&) = delete;
    OptValueChainEntry& operator=(const OptValueChainEntry&) = delete;
};

// Names match without regard to case, as a formula may spell the same option differently at each
// level.
bool inOptValueChain(const ItemRecord* item, const std::string& name, int32_t position) {
    for (const OptValueCall& call : optValueChain)
        if (call.item == item && call.position == position && equalTextNoCase(call.name, name))
            return true;
    return false;
}

// One resolution yields both a value and a display text; label chooses the text. The item passed
// must be the one that holds the option, which need not be the item the formula runs for.
std::string resolvedValue(ItemRecord& item, const OptionRecord& option, bool label) {
    std::string value;
    std::string text;
    resolveOptionValue(&item, option.kind, option.itemRef ? option.itemRef->c_str() : nullptr,
                       textOrEmpty(option.value), &value, &text, nullptr, nullptr);
    return label ? text : value;
}

// A name that isn't found is no error: the call succeeds and its result stays as it was on entry.
int optValueByName(BuiltinCall& call, ItemRecord& item, const std::string& name) {
    std::string text;
    ExprValue value;
    if (getOptionTextByName(name, call.sheet, item, text, value, true))
        call.result = std::move(value);
    return kExprOk;
}

// The argument count selects the form: a name on the current item, a name and position on the
// current item, or a list, an item in it and an option name. Without a current item the first two
// succeed and leave the result alone.
int builtinOptValue(BuiltinCall& call) {
    ExprValue* arguments = call.arguments;
    switch (call.argumentCount) {
    case 1:
        forceString(arguments[0]);
        return call.item ? optValueByName(call, *call.item, arguments[0].string()) : kExprOk;
    case 2: {
        forceString(arguments[0]);
        forceInteger(arguments[1]);
        if (!call.item)
            return kExprOk;
        const std::string& name = arguments[0].string();
        int32_t position = arguments[1].integer();
        // This test must come before the entry is made, or the call would find itself on the
        // chain. If optvalue("Skill", 1) leads back to optvalue("skill", 1) on the same item, the
        // inner call ends with the error.
        if (inOptValueChain(call.item, name, position))
            return kErrRecursiveOptValue;
        // Lives until the case is left, so it covers the whole evaluation below. It holds its own
        // copy of the name.
        OptValueChainEntry entry(call.item, name, position);
        std::string text;
        ExprValue value;
        if (getNthOptionText(name, position, call.sheet, *call.item, text, value))
            call.result = std::move(value);
        return kExprOk;
    }
    // The second argument is passed on unconverted, for selectItem to interpret. An unknown list
    // or item leaves the result alone, and the current item plays no part.
    case 3: {
        forceString(arguments[0]);
        forceString(arguments[2]);
        SheetListRecord* list = findListByName(call.sheet, arguments[0].string());
        ItemRecord* item = list ? selectItem(list->firstItem.get(), arguments[1]) : nullptr;
        return item ? optValueByName(call, *item, arguments[2].string()) : kExprOk;
    }
    default:
        return kErrStackUnderflow;
    }
}

// Unlike optvalue, this does not convert its argument: anything but a string leaves the result
// untouched.
int builtinOptTextValue(BuiltinCall& call) {
    if (!call.arguments[0].isString() || !call.item)
        return kExprOk;
    ItemRecord* owner = nullptr;
    // The search also reports which item holds the option, and the value is then resolved against
    // that owner rather than the current item.
    const OptionRecord* option =
        findOptionByName(*call.item, call.arguments[0].string(), false, &owner);
    if (option)
        call.result = ExprValue(resolvedValue(*owner, *option, true));
    return kExprOk;
}

int builtinOptNumberValue(BuiltinCall& call) {
    if (!call.arguments[0].isString() || !call.item)
        return kExprOk;
    ItemRecord* owner = nullptr;
    const OptionRecord* option =
        findOptionByName(*call.item, call.arguments[0].string(), false, &owner);
    if (!option)
        return kExprOk;
    const std::string& raw = textOrEmpty(option->value);
    std::string text;
    // Expression options are evaluated for the owner, and a failure there is reported as an error.
    // Of the other kinds, a raw value beginning with "?+0" gives "0" without being resolved, and
    // the rest give their resolved value rather than its label.
    if (option->kind == kOptionExp) {
        if (!evaluateDisplayExpression(call.sheet, owner, raw, text, nullptr))
            return kErrFormatOption;
    } else if (raw.starts_with("?+0")) {
        // Not text = "0": GCC 12 warns of a false overlap there under the
        // sanitizers.
        text.assign(1, '0');
    } else {
        text = resolvedValue(*owner, *option, false);
    }
    call.result = ExprValue(std::move(text));
    return kExprOk;
}

int builtinOptPresent(BuiltinCall& call) {
    if (!call.arguments[0].isString() || !call.item)
        return kExprOk;
    std::string text;
    ExprValue value;
    // Runs the same lookup as the one-argument optvalue and keeps only whether it succeeded, so
    // the two agree on what counts as present.
    call.result = ExprValue(static_cast<int32_t>(getOptionTextByName(
        call.arguments[0].string(), call.sheet, *call.item, text, value, true)));
    return kExprOk;
}

int builtinOptCount(BuiltinCall& call) {
    if (!call.arguments[0].isString() || !call.item)
        return kExprOk;
    const std::string& name = call.arguments[0].string();
    int32_t count = 0;
    forEachInheritedOption(*call.item, [&](const OptionRecord& option, ItemRecord&) {
        // An empty name counts every option visited, those passed on by parent sublists included.
        if (name.empty() || equalTextNoCase(textOrEmpty(option.name), name))
            ++count;
        return true;
    });
    call.result = ExprValue(count);
    return kExprOk;
}

// Asks the game system's option definitions, not an item, so it answers without a current item. A
// sheet without a game system gives 0.
int builtinOptAvailable(BuiltinCall& call) {
    forceString(call.arguments[0]);
    GameSystemRecord* gameSystem = call.sheet ? call.sheet->gameSystem : nullptr;
    bool found = gameSystem &&
                 findOptionInTree(gameSystem->optionDefinitions.get(), call.arguments[0].string());
    call.result = ExprValue(static_cast<int32_t>(found ? 1 : 0));
    return kExprOk;
}

// The text listoptions gives for one option of owner by the field's name.
std::string optionFieldText(CharacterSheet* sheet, ItemRecord& owner, const OptionRecord& option,
                            const std::string& field) {
    // Field names are matched without regard to case, in the order of the tests below.
    auto is = [&](std::string_view name) { return equalTextNoCase(field, name); };
    std::string text;
    ExprValue value;
    if (is("optname"))
        return textOrEmpty(option.name);
    // Options without a source name report their present name instead.
    if (is("optorigname"))
        return textOrEmpty(hasText(option.sourceName) ? option.sourceName : option.name);
    // Cut to 255 characters here; the other fields are returned at full length. A failed lookup
    // gives empty text.
    if (is("optvalue"))
        return getOptionTextAndValue(sheet, &owner, option, text, value) ? text.substr(0, 255)
                                                                         : std::string();
    if (is("opttextvalue"))
        return resolvedValue(owner, option, true);
    if (is("option"))
        return describeOptionWithCost(owner, option, resolvedValue(owner, option, false), text,
                                      false)
                   ? text
                   : std::string();
    if (is("optqualifier"))
        return textOrEmpty(option.qualifier);
    if (is("opttype"))
        return optionKindDisplayName(option);
    if (is("optrawtype")) {
        const char* keyword = optionKindKeyword(option);
        return keyword ? keyword : "";
    }
    if (is("optexp"))
        return expandAdjustmentOptionText(owner, option, text) ? text : std::string();
    if (is("optrawvalue"))
        return textOrEmpty(option.value);
    if (is("optdisplay"))
        return (option.optionFlags & kOptionNoPrint) ? "0" : "1";
    // A value starting with "?+0" marks the option as inactive, the same prefix for which
    // optnumbervalue gives "0".
    if (is("optactive"))
        return textOrEmpty(option.value).starts_with("?+0") ? "0" : "1";
    if (is("optkeepvalue"))
        return (option.optionFlags & kOptionKeepOld) ? "1" : "0";
    // Any other field is taken as the name of an option, looked up on the owner of the option
    // being listed.
    return getOptionTextByName(field, sheet, owner, text, value, false) ? text : std::string();
}

int builtinListOptions(BuiltinCall& call) {
    forceString(call.arguments[0]);
    forceString(call.arguments[1]);
    ExprValue& third = call.arguments[2];
    // The third argument decides the form of the answer: an array receives one element per option,
    // while anything else is made a string and used as the separator.
    ExprSymbol* array = third.kind() == kExprArray ? third.array() : nullptr;
    if (!array)
        forceString(third);
    if (!call.item)
        return kExprOk;
    // Old elements go only once there is an item to list; without one the array keeps its
    // contents.
    if (array)
        array->elements.clear();
    const std::string& field = call.arguments[0].string();
    const std::string& name = call.arguments[1].string();
    std::string output;
    forEachInheritedOption(*call.item, [&](const OptionRecord& option, ItemRecord& owner) {
        if (!name.empty() && !equalTextNoCase(textOrEmpty(option.name), name))
            return true;
        std::string text = optionFieldText(call.sheet, owner, option, field);
        if (array) {
            array->elements.emplace_back(std::move(text));
            return true;
        }
        // The separator counts only when something precedes it: with ", " as separator, a
        // 5-character text adds 5 to empty output and 7 afterwards.
        std::size_t added = (output.empty() ? 0 : third.string().size()) + text.size();
        // A text that would pass the limit is left out whole, separator included, and ends the
        // listing. Output of exactly the limit is still allowed. The array form has returned
        // before this and is not limited.
        if (output.size() + added > kMaxOptionListText)
            return false;
        if (!output.empty())
            output += third.string();
        output += text;
        return true;
    });
    // The array form answers with the number of elements stored, the string form with the joined
    // text.
    if (array)
        call.result = ExprValue(static_cast<int32_t>(array->elements.size()));
    else
        call.result = ExprValue(std::move(output));
    return kExprOk;
}

} // namespace

void installOptionBuiltins() {
    installBuiltinFunction("optvalue", builtinOptValue);
    installBuiltinFunction("opttextvalue", builtinOptTextValue);
    installBuiltinFunction("optnumbervalue", builtinOptNumberValue);
    installBuiltinFunction("optpresent", builtinOptPresent);
    installBuiltinFunction("optcount", builtinOptCount);
    installBuiltinFunction("optavailable", builtinOptAvailable);
    installBuiltinFunction("listoptions", builtinListOptions);
}
