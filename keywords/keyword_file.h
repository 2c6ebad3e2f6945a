#pragma once
// The token layer of keyword files (character sheets, templates, data sheets,
// macro data sheets). Every reader and writer goes through it, so a section
// reader never knows whether it reads the text or the binary encoding.
//
// Status results: kTokenOk or one of the negative codes below; section
// readers pass them up unchanged.

#include "keywords/keyword_file_target.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kTokenOk = 0;
constexpr int kTokenEndOfFile = -1;  // reading
constexpr int kTokenWriteError = -1; // writing
constexpr int kTokenEndOfLine = -2;  // readChar
constexpr int kTokenShortWrite = -2; // writing
constexpr int kTokenNoEntry = -3;    // a keyword id without text, on writing
constexpr int kTokenTooLong = -4;    // a string too long for its length field
constexpr int kTokenQuote = -5;      // readChar: an unescaped double quote
constexpr int kTokenNotKeyword = -6; // the word read is no keyword
constexpr int kTokenNoMemory = -7;   // used by section readers
constexpr int kTokenReadFailed = -8; // a read that cannot go on: unterminated string, no file, a
                                     // keyword where a string belongs, a raw block unclosed

// The longest string token of either form: the binary form's 16-bit length
// keeps its top bit for keywords. Longer ones are refused on reading and on
// writing in both forms, so that every string read can be written in either.
// Long texts are no string tokens: they have limits of their own.
constexpr std::size_t kMaxStringLength = 0x7FFF;

// The first four bytes of a binary keyword file: 37 57 03 05.
constexpr std::uint32_t kKeywordFileMagic = 0x05035737;
// Text tokens are taken whole from the buffer where they lie within it: the
// larger it is, the fewer straddle its end and are read a character at a
// time.
constexpr std::size_t kKeywordBufferSize = 4096;

// The length of the line end, "\n" or "\r\n", that the text starts with; 0
// for none.
constexpr std::size_t lineEndLength(std::string_view text) {
    return text.starts_with('\n') ? 1 : text.starts_with("\r\n") ? 2 : 0;
}

// Characters of a text form while the $$ preprocessor feeds the reader.
class KeywordCharSource {
  public:
    virtual ~KeywordCharSource() = default;
    // The next character 0-255, or -1 at the end of the input.
    virtual int nextChar() = 0;
    // The 1-based line being read, for messages.
    virtual int lineNumber() const = 0;
    // Characters held ready by the source that nextChar would give next, as
    // far as none is a '$', a NUL or a line feed: a reader takes a prefix
    // free of those in one go with takeRun. Empty when none are ready.
    virtual std::string_view peekRun() { return {}; }
    // Takes the first n characters of the last peekRun, none of them a
    // carriage return either.
    virtual void takeRun(std::size_t) {}
    // Takes a line end, "\n" or "\r\n", at the front of what is left of the
    // last peekRun, and counts its line as nextChar would; false, with
    // nothing taken, where the source cannot.
    virtual bool takeLineEnd() { return false; }
};

// The reading or writing state of one keyword file.
struct KeywordFileContext {
    bool binary = false;
    // The text writer never breaks lines after a token.
    bool noWrap = false;
    // Bytes of a real in the binary form: 8 a double, anything else a float.
    int realSize = 4;
    // Recorded from the file; changes no reader.
    int intSize = 2;
    std::array<unsigned char, kKeywordBufferSize> buffer{};
    // Bytes one read of the file fills the buffer with: all of it, or fewer
    // where a test wants the buffer's ends at known places (at least 16).
    std::int32_t readSize = kKeywordBufferSize;
    // Bytes held in the buffer when reading; the buffer size when writing.
    std::int32_t count = 0;
    // Next byte to read, or number of bytes waiting to be written.
    std::int32_t position = 0;
    // Characters written since the last line break (text writing).
    std::int32_t column = 0;
    // Line ends read or line feeds written.
    std::int32_t line = 0;
    KeywordFileTarget* file = nullptr; // not owned; none: -8
    // The character that ended the last text string token, or -1.
    std::int32_t terminator = -1;
    // Set while the $$ preprocessor feeds a text form; not owned.
    KeywordCharSource* macroSource = nullptr;
    // The name of the file, shown in messages.
    std::string fileName;

    // Text reading: a character read ahead and given back (-1: none), and
    // whether the last byte read was a carriage return.
    int pendingChar = -1;
    bool afterCarriageReturn = false;
};

// Starts a read (the first read fills the buffer) or a write through the
// target; the encoding of a read is then decided by probeBinaryMagic.
void beginKeywordRead(KeywordFileContext& context, KeywordFileTarget* file);
void beginKeywordWrite(KeywordFileContext& context, KeywordFileTarget* file);

