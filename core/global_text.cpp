/*
 * Keeps formatted text in a zero-filled block that grows in fixed steps. An append measures the
 * text, grows the block until it fits and only then writes, so a failed growth leaves the text and
 * its length alone. Running out of memory becomes a message and a null or 0 result.
 */
#include "core/global_text.h"

#include "core/string_ids.h"

#include <cstdarg>
#include <cstdio>
#include <new>

std::unique_ptr<GlobalTextBuffer> createGlobalText() {
    try {
        auto buffer = std::make_unique<GlobalTextBuffer>();
        buffer->block.assign(kGlobalTextInitial, '\0');
        return buffer;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

void resetGlobalText(GlobalTextBuffer& buffer) {
    buffer.block.assign(buffer.block.size(), '\0');
    buffer.length = 0;
}

int growGlobalText(GlobalTextBuffer& buffer) {
    try {
        buffer.block.resize(buffer.block.size() + kGlobalTextStep, '\0');
        return 1;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
}

int printfToGlobalText(GlobalTextBuffer& buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // Formatting uses up an argument list, so measuring gets a copy and args stays fresh for the
    // writing.
    va_copy(measure, args);
    int formatted = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (formatted < 0) {
        va_end(args);
        return 0;
    }
    // The free space keeps a zero byte at the end of the block.
    std::size_t length = static_cast<std::size_t>(formatted);
    // With 500 bytes held in 512, 10 more fit (511 < 512), but 11 make the block grow to 768.
    while (buffer.length + length + 1 >= buffer.block.size()) {
        if (!growGlobalText(buffer)) {
            va_end(args);
            return 0;
        }
    }
    std::vsnprintf(buffer.block.data() + buffer.length, length + 1, format, args);
    va_end(args);
    buffer.length += length;
    return 1;
}

std::string_view globalTextView(const GlobalTextBuffer& buffer) {
    // The view points into the block, so a later growth can invalidate it.
    return {buffer.block.data(), buffer.length};
}
