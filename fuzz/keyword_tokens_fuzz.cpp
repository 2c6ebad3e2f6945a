// Reads the input as a keyword file, in the encoding its head tells and then
// in the other one, with a cycle of token reads chosen by its first byte.
// Every token read must write and read back unchanged in both encodings.

#include "core/host.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_table.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SilentHost : public Host {
  public:
    // Answers at once, so a message about damaged input never holds up the run.
    int present(const MessageRequest&) override { return kAnswerOk; }
};

// The order decides which read a given seed makes, so moving an entry changes what a stored input
// tests. kKinds must stay last: it is the count that readAll() divides by.
enum Kind { kKeyword, kString, kWord, kInt16, kInt32, kReal, kLongText, kLongText32, kRaw, kKinds };

// Members that a kind does not use keep their zero or empty value, which lets sameToken() compare
// all of them for every kind.
struct Token {
    Kind kind;
    std::int64_t number = 0;
    double real = 0;
    std::string text;
};

void check(bool condition) {
    // The trap ends the process, which is how the fuzzer learns that this input failed.
    if (!condition)
        __builtin_trap();
}

void checkContext(const KeywordFileContext& context) {
    check(context.count >= 0 && context.count <= static_cast<std::int32_t>(kKeywordBufferSize));
    check(context.position >= 0 && context.position <= context.count);
}

// Reads one token; false at the end of what can be read.
bool readToken(KeywordFileContext& context, Kind kind, std::size_t fileSize, Token& token) {
    token = Token{kind, 0, 0, {}};
    switch (kind) {
    case kKeyword: {
        char word[40];
        const int id = readKeyword(context, word, sizeof word);
        check(std::strlen(word) < sizeof word);
        token.number = id;
        // A word outside the keyword table becomes a kWord, to be written as a string. Its number
        // goes back to 0 because the string read back carries none.
        if (id == kTokenNotKeyword || id == 0) {
            token.kind = kWord;
            token.number = 0;
            token.text = word;
        }
        return id >= 0 || id == kTokenNotKeyword;
    }
    case kString:
        if (readAllocatedString(context, token.text) != 1)
            return false;
        // A binary string longer than the whole file would mean that a length was believed without
        // the bytes to back it.
        check(!context.binary || token.text.size() <= fileSize);
        return true;
    case kWord: {
        // Six bytes leave room for five characters, so ordinary words already meet the length
        // limit.
        char word[6];
        const int status = readStringToken(context, word, sizeof word);
        check(std::strlen(word) < sizeof word);
        token.text = word;
        return status == kTokenOk;
    }
    case kInt16: {
        std::int16_t value = 0;
        const int status = readScaledInt16(context, value, 72, 120);
        token.number = value;
        return status == kTokenOk;
    }
    case kInt32: {
        std::int32_t value = 0;
        const int status = readInt32(context, value);
        token.number = value;
        return status == kTokenOk;
    }
    case kReal:
        return readReal(context, token.real) == kTokenOk;
    case kLongText:
    case kLongText32: {
        auto text = kind == kLongText ? readLongText(context) : readLongText32(context);
        if (!text)
            return false;
        check(!context.binary || text->size() <= fileSize);
        token.text = std::move(*text);
        return true;
    }
    case kRaw: {
        std::int32_t length = 0;
        // The length comes from the input, so it is bounded before the buffer is sized by it;
        // writeToken() puts the same length before the bytes.
        if (readInt32(context, length) != kTokenOk || length < 0 || length > 4096)
            return false;
        token.text.resize(static_cast<std::size_t>(length));
        return readRawBytes(context, token.text.data(), token.text.size()) == kTokenOk;
    }
    default:
        return false;
    }
}

bool writable(const Token& token) {
    if (token.kind == kKeyword)
        return keywordText(static_cast<int>(token.number)) != nullptr;
    if (token.kind == kReal)
        return std::isfinite(token.real);
    // These are the kinds that go through writeString(): a text of 32767 bytes is kept and one of
    // 32768 is left out. kLongText32 has its own writer and no limit here.
    if (token.kind == kString || token.kind == kWord || token.kind == kLongText)
        return token.text.size() < 32768;
    return token.kind != kInt16; // a scaled value reads back rescaled
}

