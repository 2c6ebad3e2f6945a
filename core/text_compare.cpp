#include "core/text_compare.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// What one character of Windows-1252 weighs in the comparison, level by
// level. Read off the sort keys the system makes for each character
// (LCMapStringA with LCMAP_SORTKEY | NORM_IGNORECASE) and checked against
// lstrcmpiA over all pairs of characters and many random texts.
struct CharWeights {
    std::uint16_t primary;   // 0: counted by position only, or not at all
    std::uint16_t expansion; // second primary weight of a character sorted as two
    std::uint8_t diacritic;  // accents
    std::uint8_t variant;    // what is left of case: superscripts and ordinals
    std::uint8_t positional; // hyphens, apostrophes, dashes, control characters
};

constexpr std::uint8_t kPlain = 2; // the diacritic and variant weight of a bare character

constexpr CharWeights w(std::uint16_t primary, std::uint8_t diacritic = kPlain,
                        std::uint8_t variant = kPlain) {
    return {primary, 0, diacritic, variant, 0};
}
constexpr CharWeights two(std::uint16_t primary, std::uint16_t expansion) {
    return {primary, expansion, kPlain, kPlain, 0};
}
constexpr CharWeights pos(std::uint8_t weight) {
    return {0, 0, 0, 0, weight};
}
constexpr CharWeights none{0, 0, 0, 0, 0};

