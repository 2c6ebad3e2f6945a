// $$repeat, $$scan, $$exp and $$error.

#include "core/regexp.h"
#include "core/text_compare.h"
#include "expr/expr_value.h"
#include "macros/macro_internal.h"

#include <cctype>

namespace {

constexpr std::size_t kMaxRepeatWord = 64;
// Longest run of letters that readRepeatBody collects after $$ while it looks for $$endrepeat.
constexpr std::size_t kMaxRepeatDirective = 63;
constexpr std::size_t kMaxErrorText = 511;
// Size of the buffer for the formatted result, not a limit on the expression.
constexpr std::size_t kMaxExpText = 512;

// Cuts text at every match; an empty match moves the search on by one
// character so that the split always ends.
void splitByPattern(const std::string& pattern, std::string_view text,
                    std::vector<std::string_view>& pieces) {
    // The pieces are views into text, which must outlive them. There is one piece more than there
    // are matches: "a,b" cut at "," gives "a" and "b", and a text without a match comes back
    // whole.
    std::unique_ptr<RegexpProgram> program = compileRegexp(pattern.c_str());
    if (!program)
        throw Except("Error in $$repeat pattern: %s", pattern.c_str());
    std::size_t start = 0, from = 0;
    // A position equal to the size is allowed so that a pattern can still match the empty end of
    // the text.
    while (from <= text.size() && executeRegexp(program.get(), text, from)) {
        std::size_t matchStart = program->groupStarts[0], matchEnd = program->groupEnds[0];
        pieces.push_back(text.substr(start, matchStart - start));
        start = matchEnd;
        // With x* on "ab" the empty matches at 0, 1 and 2 give "", "a" and "b", and the line after
        // the loop adds a last "".
        from = matchEnd > matchStart ? matchEnd : matchEnd + 1;
    }
    pieces.push_back(text.substr(start));
}

// Reads the first argument, either $(name) or a quoted string, together with the comma behind it.
// Errors are thrown as Except and reported by runRepeatDirective.
std::string readRepeatSource(MacroProcessor& processor) {
    int c = skipWhite(processor, nextRawChar(processor));
    int delimiter = 0;
    std::string source;
    if (c == '$') {
        std::string name;
        if (nextRawChar(processor) != '(' ||
            !readWordArgument(processor, name, kMaxRepeatWord, ")", delimiter))
            throw Except("%s",
                         "$$repeat requires string or $(varname) reference as first argument.");
        if (skipWhite(processor, nextRawChar(processor)) != ',')
            throw Except("%s", "Comma missing after first argument of $$repeat.");
        MacroValue value;
        if (!lookupMacroValue(processor, name, value))
            throw Except("The argument for $$repeat %s is not defined.", name.c_str());
        // A name that is known but has no value counts as an empty text, which still gives one
        // piece.
        return value.value_or("");
    }
    if (c != '"')
        throw Except("%s", "$$repeat requires a variable reference $(varname) or string as the "
                           "first argument.");
    // The quote goes back so that readStringArgument meets the string from its start. A closing
    // parenthesis after it is an error, since the loop name and the pattern must follow.
    processor.pushedBackChar = c;
    if (!readStringArgument(processor, source, ",)", delimiter) || delimiter != ',')
        throw Except("%s", "Unable to get string value for $$repeat");
    return source;
}

bool isRepeatLetter(int c) {
    // std::isalpha is defined only for unsigned char values and EOF, so the range is tested first.
    return c > 0 && c < 256 && std::isalpha(c);
}

// Collects raw characters up to the $$endrepeat that matches.
std::string readRepeatBody(MacroProcessor& processor) {
    std::string body;
    // Number of inner $$repeat words still open. Their $$endrepeat is copied into the body, where
    // it is needed when the inner loop is expanded.
    int nesting = 0;
    for (;;) {
        int c = nextRawChar(processor);
        if (c <= 0)
            throw Except("%s", "Missing $$endrepeat after $$repeat");
        if (c != '$') {
            body += static_cast<char>(c);
            continue;
        }
        c = nextRawChar(processor);
        if (c <= 0)
            throw Except("%s", "Missing $$endrepeat after $$repeat");
        if (c != '$') {
            body += '$';
            body += static_cast<char>(c);
            continue;
        }
        std::string word;
        bool isEnd = false;
        // The word is compared after each letter, so $$endrepeat ends the body even when more
        // letters follow it directly; those letters remain in the input.
        while (word.size() < kMaxRepeatDirective) {
            c = nextRawChar(processor);
            if (!isRepeatLetter(c))
                break;
            word += static_cast<char>(c);
            // Marks the letter as used. Only the character that stopped the word is pushed back
            // below, and after a full match or at the length limit there is none.
            c = 0;
            if (equalTextNoCase(word, "endrepeat")) {
                isEnd = true;
                break;
            }
        }
        if (c > 0)
            processor.pushedBackChar = c;
        if (isEnd && nesting == 0)
            return body;
        if (isEnd)
            --nesting;
        else if (equalTextNoCase(word, "repeat"))
            ++nesting;
        // Any other $$ word is copied unchanged and takes effect only when the body is expanded,
        // once for each piece.
        body += "$$";
        body += word;
    }
}

// The source is taken by value because the pieces point into it and it has to live as long as the
// loop runs.
bool expandRepeat(MacroProcessor& processor, MacroDefinition& definition, std::string source,
                  const std::string& pattern, const std::string& separator, bool quoted) {
    if (quoted && isQuotedValue(source))
        source = source.substr(1, source.size() - 2);
    std::vector<std::string_view> pieces;
    splitByPattern(pattern, source, pieces);
    // With no frame open this is the outermost expansion and starts with empty output.
    // startExpansion will not do it, because by then the frame below is in place and the depth is
    // no longer 0.
    if (processor.frameDepth == 0) {
        processor.output.clear();
        processor.outputPosition = 0;
    }
    MacroValues values;
    MacroFrame& frame = processor.frames[processor.frameDepth++];
    // One frame serves all the pieces. The final true lets lookupMacroValue go on to the frames
    // around it, so the body can use the arguments of the macro it stands in.
    frame = {&definition, &values, &definition.body, 0, true};
    bool ok = true;
    for (std::size_t i = 0; ok && i < pieces.size(); ++i) {
        // The loop name is the only argument of this definition, so its value is at index 0.
        // Setting the position back to 0 makes the next round read the body from its start.
        values[0] = std::string(pieces[i]);
        frame.position = 0;
        // The separator goes between pieces only: "a" and "b" with the separator ";" give the body
        // for a, then ";", then the body for b.
        ok = expandMacro(processor, definition, &values, quoted) &&
             (i + 1 == pieces.size() || appendOutput(processor, separator));
    }
    // The frame holds pointers to local values and is cleared on failure as well as on success.
    processor.frames[--processor.frameDepth] = {};
    return ok;
}

} // namespace

