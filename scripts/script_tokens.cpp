/*
 * Turns script text into tokens, raw argument text and parenthesised expressions, counting lines
 * in the run state as it goes. The three public readers first ask the run's text memo: a kept
 * reading moves the line count and the position on as reading would have done, and otherwise the
 * matching "Anew" function does the work and its result may be kept. Both ways must leave the same
 * text, position and line count, or a loop's later passes would differ from its first. Keywords
 * are found through a hash table built at compile time.
 */
#include "scripts/script_tokens.h"

#include "core/folded_names.h"
#include "core/text_trim.h"
#include "core/whole_word.h"
#include "keywords/keyword_table.h"
#include "scripts/script_state.h"
#include "sheet/item_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr KeywordEntry kScriptKeywordList[] = {
#define SCRIPT_KEYWORD(code, constant, text) {code, text},
#define SCRIPT_KEYWORD_ALIAS(code, text) {code, text},
#include "scripts/script_keywords.def"
#undef SCRIPT_KEYWORD
#undef SCRIPT_KEYWORD_ALIAS
};
// A word added to or taken from the .def file stops the build until this count is changed, which
// is the moment to compare it with kKeywordSlots as well.
static_assert(std::size(kScriptKeywordList) == 107);

// Every token of every pass through a loop is looked up: a keyword is found
// in one probe or two of a table made when the program is compiled.
constexpr std::size_t kKeywordSlots = 256; // a power of two, over twice the entries
// Entries are stored as indexes from 0 up, so -1 can't be mistaken for one.
constexpr std::int16_t kEmptySlot = -1;

// Places each entry at its name's hash, or in the next free slot when that one is taken, going
// round from slot 255 to slot 0. The 107 entries leave 149 of the 256 slots empty, so the search
// for a free slot ends, and so does a lookup for a word that isn't there.
constexpr auto buildKeywordSlots() {
    std::array<std::int16_t, kKeywordSlots> slots{};
    slots.fill(kEmptySlot);
    for (std::size_t entry = 0; entry < std::size(kScriptKeywordList); ++entry) {
        std::size_t slot = hashFoldedName(kScriptKeywordList[entry].name) & (kKeywordSlots - 1);
        while (slots[slot] != kEmptySlot)
            slot = (slot + 1) & (kKeywordSlots - 1);
        slots[slot] = static_cast<std::int16_t>(entry);
    }
    return slots;
}

constexpr auto kKeywordSlotTable = buildKeywordSlots();

constexpr std::size_t longestKeyword() {
    std::size_t longest = 0;
    for (const KeywordEntry& entry : kScriptKeywordList)
        longest = std::max(longest, std::string_view(entry.name).size());
    return longest;
}

// Lets findScriptKeyword turn away longer words before hashing them.
constexpr std::size_t kLongestKeyword = longestKeyword();

// The end of the text counts as a word's end, so readWord can't run past the NUL. "~" is left out
// because readWord decides about it from the characters before it.
bool endsWord(char c) {
    switch (c) {
    case '\0':
    case '"':
    case '\'':
    case '(':
    case ')':
    case ',':
    case '#':
    case ';':
    case '=':
    case '{':
    case '}':
        return true;
    default:
        return isBlank(c);
    }
}