// clang-format off
constexpr CharWeights kWeights[256] = {
    none, pos(0x03), pos(0x04), pos(0x05), // 00 ....
    pos(0x06), pos(0x07), pos(0x08), pos(0x09), // 04 ....
    pos(0x0a), w(0x0705), w(0x0706), w(0x0707), // 08 ....
    w(0x0708), w(0x0709), pos(0x0b), pos(0x0c), // 0c ....
    pos(0x0d), pos(0x0e), pos(0x0f), pos(0x10), // 10 ....
    pos(0x11), pos(0x12), pos(0x13), pos(0x14), // 14 ....
    pos(0x15), pos(0x16), pos(0x17), pos(0x18), // 18 ....
    pos(0x19), pos(0x1a), pos(0x1b), pos(0x1c), // 1c ....
    w(0x0702), w(0x071c), w(0x071d), w(0x071f), // 20 .!"#
    w(0x0721), w(0x0723), w(0x0725), pos(0x80), // 24 $%&'
    w(0x0727), w(0x072a), w(0x072d), w(0x0803), // 28 ()*+
    w(0x072f), pos(0x82), w(0x0733), w(0x0735), // 2c ,-./
    w(0x0d03), w(0x0d1a), w(0x0d1c), w(0x0d1e), // 30 0123
    w(0x0d20), w(0x0d22), w(0x0d24), w(0x0d26), // 34 4567
    w(0x0d28), w(0x0d2a), w(0x0737), w(0x073a), // 38 89:;
    w(0x080e), w(0x0812), w(0x0814), w(0x073c), // 3c <=>?
    w(0x073e), w(0x0e02), w(0x0e09), w(0x0e0a), // 40 @ABC
    w(0x0e1a), w(0x0e21), w(0x0e23), w(0x0e25), // 44 DEFG
    w(0x0e2c), w(0x0e32), w(0x0e35), w(0x0e36), // 48 HIJK
    w(0x0e48), w(0x0e51), w(0x0e70), w(0x0e7c), // 4c LMNO
    w(0x0e7e), w(0x0e89), w(0x0e8a), w(0x0e91), // 50 PQRS
    w(0x0e99), w(0x0e9f), w(0x0ea2), w(0x0ea4), // 54 TUVW
    w(0x0ea6), w(0x0ea7), w(0x0ea9), w(0x073f), // 58 XYZ[
    w(0x0741), w(0x0742), w(0x0743), w(0x0744), // 5c \]^_
    w(0x0748), w(0x0e02), w(0x0e09), w(0x0e0a), // 60 `abc
    w(0x0e1a), w(0x0e21), w(0x0e23), w(0x0e25), // 64 defg
    w(0x0e2c), w(0x0e32), w(0x0e35), w(0x0e36), // 68 hijk
    w(0x0e48), w(0x0e51), w(0x0e70), w(0x0e7c), // 6c lmno
    w(0x0e7e), w(0x0e89), w(0x0e8a), w(0x0e91), // 70 pqrs
    w(0x0e99), w(0x0e9f), w(0x0ea2), w(0x0ea4), // 74 tuvw
    w(0x0ea6), w(0x0ea7), w(0x0ea9), w(0x074a), // 78 xyz{
    w(0x074c), w(0x074e), w(0x0750), pos(0x1d), // 7c |}~.
    w(0x07a9), w(0x0cfa, 0x1e), w(0x077b), w(0x0e23, 0x43), // 80 €.‚ƒ
    w(0x077f), w(0x0a10), w(0x0b25), w(0x0b26), // 84 „…†‡
    w(0x0743), w(0x0b2c, 0x0c), w(0x0e91, 0x14), w(0x0788), // 88 ˆ‰Š‹
    two(0x0e7c, 0x0e21), w(0x0cfa, 0x2a), w(0x0ea9, 0x14), w(0x0cfa, 0x2c), // 8c Œ.Ž.
    w(0x0cfa, 0x2d), w(0x0779), w(0x077a), w(0x077d), // 90 .‘’“
    w(0x077e), w(0x0b27), pos(0x89), pos(0x90), // 94 ”•–—
    w(0x075d), w(0x0e9c), w(0x0e91, 0x14), w(0x0789), // 98 ˜™š›
    two(0x0e7c, 0x0e21), w(0x0cfa, 0x3a), w(0x0ea9, 0x14), w(0x0ea7, 0x13), // 9c œ.žŸ
    w(0x0704), w(0x0751), w(0x0797), w(0x0798), // a0 .¡¢£
    w(0x0799), w(0x079a), w(0x0752), w(0x0a06), // a4 ¤¥¦§
    w(0x0753), w(0x0a07), w(0x0e02, 0x03, 0x06), w(0x0818), // a8 ¨©ª«
    w(0x0a08), none, w(0x0a09), w(0x0754), // ac ¬.®¯
    w(0x0a0a), w(0x0817), w(0x0d1c, 0x02, 0x06), w(0x0d1e, 0x02, 0x06), // b0 °±²³
    w(0x0755), w(0x0a0b), w(0x0a0c), w(0x0a0d), // b4 ´µ¶·
    w(0x0756), w(0x0d1a, 0x02, 0x06), w(0x0e7c, 0x03, 0x06), w(0x081a), // b8 ¸¹º»
    w(0x0d0d), w(0x0d11), w(0x0d15), w(0x0757), // bc ¼½¾¿
    w(0x0e02, 0x0f), w(0x0e02, 0x0e), w(0x0e02, 0x12), w(0x0e02, 0x19), // c0 ÀÁÂÃ
    w(0x0e02, 0x13), w(0x0e02, 0x1a), two(0x0e02, 0x0e21), w(0x0e0a, 0x1c), // c4 ÄÅÆÇ
    w(0x0e21, 0x0f), w(0x0e21, 0x0e), w(0x0e21, 0x12), w(0x0e21, 0x13), // c8 ÈÉÊË
    w(0x0e32, 0x0f), w(0x0e32, 0x0e), w(0x0e32, 0x12), w(0x0e32, 0x13), // cc ÌÍÎÏ
    w(0x0e1a, 0x68), w(0x0e70, 0x19), w(0x0e7c, 0x0f), w(0x0e7c, 0x0e), // d0 ÐÑÒÓ
    w(0x0e7c, 0x12), w(0x0e7c, 0x19), w(0x0e7c, 0x13), w(0x081c), // d4 ÔÕÖ×
    w(0x0e7c, 0x21), w(0x0e9f, 0x0f), w(0x0e9f, 0x0e), w(0x0e9f, 0x12), // d8 ØÙÚÛ
    w(0x0e9f, 0x13), w(0x0ea7, 0x0e), two(0x0e99, 0x0e2c), two(0x0e91, 0x0e91), // dc ÜÝÞß
    w(0x0e02, 0x0f), w(0x0e02, 0x0e), w(0x0e02, 0x12), w(0x0e02, 0x19), // e0 àáâã
    w(0x0e02, 0x13), w(0x0e02, 0x1a), two(0x0e02, 0x0e21), w(0x0e0a, 0x1c), // e4 äåæç
    w(0x0e21, 0x0f), w(0x0e21, 0x0e), w(0x0e21, 0x12), w(0x0e21, 0x13), // e8 èéêë
    w(0x0e32, 0x0f), w(0x0e32, 0x0e), w(0x0e32, 0x12), w(0x0e32, 0x13), // ec ìíîï
    w(0x0e1a, 0x68), w(0x0e70, 0x19), w(0x0e7c, 0x0f), w(0x0e7c, 0x0e), // f0 ðñòó
    w(0x0e7c, 0x12), w(0x0e7c, 0x19), w(0x0e7c, 0x13), w(0x081d), // f4 ôõö÷
    w(0x0e7c, 0x21), w(0x0e9f, 0x0f), w(0x0e9f, 0x0e), w(0x0e9f, 0x12), // f8 øùúû
    w(0x0e9f, 0x13), w(0x0ea7, 0x0e), two(0x0e99, 0x0e2c), w(0x0ea7, 0x13), // fc üýþÿ
};
// clang-format on

