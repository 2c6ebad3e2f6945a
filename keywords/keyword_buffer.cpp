/*
 * Moves bytes between a keyword file's target and the buffer in its context, and keeps the line
 * and column counts. A context is started for reading or for writing, and position then means the
 * next byte to read or the number of bytes waiting to be written. Readers refill the buffer when
 * it runs dry; writers fill it, and the last bytes reach the file only through flushWriteBuffer.
 * Large blocks pass the buffer by, so it has to be drained or flushed before them to keep the
 * bytes in order.
 */
#include "keywords/keyword_buffer_internal.h"

#include <algorithm>
#include <cstring>

namespace {

int screenX = 96;
int screenY = 96;

// Besides a used-up buffer, a position or count outside the array also counts as empty, so whoever
// indexes the buffer after this test stays within it.
bool bufferEmpty(const KeywordFileContext& context) {
    return context.position < 0 || context.count <= 0 || context.position >= context.count ||
           context.count > static_cast<std::int32_t>(kKeywordBufferSize);
}

std::size_t readSize(const KeywordFileContext& context) {
    // A negative size becomes 0 and then 16. The floor also leaves probeBinaryMagic room to gather
    // its four bytes.
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(context.readSize, 0)), 16,
                                   kKeywordBufferSize);
}

int refill(KeywordFileContext& context) {
    // Emptied first, so that a failed read leaves no old bytes to be taken twice.
    context.count = 0;
    context.position = 0;
    if (context.file == nullptr)
        return kTokenReadFailed;
    const std::size_t size = readSize(context);
    const std::int64_t n = context.file->read(context.buffer.data(), size);
    if (n <= 0)
        return kTokenEndOfFile;
    // A target that answers more than it was asked for cannot push count past the buffer.
    context.count =
        static_cast<std::int32_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(size)));
    return kTokenOk;
}

} // namespace

void beginKeywordRead(KeywordFileContext& context, KeywordFileTarget* file) {
    context.file = file;
    // With nothing held, the first read goes to the file instead of taking leftovers of an earlier
    // one.
    context.count = 0;
    context.position = 0;
    context.column = 0;
    context.line = 0;
    context.terminator = -1;
    context.pendingChar = -1;
    context.afterCarriageReturn = false;
}

void beginKeywordWrite(KeywordFileContext& context, KeywordFileTarget* file) {
    context.file = file;
    context.count = static_cast<std::int32_t>(kKeywordBufferSize);
    context.position = 0;
    context.column = 0;
    context.line = 0;
}

int currentLineNumber(const KeywordFileContext& context) {
    // While a macro source feeds the reader, the line is asked of it rather than taken from the
    // bytes counted here.
    if (context.macroSource != nullptr)
        return context.macroSource->lineNumber();
    // The field holds the line ends passed so far, so 0 means the first line.
    return context.line + 1;
}

void setScreenPixelsPerInch(int horizontal, int vertical) {
    screenX = horizontal > 0 ? horizontal : 96;
    screenY = vertical > 0 ? vertical : 96;
}

int screenPixelsPerInchX() {
    return screenX;
}

int screenPixelsPerInchY() {
    return screenY;
}

int takeByte(KeywordFileContext& context) {
    if (bufferEmpty(context)) {
        const int status = refill(context);
        if (status != kTokenOk)
            return status;
    }
    // The buffer holds unsigned bytes, so a byte is 0 to 255 and never looks like a negative
    // status.
    return context.buffer[static_cast<std::size_t>(context.position++)];
}

void countLineEnd(KeywordFileContext& context, int c) {
    // In "\r\n" the carriage return counts and the line feed does not; "\n\r" counts two.
    if (c == '\r' || (c == '\n' && !context.afterCarriageReturn))
        ++context.line;
    context.afterCarriageReturn = c == '\r';
}

int readByte(KeywordFileContext& context) {
    const int c = takeByte(context);
    if (c >= 0)
        countLineEnd(context, c);
    return c;
}

std::string_view bufferedBytes(const KeywordFileContext& context) {
    if (bufferEmpty(context))
        return {};
    // The view points into the buffer, so it holds only until the next refill or move of its
    // bytes.
    return {reinterpret_cast<const char*>(context.buffer.data()) + context.position,
            static_cast<std::size_t>(context.count - context.position)};
}

std::string_view readyBytes(KeywordFileContext& context) {
    if (bufferEmpty(context) && refill(context) != kTokenOk)
        return {};
    return bufferedBytes(context);
}