bool runRepeatDirective(MacroProcessor& processor, bool quoted, bool active) {
    try {
        // expandRepeat uses the frame at index frameDepth without a test of its own, so the limit
        // has to be checked here.
        if (processor.frameDepth >= kMaxMacroFrames)
            throw Except("%s", "");
        if (skipWhite(processor, nextRawChar(processor)) != '(')
            throw Except("%s", "Missing ( after $$repeat.");
        std::string source = readRepeatSource(processor);
        std::string loopName, pattern, separator;
        int delimiter = 0;
        if (!readWordArgument(processor, loopName, kMaxRepeatWord, ",)", delimiter) ||
            delimiter != ',')
            throw Except("%s", "Unable to get argument for $$repeat.");
        if (!readStringArgument(processor, pattern, ",)", delimiter))
            throw Except("%s", "Unable to get pattern for $$repeat");
        // The separator is optional. When the pattern ends with a closing parenthesis, the
        // separator stays empty.
        if (delimiter == ',' && !readStringArgument(processor, separator, ")", delimiter))
            throw Except("%s", "Unable to get separator for $$repeat");
        MacroDefinition definition;
        definition.name = "$$repeat";
        definition.kind = kMacroRepeatBody;
        definition.argumentNames.push_back(loopName);
        definition.body = readRepeatBody(processor);
        // In a branch that is switched off the arguments and the body are read all the same, so
        // the input stands behind $$endrepeat. Only the expansion is left out.
        if (!active)
            return true;
        return expandRepeat(processor, definition, std::move(source), pattern, separator, quoted);
    } catch (const Except& error) {
        showMacroError(processor, "%s", error.text.c_str());
        return false;
    }
}

