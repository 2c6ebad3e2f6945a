/*
 * Exercises the text form of keyword files at the token level, through memory files and through
 * character sources that stand in for the $$ preprocessor. Small helpers turn bytes into words,
 * words into bytes, and a whole input into a trace of tokens. The tests use them to fix how words,
 * quotes, escapes, numbers and line ends are read and written, which limits hold, and what each
 * failure reports. The last test compares traces, so that each way of fetching characters has to
 * give the same tokens, terminators and line numbers.
 */
#include "core/number_text.h"
#include "keywords/keyword_table.h"
#include "tests/keywords/keyword_test_files.h"
#include "tests/support/message_recorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The size includes the terminating NUL. The loop ends at the first status other than kTokenOk, so
// a failed read shows up as a shorter list, just as the end of the file does.
std::vector<std::string> readWords(const std::string& bytes, int size = 64) {
    KeywordReader reader(bytes, false);
    std::vector<std::string> words;
    std::vector<char> word(static_cast<std::size_t>(size));
    while (readStringToken(reader.context, word.data(), size) == kTokenOk)
        words.push_back(word.data());
    return words;
}

// The result holds the separator written after each token as well, which is why the expected texts
// end in a blank.
std::string writeStrings(const std::vector<std::string>& texts, bool noWrap = false) {
    KeywordWriter writer(false, noWrap);
    for (const std::string& text : texts)
        EXPECT_EQ(writeString(writer.context, text), kTokenOk);
    return writer.finish();
}

using Words = std::vector<std::string>;

// Characters handed out by the $$ preprocessor in place of the file.
class ScriptedCharSource : public KeywordCharSource {
  public:
    explicit ScriptedCharSource(std::string text) : text_(std::move(text)) {}
    int nextChar() override {
        if (next_ >= text_.size())
            return -1;
        // Going through unsigned char keeps bytes from 0x80 up positive, so that \xff cannot be
        // taken for the -1 that marks the end.
        const unsigned char c = static_cast<unsigned char>(text_[next_++]);
        if (c == '\n')
            ++line_;
        return c;
    }
    int lineNumber() const override { return line_; }

  protected:
    std::string text_;
    std::size_t next_ = 0;
    int line_ = 1;
};

// The same characters, also handed out in runs of at most runLength, each
// cut before a '$' or NUL as the preprocessor cuts them; a line end in a run
// is taken and counted at once.
class RunCharSource : public ScriptedCharSource {
  public:
    RunCharSource(std::string text, std::size_t runLength)
        : ScriptedCharSource(std::move(text)), runLength_(runLength) {}
    // The view points into text_ and takes nothing; next_ moves in takeRun, takeLineEnd or
    // nextChar. In front of a '$' or NUL the run is empty, and that character can be had from
    // nextChar alone.
    std::string_view peekRun() override {
        const std::string_view rest = std::string_view(text_).substr(next_, runLength_);
        // The explicit length 2 keeps the NUL in the set, since a plain literal would end at it.
        // Without a match, find_first_of gives npos and the whole run stays.
        return rest.substr(0, rest.find_first_of(std::string_view("$\0", 2)));
    }
    // Counts no lines, so line_ stays right as long as the n characters hold no line end; those go
    // through takeLineEnd or nextChar.
    void takeRun(std::size_t n) override { next_ += n; }
    // Looks no further than the current run, so with a runLength of 1 the two bytes of a CR LF are
    // never seen together.
    bool takeLineEnd() override {
        const std::size_t lineEnd = lineEndLength(peekRun());
        next_ += lineEnd;
        line_ += lineEnd != 0 ? 1 : 0;
        return lineEnd != 0;
    }

  private:
    std::size_t runLength_;
};

// Counts lines as the file's own reading does: at each CR, and at each LF
// that does not follow one.
class FileLinesCharSource : public ScriptedCharSource {
  public:
    using ScriptedCharSource::ScriptedCharSource;
    int nextChar() override {
        if (next_ >= text_.size())
            return -1;
        const unsigned char c = static_cast<unsigned char>(text_[next_++]);
        // In "a\r\n\nb" the CR counts, the LF right after it does not and the second LF does,
        // which takes line_ from 1 to 3.
        if (c == '\r' || (c == '\n' && !afterCarriageReturn_))
            ++line_;
        afterCarriageReturn_ = c == '\r';
        return c;
    }

