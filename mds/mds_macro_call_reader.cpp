// Reading a macro call of a macro data sheet's body, as written: "$$name"
// with TAB-separated arguments up to the line end, or "$$name(a, b)", or
// "$$define name value".

#include "core/text_compare.h"
#include "keywords/keyword_raw_bytes.h"
#include "macros/macro_processor.h"
#include "mds/mds_reading.h"

namespace {

bool isCallNameByte(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isCallLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// A CR just read: the LF that should follow it.
void takeLineFeedAfter(KeywordFileContext& context, int c) {
    if (c == '\r' && takeRawByte(context) != '\n')
        throwIo(kIoReadError);
}

class MdsCallReader {
  public:
    MdsCallReader(KeywordFileContext& context, bool bracketForm)
        : context_(context), bracket_(bracketForm) {}

    // Arguments up to the end of the call, each ended in the scratch.
    void readArguments(MdsCallScratch& call);

  private:
    bool isSeparator(int c) const { return c == (bracket_ ? ',' : '\t'); }
    bool endsCall(int c) const { return bracket_ ? c == ')' : isCallLineEnd(c); }
    bool isPadding(int c) const {
        return c == ' ' || (bracket_ && (c == '\t' || isCallLineEnd(c)));
    }
    // The byte after a backslash; false when it joined the next line.
    bool readEscape(int& c);
    // Each returns the byte that ended the argument: a separator or the end.
    int readQuoted(std::string& argument);
    int readPlain(int c, std::string& argument);

    KeywordFileContext& context_;
    bool bracket_;
};

bool MdsCallReader::readEscape(int& c) {
    c = requireRawByte(context_);
    if (c == '\r') {
        const int lineFeed = requireRawByte(context_);
        if (lineFeed != '\n')
            giveBackRawByte(context_, lineFeed);
        return false;
    }
    return c != '\n';
}

int MdsCallReader::readQuoted(std::string& argument) {
    for (;;) {
        int c = requireRawByte(context_);
        if (c == '"')
            break;
        if (c == '\\' && !readEscape(c))
            continue;
        argument += static_cast<char>(c);
    }
    int c = requireRawByte(context_);
    while (isPadding(c) && !endsCall(c))
        c = requireRawByte(context_);
    if (!isSeparator(c) && !endsCall(c))
        throwIo(kIoExtraCharacters);
    return c;
}

int MdsCallReader::readPlain(int c, std::string& argument) {
    bool nested = false;
    for (;; c = requireRawByte(context_)) {
        if (!nested && (isSeparator(c) || endsCall(c)))
            return c;
        if (c == '\\') {
            if (readEscape(c))
                argument += static_cast<char>(c);
            continue;
        }
        argument += static_cast<char>(c);
        if (nested) {
            nested = c != ')';
        } else if (c == '$') {
            // "$(" opens a part whose separators are text, up to its ")".
            const int next = requireRawByte(context_);
            if (next == '(') {
                argument += '(';
                nested = true;
            } else {
                giveBackRawByte(context_, next);
            }
        }
    }
}

void MdsCallReader::readArguments(MdsCallScratch& call) {
    for (;;) {
        int c = requireRawByte(context_);
        if (bracket_) {
            if (c == ' ' || c == '\t' || isCallLineEnd(c)) {
                c = skipBlanksAndComments(context_);
                if (c < 0)
                    throwIo(kIoReadError);
            }
            if (c == ')')
                return;
        } else {
            while (c == ' ')
                c = requireRawByte(context_);
            if (isCallLineEnd(c)) {
                takeLineFeedAfter(context_, c);
                return;
            }
        }
        const int ending = c == '"' ? readQuoted(call.bytes) : readPlain(c, call.bytes);
        call.endText();
        if (endsCall(ending)) {
            if (!bracket_)
                takeLineFeedAfter(context_, ending);
            return;
        }
    }
}

// "$$define name value": the name and, when the line has one, the value.
void readDefineCall(KeywordFileContext& context, int c, MdsCallScratch& call) {
    while (c == ' ' || c == '\t')
        c = requireRawByte(context);
    if (isCallLineEnd(c))
        throwIo(kIoReadError);
    while (c != ' ' && c != '\t' && !isCallLineEnd(c)) {
        call.bytes += static_cast<char>(c);
        c = requireRawByte(context);
    }
    call.endText();
    while (c == ' ' || c == '\t')
        c = requireRawByte(context);
    if (c == '\r')
        c = takeRawByte(context);
    if (c == '\n' || c < 0)
        return;
    std::string value;
    while (!isCallLineEnd(c)) {
        value += static_cast<char>(c);
        c = requireRawByte(context);
    }
    finishLineEnd(context, c);
    // A value that comes after a lone CR may start with blanks, which the
    // written line could not keep apart from the blanks after the name.
    value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
    if (!value.empty()) {
        call.bytes += value;
        call.endText();
    }
}

} // namespace

void MdsMacroNode::read(MdsReader& in) {
    KeywordFileContext& context = in.context;
    if (takeRawByte(context) != '$')
        throwIo(kIoReadError);
    int c = takeRawByte(context);
    if (c != '$') {
        if (c >= 0)
            giveBackRawByte(context, c);
        throwIo(kIoExpectedDollars);
    }
    MdsCallScratch& call = in.call;
    call.clear();
    bool define = false;
    try {
        for (c = requireRawByte(context); isCallNameByte(c); c = requireRawByte(context))
            if (call.bytes.size() < static_cast<std::size_t>(kMaxMacroName))
                call.bytes += static_cast<char>(c);
        call.endText();
        const std::string_view name = call.bytes;
        if (equalTextNoCase(name, "macro"))
            throwIo(kIoMacroDefinition);
        define = equalTextNoCase(name, "define");
        if (define)
            readDefineCall(context, c, call);
        else if (c != '\t' && c != '(')
            throwIo(kIoUnrecognized);
        else
            MdsCallReader(context, c == '(').readArguments(call);
    } catch (IOException) {
        // A failed merge keeps the nodes read so far: the call keeps its name
        // and, a define, the arguments it finished.
        if (call.ends.empty())
            call.endText();
        call.ends.resize(define ? call.ends.size() : 1);
        texts = MdsCallTexts(call.bytes, call.ends);
        throw;
    }
    texts = MdsCallTexts(call.bytes, call.ends);
}