// A set of bytes asked about once per character of a statement's text.
class ByteSet {
  public:
    // One bit for each of the 256 byte values, in four 64-bit words: ";" is 59, so word 0, bit 59;
    // "{" is 123, so word 1 (123 >> 6), bit 59 (123 & 63). The casts to unsigned char matter
    // because a negative char would index outside the array.
    explicit ByteSet(std::string_view bytes) {
        for (char c : bytes)
            add(c);
    }
    void add(char c) {
        const auto byte = static_cast<unsigned char>(c);
        words_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
    bool has(char c) const {
        const auto byte = static_cast<unsigned char>(c);
        return (words_[byte >> 6] >> (byte & 63) & 1) != 0;
    }

  private:
    std::uint64_t words_[4] = {};
};

// Gives -1 for a character that is no token by itself; readTokenAnew takes a result of 0 or more
// as the whole token.
int singleCharCode(char c) {
    switch (c) {
    case '(':
        return kScriptOpenParen;
    case ')':
        return kScriptCloseParen;
    case ',':
        return kScriptComma;
    case ';':
        return kScriptSemicolon;
    case '=':
        return kScriptEquals;
    case '{':
        return kScriptOpenBrace;
    case '}':
        return kScriptCloseBrace;
    case '~':
        return kScriptTilde;
    default:
        return -1;
    }
}

// Must run after blanks are skipped and before the token is consumed. The line recorded is then
// the one the token starts on, and readToken works out linesBefore from it.
void recordTokenStart(const char* position) {
    ScriptRunState& state = scriptRunState();
    state.lastToken.scriptName = state.scriptName;
    state.lastToken.line = state.line;
    state.lastToken.position = position;
    state.lastToken.currentItem = state.currentItem;
    state.lastToken.optionItem = state.optionItem;
}

// The quoted string at position (on its opening quote), without its quotes.
const char* readQuoted(const char* position, std::string& token, std::size_t size) {
    ScriptRunState& state = scriptRunState();
    const char* start = position;
    const char quote = *position++;
    for (;;) {
        const char c = *position;
        if (c == '\0') {
            scriptError("No terminator on string");
            return nullptr;
        }
        if (c == quote)
            return position + 1;
        if (c == '\n') {
            std::string shown(start, position);
            if (!shown.empty() && shown.back() == '\r')
                shown.pop_back();
            // The text shown starts with the opening quote and stops before the line end, with the
            // CR of a CR LF taken off.
            scriptError("Unterminated string (%s).", shown.c_str());
            return nullptr;
        }
        std::string_view piece;
        if (c == '\\' && position[1] == 'n') {
            // The two characters of the escape become a CR LF pair, so they take two characters of
            // the size limit as well.
            piece = "\r\n";
            position += 2;
        } else if (c == '\\' && (position[1] == '\r' || position[1] == '\n')) {
            // A continuation: the string goes on on the next line.
            position += position[1] == '\r' && position[2] == '\n' ? 3 : 2;
            // The continuation adds nothing to the token, but the line it passes must still be
            // counted.
            ++state.line;
        } else if (c == '\\' && position[1] != '\0') {
            // Other escapes are kept whole, backslash included. Taking both characters in one step
            // also keeps an escaped quote from ending the string: a\"b stays as those four
            // characters.
            piece = std::string_view(position, 2);
            position += 2;
        } else {
            piece = std::string_view(position, 1);
            ++position;
        }
        // One place of size is held back for a terminating NUL, so a size of 256 allows 255
        // characters. A piece that doesn't fit is an error and isn't cut.
        if (token.size() + piece.size() > size - 1) {
            scriptError("String too long");
            return nullptr;
        }
        token += piece;
    }
}

const char* readWord(const char* position, std::string& token, std::size_t size) {
    // The first character is taken untested, so a word has at least one and the reader moves
    // forward.
    token.assign(1, *position++);
    for (;;) {
        const char c = *position;
        if (endsWord(c))
            break;
        // "~" ends a word of three or more characters unless the third from the end is "$". After
        // "abc" it stops the word; after "$ab" it is added and the word goes on; after "ab" it is
        // added too, as the word is still too short for the test.
        if (c == '~' && token.size() >= 3 && token[token.size() - 3] != '$')
            break;
        if (token.size() + 1 > size - 1) {
            scriptError("Value too long");
            return nullptr;
        }
        token += c;
        ++position;
    }
    // The test in the loop sees just the characters added there; this one covers the first, which
    // is too long by itself when size is 1.
    if (token.size() > size - 1) {
        scriptError("Value too long");
        return nullptr;
    }
    return position;
}

} // namespace