  private:
    bool afterCarriageReturn_ = false;
};

// Every token with its status, terminator and line, read as strings of any
// length and as words cut at seven characters, in turn.
std::vector<std::string> tokenTrace(KeywordFileContext& context) {
    std::vector<std::string> trace;
    // The bound ends the loop even if a reader never reports the end of its input.
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        int status;
        if (i % 2 == 0) {
            status = readStringValue(context, text);
        } else {
            char word[8];
            status = readStringToken(context, word, sizeof word);
            // After a failed read the content of word is not relied on, so the trace records an
            // empty text.
            text = status == kTokenOk ? word : "";
        }
        // The entry is stored before the status is checked, so the trace also holds how the
        // reading ended, with its terminator and line.
        trace.push_back(std::to_string(status) + "|" + text + "|" +
                        std::to_string(context.terminator) + "|" +
                        std::to_string(currentLineNumber(context)));
        if (status != kTokenOk)
            break;
    }
    return trace;
}

} // namespace

TEST(KeywordTextForm, FileWithoutMagicIsReadFromItsFirstByte) {
    // The probe must leave the bytes it looked at unread: each first word is compared with the
    // text from its very first byte up to the blank. "ab" is shorter than the four-byte magic, and
    // the other odd texts put control bytes at the front.
    for (const char* text : {"cat end", "\x37\x57\x03 x", "ab", "\x37\x57\x03\x06"}) {
        KeywordReader reader(text, false);
        ASSERT_EQ(probeBinaryMagic(reader.context), kTokenOk);
        EXPECT_FALSE(reader.context.binary);
        char word[16];
        ASSERT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
        EXPECT_EQ(std::string(word), std::string(text).substr(0, std::string(text).find(' ')));
    }
    // With no bytes at all the probe itself reports the end of the file, instead of kTokenOk for
    // an empty text file.
    KeywordReader empty("", false);
    EXPECT_EQ(probeBinaryMagic(empty.context), kTokenEndOfFile);
}

TEST(KeywordTextForm, SeparatorsCommentsEscapesAndLineEnds) {
    // The quote inside the comment opens no string; the comment runs to the line end and f is read
    // as the next word.
    EXPECT_EQ(readWords("  a\tb\r\nc\rd\ne # comment \"x\n f"),
              (Words{"a", "b", "c", "d", "e", "f"}));
    // A # directly after a word ends that word and starts a comment, so "y z" is dropped and w
    // comes from the next line.
    EXPECT_EQ(readWords("\"a\\\"b\" x#y z\nw"), (Words{"a\"b", "x", "w"}));
    // The written \n gives the line feed, while the backslash before the real CR LF makes that
    // line end vanish; the value therefore has one line break, not two.
    EXPECT_EQ(readWords("\"one\\n\\\r\ntwo\" \"cr\\r\" back\\\\slash"),
              (Words{"one\ntwo", "cr\r", "back\\slash"}));
    // An escaped line end joins the lines, whatever their line-end bytes.
    EXPECT_EQ(readWords("jo\\\r\nined jo\\\nined jo\\\rined"),
              (Words{"joined", "joined", "joined"}));
    EXPECT_EQ(readWords("\"\" \"# not a comment\" \"a b\""), (Words{"", "# not a comment", "a b"}));
    // A quote inside a word opens the next token.
    EXPECT_EQ(readWords("ab\"c d\" e"), (Words{"ab", "c d", "e"}));
}

TEST(KeywordTextForm, CarriageReturnSwallowsOnlyALineFeed) {
    // Lines ended by a carriage return alone lose no character.
    EXPECT_EQ(readWords("abc\rdef\r\rghi"), (Words{"abc", "def", "ghi"}));
    KeywordReader reader("x\ry", false);
    EXPECT_EQ(readChar(reader.context), 'x');
    // A lone CR is reported as the end of a line, and the reader has to look at the byte after it
    // to find a LF. That byte is y here and must still come out next.
    EXPECT_EQ(readChar(reader.context), kTokenEndOfLine);
    EXPECT_EQ(readChar(reader.context), 'y');
    EXPECT_EQ(readChar(reader.context), kTokenEndOfFile);
    // The end of the file can be asked for again and gives the same answer.
    EXPECT_EQ(readChar(reader.context), kTokenEndOfFile);
}