const CharWeights& weightsOf(char c) {
    return kWeights[static_cast<unsigned char>(c)];
}

// The weighed characters of a text in order, a character sorted as two
// giving two elements.
struct Element {
    std::uint16_t primary;
    std::uint8_t diacritic;
    std::uint8_t variant;
};

class ElementReader {
  public:
    explicit ElementReader(std::string_view text) : text_(text) {}

    bool next(Element& element) {
        if (pendingExpansion_ != 0) {
            element = {pendingExpansion_, kPlain, kPlain};
            pendingExpansion_ = 0;
            return true;
        }
        while (index_ < text_.size() && text_[index_] != '\0') {
            const CharWeights& weights = weightsOf(text_[index_++]);
            if (weights.primary != 0) {
                element = {weights.primary, weights.diacritic, weights.variant};
                pendingExpansion_ = weights.expansion;
                return true;
            }
        }
        return false;
    }

  private:
    std::string_view text_;
    std::size_t index_ = 0;
    std::uint16_t pendingExpansion_ = 0;
};

int sign(int difference) {
    return (difference > 0) - (difference < 0);
}

// The primary weight of each character that weighs as one bare element, as
// letters, digits and most punctuation do; 0 for the others.
constexpr std::array<std::uint16_t, 256> makePlainPrimaries() {
    std::array<std::uint16_t, 256> primaries{};
    for (std::size_t c = 0; c < primaries.size(); ++c) {
        const CharWeights& weights = kWeights[c];
        if (weights.expansion == 0 && weights.diacritic == kPlain && weights.variant == kPlain)
            primaries[c] = weights.primary;
    }
    return primaries;
}

constexpr std::array<std::uint16_t, 256> kPlainPrimaries = makePlainPrimaries();

std::uint16_t plainPrimaryOf(char c) {
    return kPlainPrimaries[static_cast<unsigned char>(c)];
}

// How many bytes the texts share at their start before a NUL, at most
// length; compared eight at a time, since sorted names are alike for most
// of their length.
std::size_t sharedStartLength(std::string_view a, std::string_view b, std::size_t length) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    // The first byte of the eight at `at` where the texts part or a ends, if
    // any. A borrow can mark a byte after a NUL, never one before it.
    const auto stopWithin = [&](std::size_t at) -> std::optional<std::size_t> {
        std::uint64_t wordA = 0, wordB = 0;
        std::memcpy(&wordA, a.data() + at, 8);
        std::memcpy(&wordB, b.data() + at, 8);
        const std::uint64_t stops = (wordA ^ wordB) | ((wordA - kOnes) & ~wordA & kHighs);
        if (stops == 0)
            return std::nullopt;
        return at + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    };
    if (length >= 8) {
        for (std::size_t at = 0; at + 8 <= length; at += 8)
            if (std::optional<std::size_t> stop = stopWithin(at))
                return *stop;
        // The last eight bytes, overlapping some already found alike.
        return stopWithin(length - 8).value_or(length);
    }
    std::size_t i = 0;
    while (i < length && a[i] == b[i] && a[i] != '\0')
        ++i;
    return i;
}

