/*
 * Carries out the formula calls that read or change an array in place. Each call goes through
 * withArray, which resolves the first argument to an array variable and hands its elements to the
 * body; the body leaves its answer in call.result and returns a code. Growth is claimed from the
 * call's table before it happens and removals are released to it, so a change that alters the
 * number of elements must keep the two in step. Positions in formulas count from 1, those in the
 * vector from 0.
 */
#include "expr/builtins_arrays.h"

#include "core/shell_sort.h"
#include "core/text_compare.h"
#include "expr/arrays_functions.h"
#include "expr/builtin_arguments.h"
#include "expr/value_numbers.h"

#include <cstdint>
#include <vector>

namespace {

// setelement stores at positions 1 to this.
constexpr int32_t kMaxElementPosition = 65536;

using Elements = std::vector<ExprValue>;

int32_t countOf(const Elements& elements) {
    return static_cast<int32_t>(elements.size());
}

// Every array built-in takes its array first; anything else there fails.
template <typename Body>
int withArray(BuiltinCall& call, Body body) {
    ExprSymbol* array = arrayArgument(call.arguments[0]);
    if (array == nullptr)
        return kErrWrongTypeForIndex;
    // The body works on a reference, so its changes land in the variable itself and not in a copy.
    return body(array->elements.edit(), *array);
}

int builtinSizeof(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        call.result = ExprValue(countOf(elements));
        return kExprOk;
    });
}

int builtinAddelement(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol& array) -> int {
        // Claimed before the push, so a refusal leaves the array as it was.
        if (!claimArrayElements(call.table, array, 1))
            return kErrNumberTooLarge;
        // The result is the new count, which is also the 1-based position of the added element.
        elements.push_back(call.arguments[1]);
        call.result = ExprValue(countOf(elements));
        return kExprOk;
    });
}

// Gives the count that is left, -1 for a position outside the array, and 0 for an array that was
// empty already, whatever the position. Removing position 3 of three elements erases index 2,
// releases one element and gives 2.
int builtinRemoveelement(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        forceInteger(call.arguments[1]);
        int32_t position = call.arguments[1].integer();
        if (elements.empty())
            call.result = ExprValue(0);
        else if (position < 1 || position > countOf(elements))
            call.result = ExprValue(-1);
        else {
            elements.erase(elements.begin() + (position - 1));
            releaseArrayElements(call.table, 1);
            call.result = ExprValue(countOf(elements));
        }
        return kExprOk;
    });
}

int builtinRemoveallelements(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        // The count must be released before the swap, which leaves the vector empty.
        releaseArrayElements(call.table, elements.size());
        // Swapping with a temporary also gives up the vector's memory, which clear() would keep.
        Elements().swap(elements);
        return kExprOk;
    });
}

int builtinSortelements(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        forceInteger(call.arguments[1]);
        // Zero sorts in descending order and any other number in ascending order; the sign flips
        // the outcome of compareValues.
        int direction = call.arguments[1].integer() != 0 ? 1 : -1;
        shellSort(elements, [direction](const ExprValue& a, const ExprValue& b) {
            return direction * compareValues(a, b);
        });
        call.result = ExprValue(countOf(elements));
        return kExprOk;
    });
}

// Stores at a position and grows the array when the position lies past its end. With three
// elements, position 6 claims three more, resizes to six, stores at index 5 and leaves indexes 3
// and 4 with default values.
int builtinSetelement(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol& array) -> int {
        forceInteger(call.arguments[1]);
        int32_t position = call.arguments[1].integer();
        // A position out of range is no error: the array and call.result stay as they are.
        if (position < 1 || position > kMaxElementPosition)
            return kExprOk;
        if (position > countOf(elements)) {
            // Only the difference is claimed, since the existing elements were counted before; the
            // branch condition keeps the subtraction from going below zero.
            if (!claimArrayElements(call.table, array,
                                    static_cast<std::size_t>(position) - elements.size()))
                return kErrNumberTooLarge;
            elements.resize(static_cast<std::size_t>(position));
        }
        elements[static_cast<std::size_t>(position - 1)] = call.arguments[2];
        call.result = ExprValue(position);
        return kExprOk;
    });
}

