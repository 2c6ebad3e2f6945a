/*
 * Turns the header and text of an array or function definition into a symbol of the table. Both
 * definitions read the header first, then claim the symbol and fill it: a header error touches no
 * symbol, while a failure after the claim goes through discardDefinition. Success ends by
 * recomputing the formulas that depend on the symbol. Array elements are also counted against a
 * total per table, which has to be adjusted whenever the size of a defined array changes.
 */
#include "expr/arrays_functions.h"

#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/lexer.h"
#include "expr/propagation.h"
#include "expr/symbol_definition.h"
#include "expr/value_table.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// Reads the token at the position; after the end of the text every read gives
// the end token. False for an ill-formed string (error -10 set).
bool readToken(std::string_view text, std::size_t& position, ExprToken& token) {
    if (position == kNoPosition) {
        token = ExprToken{};
        return true;
    }
    position = nextExprToken(text, position, token);
    // nextExprToken gives kNoPosition both at the end and for an ill-formed string, so the token
    // kind has to tell the two apart.
    return position != kNoPosition || token.kind == kOpEnd;
}

bool failWith(int code, const std::string& name = {}) {
    setExprError(code, name);
    return false;
}

bool namesEqualIgnoringCase(const std::string& a, const std::string& b) {
    return compareSymbolNames(a, b) == 0;
}

// A failed definition leaves nothing half-defined: the symbol goes, or stays a
// placeholder when code refers to it. The error of the failed step is kept,
// since the deletion may run formulas. Elements read so far were not counted
// into the table's.
ExprSymbol* discardDefinition(SymbolTable& table, ExprSymbol* symbol) {
    int error = lastExprError();
    std::string name = lastExprErrorName();
    freeArrayElements(symbol);
    SymbolTable* home = &table;
    // The symbol may live in the overlay instead. Comparing the pointer, not just the name, makes
    // sure that the deletion runs on the table that holds this very symbol.
    if (table.overlay != nullptr && findOwnSymbol(*table.overlay, symbol->name) == symbol)
        home = table.overlay;
    deleteSymbol(*home, symbol);
    setExprError(error, name);
    return nullptr;
}

enum class ElementRead { read, notAnElement, illFormed };

// One element: an optional sign, then an integer, real or string constant
// (the sign is ignored for a string). token holds the element's first token.
ElementRead readElement(std::string_view text, std::size_t& position, ExprToken& token,
                        ExprValue& value) {
    // One sign at most is taken: "-5" gives -5, but in "- -5" the second sign reaches the switch
    // and is not an element.
    bool negative = false;
    if (token.kind == kOpSubtract || token.kind == kOpAdd) {
        negative = token.kind == kOpSubtract;
        if (!readToken(text, position, token))
            return ElementRead::illFormed;
    }
    switch (token.kind) {
    case kOpInteger:
        value = ExprValue(negative ? -token.integer : token.integer);
        return ElementRead::read;
    case kOpReal:
        value = ExprValue(negative ? -token.real : token.real);
        return ElementRead::read;
    case kOpString:
        // The text is moved out, so the token must be read anew before its text is used again;
        // readElements does that next.
        value = ExprValue(std::move(token.text));
        return ElementRead::read;
    default:
        return ElementRead::notAnElement;
    }
}

// Reads the elements of the text into the array: exactly into its storage
// when fixedCount is above 0, appended otherwise, at most allowance of them.
bool readElements(ExprSymbol* array, const std::string& text, std::size_t fixedCount,
                  std::size_t allowance) {
    std::size_t position = 0;
    ExprToken token;
    if (!readToken(text, position, token))
        return false;
    if (token.kind == kOpEnd)
        return failWith(kErrArrayDefinition);
    if (fixedCount == 0)
        array->elements.reserve(10);
    for (std::size_t count = 0;; ++count) {
        // With a fixed count of 2, "1, 2, 3" fails here when the 3 has been read, while "1, 2,"
        // passes, since the end is accepted after a comma. A shorter list such as "1" also passes
        // and leaves the second element at integer 0.
        if (fixedCount > 0 && count == fixedCount)
            return failWith(kErrArrayDefinition);
        // Tested before an element is stored, so an open array can reach the allowance exactly but
        // not pass it.
        if (count == allowance)
            return failWith(kErrNumberTooLarge, std::string(array->name));
        ExprValue value;
        ElementRead read = readElement(text, position, token, value);
        if (read == ElementRead::illFormed)
            return false;
        if (read == ElementRead::notAnElement) {
            // The message counts from 1: a bad third element has count 2 and is reported as 3.
            setExprErrorElement(kErrArrayElement, array->name, static_cast<int>(count) + 1);
            return false;
        }
        // Indexing does not create storage, so allocArrayElements must have sized a fixed array
        // before this.
        if (fixedCount > 0)
            array->elements[count] = std::move(value);
        else
            array->elements.push_back(std::move(value));
        if (!readToken(text, position, token))
            return false;
        if (token.kind == kOpEnd)
            return true;
        if (token.kind != kTokComma)
            return failWith(kErrArrayDefinition);
        if (!readToken(text, position, token))
            return false;
        if (token.kind == kOpEnd)
            return true;
    }
}

