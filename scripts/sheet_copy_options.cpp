// One option of an old item onto its new copy: matched by name, by its
// ordinal among same-named options and, for texts, by value, so that a
// user's settings land on the option the template meant for them.

#include "scripts/sheet_copy.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "valuation/computed_option_value.h"
#include "valuation/item_tree.h"
#include "valuation/option_values.h"

#include <string>

namespace {

enum class ValueForm { kPlain, kChoice, kToggle, kFormula, kReplaced };

ValueForm valueForm(const ItemText& value) {
    const std::string& text = textOrEmpty(value);
    if (text.size() < 2 || text[0] != '?')
        return ValueForm::kPlain;
    switch (text[1]) {
    case ':':
        return ValueForm::kChoice;
    case '+':
        return ValueForm::kToggle;
    case '?':
        return ValueForm::kFormula;
    case '@':
        return ValueForm::kReplaced;
    default:
        return ValueForm::kPlain;
    }
}

// A replaced value does not count as a setting: it has no choice to carry over, and copyOption
// writes the old text over it whole.
bool isSetting(ValueForm form) {
    return form == ValueForm::kChoice || form == ValueForm::kToggle || form == ValueForm::kFormula;
}

bool keepsOld(const OptionRecord& option) {
    return (option.optionFlags & kOptionKeepOld) != 0;
}

bool isConverted(const OptionRecord& option) {
    return scriptRunState().convertedOptions.count(&option) != 0;
}

// Counts same-named options, ignoring case, up to and including the old one, so the result starts
// at 1. With options Note, Bonus, note, the last has ordinal 2.
int ordinalOf(const ItemRecord& oldItem, const OptionRecord& oldOption) {
    int ordinal = 0;
    for (const OptionRecord* option = oldItem.extras().options.get(); option;
         option = option->next.get()) {
        if (equalTextNoCase(textOrEmpty(option->name), textOrEmpty(oldOption.name)))
            ++ordinal;
        if (option == &oldOption)
            break;
    }
    return ordinal;
}

// A null option means nothing matched and copyOption must append one. replaceValue tells it to
// overwrite the value whole instead of carrying over just the setting.
struct OptionMatch {
    OptionRecord* option = nullptr;
    bool replaceValue = false;
};

// Walks the new item's same-named options and takes the first that fits. A text is matched by its
// content, unless both sides hold the same form of setting; that case and all other kinds go by
// ordinal, or by a keep-old flag on either side.
OptionMatch matchOption(ItemRecord& newItem, const ItemRecord& oldItem,
                        const OptionRecord& oldOption) {
    const int ordinal = ordinalOf(oldItem, oldOption);
    const ValueForm oldForm = valueForm(oldOption.value);
    int seen = 0;
    for (OptionRecord* candidate = newItem.extras().options.get(); candidate;
         candidate = candidate->next.get()) {
        if (!equalTextNoCase(textOrEmpty(candidate->name), textOrEmpty(oldOption.name)))
            continue;
        // Counted before any test, so that texts skipped below still hold their place in the
        // ordinal.
        ++seen;
        const ValueForm form = valueForm(candidate->value);
        const bool sameSetting = isSetting(oldForm) && form == oldForm;
        const bool eitherKeepsOld = keepsOld(oldOption) || keepsOld(*candidate);
        if (oldOption.kind == kOptionText && !sameSetting) {
            // An option that already received an old one is passed over here, so two keep-old
            // texts of one name do not both overwrite the first candidate.
            if (!isConverted(*candidate) && eitherKeepsOld)
                return {candidate, true};
            if (form == ValueForm::kReplaced)
                return {candidate, false};
            if (equalTextNoCase(textOrEmpty(oldOption.value), textOrEmpty(candidate->value)))
                return {candidate, false};
            // A blank text is filled once: after the first old text lands in it, a second,
            // different one no longer finds it empty and moves on.
            if (textOrEmpty(candidate->value).empty())
                return {candidate, true};
            continue;
        }
        if (eitherKeepsOld)
            return {candidate, true};
        if (seen == ordinal)
            return {candidate, false};
    }
    return {};
}

bool takesPlainValue(int kind) {
    return kind == kOptionAuxCost || kind == kOptionAdjDistLevel || kind == kOptionAdjDistCost;
}

// The option for an old one that no option of the new item matched.
std::unique_ptr<OptionRecord> newOptionFor(CharacterSheet& newSheet, ItemRecord& newItem,
                                           const OptionRecord& oldOption) {
    const ValueForm oldForm = valueForm(oldOption.value);
    const OptionRecord* master = nullptr;
    // A plain text is duplicated from the old option itself. Anything else is first looked up in
    // the game system's definitions, by source name when it has one.
    if (!(oldOption.kind == kOptionText && oldForm == ValueForm::kPlain) &&
        newSheet.gameSystem != nullptr) {
        const std::string& name =
            hasText(oldOption.sourceName) ? *oldOption.sourceName : textOrEmpty(oldOption.name);
        master = findOptionInTree(newSheet.gameSystem->optionDefinitions.get(), name);
    }
    std::unique_ptr<OptionRecord> copy = duplicateOption(master ? *master : oldOption);
    if (!copy)
        return nullptr;
    if (master != nullptr) {
        // The old option was renamed: the copy takes the new name but keeps the master's as its
        // source name, so that it can still be traced to its definition.
        if (hasText(oldOption.sourceName)) {
            if (!hasText(copy->sourceName))
                copy->sourceName = copy->name;
            copy->name = oldOption.name;
        }
        if (isSetting(oldForm) && !copyOptionChoice(newSheet, newItem, *copy, oldOption))
            return nullptr;
    }
    // Comes after the choice was carried over, so that with a keep-old flag on either side the old
    // text wins over it.
    if (keepsOld(oldOption) || keepsOld(*copy))
        copy->value = oldOption.value;
    const uint32_t carried = kOptionNoPrint | kOptionNoEdit;
    // The bits are cleared first, so one that the old option lacks also goes from the master's
    // copy.
    copy->optionFlags = (copy->optionFlags & ~carried) | (oldOption.optionFlags & carried);
    if (keepsOld(oldOption))
        copy->optionFlags |= kOptionKeepOld;
    return copy;
}

// Adding at the end leaves the ordinals of the options before it unchanged, which matchOption
// relies on for the next old option. The walk over links also covers an empty list.
OptionRecord& appendOption(ItemRecord& item, std::unique_ptr<OptionRecord> option) {
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::move(option);
    return **slot;
}

} // namespace

