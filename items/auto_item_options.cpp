// Options that an automatic-items run puts on the items it adds: pending
// options (?opt, ?dupopt, ?ncopt, ?seloptval) and item references (?itemref).

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "expr/expr_eval.h"
#include "items/auto_item_questions.h"
#include "items/auto_item_run.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/option_values.h"

#include <algorithm>

namespace {

// Null without a game system or when the name is unknown; both callers report it by name.
const OptionRecord* findOptionDefinition(const AutoItemRun& run, const std::string& name) {
    return run.sheet.gameSystem
               ? findOptionInTree(run.sheet.gameSystem->optionDefinitions.get(), name)
               : nullptr;
}

// Finds the first option with the name, ignoring case. Further options with the same name, as
// ?dupopt makes them, are not reached.
OptionRecord* findItemOption(ItemRecord& item, const std::string& name) {
    for (OptionRecord* option = item.extras().options.get(); option; option = option->next.get())
        if (equalTextNoCase(textOrEmpty(option->name), name))
            return option;
    return nullptr;
}

void appendOption(ItemRecord& item, std::unique_ptr<OptionRecord> option) {
    // Walks along the owning pointers themselves, so an empty list and the end of a long one are
    // handled alike. The new option goes last.
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::move(option);
}

// The option of the item that the pending option sets, copied from the game
// system's options when the item has none by its label.
OptionRecord* optionFor(const AutoItemRun& run, ItemRecord& item, const PendingOption& pending) {
    // A duplicate skips the search and gets a copy of its own even if the item has the option.
    if (!pending.duplicate)
        if (OptionRecord* option = findItemOption(item, pending.label))
            return option;
    const OptionRecord* definition = findOptionDefinition(run, pending.name);
    if (!definition) {
        showMessageCaption(nullptr, "Cannot Find Option", kMessageExclamation,
                           "Cannot find option %s for automatic item %s.", pending.name.c_str(),
                           textOrEmpty(item.name).c_str());
        return nullptr;
    }
    std::unique_ptr<OptionRecord> copy = duplicateOption(*definition);
    if (!copy)
        return nullptr;
    // The copy carries the label as its name, so that the search above finds it the next time.
    if (pending.label != pending.name)
        copy->name = pending.label;
    // The pointer is taken before the move; from then on the item owns the option.
    OptionRecord* added = copy.get();
    appendOption(item, std::move(copy));
    return added;
}

// An existing item keeps an option whose present value is already higher.
bool keepsHigherValue(const ItemRecord& item, const OptionRecord& option, double value) {
    // An option that cannot be resolved or is not a number does not block the new value. A present
    // 5 is kept against a 3, but an equal value is set again.
    std::string current;
    if (!resolveOptionValue(&item, option.kind, option.itemRef ? option.itemRef->c_str() : nullptr,
                            textOrEmpty(option.value), &current, nullptr, nullptr, nullptr))
        return false;
    return isNumericString(current.c_str()) && parseNumber(current.c_str()) > value;
}

int setPendingValue(AutoItemRun& run, ItemRecord& item, OptionRecord& option,
                    const PendingOption& pending, bool existingItem) {
    // A value picked in a dialog is used as it stands; it is not an expression to evaluate.
    if (pending.chosenByDialog)
        return setOptionToValue(&run.sheet, &item, option, pending.value, pending.value);
    ExprValue value;
    if (evaluateForItem(run.sheet.symbols.get(), &item, nullptr, pending.value, value) < 0) {
        showMessage("Bad expression in ?opt:%s=%s.", pending.name.c_str(), pending.value.c_str());
        return 0;
    }
    // The comparison works on a copy turned into a number, so that the original value keeps its
    // type for the text stored below.
    ExprValue number = value;
    forceDouble(number);
    if (existingItem && number.isReal() && keepsHigherValue(item, option, number.real()))
        return 1;
    std::string text;
    formatValueToString(value, text);
    return setOptionToValue(&run.sheet, &item, option, text, text);
}

// The index of the first match, or -1. An index is used because currentOption holds one too.
int findPendingOption(const AutoItemRun& run, const std::string& label) {
    for (std::size_t i = 0; i < run.options.size(); ++i)
        if (equalTextNoCase(run.options[i].label, label))
            return static_cast<int>(i);
    return -1;
}

// Sets the pending option of the text's label, or appends a new one.
void putPendingOption(AutoItemRun& run, PendingOption option, bool alwaysNew) {
    const int found = alwaysNew ? -1 : findPendingOption(run, option.label);
    if (found >= 0) {
        // Replaces the whole option, including a qualifier given to the old one, but keeps its
        // place in the order.
        run.options[static_cast<std::size_t>(found)] = std::move(option);
        run.currentOption = found;
        return;
    }
    run.options.push_back(std::move(option));
    // Makes the new option the current one, so that a following ?qualifier applies to it.
    run.currentOption = static_cast<int>(run.options.size()) - 1;
}

// Fills in the name, label and value; the caller sets the flags that depend on the directive.
PendingOption pendingFromText(const std::string& text) {
    PendingOptionText parsed = parsePendingOptionText(text);
    PendingOption option;
    option.name = std::move(parsed.name);
    option.label = std::move(parsed.label);
    option.value = std::move(parsed.value);
    return option;
}

// GetItemRef: "category,title"; the chosen item's variable name, or nothing
// (then the run is cancelled, or the text was wrong).
std::optional<std::string> pickItemReference(AutoItemRun& run, const std::string& text) {
    // The first comma divides the text, so the title may contain more: "Weapons,Pick one, please"
    // asks for "Weapons" under the title "Pick one, please".
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        showMessage("Prompt is missing for item reference: %s", text.c_str());
        return std::nullopt;
    }
    ItemReferenceRequest request;
    request.title = text.substr(comma + 1, 255);
    // Without a target list the question is still put, with no candidates.
    if (SheetListRecord* list = targetListOf(run))
        request.candidates =
            itemReferenceCandidates(*list, text.substr(0, std::min(comma, std::size_t{127})));
    ItemRecord* chosen = nullptr;
    AutoItemQuestions* questions = autoItemQuestions();
    const int answer = questions ? questions->pickItemReference(request, chosen) : kQuestionCancel;
    // The reference is stored as a variable name, so an item without one cannot be used.
    if (answer == kQuestionOk && chosen && hasText(chosen->varName))
        return *chosen->varName;
    if (answer == kQuestionOk)
        showMessage("Missing item or variable name for get reference");
    // Reached on a cancel and also after an OK without a usable item. The caller tells this from a
    // missing comma by the cancelled mark.
    run.cancelled = true;
    return std::nullopt;
}

} // namespace