// The count of an array header after its name: "[n]" gives n, "[]" gives an
// open count (false in fixed).
bool readArrayCount(std::string_view header, std::size_t& position, bool& fixed,
                    std::size_t& count) {
    // The caller sets one error code for every malformed count, so the failures found here set
    // none of their own.
    ExprToken token;
    if (!readToken(header, position, token) || token.kind != kOpIndex)
        return false;
    if (!readToken(header, position, token))
        return false;
    fixed = token.kind == kOpInteger;
    if (!fixed)
        return token.kind == kTokCloseBracket;
    // Checked before the conversion, which would turn a negative number into a huge count.
    if (token.integer < 0)
        return false;
    count = static_cast<std::size_t>(token.integer);
    return readToken(header, position, token) && token.kind == kTokCloseBracket;
}

} // namespace

bool parseFunctionHeader(const std::string& header, std::string& name,
                         std::vector<std::string>& parameterNames, std::size_t maximum) {
    // The outputs are filled while reading, so after a failure they may hold the name and some of
    // the parameters.
    parameterNames.clear();
    std::size_t position = 0;
    ExprToken token;
    if (!readToken(header, position, token))
        return false;
    if (token.kind != kTokName)
        return failWith(kErrFunctionNameExpected);
    name = token.text;
    if (!readToken(header, position, token))
        return false;
    if (token.kind != kTokOpenParen)
        return failWith(kErrCommaOrParenExpected);
    if (!readToken(header, position, token))
        return false;
    // An empty list is accepted here alone. After a comma a name is required, so "f(a,)" fails
    // with kErrSymbolExpected.
    if (token.kind == kTokCloseParen)
        return true;
    for (;;) {
        if (token.kind == kOpEnd)
            return failWith(kErrIncompleteFunction);
        if (token.kind != kTokName)
            return failWith(kErrSymbolExpected);
        auto same = [&token](const std::string& earlier) {
            return namesEqualIgnoringCase(earlier, token.text);
        };
        if (std::any_of(parameterNames.begin(), parameterNames.end(), same))
            return failWith(kErrDuplicateArgument, token.text);
        // With a maximum of 10, the eleventh name fails here, unless it repeats an earlier one,
        // which is reported first.
        if (parameterNames.size() == maximum)
            return failWith(kErrCommaOrParenExpected);
        parameterNames.push_back(token.text);
        if (!readToken(header, position, token))
            return false;
        if (token.kind == kOpEnd)
            return failWith(kErrIncompleteFunction);
        if (token.kind == kTokCloseParen)
            return true;
        if (token.kind != kTokComma)
            return failWith(kErrCommaOrParenExpected);
        if (!readToken(header, position, token))
            return false;
    }
}

ExprSymbol* defineFunction(SymbolTable& table, const std::string& header, const std::string& body) {
    std::string name;
    std::vector<std::string> parameters;
    if (!parseFunctionHeader(header, name, parameters, kMaxFunctionParameters))
        return nullptr;
    if (isReservedName(name)) {
        setExprError(kErrReservedName, name);
        return nullptr;
    }
    ExprSymbol* function = claimSymbol(table, name, kSymbolFunction);
    if (function == nullptr)
        return nullptr;
    function->flags &= ~kSymbolEvaluated;
    function->parameterCount = static_cast<int>(parameters.size());

    // The new code is built in a local, so the symbol keeps its former code until compiling and
    // the recursion check have succeeded.
    ExprCode code;
    bool constant = false;
    if (compileExpression(&table, body, code, parameters, constant) < 0 ||
        checkRecursion(function, code) < 0)
        return discardDefinition(table, function);
    // The links of the former body are removed while its code is still in place; those of the new
    // body are then registered from the stored code.
    removeDependencies(function);
    function->code = std::move(code);
    if (registerDependencies(function, function->code) < 0)
        return discardDefinition(table, function);
    function->flags &= ~(kSymbolPlaceholder | kSymbolConstant);
    // The formulas calling it are recomputed with the new body; a formula
    // that fails there does not undo the definition.
    if (!function->dependants.empty())
        recomputeDependants(table, function);
    return function;
}

