/*
 * Remembers the last expression error and words it for the user. The setters store a code with the
 * name and element it concerns, and exprErrorText later fills these into the text for that code,
 * for both the buffer copy and the message box. The state is global and one error deep: a new
 * failure replaces the code, while an old name or element stays until another is given.
 */
#include "expr/expr_errors.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "expr/evaluation_bounds.h"
#include "expr/symbol_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Texts of codes 0 to -40, by the magnitude of the code.
constexpr const char* kErrorTexts[] = {
    "No error",
    "Symbol undefined %s",
    "Variable redefined %s",
    "No memory",
    "Variable recursively defined",
    "Stack underflow or missing argument",
    "Variable of wrong type for indexing or array undefined",
    "Stack overflow or missing argument",
    "Expression incomplete",
    "Expression too complicated",
    "Ill-formed string",
    "Error in array definition",
    "Bad operator",
    "Duplicate argument: %s",
    "Comma or parenthesis expected in function definition",
    "Incomplete function definition",
    "Symbol expected for argument",
    "Function name expected",
    "Bad format invocation",
    "Only constants allowed",
    "Bad procedure declaration",
    "Illegal symbol for local variable name: %s",
    "No return in procedure: must be last statement before }",
    "Parenthesis missing around if",
    "Unrecognized statement: %s",
    "Semicolon missing",
    "Internal error",
    "Local variable '%s' redefined",
    "Local variable '%s' undefined",
    "Assignment missing",
    "Empty expression",
    "Error in array %s, element %d",
    "Missing parenthesis around while expression",
    "Name is a reserved word: %s",
    "Odd number of elements in associative array: %s",
    "User interrupt in %s",
    "Bad default value",
    "Variable in default value missing",
    "Recursive optValue reference",
    "Number too large",
    "Unable to format expression option.",
};
// A text's position is its code's magnitude, so an entry added or lost in the middle would shift
// the texts behind it.
static_assert(std::size(kErrorTexts) == 41);

// The error text goes into a message of at most 255 characters.
constexpr std::size_t kMaxExprErrorText = 127;

std::string offendingName;
int offendingElement = 0;

} // namespace

int lastExprErrorCode = kExprOk;

int setExprError(int code, std::string_view name) {
    lastExprErrorCode = code;
    // An empty name leaves the earlier one in place; a long one is cut to kMaxSymbolName
    // characters.
    if (!name.empty())
        offendingName = name.substr(0, kMaxSymbolName);
    return code;
}

int setExprErrorElement(int code, std::string_view name, int element) {
    offendingElement = element;
    return setExprError(code, name);
}

int lastExprError() {
    return lastExprErrorCode;
}

const std::string& lastExprErrorName() {
    return offendingName;
}

std::string exprErrorText() {
    // Positive codes and those below -40 have no text: -41 gives "Unknown error -41".
    if (lastExprErrorCode > 0 || -lastExprErrorCode >= static_cast<int>(std::size(kErrorTexts)))
        return "Unknown error " + std::to_string(lastExprErrorCode);
    // Code -31 with the name "cost" and element 3 ends up as "Error in array cost, element 3".
    std::string text = kErrorTexts[-lastExprErrorCode];
    // The element first, so that a name holding "%d" is left as it is.
    if (std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(offendingElement));
    if (std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, offendingName);
    return text;
}

void getExprErrorText(char* buffer, std::size_t size) {
    // Without room for the closing zero nothing is written, and size - 1 below would wrap around.
    if (size == 0)
        return;
    std::string text = exprErrorText();
    // A buffer of 8 takes 7 characters and the zero, so "No memory" becomes "No memo".
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

int showExprError(const char* text) {
    // The code is compared first, so that other errors do not use up the single report of a
    // given-up evaluation. A repeated report shows nothing and answers kAnswerOk.
    if (lastExprErrorCode == kErrTooComplicated && !reportTooComplicated())
        return kAnswerOk;
    std::string error = exprErrorText();
    if (error.size() > kMaxExprErrorText)
        error.resize(kMaxExprErrorText);
    return showMessageId(kMessageExclamation, IDS_EXPRESSION_ERROR, error.c_str(), text);
}