// Puts the run's options on one item in the order given. It stops with 0 at the first that fails,
// leaving those before it set. The options stay in the run for the items that follow.
int applyPendingOptions(AutoItemRun& run, ItemRecord& item, bool existingItem) {
    for (const PendingOption& pending : run.options) {
        OptionRecord* option = optionFor(run, item, pending);
        if (!option)
            return 0;
        // An empty qualifier or value leaves what the item's option or the copied definition
        // already has.
        if (!pending.qualifier.empty())
            option->qualifier = pending.qualifier;
        if (!pending.value.empty() && !setPendingValue(run, item, *option, pending, existingItem))
            return 0;
    }
    return 1;
}

void mergeItemRefOptions(const AutoItemRun& run, ItemRecord& item) {
    // An option the item already has gets just the reference. Otherwise a copy is appended,
    // because the run keeps its own for later items.
    for (const std::unique_ptr<OptionRecord>& reference : run.itemRefOptions) {
        if (OptionRecord* option = findItemOption(item, textOrEmpty(reference->name)))
            option->itemRef = reference->itemRef;
        else if (std::unique_ptr<OptionRecord> copy = duplicateOption(*reference))
            appendOption(item, std::move(copy));
    }
}

void addPendingOption(AutoItemRun& run, const std::string& text, bool duplicate, bool keep) {
    PendingOption option = pendingFromText(text);
    option.duplicate = duplicate;
    option.keep = keep;
    // ?dupopt and ?ncopt append even when the label is already pending, whereas ?opt replaces that
    // option.
    putPendingOption(run, std::move(option), duplicate || keep);
}

int addItemRefOption(AutoItemRun& run, const std::string& text) {
    std::optional<std::pair<std::string, std::string>> parts = splitNameAndValue(text);
    if (!parts) {
        showMessage("Item reference missing from ?itemref (%s)", text.c_str());
        return 0;
    }
    const OptionRecord* definition = findOptionDefinition(run, parts->first);
    if (!definition) {
        showMessage("Cannot find itemref option %s for automatic item", parts->first.c_str());
        return 0;
    }
    std::string reference = parts->second;
    // A star means that the user picks the item; the rest is the category and title for the
    // question.
    if (!reference.empty() && reference.front() == '*') {
        std::optional<std::string> picked = pickItemReference(run, reference.substr(1));
        // A cancelled question is no error, so it returns 1 and leaves the stop to the cancelled
        // mark; a malformed text returns 0.
        if (!picked)
            return run.cancelled ? 1 : 0;
        reference = *picked;
    }
    std::unique_ptr<OptionRecord> copy = duplicateOption(*definition);
    if (!copy)
        return 0;
    // The reference goes on a copy, so the game system's definition stays as it is.
    copy->itemRef = reference;
    run.itemRefOptions.push_back(std::move(copy));
    return 1;
}

int selectPendingOptionValue(AutoItemRun& run, const std::string& argument) {
    // With neither sign in the text the whole of it is the name, and the choices stay empty.
    const std::size_t equals = argument.find_first_of("=;");
    const std::string name = trimWhiteSpace(std::string_view(argument).substr(0, equals));
    const std::string choices =
        equals == std::string::npos ? std::string() : argument.substr(equals + 1);
    OptionValueRequest request;
    if (!optionValueEntries(run.sheet, choices, request))
        return 0;
    AutoItemQuestions* questions = autoItemQuestions();
    std::string value;
    // Unlike in ?choose, a cancelled question returns 0 here and does not set the cancelled mark.
    if (!questions || questions->selectOptionValue(request, value) != kQuestionOk)
        return 0;
    // Built as "name=value" to get the name and label from the same parser that ?opt uses.
    PendingOption option = pendingFromText(name + "=" + value);
    option.value = value; // as chosen, untrimmed
    // Tells setPendingValue to store the value without evaluating it.
    option.chosenByDialog = true;
    putPendingOption(run, std::move(option), false);
    return 1;
}
