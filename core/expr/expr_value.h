#pragma once
// A value of the expression language: what every formula computes and every
// variable, array element, map entry and stack slot holds.

#include <cstdint>
#include <string>
#include <variant>

struct ExprSymbol;

// The kind numbers are shared with name resolvers, value tables and the
// built-in functions, so they are part of the interface.
enum ExprKind : int {
    kExprInteger = 0,
    kExprReal = 1,
    kExprString = 2,
    kExprArray = 3, // refers to an array symbol owned by its table
    kExprLocal = 4, // a procedure local; exists only on the interpreter's stack
};

struct LocalRef {
    int32_t index;
    bool operator==(const LocalRef&) const = default;
};

// Integer 0 is the neutral value: what a freed value, a missing map entry
// and an absent argument read as.
class ExprValue {
  public:
    ExprValue() = default;
    ExprValue(int32_t integer) : data_(integer) {}
    ExprValue(double real) : data_(real) {}
    ExprValue(std::string text) : data_(std::move(text)) {}
    ExprValue(const char* text) : data_(std::string(text)) {}
    static ExprValue arrayRef(ExprSymbol* array) {
        return ExprValue(std::in_place_type<ExprSymbol*>, array);
    }
    static ExprValue localRef(int32_t index) {
        return ExprValue(std::in_place_type<LocalRef>, LocalRef{index});
    }

    ExprKind kind() const { return static_cast<ExprKind>(data_.index()); }
    bool isInteger() const { return kind() == kExprInteger; }
    bool isReal() const { return kind() == kExprReal; }
    bool isString() const { return kind() == kExprString; }

    int32_t integer() const { return std::get<int32_t>(data_); }
    double real() const { return std::get<double>(data_); }
    const std::string& string() const { return std::get<std::string>(data_); }
    std::string& string() { return std::get<std::string>(data_); }
    ExprSymbol* array() const { return std::get<ExprSymbol*>(data_); }
    int32_t local() const { return std::get<LocalRef>(data_).index; }

    bool operator==(const ExprValue&) const = default;

  private:
    using Data = std::variant<int32_t, double, std::string, ExprSymbol*, LocalRef>;
    // Built in place: moving a whole variant trips GCC 12's uninitialized
    // warning under the sanitizers.
    template <class T>
    ExprValue(std::in_place_type_t<T> kind, T payload) : data_(kind, payload) {}
    Data data_{int32_t{0}};
};

// A string becomes integer 0; other kinds are left alone.
void freeValue(ExprValue& value);

// destination = a copy of source (strings get their own characters).
// Returns false after reporting when the copy cannot be allocated.
bool copyValue(ExprValue& destination, const ExprValue& source);

// In-place coercions. forceString fails (reported) for array and local
// references and leaves the value unchanged.
void forceInteger(ExprValue& value);
void forceDouble(ExprValue& value);
bool forceString(ExprValue& value);

// The truth that conditions, "not" and "?:" apply: a real is true when not
// 0.0, anything else when forceInteger would give a non-zero integer.
bool isTrue(const ExprValue& value);

// Negative, zero or positive as a sorts before, equal to or after b.
int compareValues(const ExprValue& a, const ExprValue& b);

// A decimal digit, "." or one of the fraction characters.
bool isNumberChar(char c);

// Not empty, first a number character or sign, then only number characters.
bool isNumericString(const char* text);

// The value as text: integers in decimal, reals by formatNumber, strings as
// they are. formatValue cuts the text to fit size - 1 characters.
void formatValue(const ExprValue& value, char* buffer, std::size_t size);
void formatValueToString(const ExprValue& value, std::string& text);
