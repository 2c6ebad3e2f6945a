/*
 * Keeps the last error of the expression code in file-wide state and turns it into text. Setting
 * an error stores the code with the name and element it concerns, and the text is put together
 * only when asked for. There is one such state for all tables and runs, so a later error or
 * success replaces an earlier one.
 */
#include "core/expr/expr_errors.h"

#include "core/expr/symbol_table.h"

#include <algorithm>
#include <cstdio>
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
// Codes 0 to -40 make 41 texts; a text added or dropped without its code would shift the lookup by
// magnitude.
static_assert(std::size(kErrorTexts) == 41);

int lastError = kExprOk;
std::string offendingName;
int offendingElement = 0;

} // namespace

// Returns the code so that a caller can report and fail in one statement. An empty name leaves the
// earlier one in place, so an outer caller that sets only a code does not wipe out the name found
// further in.
int setExprError(int code, const std::string& name) {
    lastError = code;
    if (!name.empty())
        offendingName = name.substr(0, kMaxSymbolName);
    return code;
}

// The element is read only for the array element error, so other errors may leave an old one
// standing.
int setExprErrorElement(int code, const std::string& name, int element) {
    offendingElement = element;
    return setExprError(code, name);
}

int lastExprError() {
    return lastError;
}

const std::string& lastExprErrorName() {
    return offendingName;
}

std::string exprErrorText() {
    char text[256];
    // A positive code, or one of -41 and below, has no entry in the table.
    if (lastError > 0 || -lastError >= static_cast<int>(std::size(kErrorTexts)))
        std::snprintf(text, sizeof text, "Unknown error %d", lastError);
    else if (lastError == kErrArrayElement)
        std::snprintf(text, sizeof text, kErrorTexts[-lastError], offendingName.c_str(),
                      offendingElement);
    else
        std::snprintf(text, sizeof text, kErrorTexts[-lastError], offendingName.c_str());
    return text;
}

// Cuts the text to fit and ends it with a null: a size of 8 turns "No error" into "No erro". A
// size of 0 leaves no room even for the null, so nothing is written.
void getExprErrorText(char* buffer, std::size_t size) {
    if (size == 0)
        return;
    std::string text = exprErrorText();
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}