TEST(KeywordTextForm, WritesQuotesAndEscapesOnlyWhereNeeded) {
    // Quotes go around what would otherwise be lost or read differently: an empty text, a blank, a
    // quote, a leading $ and a #. A backslash is doubled but needs no quotes.
    EXPECT_EQ(writeStrings({"plain", "", "$var", "a b", "q\"", "x#", "back\\"}),
              "plain \"\" \"$var\" \"a b\" \"q\\\"\" \"x#\" back\\\\ ");
    // A line feed is written as \n followed by an escaped line end, so the file breaks at the same
    // place while the value reads back with a single line feed.
    EXPECT_EQ(writeStrings({"one\ntwo", "cr\rx"}), "\"one\\n\\\r\ntwo\" \"cr\\rx\" ");
}

TEST(KeywordTextForm, BreaksLinesAfterSixtySixColumnsUnlessNoWrap) {
    // Each word takes ten columns with its blank: the sixth ends at column 59, still within 66,
    // and the seventh at 69, where a line end replaces the blank.
    const Words words(8, "123456789");
    const std::string wrapped = writeStrings(words);
    // The seventh word reaches column 69 and ends the line.
    EXPECT_EQ(wrapped, "123456789 123456789 123456789 123456789 123456789 123456789 123456789\r\n"
                       "123456789 ");
    const std::string flat = writeStrings(words, true);
    EXPECT_EQ(flat.find('\n'), std::string::npos);
    EXPECT_EQ(readWords(wrapped), words);
    EXPECT_EQ(readWords(flat), words);
}

TEST(KeywordTextForm, KeywordsAndWordsThatAreNone) {
    KeywordWriter writer(false);
    EXPECT_EQ(writeKeyword(writer.context, 14), kTokenOk);
    // Ids without a name are refused and must leave nothing in the output, as the finished text
    // "item " shows. That text also shows which of the two names of id 14 is written.
    for (int id : {0, 85, 86, 89, 199})
        EXPECT_EQ(writeKeyword(writer.context, id), kTokenNoEntry) << id;
    EXPECT_EQ(writer.finish(), "item ");

    KeywordReader reader("univar ITEM items End longerword end", false);
    char word[8];
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 14);
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 14);
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenNotKeyword);
    EXPECT_STREQ(word, "items");
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kKeywordEnd);
    // A cut word is no keyword, even when its first characters are one.
    EXPECT_EQ(readKeyword(reader.context, word, 5), kTokenNotKeyword);
    EXPECT_STREQ(word, "long");
    // The rest of "longerword" was skipped together with its first four characters, so the next
    // read starts at "end".
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kKeywordEnd);
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenEndOfFile);
}

// Read into a word that lives on from token to token, in either form.
TEST(KeywordTextForm, KeywordIntoAWordThatAFailedReadLeaves) {
    KeywordWriter binary(true);
    writeKeyword(binary.context, kKeywordEnd);
    writeString(binary.context, "plain");
    // Both forms hold the same two tokens, a keyword and then a string that is none.
    for (const auto& [bytes, isBinary] :
         {std::pair{std::string("End plain"), false}, std::pair{binary.finish(), true}}) {
        KeywordReader reader(bytes, isBinary);
        std::string word = "before";
        EXPECT_EQ(readKeyword(reader.context, word, 64), kKeywordEnd);
        // The text form hands back the spelling found in the file, the binary form the spelling
        // from the keyword table.
        EXPECT_EQ(word, isBinary ? "end" : "End");
        // A string that is no keyword gives 0 in the binary form and kTokenNotKeyword in the text
        // form, yet word receives it in both.
        EXPECT_EQ(readKeyword(reader.context, word, 64), isBinary ? 0 : kTokenNotKeyword);
        EXPECT_EQ(word, "plain");
        EXPECT_EQ(readKeyword(reader.context, word, 64), kTokenEndOfFile);
        EXPECT_EQ(word, "plain");
    }
    KeywordReader cut("endless \"open", false);
    std::string word;
    // For a std::string the limit counts characters without a NUL: 3 keeps "end", where the char
    // buffer of size 5 above kept the four of "long". The cut word is still not taken for the
    // keyword.
    EXPECT_EQ(readKeyword(cut.context, word, 3), kTokenNotKeyword);
    EXPECT_EQ(word, "end");
    MessageRecorder messages;
    // The open quote makes this read fail, and word must keep the "end" of the read before.
    EXPECT_EQ(readKeyword(cut.context, word, 64), kTokenReadFailed);
    EXPECT_EQ(word, "end");
}