// The result where a run of bare elements decides it, which is most names:
// compared by primary weight alone, with no second pass over the texts.
// Empty when a character that needs the full comparison comes first.
std::optional<int> comparePlainPrefix(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    // Bytes that both texts share weigh alike at every level and give both
    // the same number of elements, so the texts compare as what follows them
    // does; names in a list mostly share a long start.
    const std::size_t same = sharedStartLength(a, b, length);
    if (same < length && a[same] == '\0' && b[same] == '\0')
        return 0; // both end there
    for (std::size_t i = same; i < length; ++i) {
        const std::uint16_t primaryA = plainPrimaryOf(a[i]);
        const std::uint16_t primaryB = plainPrimaryOf(b[i]);
        if (primaryA == 0 || primaryB == 0)
            return std::nullopt;
        if (primaryA != primaryB)
            return sign(primaryA - primaryB);
    }
    if (a.size() == b.size())
        return 0;
    // The longer text sorts last only if what follows the common part weighs.
    if (plainPrimaryOf(a.size() > b.size() ? a[length] : b[length]) == 0)
        return std::nullopt;
    return a.size() > b.size() ? 1 : -1;
}

// The primary level: a text that runs out first sorts first.
int comparePrimary(std::string_view a, std::string_view b) {
    ElementReader readerA(a), readerB(b);
    Element elementA{}, elementB{};
    for (;;) {
        const bool hasA = readerA.next(elementA);
        const bool hasB = readerB.next(elementB);
        if (!hasA || !hasB)
            return static_cast<int>(hasA) - static_cast<int>(hasB);
        if (elementA.primary != elementB.primary)
            return sign(elementA.primary - elementB.primary);
    }
}

// The diacritic and variant levels: texts equal at the primary level have as
// many elements; a missing element weighs as a bare one all the same.
int compareMarks(std::string_view a, std::string_view b, std::uint8_t Element::*mark) {
    ElementReader readerA(a), readerB(b);
    for (;;) {
        Element elementA{0, kPlain, kPlain}, elementB{0, kPlain, kPlain};
        const bool hasA = readerA.next(elementA);
        const bool hasB = readerB.next(elementB);
        if (!hasA && !hasB)
            return 0;
        if (elementA.*mark != elementB.*mark)
            return sign(elementA.*mark - elementB.*mark);
    }
}

// A character counted by position only, with the number of elements before it
// kept as the system keeps it: the earlier it stands, the later it sorts.
struct Positional {
    std::uint16_t place;
    std::uint8_t weight;
};

class PositionalReader {
  public:
    explicit PositionalReader(std::string_view text) : text_(text) {}

    bool next(Positional& positional) {
        while (index_ < text_.size() && text_[index_] != '\0') {
            const CharWeights& weights = weightsOf(text_[index_++]);
            if (weights.positional != 0) {
                positional = {static_cast<std::uint16_t>(0xffff - elements_), weights.positional};
                return true;
            }
            elements_ += (weights.primary != 0) + (weights.expansion != 0);
        }
        return false;
    }

  private:
    std::string_view text_;
    std::size_t index_ = 0;
    std::uint32_t elements_ = 0;
};