int findScriptKeyword(const std::string& word) {
    if (word.empty() || word.size() > kLongestKeyword)
        return kNotAKeyword;
    // Must start from the same hash and step the same way as buildKeywordSlots. An empty slot
    // proves the word absent, because building the table would have put it there or earlier.
    for (std::size_t slot = hashFoldedName(word) & (kKeywordSlots - 1);;
         slot = (slot + 1) & (kKeywordSlots - 1)) {
        const std::int16_t entry = kKeywordSlotTable[slot];
        if (entry == kEmptySlot)
            return kNotAKeyword;
        if (equalFoldedNames(word, kScriptKeywordList[entry].name))
            return static_cast<int>(kScriptKeywordList[entry].id);
    }
}

const char* scriptKeywordText(int code) {
    for (const KeywordEntry& entry : kScriptKeywordList)
        if (static_cast<int>(entry.id) == code)
            return entry.name;
    return "";
}

// A comment is skipped up to its line end, not past it, so the loop over blanks then meets the
// "\n" and counts it. Going round again takes care of several comments in a row. At the NUL it
// stops and returns that position.
const char* skipBlanks(const char* position) {
    ScriptRunState& state = scriptRunState();
    for (;;) {
        while (isBlank(*position)) {
            if (*position == '\n')
                ++state.line;
            ++position;
        }
        if (*position != '#')
            return position;
        while (*position != '\0' && *position != '\r' && *position != '\n')
            ++position;
    }
}

namespace {

const char* readTokenAnew(const char* position, std::string& token, std::size_t size, int& code) {
    position = skipBlanks(position);
    // The end of the text is a result and not an error: the position returned is not null, and
    // lastToken keeps its former content.
    if (*position == '\0') {
        code = kScriptEndOfText;
        return position;
    }
    recordTokenStart(position);
    const char c = *position;
    const int single = singleCharCode(c);
    if (single >= 0) {
        token.assign(1, c);
        code = single;
        return position + 1;
    }
    const bool quoted = c == '"' || c == '\'';
    position = quoted ? readQuoted(position, token, size) : readWord(position, token, size);
    if (position == nullptr)
        return nullptr;
    // The name put in for "$n" can be longer than what it replaces, so the length is tested a
    // second time. This comes before the keyword lookup, which therefore sees the finished word.
    if (ItemRecord* item = scriptRunState().currentItem) {
        replaceWholeWord(token, "$n", textOrEmpty(item->name));
        if (token.size() > size - 1) {
            scriptError(quoted ? "String too long" : "Value too long");
            return nullptr;
        }
    }
    // A quoted word is a plain value even when it spells a keyword.
    code = quoted ? kScriptValue : findScriptKeyword(token);
    if (code == kNotAKeyword)
        code = kScriptValue;
    return position;
}

// A token with "$" may stand for the current item's name: read each time.
bool tokenMayBeKept(const char* start, const char* after) {
    return std::find(start, after, '$') == after;
}

} // namespace

const char* readToken(const char* position, std::string& token, std::size_t size, int& code) {
    token.clear();
    if (position == nullptr) {
        scriptError("Internal error: null pointer in readToken.");
        return nullptr;
    }
    ScriptRunState& state = scriptRunState();
    ScriptTextMemo& memo = state.textMemo;
    if (!memo.covers(position))
        return readTokenAnew(position, token, size, code);
    const ScriptTextReading* kept = memo.find(ScriptReader::token, position);
    // A kept token too long for this caller's size is read anew, so the caller gets the same error
    // as without the memo.
    if (kept != nullptr && kept->text.size() < size) {
        state.line += kept->linesBefore;
        recordTokenStart(memo.at(kept->start));
        state.line += kept->lines - kept->linesBefore;
        token = kept->text;
        code = kept->code;
        return memo.at(kept->after);
    }
    const int32_t line = state.line;
    const char* after = readTokenAnew(position, token, size, code);
    // The order of these tests matters: after a failure or at the end of the text,
    // lastToken.position may belong to an earlier token, and the search for "$" must not start
    // from it.
    if (after == nullptr || code == kScriptEndOfText ||
        !tokenMayBeKept(state.lastToken.position, after))
        return after;
    ScriptTextReading reading;
    reading.text = token;
    reading.start = memo.offsetOf(state.lastToken.position);
    reading.after = memo.offsetOf(after);
    reading.linesBefore = state.lastToken.line - line;
    reading.lines = state.line - line;
    reading.code = code;
    memo.keep(ScriptReader::token, position, std::move(reading));
    return after;
}