TEST(KeywordTextForm, WordLongerThanItsBufferKeepsSizeMinusOneAndSkipsTheRest) {
    // Size 4 leaves three characters and the NUL. For the quoted text the skipping goes on past
    // the blank to the closing quote, so "long" does not turn up as a word of its own.
    EXPECT_EQ(readWords("abcdefgh next \"quoted long\" x", 4), (Words{"abc", "nex", "quo", "x"}));
    EXPECT_EQ(readWords("a", 1), (Words{""}));
}

// From the file's buffer, character by character through the preprocessor,
// and in its runs: the same values.
TEST(KeywordTextForm, NumbersReadAsTheDecimalConversionsDo) {
    // A number ends at the first character that does not fit, so "+12abc" gives 12 and "abc" gives
    // 0. Values beyond 32 bits stop at the nearest limit: 99999999999 becomes INT32_MAX. The
    // single byte \xbd reads as 0.5.
    const std::string text = "+12abc -7 abc 40000\n99999999999 -99999999999\r\n2.5 \xbd 1e3";
    ScriptedCharSource characters(text);
    RunCharSource runs(text, 1000);
    for (KeywordCharSource* source :
         {static_cast<KeywordCharSource*>(nullptr), static_cast<KeywordCharSource*>(&characters),
          static_cast<KeywordCharSource*>(&runs)}) {
        // With a source set, the reader's own bytes are empty, so a read that went past the source
        // would find nothing.
        KeywordReader reader(source ? "" : text, false);
        auto& context = reader.context;
        context.macroSource = source;
        std::int32_t value32 = 0;
        std::int16_t value16 = 0;
        double real = 0;
        EXPECT_EQ(readInt32(context, value32), kTokenOk);
        EXPECT_EQ(value32, 12);
        EXPECT_EQ(readInt16(context, value16), kTokenOk);
        EXPECT_EQ(value16, -7);
        EXPECT_EQ(readInt32(context, value32), kTokenOk);
        EXPECT_EQ(value32, 0);
        EXPECT_EQ(readInt32(context, value32), kTokenOk);
        EXPECT_EQ(value32, 40000);
        EXPECT_EQ(context.terminator, kTokenEndOfLine);
        EXPECT_EQ(readInt32(context, value32), kTokenOk);
        EXPECT_EQ(value32, INT32_MAX);
        EXPECT_EQ(readInt32(context, value32), kTokenOk);
        EXPECT_EQ(value32, INT32_MIN);
        EXPECT_EQ(readReal(context, real), kTokenOk);
        EXPECT_EQ(real, 2.5);
        EXPECT_EQ(currentLineNumber(context), 3);
        EXPECT_EQ(readReal(context, real), kTokenOk);
        EXPECT_EQ(real, 0.5);
        EXPECT_EQ(readReal(context, real), kTokenOk);
        EXPECT_EQ(real, 1000.0);
        EXPECT_EQ(readInt16(context, value16), kTokenEndOfFile);
    }
}

// Whole numbers take a shorter way than other reals: every value, sign of a
// zero included, is still the number parser's.
TEST(KeywordTextForm, RealsAreTheNumberParsersValues) {
    for (const char* text : {"0", "-0", "7", "-12", "007", "123456789012345", "1234567890123456",
                             "99999999999999999999", "+5", "12abc", "1-2", "-", "3.", "-2.25e2"}) {
        KeywordReader reader(text, false);
        double real = 0;
        ASSERT_EQ(readReal(reader.context, real), kTokenOk) << text;
        const double parsed = parseNumber(text);
        EXPECT_EQ(real, parsed) << text;
        // 0.0 and -0.0 compare as equal, so the sign bit is what shows whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(real), std::signbit(parsed)) << text;
    }
}

