/*
 * Reads and writes long texts in both file forms: a length and its bytes in binary, one token in
 * text. The two readers share a helper and differ only in the width of the binary length, 16 or 32
 * bits. They turn any failed status into nullopt, while the writers return the status.
 */
#include "keywords/keyword_buffer_internal.h"

namespace {

// Long texts have no length limit in the text form: everything a writer can
// write is read back.
std::optional<std::string> readLongTextToken(KeywordFileContext& context, bool longLength) {
    std::string text;
    int status;
    if (context.binary) {
        std::uint32_t length = 0;
        if (longLength) {
            status = readUint32(context, length);
        } else {
            std::uint16_t shortLength = 0;
            status = readUint16(context, shortLength);
            // The top bit marks a keyword id: 0x8005 is keyword 5, so a length here is at most
            // 32767.
            if (status == kTokenOk && (shortLength & 0x8000) != 0)
                status = kTokenReadFailed; // a keyword where the text belongs
            length = shortLength;
        }
        // The length is also passed as the limit, so the body is kept whole.
        if (status == kTokenOk)
            status = readBinaryStringBody(context, length, text, length);
    } else {
        status = readTextToken(context, text, {std::string::npos, false});
    }
    if (status != kTokenOk)
        return std::nullopt;
    text.shrink_to_fit();
    return text;
}

} // namespace

std::optional<std::string> readLongText(KeywordFileContext& context) {
    return readLongTextToken(context, false);
}

std::optional<std::string> readLongText32(KeywordFileContext& context) {
    return readLongTextToken(context, true);
}

int writeLongText(KeywordFileContext& context, std::string_view text) {
    return writeShortLongText(context, text);
}

int writeLongText32(KeywordFileContext& context, std::string_view text) {
    return writeString(context, text, true);
}

int writeKeywordLongText(KeywordFileContext& context, int id,
                         const std::optional<std::string>& text) {
    // An absent text writes nothing, while an empty one still gets its keyword.
    if (!text)
        return kTokenOk;
    const int status = writeKeyword(context, id);
    return status != kTokenOk ? status : writeLongText(context, *text);
}
