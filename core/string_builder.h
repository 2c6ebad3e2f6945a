#pragma once
// Builders for texts assembled a piece or a character at a time. Both grow
// geometrically, so appending one character at a time stays cheap.

#include <string>
#include <string_view>

// Memory shortage raises std::bad_alloc, which the message loop reports.
class StringBuilder {
  public:
    StringBuilder& append(std::string_view text);
    StringBuilder& appendChar(char c);
    StringBuilder& appendBuilder(const StringBuilder& other);
    StringBuilder& clear();
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The builder of the macro data sheet code, where memory shortage raises
// IOException kIoOutOfMemory like every other failing step there.
class StringAppender {
  public:
    StringAppender() = default;
    explicit StringAppender(std::string_view text);

    void appendChar(char c);
    void clear() { text_.clear(); }
    const std::string& finish() const { return text_; }

  private:
    std::string text_;
};

// Removes every "##" (the token-paste mark of formula texts) in place.
void stripTokenPasteMarks(std::string& text);