TEST(KeywordTextForm, CoordinatesAreRescaledToTheScreen) {
    struct Case {
        std::int16_t stored;
        int file;
        int screen;
        std::int16_t read;
    };
    // A file resolution of 0 counts as 96: 10 * 120 / 96 = 12.5 becomes 13. Halves go upwards, so
    // -12.5 becomes -12. A stored -1 is kept as it is, where scaling from 72 to 144 would give -2,
    // and 30000 doubled to 60000 stops at 32767.
    const Case cases[] = {
        {10, 0, 120, 13},    {10, 96, 120, 13},       {-1, 72, 144, -1},
        {-1, 0, 120, -1},    {100, 120, 120, 100},    {100, 120, 96, 80},
        {-10, 96, 120, -12}, {30000, 72, 144, 32767}, {5, 0, 96, 5},
    };
    for (const Case& c : cases) {
        KeywordWriter writer(false);
        // The value is written unscaled; the conversion happens on reading alone.
        writeInt16(writer.context, c.stored);
        KeywordReader reader(writer.finish(), false);
        std::int16_t value = 0;
        ASSERT_EQ(readScaledInt16(reader.context, value, c.file, c.screen), kTokenOk);
        EXPECT_EQ(value, c.read) << c.stored << " " << c.file << " " << c.screen;
    }
}

TEST(KeywordTextForm, StringsAndLongTextsLongerThanTheOldLimitsReadBack) {
    // The note has 33000 + 2 + 5000 = 38002 characters, more than the 32767 a plain string may
    // have, so long texts are not bound by that limit.
    const std::string note = std::string(33000, 'a') + "\r\n" + std::string(5000, 'b');
    const std::string name(6000, 'n');
    KeywordWriter writer(false);
    writeLongText(writer.context, note);
    writeString(writer.context, name);
    KeywordReader reader(writer.finish(), false);
    EXPECT_EQ(readLongText(reader.context), note);
    std::string text;
    // Success is 1 and refusal 0 here, not one of the token statuses.
    EXPECT_EQ(readAllocatedString(reader.context, text), 1);
    EXPECT_EQ(text, name);
}

// What the binary form cannot hold is neither read nor written in the text
// form either, so that a file read can be saved in both.
TEST(KeywordTextForm, StringsLongerThanTheBinaryFormHoldsAreRefused) {
    MessageRecorder messages;
    KeywordWriter writer(false);
    EXPECT_EQ(writeString(writer.context, std::string(32768, 's')), kTokenTooLong);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"String too long to write out"});

    const std::string longest(32767, 's');
    // The limit is checked for bare words and for quoted strings, with the quotes themselves not
    // counted.
    for (const char* quote : {"", "\""}) {
        messages.clear();
        const auto token = [&](std::size_t length) {
            return quote + std::string(length, 's') + quote;
        };
        KeywordReader reader("first\n" + token(32767) + "\n" + token(32768) + " next", false);
        std::string text;
        EXPECT_EQ(readAllocatedString(reader.context, text), 1);
        EXPECT_EQ(readAllocatedString(reader.context, text), 1);
        EXPECT_EQ(text, longest);
        EXPECT_EQ(readAllocatedString(reader.context, text), 0);
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"String too long on line 3 of test.chr"});
    }
}

TEST(KeywordTextForm, LongTextKeepsALineBreakTypedInsideItsQuotes) {
    // The LF typed between the quotes comes back as CR LF, the line end long texts use in memory.
    KeywordReader reader("\"first\nsecond\" bare", false);
    EXPECT_EQ(readLongText(reader.context), "first\r\nsecond");
    EXPECT_EQ(readLongText(reader.context), "bare");
    // The end of the file gives nullopt, which a caller can tell from an empty text.
    EXPECT_EQ(readLongText(reader.context), std::nullopt);
}

TEST(KeywordTextForm, TerminatorTellsWhatEndedTheToken) {
    KeywordReader reader("a b\n\"c\"", false);
    char word[8];
    readStringToken(reader.context, word, sizeof word);
    EXPECT_EQ(reader.context.terminator, ' ');
    readStringToken(reader.context, word, sizeof word);
    EXPECT_EQ(reader.context.terminator, kTokenEndOfLine);
    readStringToken(reader.context, word, sizeof word);
    // A quoted token ends at its closing quote, whatever follows; here that is the end of the
    // file, which shows up as -1 at the next read.
    EXPECT_EQ(reader.context.terminator, kTokenQuote);
    EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenEndOfFile);
    EXPECT_EQ(reader.context.terminator, -1);
}

