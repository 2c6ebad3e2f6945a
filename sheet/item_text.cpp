/*
 * Supplies the pooled blocks behind ItemText, compares texts that may be missing, and tests single
 * characters for use in numbers.
 */
#include "sheet/item_text.h"

#include "core/text_compare.h"
#include "sheet/block_pool.h"

ItemText::Block* ItemText::allocateBlock() {
    return static_cast<Block*>(blockPoolOf<sizeof(Block), alignof(Block)>().allocate());
}

void ItemText::releaseBlock(Block* block) noexcept {
    block->~Block();
    blockPoolOf<sizeof(Block), alignof(Block)>().release(block);
}

// std::string::compare promises only the sign of its result, so it is folded to -1, 0 or 1.
static int sign(int value) {
    return (value > 0) - (value < 0);
}

int compareOptionalText(const ItemText& a, const ItemText& b) {
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return sign(a->compare(*b));
}

int compareTextNoCaseOrEmpty(const ItemText& a, const ItemText& b) {
    return compareTextNoCase(std::string_view(textOrEmpty(a)), std::string_view(textOrEmpty(b)));
}

int compareTextOrEmpty(const ItemText& a, const ItemText& b) {
    return sign(textOrEmpty(a).compare(textOrEmpty(b)));
}

bool isNumericChar(char c) {
    // Where char is signed, code 188 reads as -68, so the range test needs the unsigned code.
    const auto code = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
           (code >= 188 && code <= 190);
}
