/*
 * Splits text by hand in two ways. The class keeps its own copy of the text and a position that
 * moves forward with each call, so a caller repeats the call until it gives 0. The free functions
 * keep no state: each copies one token out of a view and returns the index where reading stopped,
 * from which the caller carries on.
 */
#include "core/tokenizer.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"

#include <cctype>
#include <cmath>
#include <new>

namespace {

bool isDelimiter(std::string_view delimiters, char c) {
    return delimiters.find(c) != std::string_view::npos;
}

// A backslash that makes the delimiter after it part of the token.
bool isEscapedDelimiter(std::string_view source, std::size_t at, std::string_view delimiters) {
    return source[at] == '\\' && at + 1 < source.size() && isDelimiter(delimiters, source[at + 1]);
}

} // namespace

Tokenizer::Tokenizer(std::string_view text, std::string_view separators, char escape)
    : text_(text), separators_(separators), escape_(escape) {}

bool Tokenizer::isSeparator(char c) const {
    return separators_.find(c) != std::string::npos;
}

int Tokenizer::next(std::string& token) {
    if (position_ >= text_.size())
        return 0;
    token.clear();
    if (escape_ == '\0') {
        std::size_t start = position_;
        while (position_ < text_.size() && !isSeparator(text_[position_]))
            ++position_;
        token.assign(text_, start, position_ - start);
    } else {
        while (position_ < text_.size()) {
            char c = text_[position_++];
            if (isSeparator(c))
                break;
            if (c == escape_) {
                // An escape character at the very end has nothing to take and is dropped.
                if (position_ == text_.size())
                    break;
                c = text_[position_++];
                if (c == 'n')
                    c = '\n';
                else if (c == 'r')
                    c = '\r';
            }
            token.push_back(c);
        }
    }
    // "a,,b" split at commas gives "a" and leaves the position on "b", because both commas are
    // skipped here.
    while (position_ < text_.size() && isSeparator(text_[position_]))
        ++position_;
    return 1;
}

std::size_t copyToken(char* destination, std::size_t size, std::string_view source,
                      std::string_view delimiters) {
    std::size_t at = 0;
    std::size_t copied = 0;
    for (; at < source.size() && !isDelimiter(delimiters, source[at]); ++at) {
        // Written as a sum so that size 0 does not wrap. The scan goes on when the buffer is full,
        // so the index returned is still the delimiter's.
        if (copied + 1 < size)
            destination[copied++] = source[at];
    }
    if (size > 0)
        destination[copied] = '\0';
    return at;
}

std::size_t copyEscapedToken(char* destination, std::size_t size, std::string_view source,
                             std::string_view delimiters) {
    std::size_t at = 0;
    std::size_t copied = 0;
    // With ";" as the delimiter, "a\;b;c" gives "a;b" and the index 4: the backslash is stepped
    // over and the second semicolon ends the token.
    while (at < source.size()) {
        std::size_t next = at;
        if (isEscapedDelimiter(source, at, delimiters))
            ++next;
        else if (isDelimiter(delimiters, source[at]))
            break;
        // Tested after the delimiter, so a token of exactly size - 1 characters fits without a
        // warning.
        if (copied + 1 >= size) {
            std::string whole(source);
            showMessageCaption(nullptr, "Error", kMessageExclamation,
                               "The buffer receiving the text is too small (%d, copying %s).",
                               static_cast<int>(size), whole.c_str());
            break;
        }
        destination[copied++] = source[next];
        at = next + 1;
    }
    if (size > 0)
        destination[copied] = '\0';
    return at;
}

std::size_t copyEscapedTokenToString(std::string& destination, std::string_view source,
                                     std::string_view delimiters) {
    destination.clear();
    std::size_t at = 0;
    try {
        while (at < source.size()) {
            if (isEscapedDelimiter(source, at, delimiters))
                ++at;
            else if (isDelimiter(delimiters, source[at]))
                break;
            destination.push_back(source[at]);
            ++at;
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    return at;
}

std::size_t readQuotedText(std::string& destination, std::string_view text, std::size_t position) {
    if (position >= text.size()) {
        destination.clear();
        return text.size();
    }
    std::size_t start = position + 1;
    // For "'ab'c" at position 0 the quote closes at 3: the text is "ab" and the result 4. When the
    // opening quote is the last character, start equals the size, find fails and the text is
    // empty.
    std::size_t close = text.find(text[position], start);
    if (close == std::string_view::npos) {
        destination.assign(text.substr(start));
        return text.size();
    }
    destination.assign(text.substr(start, close - start));
    return close + 1;
}
