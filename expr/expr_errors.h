#pragma once
// The expression language's program-wide error state: the code of the latest
// failure (0 after a success), the offending name and the element number.

#include <cstddef>
#include <string>
#include <string_view>

enum ExprError : int {
    kExprOk = 0,
    kErrSymbolUndefined = -1,
    kErrRedefined = -2,
    kErrNoMemory = -3,
    kErrRecursive = -4,
    kErrStackUnderflow = -5,
    kErrWrongTypeForIndex = -6,
    kErrStackOverflow = -7,
    kErrIncomplete = -8,
    kErrTooComplicated = -9,
    kErrIllFormedString = -10,
    kErrArrayDefinition = -11,
    kErrBadOperator = -12,
    kErrDuplicateArgument = -13,
    kErrCommaOrParenExpected = -14,
    kErrIncompleteFunction = -15,
    kErrSymbolExpected = -16,
    kErrFunctionNameExpected = -17,
    kErrBadFormat = -18,
    kErrOnlyConstants = -19,
    kErrBadProcedure = -20,
    kErrIllegalLocalName = -21,
    kErrNoReturn = -22,
    kErrIfParenthesis = -23,
    kErrUnrecognizedStatement = -24,
    kErrSemicolonMissing = -25,
    kErrInternal = -26,
    kErrLocalRedefined = -27,
    kErrLocalUndefined = -28,
    kErrAssignmentMissing = -29,
    kErrEmptyExpression = -30,
    kErrArrayElement = -31,
    kErrWhileParenthesis = -32,
    kErrReservedName = -33,
    kErrOddAssociative = -34,
    kErrUserInterrupt = -35,
    kErrBadDefault = -36,
    kErrDefaultVariableMissing = -37,
    kErrRecursiveOptValue = -38,
    kErrNumberTooLarge = -39,
    kErrFormatOption = -40,
};

// Sets the last error and, when given, the offending name (cut to 64
// characters); returns the code so that callers can write
// `return setExprError(kErrRedefined, name);`.
int setExprError(int code, std::string_view name = {});
int setExprErrorElement(int code, std::string_view name, int element);

// The code of the latest failure; read it through lastExprError.
extern int lastExprErrorCode;

// setExprError(kExprOk) at the cost of a store, for the success of a run.
inline void clearExprError() {
    lastExprErrorCode = kExprOk;
}

int lastExprError();
const std::string& lastExprErrorName();

// The text of the current error with name and element put in, cut to size - 1.
void getExprErrorText(char* buffer, std::size_t size);
std::string exprErrorText();

// Shows "Expression error: %s (%s)" with the text of the last error and the
// given text (usually the formula), as a warning. An evaluation given up as
// too complicated is reported once, however many of its formulas failed.
int showExprError(const char* text);
