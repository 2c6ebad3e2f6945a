/*
 * Answers "@name" in formulas from one item at a time, through a resolver put on the symbol table.
 * Push stacks the state and hooks the resolver in, setLookupItem picks what it reads, and pop
 * undoes the push, so the two must pair in reverse order. All of it shares one static context.
 */
#include "valuation/item_lookup.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "expr/symbol_table.h"
#include "valuation/item_properties.h"
#include "valuation/option_lookup.h"

#include <utility>
#include <vector>

namespace {

struct LookupState {
    CharacterSheet* sheet = nullptr;
    SymbolTable* table = nullptr;
    NameResolver previousResolver;
};

struct LookupContext {
    LookupState current;
    std::vector<LookupState> saved;
    ItemRecord* item = nullptr;
    const OptionRecord* option = nullptr;
};

LookupContext& lookup() {
    static LookupContext context;
    return context;
}

bool resolveName(const std::string& name, ExprValue& value) {
    LookupContext& context = lookup();
    if (name.starts_with('@') && context.item)
        return resolveAtName(*context.item, std::string_view(name).substr(1), value) == 1;
    // Reached by plain names, and by "@" names while no item is set.
    const NameResolver& previous = context.current.previousResolver;
    return previous && previous(name, value);
}

} // namespace

void pushItemLookup(CharacterSheet* sheet, SymbolTable* table) {
    LookupContext& context = lookup();
    // The first push saves an empty state, so the stack's size is the number of open look-ups.
    context.saved.push_back(std::move(context.current));
    context.current = LookupState{sheet, table, {}};
    if (table)
        context.current.previousResolver = setNameResolver(*table, resolveName);
}

void setLookupItem(ItemRecord* item, const OptionRecord* option) {
    lookup().item = item;
    lookup().option = option;
}

void popItemLookup() {
    LookupContext& context = lookup();
    if (context.saved.empty()) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Itemlook", __LINE__);
        return;
    }
    // Must come before current is overwritten, since current holds the replaced resolver.
    if (context.current.table)
        setNameResolver(*context.current.table, std::move(context.current.previousResolver));
    context.current = std::move(context.saved.back());
    context.saved.pop_back();
    // The item is not stacked: after a nested look-up the outer caller has to set its own again.
    setLookupItem(nullptr, nullptr);
}

int resolveAtName(ItemRecord& item, std::string_view name, ExprValue& value) {
    LookupContext& context = lookup();
    // The option belongs to the item it was set with, so another item is read without one.
    const OptionRecord* option = context.item == &item ? context.option : nullptr;
    int id = findAtPropertyIndex(name);
    // A known property that gives no value still falls through to the options.
    if (id != kUnknownItemProperty && getItemProperty(item, option, id, value))
        return 1;
    std::string text;
    if (getOptionTextByName(name, item.sheet, item, text, value, false))
        return 1;
    const NameResolver& previous = context.current.previousResolver;
    if (!previous)
        return 0;
    std::string atName(1, '@'); // not "@" + name: GCC 12 warns falsely (-Wrestrict)
    atName += name;
    return previous(atName, value) ? 1 : 0;
}
