#include "macros/macro_words.h"

#include "core/folded_names.h"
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

// Words of up to eight characters as their folded word, so that a word is
// compared with an entry at once.
constexpr std::size_t kPackedLength = sizeof(std::uint64_t);
static_assert(std::all_of(std::begin(kWords), std::end(kWords), [](const WordEntry& entry) {
    return entry.text.size() <= kPackedLength;
}));

constexpr std::uint64_t packLowerCase(std::string_view word) {
    return word.empty() ? 0 : foldedWord(word, 0);
}

constexpr std::array<std::uint64_t, std::size(kWords)> packWords() {
    std::array<std::uint64_t, std::size(kWords)> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = packLowerCase(kWords[i].text);
    return packed;
}

constexpr std::array<std::uint64_t, std::size(kWords)> kPackedWords = packWords();

constexpr std::array<bool, 256> asciiNameChars() {
    std::array<bool, 256> nameChars{};
    for (int c = 0; c < 256; ++c)
        nameChars[c] =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return nameChars;
}

constexpr std::array<bool, 256> kAsciiNameChars = asciiNameChars();

bool isAsciiNameChar(char c) {
    return kAsciiNameChars[static_cast<unsigned char>(c)];
}

// The packed words by a hash of their packing: one probe finds a word.
constexpr std::size_t kSlotCount = 64;
constexpr std::uint8_t kNoWord = 0xff;

constexpr std::size_t slotOf(std::uint64_t packed) {
    return static_cast<std::size_t>((packed * 0x9e3779b97f4a7c15u) >> 58);
}

constexpr std::array<std::uint8_t, kSlotCount> placeWords() {
    std::array<std::uint8_t, kSlotCount> slots{};
    for (std::uint8_t& slot : slots)
        slot = kNoWord;
    for (std::size_t i = 0; i < kPackedWords.size(); ++i) {
        std::size_t at = slotOf(kPackedWords[i]);
        while (slots[at] != kNoWord)
            at = (at + 1) % kSlotCount;
        slots[at] = static_cast<std::uint8_t>(i);
    }
    return slots;
}

constexpr std::array<std::uint8_t, kSlotCount> kWordSlots = placeWords();
static_assert(std::size(kWords) * 2 < kSlotCount);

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
    if (!std::all_of(word.begin(), word.end(), isAsciiNameChar))
        return findByFullComparison(word);
    if (word.size() > kPackedLength)
        return MacroWord::kNone;
    const std::uint64_t packed = packLowerCase(word);
    for (std::size_t at = slotOf(packed); kWordSlots[at] != kNoWord; at = (at + 1) % kSlotCount)
        if (kPackedWords[kWordSlots[at]] == packed)
            return kWords[kWordSlots[at]].word;
    return MacroWord::kNone;
}
