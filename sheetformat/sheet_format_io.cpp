/*
 * Reads single operands through the token layer into the fields of a sheet. The functions that
 * return a status pass on the token layer's result, and the bool ones reduce it to success or
 * failure, so a caller picks the form by whether it must tell failures apart. Strings go through a
 * local first, which keeps the field unchanged when the read fails.
 */
#include "sheetformat/sheet_format_io.h"

#include "core/damaged_file.h"
#include "core/host.h"
#include "sheetformat/sheet_format.h"

#include <vector>

// Characters of a word kept; the rest of a longer one is skipped.
constexpr std::size_t kWordLimit = 1023;

int nextSheetKeyword(KeywordFileContext& context, std::string& word) {
    // At the end of the file or after a read error the last word stays.
    const int id = readKeyword(context, word, kWordLimit);
    // Id 0 gets a status of its own, so that callers can branch on one value; other ids and
    // statuses pass unchanged.
    return id == 0 ? kTokenNotKeyword : id;
}

int readTextValue(KeywordFileContext& context, ItemText& field) {
    std::string text;
    const int status = readStringValue(context, text);
    if (status == kTokenOk)
        field = std::move(text);
    return status;
}

bool readTextInto(KeywordFileContext& context, ItemText& field) {
    return readTextValue(context, field) == kTokenOk;
}

int readFixedStringValue(KeywordFileContext& context, std::string& field, int size) {
    // The size counts the terminator: a size of 32 keeps at most 31 characters.
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    const int status = readStringToken(context, buffer.data(), size);
    if (status == kTokenOk)
        field = buffer.data();
    return status;
}

bool readFixedString(KeywordFileContext& context, std::string& field, int size) {
    return readFixedStringValue(context, field, size) == kTokenOk;
}

int readScaledRect(CharacterSheet& sheet, KeywordFileContext& context, SheetWindowRect& rect) {
    const int fileX = sheet.filePixelsPerInchX;
    const int fileY = sheet.filePixelsPerInchY;
    // The first failed coordinate stops the rest, but those read before it stay changed. The
    // file's pixels per inch must be known by now.
    int status = readScaledInt16(context, rect.width, fileX, screenPixelsPerInchX());
    if (status == kTokenOk)
        status = readScaledInt16(context, rect.height, fileY, screenPixelsPerInchY());
    if (status == kTokenOk)
        status = readScaledInt16(context, rect.x, fileX, screenPixelsPerInchX());
    if (status == kTokenOk)
        status = readScaledInt16(context, rect.y, fileY, screenPixelsPerInchY());
    return status;
}

bool operandReadResult(KeywordFileContext& context, int status) {
    if (status == kTokenOk)
        return true;
    if (status != kTokenReadFailed)
        showDamage("Error reading file %s at line %d.", context.fileName.c_str(),
                   currentLineNumber(context));
    return false;
}

bool readColor(KeywordFileContext& context, uint32_t& color) {
    int32_t value = 0;
    if (readInt32(context, value) != kTokenOk)
        return false;
    color = static_cast<uint32_t>(value);
    return true;
}

bool readFontFace(KeywordFileContext& context, FontSpec& font) {
    if (!readFixedString(context, font.face, kFontFaceSize) ||
        readInt16(context, font.sizeAndStyle) != kTokenOk)
        return false;
    // Character set and pitch have keywords of their own, which last only when they follow the
    // font.
    font.charSet = 0;
    font.pitchAndFamily = 0;
    return true;
}