void writeToken(KeywordFileContext& context, const Token& token) {
    switch (token.kind) {
    case kKeyword:
        check(writeKeyword(context, static_cast<int>(token.number)) == kTokenOk);
        break;
    case kString:
    case kWord:
    case kLongText:
        check(writeString(context, token.text) == kTokenOk);
        break;
    case kLongText32:
        check(writeLongText32(context, token.text) == kTokenOk);
        break;
    case kInt32:
        check(writeInt32(context, static_cast<std::int32_t>(token.number)) == kTokenOk);
        break;
    case kReal:
        check(writeReal(context, token.real) == kTokenOk);
        break;
    case kRaw:
        check(writeInt32(context, static_cast<std::int32_t>(token.text.size())) == kTokenOk);
        check(writeRawBytes(context, token.text.data(), token.text.size()) == kTokenOk);
        break;
    default:
        break;
    }
}

bool sameToken(const Token& a, const Token& b) {
    // NaN is unequal even to itself, so two NaNs are matched explicitly.
    const bool sameReal = std::isnan(a.real) ? std::isnan(b.real) : a.real == b.real;
    return a.kind == b.kind && a.number == b.number && sameReal && a.text == b.text;
}

// Writes the tokens in one encoding and reads them back.
void checkRoundTrip(const std::vector<Token>& tokens, bool binary) {
    MemoryFileTarget target;
    KeywordFileContext writer;
    beginKeywordWrite(writer, &target);
    writer.binary = binary;
    for (const Token& token : tokens)
        writeToken(writer, token);
    // Buffered output must reach the target before takeBytes() collects it.
    check(flushWriteBuffer(writer) == kTokenOk);

    MemoryFileTarget source(target.takeBytes());
    KeywordFileContext reader;
    beginKeywordRead(reader, &source);
    reader.binary = binary;
    // Reals are read back at eight bytes even if the input was read with four.
    reader.realSize = 8;
    for (const Token& token : tokens) {
        Token back;
        // A word is read back as a string because the kWord read holds only five characters, while
        // a word that came from a keyword read can have up to 39. The kind is put back afterwards
        // so that the comparison holds.
        const Kind kind = token.kind == kWord ? kString : token.kind;
        check(readToken(reader, kind, source.bytes().size(), back));
        if (token.kind == kWord)
            back.kind = kWord;
        check(sameToken(token, back));
    }
}

void readAll(const std::string& file, int mode, unsigned seed) {
    MemoryFileTarget target(file);
    KeywordFileContext context;
    beginKeywordRead(context, &target);
    context.fileName = "fuzz.chr";
    if (probeBinaryMagic(context) != kTokenOk)
        return;
    // The switch comes after the probe, which would otherwise set the encoding by the file's head
    // again.
    if (mode == 1)
        context.binary = !context.binary;
    context.realSize = (seed & 1) != 0 ? 8 : 4;
    std::vector<Token> tokens;
    Token token{kKeyword, 0, 0, {}};
    // Every read consumes input or ends; the bound only guards the test.
    for (unsigned i = 0; i < 100000; ++i) {
        // The step is the seed made odd. Seed 4 steps by 5 and gives 4, 0, 5, 1 and so on,
        // reaching all nine kinds; seed 3 steps by 3 and repeats only kInt16, kLongText and
        // kKeyword.
        const Kind kind = static_cast<Kind>((seed + i * (seed | 1)) % kKinds);
        const bool read = readToken(context, kind, file.size(), token);
        // The buffer bounds must hold after a failed read too, so they are checked before the loop
        // ends.
        checkContext(context);
        if (!read)
            break;
        // Only the first 64 writable tokens are kept for the round trip; reading goes on to the
        // end regardless.
        if (writable(token) && tokens.size() < 64)
            tokens.push_back(token);
    }
    checkRoundTrip(tokens, false);
    checkRoundTrip(tokens, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentHost host;
    const HostInstallation installedHost(&host);
    const std::string file(reinterpret_cast<const char*>(data), size);
    // The fifth byte is the seed, which leaves the four bytes of a binary magic free of it.
    // Shorter inputs use 0, which takes the kinds in enum order.
    const unsigned seed = size > 4 ? data[4] : 0;
    readAll(file, 0, seed);
    readAll(file, 1, seed);
    return 0;
}
