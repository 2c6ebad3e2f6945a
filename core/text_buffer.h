#pragma once
// Heap text buffers with the growth rule and the 65000-byte limit that the
// macro preprocessor, the expression built-ins and the data-sheet listing
// rely on: an append that would pass the limit fails and changes nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t kTextBufferLimit = 65000;

// The growth rule shared by the program's byte buffers. block is the whole
// allocation (empty until the first growth, zero past the text), capacity
// its size to be, length the bytes in use. A first growth allocates
// capacity + need bytes; a later one, when length + need passes the
// capacity, grows to capacity + need + 128. False, with nothing changed,
// when that passes kTextBufferLimit or memory is short.
bool growBuffer(std::string& block, std::size_t& capacity, std::size_t length, std::size_t need);

struct TextBuffer {
    std::string block; // capacity bytes: the text, then zeros
    std::size_t capacity = 0;
    std::size_t length = 0;
    std::size_t growthStep = 64;
};

// Holds a copy of initial (none: empty); null when memory is short.
std::unique_ptr<TextBuffer> createTextBuffer(const char* initial = nullptr);

// 1 on success, 0 when the buffer may not grow (it keeps its text).
int appendToTextBuffer(TextBuffer& buffer, std::string_view text);
int appendBytesToTextBuffer(TextBuffer& buffer, const char* bytes, std::size_t count);
int appendCharToTextBuffer(TextBuffer& buffer, char c);

// The text; a NUL follows it.
std::string_view textBufferText(const TextBuffer& buffer);
