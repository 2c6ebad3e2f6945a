/*
 * Converts an option between its record, whose texts may be missing, and an edit buffer of plain
 * strings, and between their two flag layouts. Reading starts from a fresh buffer and cuts texts
 * to the buffer's sizes; writing back leaves most texts alone where the buffer is empty. Both
 * directions return 0 after a message when memory runs out, and the target may then be partly
 * filled.
 */
#include "valuation/option_edit_buffer.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "sheet/option_record.h"

#include <new>

namespace {

// Kept from the record when a buffer is written back.
constexpr uint32_t kRecordRunTimeMark = 1u << 1;

// The capacity includes room for a terminator, so 16 would keep 15 characters. It must be at least
// 1, or the subtraction wraps.
void copyCut(const ItemText& text, std::string& to, std::size_t capacity) {
    if (text)
        to.assign(*text, 0, capacity - 1);
}

// Empty text does not clear the field; the option's earlier text remains.
void copyIfNotEmpty(const std::string& text, ItemText& to) {
    if (!text.empty())
        to = text;
}

int reportNoMemory() {
    showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    return 0;
}

} // namespace

// No-print keeps its place while the other flags sit one bit lower than in the record: 8 there
// becomes 4 here. The mask keeps a shifted bit from posing as no-print.
uint32_t editFlagsFromRecord(uint32_t recordFlags) {
    return (recordFlags & kOptionNoPrint) | ((recordFlags >> 1) & ~uint32_t{kEditNoPrint});
}

// Shifts the other way, 4 back to 8; the highest edit bit would be lost.
uint32_t recordFlagsFromEdit(uint32_t editFlags) {
    return (editFlags & kEditNoPrint) | ((editFlags & ~uint32_t{kEditNoPrint}) << 1);
}

int optionToEditBuffer(const OptionRecord& option, OptionEditBuffer& buffer) {
    try {
        // The reset matters because copyCut leaves its target alone when a text is missing.
        buffer = OptionEditBuffer{};
        buffer.kind = option.kind;
        buffer.flags = editFlagsFromRecord(option.optionFlags);
        copyCut(option.value, buffer.value, kEditValueSize);
        copyCut(option.name, buffer.name, kEditNameSize);
        copyCut(option.sourceName, buffer.originalName, kEditNameSize);
        copyCut(option.expression, buffer.expression, kEditExpressionSize);
        copyCut(option.check, buffer.check, kEditExpressionSize);
        copyCut(option.itemRef, buffer.itemRef, kEditItemRefSize);
        copyCut(option.itemRefCategory, buffer.itemRefCategory, kEditItemRefCategorySize);
        copyCut(option.displayExp, buffer.displayExp, kEditExpressionSize);
        copyCut(option.alias, buffer.alias, kEditAliasSize);
        copyCut(option.category, buffer.category, kEditCategorySize);
        copyCut(option.qualifier, buffer.qualifier, kEditQualifierSize);
        copyCut(option.selItem, buffer.selItem, kEditSelItemSize);
        return 1;
    } catch (const std::bad_alloc&) {
        return reportNoMemory();
    }
}

int editBufferToOption(const OptionEditBuffer& buffer, OptionRecord& option) {
    try {
        option.kind = buffer.kind;
        option.optionFlags =
            (option.optionFlags & kRecordRunTimeMark) | recordFlagsFromEdit(buffer.flags);
        // Value and name are assigned even when empty, so they end up as empty texts rather than
        // missing ones.
        option.value = buffer.value;
        option.name = buffer.name;
        copyIfNotEmpty(buffer.originalName, option.sourceName);
        copyIfNotEmpty(buffer.expression, option.expression);
        copyIfNotEmpty(buffer.check, option.check);
        copyIfNotEmpty(buffer.itemRef, option.itemRef);
        copyIfNotEmpty(buffer.itemRefCategory, option.itemRefCategory);
        copyIfNotEmpty(buffer.displayExp, option.displayExp);
        copyIfNotEmpty(buffer.alias, option.alias);
        copyIfNotEmpty(buffer.category, option.category);
        copyIfNotEmpty(buffer.qualifier, option.qualifier);
        copyIfNotEmpty(buffer.selItem, option.selItem);
        return 1;
    } catch (const std::bad_alloc&) {
        return reportNoMemory();
    }
}
