#pragma once
// Small helpers shared by the section readers and writers of sheet files.

#include "keywords/keyword_file.h"
#include "sheet/item_text.h"

#include <cstdint>
#include <string>

struct CharacterSheet;
struct FontSpec;
struct SheetWindowRect;

// A keyword: its id with its text in word, or kTokenNotKeyword with the word
// read (also for a string of the binary form), or a negative status.
int nextSheetKeyword(KeywordFileContext& context, std::string& word);

// A string kept in a field of fixed capacity (terminator included): the
// first size - 1 characters. False when it could not be read.
bool readFixedString(KeywordFileContext& context, std::string& field, int size);
// The same with the token status.
int readFixedStringValue(KeywordFileContext& context, std::string& field, int size);

// A colour (32-bit). False when it could not be read.
bool readColor(KeywordFileContext& context, uint32_t& color);

// A font's face and size-and-style word; character set and pitch reset.
// False when they could not be read.
bool readFontFace(KeywordFileContext& context, FontSpec& font);

// A string of any length into a text field. False when it could not be read.
bool readTextInto(KeywordFileContext& context, ItemText& field);
// The same with the token status.
int readTextValue(KeywordFileContext& context, ItemText& field);

// Four coordinates written as width, height, x, y, each rescaled by the
// file's pixels per inch. The token status.
int readScaledRect(CharacterSheet& sheet, KeywordFileContext& context, SheetWindowRect& rect);

// True for kTokenOk; otherwise false after reporting the failed read of a
// keyword's operand with the file and line, unless the token layer has
// reported it (kTokenReadFailed).
bool operandReadResult(KeywordFileContext& context, int status);

// Chains token writes: the first failure is kept and later writes skipped.
class TokenWriter {
  public:
    explicit TokenWriter(KeywordFileContext& context) : context_(context) {}

    TokenWriter& keyword(int id) {
        return run([&] { return writeKeyword(context_, id); });
    }
    TokenWriter& string(std::string_view text) {
        return run([&] { return writeString(context_, text); });
    }
    TokenWriter& string(const std::string& text) { return string(std::string_view(text)); }
    TokenWriter& string(const char* text) { return string(std::string_view(text)); }
    TokenWriter& string(const ItemText& text) {
        return string(std::string_view(textOrEmpty(text)));
    }
    // Keyword and text, nothing when the text is missing or empty.
    TokenWriter& keywordText(int id, std::string_view text) {
        return run([&] { return writeKeywordString(context_, id, text); });
    }
    TokenWriter& keywordText(int id, const std::string& text) {
        return keywordText(id, std::string_view(text));
    }
    TokenWriter& keywordText(int id, const ItemText& text) {
        return keywordText(id, std::string_view(textOrEmpty(text)));
    }
    TokenWriter& flag(int id, bool set) { return set ? keyword(id) : *this; }
    TokenWriter& int16(int value) {
        return run([&] { return writeInt16(context_, static_cast<int16_t>(value)); });
    }
    TokenWriter& int32(int32_t value) {
        return run([&] { return writeInt32(context_, value); });
    }
    TokenWriter& real(double value) {
        return run([&] { return writeReal(context_, value); });
    }
    TokenWriter& keywordInt16(int id, int value) { return keyword(id).int16(value); }
    TokenWriter& keywordInt32(int id, int32_t value) { return keyword(id).int32(value); }
    TokenWriter& keywordReal(int id, double value) { return keyword(id).real(value); }
    TokenWriter& lineEnd() {
        return run([&] { return writeLineEnd(context_); });
    }
    template <typename Write>
    TokenWriter& run(const Write& write) {
        if (status_ == kTokenOk)
            status_ = write();
        return *this;
    }
    int status() const { return status_; }

  private:
    KeywordFileContext& context_;
    int status_ = kTokenOk;
};
