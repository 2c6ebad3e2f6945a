#pragma once
// Byte-level helpers shared by the token readers and writers of keyword files.

#include "keywords/keyword_file.h"

#include <cstdint>
#include <string>

// The next byte without counting line ends, or a negative status.
int takeByte(KeywordFileContext& context);
// Counts a byte read as part of the text: a carriage return, or a line feed
// that does not follow one, ends a line.
void countLineEnd(KeywordFileContext& context, int c);
// Bytes still to be read, buffer included; -1 when the file cannot tell.
std::int64_t bytesLeft(KeywordFileContext& context);
// n bytes: from the buffer first, the rest straight from the file. Returns
// the number of bytes taken, or a negative status.
std::int64_t takeBytes(KeywordFileContext& context, unsigned char* destination, std::size_t n);
// Binary numbers, little-endian.
int readUint16(KeywordFileContext& context, std::uint16_t& value);
int readUint32(KeywordFileContext& context, std::uint32_t& value);
int writeUint16(KeywordFileContext& context, std::uint16_t value);
int writeUint32(KeywordFileContext& context, std::uint32_t value);

// How a text token is read.
struct TextTokenRules {
    std::size_t limit;         // characters kept; the rest of the token is skipped
    bool reportUnterminated;   // a line end inside quotes ends the read with -8
    bool refuseLonger = false; // a token beyond the limit ends the read with -8
};

// One text token into text. Status as readStringToken; truncated tells
// whether characters beyond the limit were skipped.
int readTextToken(KeywordFileContext& context, std::string& text, TextTokenRules rules,
                  bool* truncated = nullptr);
// One binary string body after its length: keeps at most limit bytes.
int readBinaryStringBody(KeywordFileContext& context, std::uint32_t length, std::string& text,
                         std::size_t limit);
// A long text of the short form: the 16-bit length of a string in the
// binary form, no limit in the text form, which reads it back whole.
int writeShortLongText(KeywordFileContext& context, std::string_view text);