ExprSymbol* defineArray(SymbolTable& table, const std::string& header,
                        const std::string& elementText) {
    std::size_t position = 0;
    ExprToken token;
    if (!readToken(header, position, token))
        return nullptr;
    if (token.kind != kTokName) {
        // A keyword arrives with its own token kind instead of kTokName. Looking its text up again
        // tells it from other wrong tokens, such as a number, which make the definition itself
        // malformed.
        bool reservedWord = !token.text.empty() && reservedWordKind(token.text) == token.kind;
        setExprError(reservedWord ? kErrReservedName : kErrArrayDefinition, token.text);
        return nullptr;
    }
    std::string name = token.text;
    if (isReservedName(name)) {
        setExprError(kErrReservedName, name);
        return nullptr;
    }
    bool fixed = false;
    std::size_t count = 0;
    if (!readArrayCount(header, position, fixed, count)) {
        setExprError(kErrArrayDefinition);
        return nullptr;
    }

    ExprSymbol* array = claimSymbol(table, name, kSymbolArray);
    if (array == nullptr)
        return nullptr;
    array->flags &= ~(kSymbolEvaluated | kSymbolPlaceholder | kSymbolConstant);
    array->code.assign(1, kOpEnd);
    // On a redefinition the old elements are given back before the allowance is computed, so they
    // do not count against the new ones. This must come before the clear, which loses their
    // number.
    releaseArrayElements(table, array->elements.size());
    array->elements.clear();
    // The smaller of the limit for one array, 1048576, and what the table has left of 4194304:
    // with 4000000 held, 194304 remain. The subtraction cannot wrap as long as the held count
    // stays within the table's limit.
    const std::size_t allowance =
        std::min(kMaxArrayElements, kMaxTableArrayElements - valueTableOf(table).arrayElements);
    if (fixed && count > allowance) {
        setExprError(kErrNumberTooLarge, name);
        return discardDefinition(table, array);
    }
    try {
        if (fixed && count > 0 && !allocArrayElements(array, count))
            return discardDefinition(table, array);
        // "[0]" skips both steps, so the element text is not read and the array is empty. It must
        // not reach readElements, where a count of 0 means an open array.
        if ((!fixed || count > 0) &&
            !readElements(array, elementText, fixed ? count : 0, allowance))
            return discardDefinition(table, array);
    } catch (const std::bad_alloc&) {
        // Growing an open array can run out of memory inside readElements; that ends like any
        // other failed definition.
        setExprError(kErrNoMemory);
        return discardDefinition(table, array);
    }
    // Counted only after success, from the real size, which for an open array is not known
    // earlier. This is why discardDefinition gives nothing back.
    valueTableOf(table).arrayElements += array->elements.size();
    if (!array->dependants.empty())
        recomputeDependants(table, array);
    return array;
}

bool claimArrayElements(SymbolTable& table, const ExprSymbol& array, std::size_t count) {
    std::size_t& held = valueTableOf(table).arrayElements;
    // Written with subtractions so that a huge count cannot overflow a sum. An array of 1048570
    // elements has room for 6 more, and the inner minimum makes the room 0, not a wrapped value,
    // for an array beyond the limit.
    if (count > kMaxArrayElements - std::min(kMaxArrayElements, array.elements.size()) ||
        count > kMaxTableArrayElements - held) {
        setExprError(kErrNumberTooLarge, array.name);
        return false;
    }
    // Only the count changes here; adding the elements is left to the caller.
    held += count;
    return true;
}

void releaseArrayElements(SymbolTable& table, std::size_t count) {
    if (!table.valueTables)
        return;
    std::size_t& held = table.valueTables->arrayElements;
    // Clamped so that the unsigned count stops at 0: giving back 5 when 3 are held leaves 0.
    held -= std::min(held, count);
}

// Frees the storage as well as the elements but leaves the table's count alone, so elements
// already counted need releaseArrayElements too.
void freeArrayElements(ExprSymbol* array) {
    if (array == nullptr || array->kind != kSymbolArray)
        return;
    array->elements.release();
}

bool allocArrayElements(ExprSymbol* array, std::size_t count) {
    if (array == nullptr || array->kind != kSymbolArray)
        return false;
    try {
        // Replaces whatever elements there were. A count beyond what a vector can hold throws
        // length_error, which is reported as lack of memory as well.
        array->elements.assign(count, ExprValue());
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return false;
    } catch (const std::length_error&) {
        setExprError(kErrNoMemory);
        return false;
    }
    return true;
}

// Replaces an existing element and never grows the array, so the table's count stays right.
bool setArrayElement(ExprSymbol* array, long index, ExprValue value) {
    if (array == nullptr || array->kind != kSymbolArray || index < 0 ||
        static_cast<std::size_t>(index) >= array->elements.size())
        return false;
    array->elements[static_cast<std::size_t>(index)] = std::move(value);
    return true;
}

bool isConstantText(const std::string& text) {
    std::size_t position = 0;
    ExprToken token;
    if (!readToken(text, position, token))
        return false;
    // A leading "-" is taken for numbers only, and "+" not at all, unlike in readElement.
    bool negative = token.kind == kOpSubtract;
    if (negative && !readToken(text, position, token))
        return false;
    bool constant =
        token.kind == kOpInteger || token.kind == kOpReal || (token.kind == kOpString && !negative);
    // In "12+1" the position stops after the 12, short of the end, so the text is not a constant.
    return constant && position == text.size();
}
