/*
 * Shows options as list rows and edits an item's option chain by zero-based position. Each link of
 * the chain owns the next, so inserting and erasing work on the owning link itself, which lets the
 * head be treated like the rest. Edited texts pass through a fresh option before they reach one in
 * the chain.
 */
#include "valuation/option_page_edits.h"

#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/option_chain_edit.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_values.h"

#include <cstdint>
#include <utility>

std::string optionsPageRowText(const OptionRecord& option) {
    const std::string name = option.name.value_or("");
    switch (option.kind) {
    case kOptionAdj:
    case kOptionText:
    case kOptionExp:
    case kOptionFrac:
    case kOptionMult:
    case kOptionAdd:
    case kOptionPercent:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        return name + ": " + skipValuePrefix(option.value.value_or("").c_str());
    case kOptionAuxCost:
        return name + ": " + option.expression.value_or("");
    default:
        return "Error: missing case adding options";
    }
}

int insertOptionAfter(ItemRecord& item, int index, std::unique_ptr<OptionRecord> option) {
    std::unique_ptr<OptionRecord>* link = &item.editExtras().options;
    int position = 0;
    // Stops at the empty last link when the index is too large: in a chain of three, -1 gives
    // position 0, 1 gives 2 and 9 gives 3.
    for (; position <= index && *link; ++position)
        link = &(*link)->next;
    // The tail must move to the new option first; overwriting the link while it still owned the
    // tail would free it.
    option->next = std::move(*link);
    *link = std::move(option);
    return position;
}

bool eraseOptionAt(ItemRecord& item, int index) {
    // Without this test a negative index would skip the walk below and erase the first option.
    if (index < 0)
        return false;
    std::unique_ptr<OptionRecord>* link = &item.editExtras().options;
    for (int position = 0; position < index && *link; ++position)
        link = &(*link)->next;
    if (!*link)
        return false;
    std::unique_ptr<OptionRecord> erased = std::move(*link);
    *link = std::move(erased->next);
    return true;
}

std::unique_ptr<OptionRecord> optionFromEditBuffer(const OptionEditBuffer& buffer) {
    auto option = std::make_unique<OptionRecord>();
    if (!editBufferToOption(buffer, *option))
        return nullptr;
    return option;
}

int replaceOptionFromEditBuffer(OptionRecord& option, const OptionEditBuffer& buffer) {
    std::unique_ptr<OptionRecord> edited = optionFromEditBuffer(buffer);
    if (!edited)
        return 0;
    constexpr uint32_t kRunTimeMark = 1u << 1;
    option.kind = edited->kind;
    option.optionFlags = (option.optionFlags & kRunTimeMark) | edited->optionFlags;
    // Texts empty in the buffer are empty in the fresh option too, so moving these fields also
    // clears what was emptied.
    for (ItemText OptionRecord::*field :
         {&OptionRecord::name, &OptionRecord::sourceName, &OptionRecord::expression,
          &OptionRecord::value, &OptionRecord::check, &OptionRecord::itemRef,
          &OptionRecord::itemRefCategory, &OptionRecord::displayExp, &OptionRecord::alias,
          &OptionRecord::category, &OptionRecord::qualifier, &OptionRecord::selItem})
        option.*field = std::move((*edited).*field);
    return 1;
}
