/*
 * Implements the text calls of formulas: measuring, cutting, searching, repeating, changing case,
 * joining and replacing words. Most of them first turn their leading arguments into texts through
 * textArguments and return its code if that fails; only then do they read the strings. Positions
 * given to and by formulas count bytes from 1, with 0 for not found. The functions that can make a
 * text longer hold it to a limit, and the case functions change the argument in place and move it
 * into the result.
 */
#include "expr/builtins_strings.h"

#include "core/text_buffer.h"
#include "core/text_case.h"
#include "core/whole_word.h"
#include "expr/builtin_arguments.h"
#include "expr/text_pattern.h"

#include <cstdint>
#include <string>

namespace {

// dupstr's limit on the text, the count and the result alike.
constexpr int64_t kMaxDuplicated = 65536;
// concat's limit on the joined text.
constexpr std::size_t kMaxConcatenated = 32000;

int builtinStrlen(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    call.result = ExprValue(static_cast<int32_t>(call.arguments[0].string().size()));
    return kExprOk;
}

int builtinSubstr(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    forceInteger(call.arguments[1]);
    forceInteger(call.arguments[2]);
    const std::string& text = call.arguments[0].string();
    // Widened before subtracting, because the smallest 32-bit integer minus 1 would overflow.
    int64_t start = int64_t{call.arguments[1].integer()} - 1;
    int64_t length = call.arguments[2].integer();
    // A start outside the text or a length below 1 gives the empty text, not an error. The test
    // also keeps substr from throwing on a start past the end.
    if (start < 0 || start >= static_cast<int64_t>(text.size()) || length <= 0) {
        call.result = ExprValue("");
        return kExprOk;
    }
    // For "hello" with 2 and 3, start is 1 and the result "ell". A length that runs past the end
    // is cut off there by substr.
    call.result =
        ExprValue(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    return kExprOk;
}

int builtinStrindex(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    const std::string& text = call.arguments[0].string();
    const std::string& pattern = call.arguments[1].string();
    // Answered without building a pattern: an empty one is found at 1, except in an empty text,
    // where the result is 0.
    if (pattern.empty()) {
        call.result = ExprValue(text.empty() ? 0 : 1);
        return kExprOk;
    }
    TextPattern sought(pattern, 2, "Error in strindex regular expression pattern: ");
    PatternMatch first;
    sought.startWalk(text);
    // The match offset counts from 0, so 1 is added, which leaves 0 free to mean no match.
    call.result = ExprValue(sought.next(first) ? static_cast<int32_t>(first.starts[0] + 1) : 0);
    return kExprOk;
}

int builtinDupstr(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    forceInteger(call.arguments[1]);
    const std::string& text = call.arguments[0].string();
    // A negative count acts as 0 and gives the empty text.
    int64_t count = call.arguments[1].integer() < 0 ? 0 : call.arguments[1].integer();
    auto length = static_cast<int64_t>(text.size());
    // Both factors are tested before the product, so the multiplication only runs on numbers up to
    // 65536 and cannot overflow 64 bits. A text over the limit is refused even when the count is
    // 0.
    if (length > kMaxDuplicated || count > kMaxDuplicated || length * count > kMaxDuplicated)
        return kErrNumberTooLarge;
    std::string result;
    result.reserve(static_cast<std::size_t>(length * count));
    for (int64_t i = 0; i < count; ++i)
        result += text;
    call.result = ExprValue(std::move(result));
    return kExprOk;
}

int builtinChrval(BuiltinCall& call) {
    forceInteger(call.arguments[0]);
    // Only the low eight bits count, so 321 gives the same character as 65, "A".
    auto code = static_cast<char>(call.arguments[0].integer() & 0xff);
    // Zero gives an empty text rather than one that holds a zero byte; 256 does the same after the
    // mask.
    call.result = ExprValue(code == '\0' ? std::string() : std::string(1, code));
    return kExprOk;
}

int builtinTolower(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    lowerLocaleText(call.arguments[0].mutableString());
    call.result = std::move(call.arguments[0]);
    return kExprOk;
}

int builtinToupper(BuiltinCall& call) {
    if (call.argumentCount != 1 && call.argumentCount != 2)
        return kErrStackUnderflow;
    if (int code = textArguments(call, 0, 1))
        return code;
    bool words = false;
    if (call.argumentCount == 2) {
        forceInteger(call.arguments[1]);
        // Any number but 0 asks for capitalised words instead of capitals throughout.
        words = call.arguments[1].integer() != 0;
    }
    std::string& text = call.arguments[0].mutableString();
    if (words)
        capitaliseWords(text);
    else
        upperLocaleText(text);
    call.result = std::move(call.arguments[0]);
    return kExprOk;
}

int builtinConcat(BuiltinCall& call) {
    if (call.argumentCount != 2 && call.argumentCount != 3)
        return kErrStackUnderflow;
    ExprValue& first = call.arguments[0];
    // The last argument is the second text in both forms; with three, the separator stands between
    // the two.
    ExprValue& second = call.arguments[call.argumentCount - 1];
    if (!forceString(first) || !forceString(second))
        return kErrNoMemory;
    // A separator that is not a text is left out, as with two arguments.
    const ExprValue* separator =
        call.argumentCount == 3 && call.arguments[1].isString() ? &call.arguments[1] : nullptr;
    std::string joined;
    // Nothing precedes the separator when the first text is empty, so it is dropped: "", ", " and
    // "b" give "b" and not ", b".
    if (separator && first.string().empty()) {
        joined = second.string();
    } else {
        std::size_t total = first.string().size() + second.string().size() +
                            (separator ? separator->string().size() : 0);
        // The separator counts towards the limit; exactly 32000 bytes still pass.
        if (total > kMaxConcatenated)
            return kErrNoMemory;
        joined.reserve(total);
        joined = first.string();
        if (separator)
            joined += separator->string();
        joined += second.string();
    }
    call.result = ExprValue(std::move(joined));
    return kExprOk;
}

int builtinReplaceToken(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 3))
        return code;
    // The result is built in a buffer of the text-buffer limit: a formula may
    // not grow a text without bound by replacing short words with long ones.
    std::string buffer = call.arguments[0].string();
    // Must come before the resize, which would silently cut a text longer than the buffer.
    if (buffer.size() >= kTextBufferLimit)
        return kErrNoMemory;
    // The added zeros end the text for replaceToken, which works in place on characters, and give
    // it room to grow.
    buffer.resize(kTextBufferLimit + 1, '\0');
    if (replaceToken(buffer.data(), buffer.size(), call.arguments[1].string().c_str(),
                     call.arguments[2].string().c_str()) < 0)
        return kErrNoMemory;
    // Drops the unused zeros, so the result is as long as the text and not as the buffer.
    buffer.resize(buffer.find('\0'));
    call.result = ExprValue(std::move(buffer));
    return kExprOk;
}

} // namespace

// Slots 33 and 69 and the others are scattered numbers, so a new function needs one that no other
// group fills.
void addStringBuiltins(BuiltinFunctionTable& table) {
    table[12] = builtinSubstr;
    table[16] = builtinStrindex;
    table[20] = builtinConcat;
    table[21] = builtinDupstr;
    table[31] = builtinChrval;
    table[33] = builtinStrlen;
    table[47] = builtinToupper;
    table[48] = builtinTolower;
    table[69] = builtinReplaceToken;
}