namespace {

const char* scanToDelimiterAnew(const char* position, std::string& text, std::size_t size,
                                const char* delimiters, char* found) {
    ScriptRunState& state = scriptRunState();
    position = skipBlanks(position);
    // Two sets, because a run of plain characters also has to stop at quotes, line ends and the
    // NUL, while the delimiters alone end the scan. The text is added to and not cleared here;
    // readKept has emptied it.
    const ByteSet delimiterBytes(delimiters);
    // What ends a run of plain characters.
    ByteSet endsRun(delimiters);
    for (char c : std::string_view("\r\n\"'", 4))
        endsRun.add(c);
    endsRun.add('\0');
    auto append = [&](std::string_view piece) {
        if (text.size() + piece.size() > size - 1) {
            scriptError("Buffer filled while scanning");
            return false;
        }
        text += piece;
        return true;
    };
    for (;;) {
        const char c = *position;
        if (c == '\0') {
            scriptError("Premature end found scanning for statement end");
            return nullptr;
        }
        // This loop sees the text outside quotes only, since a quoted string is consumed whole
        // further down. With ";" as the delimiter, the one inside "a;b" is therefore passed over.
        if (delimiterBytes.has(c)) {
            if (found != nullptr)
                *found = c;
            ++position;
            break;
        }
        if (c == '\r' || c == '\n') {
            // One blank per line end, CR LF or a lone LF alike.
            if (c == '\r' && position[1] == '\n')
                ++position;
            // A CR without an LF gives a blank too but counts no line, as in skipBlanks.
            if (*position == '\n')
                ++state.line;
            ++position;
            if (!append(" "))
                return nullptr;
            continue;
        }
        if (c != '"' && c != '\'') {
            // The run of plain characters up to the next one that matters.
            const char* end = position + 1;
            // The character at position has passed the tests above, so the run begins with the
            // next one. The NUL is in the set and stops the run at the end of the text.
            while (!endsRun.has(*end))
                ++end;
            if (!append(std::string_view(position, static_cast<std::size_t>(end - position))))
                return nullptr;
            position = end;
            continue;
        }
        // The quotes stay in the result, unlike in readQuoted, since the text is raw and is still
        // to be evaluated.
        if (!append(std::string_view(position, 1)))
            return nullptr;
        ++position;
        for (;;) {
            const char s = *position;
            if (s == '\0' || s == '\r' || s == '\n') {
                scriptError("Unterminated string");
                return nullptr;
            }
            if (s == c) {
                if (!append(std::string_view(position, 1)))
                    return nullptr;
                ++position;
                break;
            }
            if (s != '\\') {
                if (!append(std::string_view(position, 1)))
                    return nullptr;
                ++position;
                continue;
            }
            const char next = position[1];
            if (next == '\0') {
                scriptError("Unterminated string.");
                return nullptr;
            }
            if (next == 'n') {
                if (!append("\r\n"))
                    return nullptr;
                position += 2;
            } else if (next == '\r' || next == '\n') {
                position += next == '\r' && position[2] == '\n' ? 3 : 2;
                ++state.line;
            } else {
                if (!append(std::string_view(position, 2)))
                    return nullptr;
                position += 2;
            }
        }
    }
    // Blanks made from line ends go as well. Blanks inside a closing string stay, because its
    // quote comes after them.
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    return position;
}

// The expression must end on the line where its "(" stands. For "(a(b)c)" the depth goes 1, 2, 1,
// 0 and the text is "a(b)c": the outer pair is left out, the inner one kept.
const char* readParenExpressionAnew(const char* position, std::string& text, std::size_t size) {
    position = skipBlanks(position);
    if (*position != '(') {
        scriptError("Missing '('");
        return nullptr;
    }
    ++position;
    int depth = 1;
    for (;; ++position) {
        const char c = *position;
        if (c == '\0' || c == '\r' || c == '\n') {
            scriptError("Missing ')' on if/for");
            return nullptr;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return position + 1;
        if (text.size() + 1 > size - 1) {
            scriptError("Expression too long");
            return nullptr;
        }
        text += c;
    }
}

// A reading kept for the current text, or what reading anew gives (kept
// when it succeeded). again: whether a kept reading serves this call.
template <typename ReadAnew, typename Again>
const char* readKept(ScriptReader reader, const char* position, std::string& text,
                     ReadAnew readAnew, Again again, const ScriptTextReading*& kept) {
    text.clear();
    ScriptRunState& state = scriptRunState();
    ScriptTextMemo& memo = state.textMemo;
    kept = nullptr;
    if (!memo.covers(position))
        return readAnew();
    const ScriptTextReading* found = memo.find(reader, position);
    // The caller's Again object brings its size limit, its test for a fitting reading, and note(),
    // which adds what this function doesn't know. A reading that fails either test is made anew
    // and then replaces the kept one.
    if (found != nullptr && found->text.size() < again.size && again(*found)) {
        state.line += found->lines;
        text = found->text;
        kept = found;
        return memo.at(found->after);
    }
    const int32_t line = state.line;
    const char* after = readAnew();
    if (after != nullptr) {
        ScriptTextReading reading;
        reading.text = text;
        reading.after = memo.offsetOf(after);
        reading.lines = state.line - line;
        // Has to come before keep(), which takes the reading away by move.
        again.note(reading);
        memo.keep(reader, position, std::move(reading));
    }
    return after;
}

} // namespace

const char* scanToDelimiter(const char* position, std::string& text, std::size_t size,
                            const char* delimiters, char* found) {
    char delimiter = 0;
    struct Again {
        std::size_t size;
        const char* delimiters;
        // A reference, because the object is built before the scan has run: note() must see the
        // delimiter found later, not the 0 of that moment.
        const char& delimiter;
        bool operator()(const ScriptTextReading& reading) const {
            // Compares the characters of the two sets, so the order counts: "=;" and ";=" are
            // different here.
            return reading.delimiters == delimiters;
        }
        void note(ScriptTextReading& reading) const {
            reading.delimiters = delimiters;
            reading.found = delimiter;
        }
    };
    const ScriptTextReading* kept = nullptr;
    const char* after = readKept(
        ScriptReader::scan, position, text,
        [&] { return scanToDelimiterAnew(position, text, size, delimiters, &delimiter); },
        Again{size, delimiters, delimiter}, kept);
    if (kept != nullptr)
        delimiter = kept->found;
    // On failure the caller's found is left untouched.
    if (after != nullptr && found != nullptr)
        *found = delimiter;
    return after;
}

const char* readParenExpression(const char* position, std::string& text, std::size_t size) {
    struct Again {
        std::size_t size;
        // The place alone decides what is read, so a kept reading that fits the size serves.
        bool operator()(const ScriptTextReading&) const { return true; }
        void note(ScriptTextReading&) const {}
    };
    const ScriptTextReading* kept = nullptr;
    return readKept(
        ScriptReader::parenthesised, position, text,
        [&] { return readParenExpressionAnew(position, text, size); }, Again{size}, kept);
}