void takeBufferedBytes(KeywordFileContext& context, std::size_t n) {
    n = std::min(n, bufferedBytes(context).size());
    if (n == 0)
        return;
    // Only the last byte may end a line: "\r\n" and a lone "\n" count one,
    // but for a line feed that completes a carriage return read before.
    const auto at = static_cast<std::size_t>(context.position);
    if (context.buffer[at + n - 1] == '\n' && (n > 1 || !context.afterCarriageReturn))
        ++context.line;
    // The last byte taken is never a carriage return, so a line feed that follows counts on its
    // own.
    context.afterCarriageReturn = false;
    context.position += static_cast<std::int32_t>(n);
}

std::int64_t bytesLeft(KeywordFileContext& context) {
    const std::int64_t buffered = bufferEmpty(context) ? 0 : context.count - context.position;
    if (context.file == nullptr)
        return buffered;
    const std::int64_t rest = context.file->remaining();
    // The buffered bytes alone would pass for the whole rest, so an unknown remainder makes the
    // whole answer -1.
    return rest < 0 ? -1 : buffered + rest;
}

std::int64_t takeBytes(KeywordFileContext& context, unsigned char* destination, std::size_t n) {
    std::size_t taken = 0;
    // The held bytes come before the file's next ones, so they go first. For n = 4 with 1 byte
    // held, 1 is copied here, then the loop refills, copies 3 and leaves position at 3.
    if (!bufferEmpty(context)) {
        taken =
            std::min<std::size_t>(n, static_cast<std::size_t>(context.count - context.position));
        std::memcpy(destination, context.buffer.data() + context.position, taken);
        context.position += static_cast<std::int32_t>(taken);
    }
    while (taken < n) {
        if (context.file == nullptr)
            return kTokenReadFailed;
        // A binary file is read in numbers of two and four bytes and short
        // strings: those come from a full buffer, not a read of the file
        // each. What fills a buffer or more goes straight where it belongs.
        if (n - taken < readSize(context)) {
            const int status = refill(context);
            if (status != kTokenOk)
                return status;
            const std::size_t part =
                std::min<std::size_t>(n - taken, static_cast<std::size_t>(context.count));
            std::memcpy(destination + taken, context.buffer.data(), part);
            context.position = static_cast<std::int32_t>(part);
            taken += part;
            continue;
        }
        // The buffer is used up by now, so reading past it keeps the order. A read may give less
        // than asked: with a full-size buffer and 10000 bytes wanted, 7000 may come here and the
        // last 3000 through a refill.
        const std::int64_t got = context.file->read(destination + taken, n - taken);
        if (got <= 0)
            return kTokenEndOfFile;
        taken += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(taken);
}

int readUint16(KeywordFileContext& context, std::uint16_t& value) {
    unsigned char bytes[2];
    const std::int64_t n = takeBytes(context, bytes, sizeof bytes);
    // A failed read leaves value as it was.
    if (n < 0)
        return static_cast<int>(n);
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return kTokenOk;
}

int readUint32(KeywordFileContext& context, std::uint32_t& value) {
    unsigned char bytes[4];
    const std::int64_t n = takeBytes(context, bytes, sizeof bytes);
    if (n < 0)
        return static_cast<int>(n);
    // Each byte is widened before its shift, as a top byte of 0x80 or more moved up by 24 would
    // not fit a signed int.
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return kTokenOk;
}

int readRawBytes(KeywordFileContext& context, void* destination, std::size_t n) {
    auto* out = static_cast<unsigned char*>(destination);
    if (!context.binary) {
        for (;;) {
            // A character given back earlier comes first; whatever stands before the opening quote
            // is skipped.
            const int c = context.pendingChar >= 0 ? context.pendingChar : readByte(context);
            context.pendingChar = -1;
            if (c < 0)
                return c;
            if (c == '"')
                break;
        }
    }
    // Checked before anything is copied, so a length beyond the end of the file leaves the
    // destination untouched. An unknown rest (-1) passes, and takeBytes then meets the end itself.
    const std::int64_t left = bytesLeft(context);
    if (left >= 0 && static_cast<std::uint64_t>(left) < n)
        return kTokenEndOfFile;
    const std::int64_t taken = takeBytes(context, out, n);
    if (taken < 0)
        return static_cast<int>(taken);
    if (!context.binary) {
        // takeBytes counts no line ends, so those inside the block are counted here, before the
        // closing quote is read, to keep later line numbers right.
        for (std::size_t i = 0; i < n; ++i)
            countLineEnd(context, out[i]);
        if (readByte(context) != '"')
            return kTokenReadFailed;
    }
    return kTokenOk;
}

int probeBinaryMagic(KeywordFileContext& context, std::uint32_t magic) {
    context.binary = true;
    context.realSize = 4;
    context.intSize = 2;
    if (context.file == nullptr)
        return kTokenReadFailed;
    // Gather the first four bytes in the buffer, so that a text file can be
    // read again from its first byte.
    if (bufferEmpty(context)) {
        context.count = 0;
        context.position = 0;
    } else if (context.position > 0) {
        const std::int32_t held = context.count - context.position;
        // The unread bytes slide to the front, where the magic is looked for: with count 10 and
        // position 8, two bytes move and at least two more are read. The ranges may overlap, hence
        // memmove.
        std::memmove(context.buffer.data(), context.buffer.data() + context.position,
                     static_cast<std::size_t>(held));
        context.count = held;
        context.position = 0;
    }
    while (context.count < 4) {
        const std::int64_t n =
            context.file->read(context.buffer.data() + context.count,
                               readSize(context) - static_cast<std::size_t>(context.count));
        // A file of one to three bytes leaves the loop here and is then read as text.
        if (n <= 0)
            break;
        context.count += static_cast<std::int32_t>(n);
    }
    if (context.count == 0)
        return kTokenEndOfFile;
    const auto& b = context.buffer;
    const std::uint32_t head =
        context.count < 4
            ? 0
            : (static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    // The count is tested again because head is 0 for a short file, which a magic of 0 would
    // match.
    if (context.count >= 4 && head == magic) {
        context.position = 4;
        return kTokenOk;
    }
    context.binary = false;
    return kTokenOk;
}

int writeByte(KeywordFileContext& context, int c) {
    // The flush waits until another byte needs the room, so a full buffer can be left waiting
    // after a write.
    if (context.position < 0 || context.position >= static_cast<std::int32_t>(kKeywordBufferSize)) {
        const int status = flushWriteBuffer(context);
        if (status != kTokenOk)
            return status;
    }
    context.buffer[static_cast<std::size_t>(context.position++)] = static_cast<unsigned char>(c);
    if (!context.binary) {
        if (c == '\n') {
            ++context.line;
            context.column = 0;
        } else {
            ++context.column;
        }
    }
    return kTokenOk;
}

int flushWriteBuffer(KeywordFileContext& context) {
    if (context.file == nullptr)
        return kTokenReadFailed;
    const std::int32_t waiting = std::clamp<std::int32_t>(
        context.position, 0, static_cast<std::int32_t>(kKeywordBufferSize));
    // Reset before the write, so bytes of a failed write are not offered again.
    context.position = 0;
    if (waiting == 0)
        return kTokenOk;
    const std::int64_t n =
        context.file->write(context.buffer.data(), static_cast<std::size_t>(waiting));
    if (n < 0)
        return kTokenWriteError;
    return n < waiting ? kTokenShortWrite : kTokenOk;
}

int writeUint16(KeywordFileContext& context, std::uint16_t value) {
    // Low byte first: 0x1234 goes out as 34 12.
    int status = writeByte(context, value & 0xFF);
    if (status == kTokenOk)
        status = writeByte(context, value >> 8);
    return status;
}

int writeUint32(KeywordFileContext& context, std::uint32_t value) {
    int status = writeUint16(context, static_cast<std::uint16_t>(value & 0xFFFF));
    if (status == kTokenOk)
        status = writeUint16(context, static_cast<std::uint16_t>(value >> 16));
    return status;
}

int writeRawBytes(KeywordFileContext& context, const void* bytes, std::size_t n) {
    int status = context.binary ? kTokenOk : writeByte(context, '"');
    // The block goes straight to the file, so the opening quote and all waiting bytes must get
    // there first, or they would land behind it.
    if (status == kTokenOk)
        status = flushWriteBuffer(context);
    if (status != kTokenOk)
        return status;
    if (n != 0) {
        if (context.file == nullptr)
            return kTokenReadFailed;
        const std::int64_t written =
            context.file->write(static_cast<const unsigned char*>(bytes), n);
        if (written < 0)
            return kTokenWriteError;
        if (static_cast<std::uint64_t>(written) < n)
            return kTokenShortWrite;
    }
    if (context.binary)
        return kTokenOk;
    // Only whether the line has grown long matters to the wrap rule.
    context.column = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(context.column) + n, 0x40000000));
    status = writeByte(context, '"');
    if (status == kTokenOk)
        status = writeByte(context, ' ');
    return status;
}