// Matches the value of a name against a regular expression and stores the matched groups as
// defines under the names listed after it.
bool runScanDirective(MacroProcessor& processor, bool active) {
    const char* macro = currentMacroName(processor);
    if (nextRawChar(processor) != '(') {
        showMacroError(processor, "Missing '(' in $$scan: %s (line %d, macro %s)", "",
                       processor.line, macro);
        return false;
    }
    std::string name;
    readIdentifier(processor, name, kMaxDefineName);
    MacroValue value;
    bool found = lookupMacroValue(processor, name, value);
    // A missing value is an error only in an active branch. Elsewhere the reading goes on so that
    // the rest of the directive is consumed.
    if (active && (!found || !value)) {
        showMacroError(processor, "Undeclared value in $$scan: %s (line %d, macro %s)",
                       name.c_str(), processor.line, macro);
        return false;
    }
    std::string text = value.value_or("");
    // The outer quotes are removed only when there is something between them.
    if (text.size() > 2 && isQuotedValue(text))
        text = text.substr(1, text.size() - 2);
    std::string expression;
    if (skipWhite(processor, nextRawChar(processor)) != ',') {
        showMacroError(processor, "%s", "Missing ',' in $$scan");
        return false;
    }
    if (!readQuotedString(processor, expression)) {
        showMacroError(processor, "Error reading format in $$scan: %s (line %d, macro %s)",
                       name.c_str(), processor.line, macro);
        return false;
    }
    if (nextRawChar(processor) != ',') {
        showMacroError(processor, "%s", "Missing ',' in $$scan");
        return false;
    }
    std::unique_ptr<RegexpProgram> program = compileRegexp(expression.c_str());
    if (!program) {
        showMacroError(processor, "Error in $$scan format: %s (line %d, macro %s)",
                       expression.c_str(), processor.line, macro);
        return false;
    }
    bool matched = value && executeRegexp(program.get(), text) == 1;
    auto groupMatched = [&](int group) {
        // The slot limit is tested before the arrays are read, because the list of names may be
        // longer than the number of groups.
        return matched && group < kRegexpSlots &&
               program->groupStarts[group] != kRegexpNoPosition &&
               program->groupEnds[group] != kRegexpNoPosition;
    };
    // Counting starts at the first group that took part in the match. With (a)|(b) on "b", group 1
    // has no position, so the first name receives group 2, which is "b". Without a match the
    // number ends at kRegexpSlots and no group is used.
    int number = 1;
    while (number < kRegexpSlots && !groupMatched(number))
        ++number;
    for (;;) {
        std::string output;
        readIdentifier(processor, output, kMaxDefineName);
        if (output.empty()) {
            showMacroError(processor, "Error reading arg list in $$scan (line %d, macro %s)",
                           processor.line, macro);
            return false;
        }
        if (active) {
            std::string piece;
            if (groupMatched(number))
                piece = text.substr(program->groupStarts[number],
                                    program->groupEnds[number] - program->groupStarts[number]);
            // A name whose group did not match is set to an empty text, so a value from an earlier
            // $$scan does not linger.
            setDefine(processor, output, piece);
        }
        int c = skipWhite(processor, nextRawChar(processor));
        if (c == ')')
            return true;
        if (c != ',') {
            showMacroError(processor, "Missing comma after %s in $$scan (line %d, macro %s)",
                           output.c_str(), processor.line, macro);
            return false;
        }
        ++number;
    }
}

// Appends the value of a quoted expression to the output.
bool runExpDirective(MacroProcessor& processor, bool active) {
    const char* macro = currentMacroName(processor);
    if (nextRawChar(processor) != '(') {
        showMacroError(processor, "Missing '(' in $$exp (line %d, macro %s)", processor.line,
                       macro);
        return false;
    }
    std::string expression;
    if (!readQuotedString(processor, expression)) {
        showMacroError(processor, "Error reading string in $$exp (line %d, macro %s)",
                       processor.line, macro);
        return false;
    }
    if (nextRawChar(processor) != ')') {
        showMacroError(processor, "Missing ')' in $$exp (line %d, macro %s)", processor.line,
                       macro);
        return false;
    }
    // The syntax is checked in either case, but an expression in an inactive branch is not
    // evaluated, so names unknown there cause no error.
    if (!active)
        return true;
    ExprValue value;
    if (!evaluateMacroExpression(processor, expression, value)) {
        showMacroError(processor, "Error in expression in $$exp: %s (line %d, macro %s)",
                       expression.c_str(), processor.line, macro);
        return false;
    }
    char text[kMaxExpText];
    formatValue(value, text, sizeof text);
    return appendOutput(processor, text);
}

bool runErrorDirective(MacroProcessor& processor, const MacroDefinition& definition, bool active) {
    nextRawChar(processor);
    std::string text;
    // The message ends at the first closing parenthesis, so it cannot contain one itself.
    while (text.size() < kMaxErrorText) {
        int c = nextRawChar(processor);
        if (c == ')' || c < 1)
            break;
        text += static_cast<char>(c);
    }
    if (!active)
        return true;
    showMacroError(processor, "%s (%s, line %d)", text.c_str(), definition.name.c_str(),
                   processor.line);
    // False is the intended result here: it makes the callers stop the expansion once the text has
    // been shown.
    return false;
}
