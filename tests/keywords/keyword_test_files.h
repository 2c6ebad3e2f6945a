#pragma once
// Keyword files in memory for the token-layer tests.

#include "keywords/keyword_file.h"

#include <cstdint>
#include <memory>
#include <string>

// A context writing into memory in the chosen encoding.
struct KeywordWriter {
    explicit KeywordWriter(bool binary, bool noWrap = false) {
        beginKeywordWrite(context, &target);
        context.binary = binary;
        context.noWrap = noWrap;
    }
    // Flushes and hands over the bytes written so far.
    std::string finish() {
        flushWriteBuffer(context);
        return target.takeBytes();
    }
    MemoryFileTarget target;
    KeywordFileContext context;
};

// Where the tests put tokens across the end of the reading buffer: a few
// hundred bytes in.
constexpr std::int32_t kTestReadSize = 512;

// A context reading the given bytes; the encoding is set, not probed.
struct KeywordReader {
    KeywordReader(std::string bytes, bool binary) : target(std::move(bytes)) {
        beginKeywordRead(context, &target);
        context.readSize = kTestReadSize;
        context.binary = binary;
        context.realSize = 8;
        context.fileName = "test.chr";
    }
    MemoryFileTarget target;
    KeywordFileContext context;
};
