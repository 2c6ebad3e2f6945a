/*
 * Walks a text match by match to cut it into pieces or to rewrite it. Both calls build a
 * TextPattern, check that it is valid, start a walk and then ask for matches until none is left,
 * keeping the end of the previous match as the start of the next stretch of text. Splitting fills
 * either one array or a list of named variables, and replacing writes into a bounded buffer. The
 * views used on the way point into the call's arguments, which must stay unchanged during the
 * walk.
 */
#include "expr/builtins_patterns.h"

#include "core/text_buffer.h"
#include "expr/builtin_arguments.h"
#include "expr/propagation.h"
#include "expr/text_pattern.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The most elements split makes of one text; an array of this size is also
// the most setelement grows.
constexpr std::size_t kMaxSplitPieces = 65536;

// Takes an end offset rather than a length, because matches are given as starts and ends.
std::string_view piece(std::string_view text, std::size_t start, std::size_t end) {
    return text.substr(start, end - start);
}

// Returns the number of pieces, or a negative error code. Pieces are gathered apart and swapped in
// at the end, so a refused split leaves the array as it was. With a comma as separator, "a,,b"
// gives "a", "" and "b".
int splitIntoArray(std::string_view text, TextPattern& separator, ExprSymbol* array) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    PatternMatch match;
    separator.startWalk(text);
    while (separator.next(match)) {
        // The 1 stands for the rest after the last separator, which is always added below; 65535
        // separators still fit, one more fails.
        if (pieces.size() + 1 >= kMaxSplitPieces)
            return kErrBadFormat;
        pieces.emplace_back(piece(text, start, match.starts[0]));
        start = match.ends[0];
    }
    pieces.emplace_back(text.substr(start));
    std::vector<ExprValue> elements(pieces.begin(), pieces.end());
    array->elements.swap(elements);
    return static_cast<int32_t>(array->elements.size());
}

// Each named variable but the last takes the text up to the next separator;
// the last, or the one that finds no separator left, takes the rest, and
// those after it the empty text.
int splitIntoVariables(BuiltinCall& call, std::string_view text, TextPattern& separator) {
    separator.startWalk(text);
    std::size_t start = 0;
    bool restGiven = false;
    // The names start at argument 2, after the text and the separator. Splitting "a,b,c" at commas
    // into two variables gives "a" and "b,c"; splitting "a" into three gives "a" and two empty
    // texts.
    for (int i = 2; i < call.argumentCount; ++i) {
        const ExprValue& name = call.arguments[i];
        if (!name.isString())
            return kErrBadFormat;
        ExprSymbol* variable = findOrDefineVariable(call.table, name.string());
        if (variable == nullptr)
            return kErrBadFormat;
        std::string value;
        PatternMatch match;
        // The order of the tests matters: for the last variable no match is taken, so the
        // remaining separators stay in its text.
        if (!restGiven && i + 1 < call.argumentCount && separator.next(match)) {
            value = piece(text, start, match.starts[0]);
            start = match.ends[0];
        } else if (!restGiven) {
            value = text.substr(start);
            restGiven = true;
        }
        // Variables are set one by one, so those before a failing one keep their new values.
        if (setVariableValue(call.table, variable, ExprValue(std::move(value))) != 0)
            return kErrBadFormat;
    }
    // Counts the variables named, including those that got the empty text.
    return call.argumentCount - 2;
}

int builtinSplit(BuiltinCall& call) {
    if (call.argumentCount < 3)
        return kErrStackUnderflow;
    if (int code = textArguments(call, 0, 1))
        return code;
    if (!call.arguments[1].isString())
        return kErrBadFormat;
    const std::string& text = call.arguments[0].string();
    const std::string& separatorText = call.arguments[1].string();
    // An array is considered only with exactly three arguments; if the third is none, it is taken
    // as the name of a single variable.
    ExprSymbol* array = call.argumentCount == 3 ? arrayArgument(call.arguments[2]) : nullptr;
    if (array && separatorText.empty())
        return kErrBadFormat;
    TextPattern separator(separatorText, 3, "Error in split regular expression pattern: ");
    if (!separator.valid())
        return kErrBadFormat;
    int count =
        array ? splitIntoArray(text, separator, array) : splitIntoVariables(call, text, separator);
    // Both helpers share one int for count and error, which works because the error codes are
    // negative.
    if (count < 0)
        return count;
    call.result = ExprValue(static_cast<int32_t>(count));
    return kExprOk;
}

// "\0" the whole match, "\1" to "\9" its groups (nothing for a group that
// took no part); any other backslash as it is.
bool appendFilledTemplate(TextBuffer& out, std::string_view replacement, std::string_view text,
                          const PatternMatch& match) {
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c == '\\' && i + 1 < replacement.size() && replacement[i + 1] >= '0' &&
            replacement[i + 1] <= '9') {
            // Stepping i here skips the digit, so it is not copied as well. With groups "a" and
            // "b", the replacement "\2-\1" gives "b-a".
            std::size_t group = static_cast<std::size_t>(replacement[++i] - '0');
            if (match.starts[group] != kRegexpNoPosition &&
                !appendToTextBuffer(out, piece(text, match.starts[group], match.ends[group])))
                return false;
        } else if (!appendCharToTextBuffer(out, c)) {
            return false;
        }
    }
    return true;
}

// Asked once before the walk, so a replacement without group references is appended whole for each
// match instead of being scanned again.
bool isTemplate(std::string_view replacement) {
    for (std::size_t i = 0; i + 1 < replacement.size(); ++i)
        if (replacement[i] == '\\' && replacement[i + 1] >= '0' && replacement[i + 1] <= '9')
            return true;
    return false;
}

int builtinReplaceString(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 3))
        return code;
    const std::string& text = call.arguments[0].string();
    const std::string& replacement = call.arguments[2].string();
    TextPattern pattern(call.arguments[1].string(), 3,
                        "Illegal regular expression in replaceString: ");
    if (!pattern.valid())
        return kErrBadFormat;
    bool filled = isTemplate(replacement);
    // The output may not pass the text-buffer limit, whatever the text and
    // the replacement.
    TextBuffer out;
    std::size_t copied = 0;
    PatternMatch match;
    pattern.startWalk(text);
    while (pattern.next(match)) {
        // Copies the untouched text between the previous match and this one. Replacing digits by
        // "#" in "a1b2" appends "a", "#", "b", "#".
        if (!appendToTextBuffer(out, piece(text, copied, match.starts[0])))
            return kErrNoMemory;
        bool appended = filled ? appendFilledTemplate(out, replacement, text, match)
                               : appendToTextBuffer(out, replacement);
        if (!appended)
            return kErrNoMemory;
        copied = match.ends[0];
    }
    // The text after the last match; without any match this is the whole text.
    if (!appendToTextBuffer(out, std::string_view(text).substr(copied)))
        return kErrNoMemory;
    call.result = ExprValue(std::string(textBufferText(out)));
    return kExprOk;
}

} // namespace

void addPatternBuiltins(BuiltinFunctionTable& table) {
    table[34] = builtinSplit;
    table[35] = builtinReplaceString;
}
