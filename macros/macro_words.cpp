#include "macros/macro_words.h"

#include "core/text_compare.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct WordEntry {
    std::string_view text; // lower case
    MacroWord word;
};

constexpr WordEntry kWords[] = {
    {"macro", MacroWord::kMacro},   {"include", MacroWord::kInclude},
    {"define", MacroWord::kDefine}, {"repeat", MacroWord::kRepeat},
    {"if", MacroWord::kIf},         {"ifdef", MacroWord::kIfdef},
    {"ifnull", MacroWord::kIfnull}, {"elseif", MacroWord::kElseif},
    {"else", MacroWord::kElse},     {"endif", MacroWord::kEndif},
    {"scan", MacroWord::kScan},     {"error", MacroWord::kError},
    {"exp", MacroWord::kExp},       {"argtype", MacroWord::kArgType},
};

// Words of up to eight characters packed into a number, so that a word is
// compared with an entry at once.
constexpr std::size_t kPackedLength = sizeof(std::uint64_t);
static_assert(std::all_of(std::begin(kWords), std::end(kWords), [](const WordEntry& entry) {
    return entry.text.size() <= kPackedLength;
}));

constexpr char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::uint64_t packChar(char c, std::size_t index) {
    return std::uint64_t{static_cast<unsigned char>(c)} << (8 * index);
}

constexpr std::uint64_t packLowerCase(std::string_view word) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        packed |= packChar(toLowerAscii(word[i]), i);
    return packed;
}

constexpr std::array<std::uint64_t, std::size(kWords)> packWords() {
    std::array<std::uint64_t, std::size(kWords)> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = packLowerCase(kWords[i].text);
    return packed;
}

constexpr std::array<std::uint64_t, std::size(kWords)> kPackedWords = packWords();

bool isAsciiNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

MacroWord findByFullComparison(std::string_view word) {
    for (const WordEntry& entry : kWords)
        if (equalTextNoCase(entry.text, word))
            return entry.word;
    return MacroWord::kNone;
}

} // namespace

// Letters, digits and underscores of ASCII each weigh as one element, so a
// word of them equals an entry exactly when it does with ASCII case folded;
// any other word takes the full comparison.
MacroWord findMacroWord(std::string_view word) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!isAsciiNameChar(word[i]))
            return findByFullComparison(word);
        if (i < kPackedLength)
            packed |= packChar(toLowerAscii(word[i]), i);
    }
    if (word.size() > kPackedLength)
        return MacroWord::kNone;
    for (std::size_t i = 0; i < kPackedWords.size(); ++i)
        if (kPackedWords[i] == packed)
            return kWords[i].word;
    return MacroWord::kNone;
}
