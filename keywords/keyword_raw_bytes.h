#pragma once
// Byte-wise reading of a text keyword file beside its tokens, for formats
// whose lines are partly free text: the bytes come straight from the file,
// after any character the tokenizer has read ahead and given back.

#include "keywords/keyword_file.h"

// The next byte 0-255, counting line ends as the tokens do, or a negative
// status at the end of the file. No token has ended anything since
// (context.terminator is -1).
int takeRawByte(KeywordFileContext& context);
// Gives one byte back: the next raw byte or token read starts with it.
void giveBackRawByte(KeywordFileContext& context, int c);
