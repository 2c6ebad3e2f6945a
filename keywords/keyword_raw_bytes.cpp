/*
 * Reads single bytes through pendingChar, the one-character slot the tokenizer also empties first,
 * so both can take turns.
 */
#include "keywords/keyword_raw_bytes.h"

int takeRawByte(KeywordFileContext& context) {
    context.terminator = -1;
    if (context.pendingChar >= 0) {
        const int c = context.pendingChar;
        context.pendingChar = -1;
        return c;
    }
    return readByte(context);
}

void giveBackRawByte(KeywordFileContext& context, int c) {
    context.pendingChar = c;
}
