#pragma once
// Finding an item's options by name or by number, with the options its
// parent sublists pass on, and what an option gives as text and as typed
// value.

#include "expr/expr_value.h"
#include "sheet/item_record.h"

#include <functional>
#include <string>
#include <string_view>

struct CharacterSheet;

// Calls visit(option, owner) for the item's options and then, while each
// parent sublist passes its options on ("inheritopts"), for the parent's
// options that do not refuse it ("noinherit"); owner is the item whose
// option it is. A visit that returns false ends the walk.
template <typename Visit>
void forEachInheritedOption(ItemRecord& item, Visit&& visit);

// The option's display text and its value typed by its kind. 1, or 0 when
// the value does not resolve or the kind has no text form (after a message).
int getOptionTextAndValue(CharacterSheet* sheet, ItemRecord* item, const OptionRecord& option,
                          std::string& text, ExprValue& value);

// The first option of the inheritance walk whose name or alias is the name
// (without case). With prefix, at each level an exact match wins and
// otherwise the first option whose name begins with the name is taken; the
// search climbs only while the level has no match. owner gets the item whose
// option it is. None when there is none.
const OptionRecord* findOptionByName(ItemRecord& item, std::string_view name, bool prefix,
                                     ItemRecord** owner = nullptr);

// findOptionByName and getOptionTextAndValue of what it finds; 0 when there
// is no such option or its text cannot be made.
int getOptionTextByName(std::string_view name, CharacterSheet* sheet, ItemRecord& item,
                        std::string& text, ExprValue& value, bool exact);

// The n-th option (from 1) of the walk whose name or alias is the name, or
// of all when the name is empty; 0 when there are fewer.
int getNthOptionText(std::string_view name, int n, CharacterSheet* sheet, ItemRecord& item,
                     std::string& text, ExprValue& value);

// Options a printout shows: the item's and the inherited ones (unless the
// sheet's game system says not to print those), not those flagged
// "noprint", without a value or switched off ("?+0").
int countPrintableOptions(ItemRecord& item);

// Whether printouts show the options items inherit from their sublists, for
// the sheet's game system; the scripts answer it from the game system's
// preferences. Without an answer they do.
using InheritedOptionsPrinting = std::function<bool(CharacterSheet* sheet)>;
void setInheritedOptionsPrinting(InheritedOptionsPrinting query);

// "Adjustment", "Text", "Expression", ... by the kind; "Option" for others.
const char* optionKindDisplayName(const OptionRecord& option);
// The kind's file keyword ("adj", "text", ...); null for other kinds.
const char* optionKindKeyword(const OptionRecord& option);

// The option's text for display: for an adjustment its expression with the
// whole words "x" (the resolved value), "c" (the item's total cost), "@v@"
// (the item's value) and "v" (its variable name) put in and its references
// expanded for the item; for any other kind its expression as it stands.
// 1, or 0 when the value or the references do not resolve.
int expandAdjustmentOptionText(ItemRecord& item, const OptionRecord& option, std::string& out);

// Whether the option's name or alias is the name (without case).
bool optionNamed(const OptionRecord& option, std::string_view name);

template <typename Visit>
void forEachInheritedOption(ItemRecord& item, Visit&& visit) {
    bool inherited = false;
    for (ItemRecord* level = &item; level;) {
        for (const OptionRecord* option = level->extras().options.get(); option;
             option = option->next.get()) {
            if (inherited && (option->optionFlags & kOptionNoInherit))
                continue;
            if (!visit(*option, *level))
                return;
        }
        if (!level->parent || !level->parent->hasFlag(kItemInheritOpts))
            return;
        level = level->parent;
        inherited = true;
    }
}