int comparePositional(std::string_view a, std::string_view b) {
    PositionalReader readerA(a), readerB(b);
    Positional positionalA{}, positionalB{};
    for (;;) {
        const bool hasA = readerA.next(positionalA);
        const bool hasB = readerB.next(positionalB);
        if (!hasA || !hasB)
            return static_cast<int>(hasA) - static_cast<int>(hasB);
        if (positionalA.place != positionalB.place)
            return sign(positionalA.place - positionalB.place);
        if (positionalA.weight != positionalB.weight)
            return sign(positionalA.weight - positionalB.weight);
    }
}

std::string_view untilNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

void mix(std::uint64_t& hash, std::uint64_t value) {
    hash = (hash ^ value) * 0x100000001b3u;
}

constexpr std::uint64_t kHashBasis = 0xcbf29ce484222325u;

// Each level goes into the hash only through what makes texts differ there:
// the primary weights in order, the marks that are not bare with their
// element's index, and the positional characters in order.
std::size_t hashWeighedText(std::string_view text) {
    std::uint64_t hash = kHashBasis;
    std::uint64_t marks = 0;
    ElementReader elements(text);
    Element element{};
    for (std::uint64_t index = 0; elements.next(element); ++index) {
        mix(hash, element.primary);
        if (element.diacritic != kPlain || element.variant != kPlain)
            mix(marks, index << 16 | element.diacritic << 8 | element.variant);
    }
    PositionalReader positionals(text);
    Positional positional{};
    while (positionals.next(positional))
        mix(marks, std::uint64_t{1} << 32 | positional.place << 8 | positional.weight);
    mix(hash, marks);
    return static_cast<std::size_t>(hash);
}

} // namespace

int compareTextNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr)
        return static_cast<int>(a != nullptr) - static_cast<int>(b != nullptr);
    return compareTextNoCase(std::string_view(a), std::string_view(b));
}

int compareTextNoCase(std::string_view a, std::string_view b) {
    if (std::optional<int> result = comparePlainPrefix(a, b))
        return *result;
    a = untilNul(a);
    b = untilNul(b);
    if (a == b)
        return 0;
    if (int result = comparePrimary(a, b))
        return result;
    if (int result = compareMarks(a, b, &Element::diacritic))
        return result;
    if (int result = compareMarks(a, b, &Element::variant))
        return result;
    return comparePositional(a, b);
}

bool equalTextNoCase(std::string_view a, std::string_view b) {
    return compareTextNoCase(a, b) == 0;
}

PrimaryPrefix primaryPrefixOf(std::string_view text) {
    // Weights are never 0, so a text that runs out (0) packs below any
    // that goes on, as comparePrimary orders them.
    constexpr std::size_t kWeightsPerWord = 4;
    PrimaryPrefix prefix;
    const std::size_t weights = prefix.words.size() * kWeightsPerWord;
    const auto pack = [&prefix](std::size_t at, std::uint16_t primary) {
        const std::size_t shift = 16 * (kWeightsPerWord - 1 - at % kWeightsPerWord);
        prefix.words[at / kWeightsPerWord] |= std::uint64_t{primary} << shift;
    };
    // A text that begins with bare characters only, as nearly every name
    // does, has them for its first elements: their weights are packed
    // straight from the bytes, without the reader.
    const std::size_t packed = std::min(text.size(), weights);
    std::size_t plain = 0;
    for (; plain < packed && plainPrimaryOf(text[plain]) != 0; ++plain)
        pack(plain, plainPrimaryOf(text[plain]));
    if (plain == packed)
        return prefix;
    prefix = {};
    ElementReader elements(text);
    Element element{};
    for (std::size_t at = 0; at < weights && elements.next(element); ++at)
        pack(at, element.primary);
    return prefix;
}

// A text of bare characters only, as nearly every name is, has no marks and
// no positional characters: its weights are mixed straight from the bytes,
// to the hash hashWeighedText gives it, without the readers.
std::size_t hashTextNoCase(std::string_view text) {
    std::uint64_t plain = kHashBasis;
    for (const char c : text) {
        const std::uint16_t primary = plainPrimaryOf(c);
        if (primary == 0)
            return hashWeighedText(text);
        mix(plain, primary);
    }
    mix(plain, 0);
    return static_cast<std::size_t>(plain);
}