// The 1-based number of the line being read, as messages name it.
int currentLineNumber(const KeywordFileContext& context);

// The screen's pixels per inch, read once at start-up (96 until then);
// coordinates in files are rescaled from the writer's values to these.
void setScreenPixelsPerInch(int horizontal, int vertical);
int screenPixelsPerInchX();
int screenPixelsPerInchY();

// Reading.
int readByte(KeywordFileContext& context);
// The bytes held in the buffer and not yet read.
std::string_view bufferedBytes(const KeywordFileContext& context);
// The same, with the buffer filled first when it is empty; empty at the end
// of the file.
std::string_view readyBytes(KeywordFileContext& context);
// Takes n of those bytes. None of them may be a carriage return or a line
// feed, but for one line end ("\n" or "\r\n") at their end, which is
// counted as readByte counts it.
void takeBufferedBytes(KeywordFileContext& context, std::size_t n);
// A character of the text form with escapes applied, or -1 end of file, -2
// end of line, -5 an unescaped double quote.
int readChar(KeywordFileContext& context);
int skipToTokenStart(KeywordFileContext& context);
int skipToLineEnd(KeywordFileContext& context);
// One string token into a buffer of size bytes: at most size - 1 characters
// and a zero; the rest of a longer token is skipped.
int readStringToken(KeywordFileContext& context, char* buffer, int size);
// A string token of up to kMaxStringLength characters: 1 success, 0 failure
// (a longer one after "String too long on line %d of %s").
int readAllocatedString(KeywordFileContext& context, std::string& text);
// The same with the token status, for readers that must know whether the
// failure was reported already (kTokenReadFailed).
int readStringValue(KeywordFileContext& context, std::string& text);
// A keyword's id; in the text form kTokenNotKeyword with the word in the
// buffer; in the binary form 0 with the text of a string in the buffer.
int readKeyword(KeywordFileContext& context, char* buffer, int size);
// The same into word (at most limit characters), which also holds the text
// of a keyword read in the binary form (its id where it has none). A failed
// read leaves it as it was.
int readKeyword(KeywordFileContext& context, std::string& word, std::size_t limit);
int readInt16(KeywordFileContext& context, std::int16_t& value);
int readInt32(KeywordFileContext& context, std::int32_t& value);
int readReal(KeywordFileContext& context, double& value);
// A coordinate written at filePixelsPerInch (0 counts as 96), rescaled to
// screenPixelsPerInch; -1 ("not set") stays.
int readScaledInt16(KeywordFileContext& context, std::int16_t& value, int filePixelsPerInch,
                    int screenPixelsPerInch);
// A long text with a 16-bit (readLongText) or 32-bit (readLongText32) length
// in the binary form; none on failure.
std::optional<std::string> readLongText(KeywordFileContext& context);
std::optional<std::string> readLongText32(KeywordFileContext& context);
// n bytes of a raw block; its length came from an integer token before it.
int readRawBytes(KeywordFileContext& context, void* destination, std::size_t n);
// Decides the encoding of a file about to be read: binary when its first
// four bytes are the magic, else text from its first byte.
int probeBinaryMagic(KeywordFileContext& context, std::uint32_t magic = kKeywordFileMagic);

// Writing.
int writeByte(KeywordFileContext& context, int c);
int flushWriteBuffer(KeywordFileContext& context);
// One string token; a null text is written as an empty string. longLength:
// a 32-bit length in the binary form and no limit; without it a text longer
// than kMaxStringLength fails with "String too long to write out".
int writeString(KeywordFileContext& context, const char* text, bool longLength = false);
int writeString(KeywordFileContext& context, std::string_view text, bool longLength = false);
int writeInt16(KeywordFileContext& context, std::int16_t value);
int writeInt32(KeywordFileContext& context, std::int32_t value);
int writeReal(KeywordFileContext& context, double value);
int writeRawBytes(KeywordFileContext& context, const void* bytes, std::size_t n);
int writeKeyword(KeywordFileContext& context, int id);
int writeLineEnd(KeywordFileContext& context);

// Forms for optional fields.
// Nothing at all when the text is null or empty.
int writeKeywordString(KeywordFileContext& context, int id, const char* text);
int writeKeywordString(KeywordFileContext& context, int id, std::string_view text);
int writeKeywordInt16(KeywordFileContext& context, int id, std::int16_t value);
int writeKeywordReal(KeywordFileContext& context, int id, double value);
// Nothing when there is no text.
int writeKeywordLongText(KeywordFileContext& context, int id,
                         const std::optional<std::string>& text);
int writeLongText(KeywordFileContext& context, std::string_view text);
int writeLongText32(KeywordFileContext& context, std::string_view text);