// Translates the old setting into a value and label for the new option, then sets it through
// setOptionToValue. Returns 0 on failure.
int copyOptionChoice(CharacterSheet& newSheet, ItemRecord& newItem, OptionRecord& newOption,
                     const OptionRecord& oldOption) {
    const ValueForm oldForm = valueForm(oldOption.value);
    const ValueForm newForm = valueForm(newOption.value);
    const std::string& oldText = textOrEmpty(oldOption.value);
    std::string value;
    std::string label;
    if (oldForm == ValueForm::kChoice && newForm == ValueForm::kChoice) {
        if (!resolveOptionValue(&newItem, oldOption.kind, nullptr, oldText, &value, &label, nullptr,
                                nullptr))
            return 0;
    } else if (newForm == ValueForm::kToggle &&
               (oldForm == ValueForm::kToggle || oldForm == ValueForm::kChoice)) {
        // The character after the two-character mark decides. "?+0" gives "0" and "?+1" gives "1";
        // a choice turned into a toggle is off at 1, so "?:1" gives "0" and "?:2" gives "1".
        const char state = oldText.size() > 2 ? oldText[2] : '0';
        const bool on = oldForm == ValueForm::kToggle ? state != '0' : state != '1';
        value = label = on ? "1" : "0";
    } else if (oldForm == ValueForm::kFormula && newForm == ValueForm::kFormula) {
        const std::string rest = oldText.substr(2);
        value = label = rest.substr(0, std::min<std::size_t>(rest.find(';'), 511));
    } else {
        // Forms that do not translate count as success: the new option keeps its own value and the
        // copy goes on.
        return 1;
    }
    return setOptionToValue(&newSheet, &newItem, newOption, value, label);
}

// Returns 0 when the option could not be carried over, which makes copyOptionsOf give up the whole
// item. With reapply, the item's effects are handled on both sides of the value change, so the
// first call must still see the old value.
int copyOption(CharacterSheet& /*oldSheet*/, CharacterSheet& newSheet, ItemRecord& oldItem,
               ItemRecord& newItem, const OptionRecord& oldOption, bool reapply) {
    const OptionMatch match = matchOption(newItem, oldItem, oldOption);
    OptionRecord* target = match.option;
    if (target != nullptr) {
        if (reapply)
            applyItemEffects(newSheet, nullptr, newItem, false, newItem.value, newItem.totalCost,
                             true);
        const ValueForm oldForm = valueForm(oldOption.value);
        if (match.replaceValue || valueForm(target->value) == ValueForm::kReplaced)
            target->value = oldOption.value;
        else if (oldForm == ValueForm::kPlain) {
            // For other kinds the new option's own value stands, even where the old plain value
            // differs.
            if (takesPlainValue(target->kind))
                target->value = oldOption.value;
        } else if (!copyOptionChoice(newSheet, newItem, *target, oldOption)) {
            return 0;
        }
        if (reapply)
            applyItemEffects(newSheet, nullptr, newItem, true, newItem.value, newItem.totalCost,
                             false);
    } else {
        std::unique_ptr<OptionRecord> copy = newOptionFor(newSheet, newItem, oldOption);
        if (!copy)
            return 0;
        target = &appendOption(newItem, std::move(copy));
    }
    // Only fields filled in on the old option are taken, so an empty one does not wipe out what
    // the template supplied.
    if (hasText(oldOption.itemRef))
        target->itemRef = oldOption.itemRef;
    if (hasText(oldOption.itemRefCategory))
        target->itemRefCategory = oldOption.itemRefCategory;
    if (hasText(oldOption.qualifier))
        target->qualifier = oldOption.qualifier;
    if (hasText(oldOption.alias))
        target->alias = oldOption.alias;
    if (keepsOld(oldOption)) {
        if (hasText(oldOption.category))
            target->category = oldOption.category;
        target->optionFlags |= kOptionKeepOld;
    }
    // Recorded for matched and appended options alike, since matchOption checks this set before it
    // reuses a keep-old text.
    scriptRunState().convertedOptions.insert(target);
    return updateFormulaOptions(&newSheet, newItem, *target) ? 1 : 0;
}
