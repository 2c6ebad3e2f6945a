/*
 * Holds the single current edit context; a scope saves a copy, replaces it and restores it on
 * destruction.
 */
#include "items/ui/item_entry_context.h"

namespace {

ItemEditContext current;

} // namespace

ItemEditContext& itemEditContext() {
    return current;
}

ItemEditContextScope::ItemEditContextScope(const ItemEditContext& context) : previous_(current) {
    current = context;
}

ItemEditContextScope::~ItemEditContextScope() {
    current = previous_;
}