TEST(KeywordTextForm, LineNumbersCountEveryKindOfLineEnd) {
    for (const char* text : {"a\r\nb\r\n\"c", "a\nb\n\"c", "a\rb\r\"c"}) {
        MessageRecorder messages;
        KeywordReader reader(text, false);
        char word[8];
        EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
        EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
        EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenReadFailed);
        EXPECT_EQ(messages.texts(), Words{"Unterminated string on line 3 of test.chr"});
    }
}

TEST(KeywordTextForm, ReadsThroughThePreprocessorWhenItFeedsTheText) {
    MessageRecorder messages;
    // None of the reader's own text, "ignored", may appear among the words, and the line in the
    // message has to come from the source's count.
    ScriptedCharSource source("first \"se cond\"\nthird\n\"open");
    KeywordReader reader("ignored", false);
    reader.context.macroSource = &source;
    char word[16];
    Words words;
    while (readStringToken(reader.context, word, sizeof word) == kTokenOk)
        words.push_back(word);
    EXPECT_EQ(words, (Words{"first", "se cond", "third"}));
    EXPECT_EQ(messages.texts(), Words{"Unterminated string on line 3 of test.chr"});
}

TEST(KeywordTextForm, TokensReadInRunsAsCharacterByCharacter) {
    using namespace std::string_literals;
    // Both tokens are longer than the 512 bytes read at a time, so the buffer has to be refilled
    // in the middle of a token.
    const std::string longWord(700, 'w');
    const std::string longQuoted =
        "\"" + std::string(600, 'q') + " " + std::string(300, 'r') + "\"";
    // The s suffix keeps the text behind \0, where a plain literal would end. In the last text 508
    // x and " ab" make 511 bytes, which puts the CR at byte 512, the end of the first read.
    const std::vector<std::string> texts = {
        "plain words\tand tabs  \nnext line\r\nwindows\rmac end",
        "\"quoted text\" \"with # hash\" word\"quote opens\" x",
        "esc\\aped \"in\\\"side\" jo\\\nined \"\\n\\r\" tail",
        "money $5 a$b \"$ in quotes\" nul\0byte \"nul\0quoted\""s,
        "# comment line\nword#comment\n  \"\" \"empty before\"",
        "seven77 eight888 nine99999 \"a quoted word past seven\" x",
        "crlf\r\n\r\nblank lines\n\n\nend",
        longWord + " " + longQuoted + " after",
        "ends without line end",
        "ends with blank ",
        "word\n\"quoted\"\r\n\r\n  \tindented\n\r\nmixed\r\rlone",
        // A carriage return as the file buffer's last byte, its line feed the
        // next buffer's first.
        std::string(508, 'x') + " ab\r\ncd\r\n",
    };
    for (const std::string& text : texts) {
        ScriptedCharSource characters(text);
        KeywordReader oneByOne("", false);
        oneByOne.context.macroSource = &characters;
        // The reading character by character sets the trace that the runs are compared with.
        const std::vector<std::string> expected = tokenTrace(oneByOne.context);
        // Length 1 makes every character a run of its own, 3 cuts words and CR LF pairs at odd
        // places, and 1000 takes a short text at once unless a '$' or NUL cuts it.
        for (const std::size_t runLength : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            RunCharSource runs(text, runLength);
            KeywordReader reader("", false);
            reader.context.macroSource = &runs;
            EXPECT_EQ(tokenTrace(reader.context), expected) << text << " in runs of " << runLength;
        }
        // Straight from the file's buffer, which the test fills 512 bytes at a
        // time.
        FileLinesCharSource fileLines(text);
        // Reading from the file counts a lone CR as a line end and ScriptedCharSource does not, so
        // this comparison needs a reference with the file's way of counting.
        KeywordReader fileOneByOne("", false);
        fileOneByOne.context.macroSource = &fileLines;
        KeywordReader file(text, false);
        EXPECT_EQ(tokenTrace(file.context), tokenTrace(fileOneByOne.context))
            << text << " from the file";
    }
}