// index's equality: of one kind by value (texts without case, array
// references never), of two kinds as reals.
bool indexEqual(const ExprValue& a, const ExprValue& b) {
    // Integer 2 and real 2.0 are therefore equal, although their kinds differ.
    if (a.kind() != b.kind())
        return valueAsDouble(a) == valueAsDouble(b);
    switch (a.kind()) {
    case kExprInteger:
        return a.integer() == b.integer();
    case kExprReal:
        return a.real() == b.real();
    case kExprString:
        return equalTextNoCase(a.string(), b.string());
    default:
        return false;
    }
}

int builtinIndex(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        // Stands when nothing matches, and for an empty array too.
        call.result = ExprValue(-1);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (indexEqual(elements[i], call.arguments[1])) {
                call.result = ExprValue(static_cast<int32_t>(i + 1));
                break;
            }
        }
        return kExprOk;
    });
}

// The pairs as thresholds: the value of the first key not below the one
// sought, else of the last pair. An odd last element takes no part.
int builtinLookup(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol&) {
        std::size_t pairs = elements.size() / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            // Keys are at even indexes and must ascend for the thresholds to work. With 10, "a",
            // 20, "b", seeking 15 passes 10 and stops at 20, giving "b"; seeking 25 also gives
            // "b", because the last pair takes whatever is left. With fewer than two elements the
            // loop does not run and call.result stays unset here.
            if (compareValues(call.arguments[1], elements[2 * i]) <= 0 || i + 1 == pairs) {
                call.result = elements[2 * i + 1];
                break;
            }
        }
        return kExprOk;
    });
}

// The index of the first key that compares equal; npos when none.
std::size_t findKey(const Elements& elements, const ExprValue& key) {
    // Testing i + 1 keeps a key without a value out of the search and holds for an empty array,
    // where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2)
        if (compareValues(key, elements[i]) == 0)
            return i;
    return std::string::npos;
}

int builtinGetassoc(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol& array) -> int {
        // An odd count means some key has no value, so the call fails and names the array.
        if (elements.size() % 2 != 0)
            return setExprError(kErrOddAssociative, array.name);
        std::size_t key = findKey(elements, call.arguments[1]);
        // A missing key is no error; call.result is just not touched.
        if (key != std::string::npos)
            call.result = elements[key + 1];
        return kExprOk;
    });
}

int builtinPutassoc(BuiltinCall& call) {
    return withArray(call, [&](Elements& elements, ExprSymbol& array) -> int {
        if (elements.size() % 2 != 0)
            return setExprError(kErrOddAssociative, array.name);
        std::size_t key = findKey(elements, call.arguments[1]);
        if (key != std::string::npos) {
            // Replacing a value leaves the count alone, so nothing is claimed.
            elements[key + 1] = call.arguments[2];
        } else {
            if (!claimArrayElements(call.table, array, 2))
                return kErrNumberTooLarge;
            // Room for both comes first, so the vector cannot run out of memory for its own
            // storage between the key and its value, which would leave an odd count.
            elements.reserve(elements.size() + 2);
            elements.push_back(call.arguments[1]);
            elements.push_back(call.arguments[2]);
        }
        // Counts elements, not pairs: a new key in an array of two pairs gives 6.
        call.result = ExprValue(countOf(elements));
        return kExprOk;
    });
}

} // namespace

// The slots are fixed numbers and not a running order; 42, between the others, is not filled here.
void addArrayBuiltins(BuiltinFunctionTable& table) {
    table[9] = builtinIndex;
    table[10] = builtinLookup;
    table[17] = builtinSizeof;
    table[38] = builtinAddelement;
    table[39] = builtinRemoveelement;
    table[40] = builtinRemoveallelements;
    table[41] = builtinSortelements;
    table[43] = builtinGetassoc;
    table[44] = builtinPutassoc;
    table[55] = builtinSetelement;
}
