/*
 * Both builders collect text in a string of their own and differ in how memory shortage reaches
 * the caller: StringBuilder lets std::bad_alloc through, StringAppender turns it into
 * kIoOutOfMemory.
 */
#include "core/string_builder.h"

#include "core/io_exception.h"

#include <new>

StringBuilder& StringBuilder::append(std::string_view text) {
    text_.append(text);
    return *this;
}

StringBuilder& StringBuilder::appendChar(char c) {
    text_.push_back(c);
    return *this;
}

StringBuilder& StringBuilder::appendBuilder(const StringBuilder& other) {
    return append(other.text_);
}

StringBuilder& StringBuilder::clear() {
    text_.clear();
    return *this;
}

StringAppender::StringAppender(std::string_view text) {
    try {
        text_.reserve(text.size() + 64);
        text_.assign(text);
    } catch (const std::bad_alloc&) {
        throw kIoOutOfMemory;
    }
}

void StringAppender::appendChar(char c) {
    try {
        text_.push_back(c);
    } catch (const std::bad_alloc&) {
        throw kIoOutOfMemory;
    }
}

void stripTokenPasteMarks(std::string& text) {
    // The search resumes where the mark was cut out, so "####" vanishes whole, while "###" leaves
    // one "#".
    for (std::size_t mark = text.find("##"); mark != std::string::npos;
         mark = text.find("##", mark))
        text.erase(mark, 2);
}
