#pragma once
// Hand splitting of the program's text formats: fields at separator
// characters, tokens up to a delimiter, quoted texts, and the numbers of
// expression values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Tokenizer {
  public:
    // escape '\0': none. The tokenizer keeps its own copies.
    Tokenizer(std::string_view text, std::string_view separators, char escape = '\0');

    // The next field into token: 1, or 0 at the end of the text. The
    // separators after a field are skipped, so only a separator at the very
    // start gives an empty field. With an escape character, it takes the
    // next character literally ("n" and "r" give a line feed and a carriage
    // return).
    int next(std::string& token);

  private:
    std::size_t position_ = 0;
    std::string text_;
    std::string separators_;
    char escape_;

    bool isSeparator(char c) const;
};

// Copies source up to the first delimiter into destination (at most size - 1
// characters, the rest of the token dropped; always terminated when size is
// not 0). Returns the index of the delimiter, or the source's size.
std::size_t copyToken(char* destination, std::size_t size, std::string_view source,
                      std::string_view delimiters);

// As copyToken, but a backslash before a delimiter makes it part of the
// token (other backslashes stay as they are). A token that does not fit is
// cut after a warning naming the whole source; the index returned is then
// that of the first character not copied.
std::size_t copyEscapedToken(char* destination, std::size_t size, std::string_view source,
                             std::string_view delimiters);

// copyEscapedToken without a size limit; "Insufficient memory." ends the
// copy where it stands.
std::size_t copyEscapedTokenToString(std::string& destination, std::string_view source,
                                     std::string_view delimiters);

// The text after the quote character at position, up to its next
// occurrence (or the end). Returns the index after the closing quote, or
// the text's size when there is none.
std::size_t readQuotedText(std::string& destination, std::string_view text, std::size_t position);
