/*
 * Picks the descriptive keywords out of the start of a keyword file whose bytes are already in
 * memory. The bytes are wrapped as a file target so that the ordinary token readers work on them.
 * After the header string, a loop reads a keyword and lets readHeadKeyword consume its operand,
 * which has to happen before the next keyword can be read. What was gathered when the loop stops
 * is the result.
 */
#include "files/keyword_file_head.h"

#include "core/host.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_table.h"
#include "sheet/character_sheet.h"
#include "sheetformat/sheet_format_io.h"

namespace {

constexpr int kHeaderStringSize = 128;
constexpr int kHeadKeywordSize = 64;

// The operand is read though its value is not wanted, to bring the context to the next keyword.
int readDroppedText(KeywordFileContext& context) {
    std::string ignored;
    return readStringValue(context, ignored);
}

int readDroppedNumber(KeywordFileContext& context) {
    int16_t ignored = 0;
    return readInt16(context, ignored);
}

int readHeadNumber(KeywordFileContext& context, int32_t& field) {
    int16_t value = 0;
    const int status = readInt16(context, value);
    // A failed read leaves the field as it was, so a damaged version operand keeps the -1 set
    // before the loop.
    if (status == kTokenOk)
        field = value;
    return status;
}

int readHeadText(KeywordFileContext& context, std::optional<std::string>& field) {
    std::string text;
    const int status = readStringValue(context, text);
    if (status == kTokenOk)
        field = std::move(text);
    return status;
}

// The operand of one header keyword into the head; false for any other
// keyword or a failed operand.
bool readHeadKeyword(KeywordFileContext& context, int keyword, FileInfo& info,
                     std::optional<std::string>& title) {
    switch (keyword) {
    case kKeywordLevel:
        return readHeadNumber(context, info.level) == kTokenOk;
    case kKeywordVersion:
        return readHeadNumber(context, info.version) == kTokenOk;
    case kKeywordGamesystem:
        return readFixedString(context, info.gameSystem, kGameSystemNameSize);
    case kKeywordTitle:
        return readHeadText(context, title) == kTokenOk;
    case kKeywordDescription:
        return readHeadText(context, info.description) == kTokenOk;
    case kKeywordCopyright:
    case kKeywordHelp:
    case kKeywordChargenScript:
    case kKeywordChargenTemplate:
    case kKeywordSheettype:
        return readDroppedText(context) == kTokenOk;
    case kKeywordRealsize:
    case kKeywordIntsize:
        return readDroppedNumber(context) == kTokenOk;
    default:
        // The keyword is already consumed but its operand is not, so the caller must stop reading
        // here.
        return false;
    }
}

} // namespace

std::optional<KeywordFileHead> readKeywordFileHead(std::string_view head) {
    if (head.size() < 4)
        return std::nullopt;
    // A head that turns out to be no keyword file is no error: what the token
    // layer would report about it is not shown.
    MessageSuppression quiet;
    // Declared before the context, which is given a pointer to it, and so destroyed after it.
    MemoryFileTarget target{std::string(head)};
    KeywordFileContext context;
    beginKeywordRead(context, &target);
    char header[kHeaderStringSize] = {};
    if (probeBinaryMagic(context) != kTokenOk ||
        readStringToken(context, header, kHeaderStringSize) != kTokenOk)
        return std::nullopt;
    KeywordFileHead found;
    found.header = header;
    found.info.version = -1;
    std::optional<std::string> title;
    char word[kHeadKeywordSize] = {};
    int keyword = readKeyword(context, word, kHeadKeywordSize);
    while (keyword > 0 && readHeadKeyword(context, keyword, found.info, title))
        keyword = readKeyword(context, word, kHeadKeywordSize);
    // The title only stands in for a missing description. A description wins whichever came first,
    // even an empty one, since the optional is then set.
    if (!found.info.description)
        found.info.description = std::move(title);
    return found;
}
