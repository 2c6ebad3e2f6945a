#pragma once
// A value of the expression language: what every formula computes and every
// variable, array element, map entry and stack slot holds.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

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

// Integer 0 is the neutral value: what a freed value, a missing map entry
// and an absent argument read as.
//
// A tagged union rather than std::variant: every operator of every formula
// moves values, and for the numeric kinds a move must be a plain copy of a
// few bytes, not a visit.
class ExprValue {
  public:
    ExprValue() noexcept : kind_(kExprInteger) { scalar_.integer = 0; }
    ExprValue(int32_t integer) noexcept : kind_(kExprInteger) { scalar_.integer = integer; }
    ExprValue(double real) noexcept : kind_(kExprReal) { scalar_.real = real; }
    ExprValue(std::string text) : kind_(kExprString) { new (&text_) std::string(std::move(text)); }
    ExprValue(const char* text) : ExprValue(std::string(text)) {}
    static ExprValue arrayRef(ExprSymbol* array) noexcept {
        ExprValue value;
        value.kind_ = kExprArray;
        value.scalar_.array = array;
        return value;
    }
    static ExprValue localRef(int32_t index) noexcept {
        ExprValue value;
        value.kind_ = kExprLocal;
        value.scalar_.local = index;
        return value;
    }

    ExprValue(const ExprValue& other) : kind_(other.kind_) {
        if (kind_ == kExprString)
            new (&text_) std::string(other.text_);
        else
            scalar_ = other.scalar_;
    }
    ExprValue(ExprValue&& other) noexcept : kind_(other.kind_) {
        if (kind_ == kExprString)
            new (&text_) std::string(std::move(other.text_));
        else
            scalar_ = other.scalar_;
    }
    ExprValue& operator=(const ExprValue& other) {
        if (this != &other) {
            if (kind_ == kExprString && other.kind_ == kExprString)
                text_ = other.text_;
            else
                replaceWith(ExprValue(other));
        }
        return *this;
    }
    ExprValue& operator=(ExprValue&& other) noexcept {
        if (this != &other)
            replaceWith(std::move(other));
        return *this;
    }
    ~ExprValue() { releaseText(); }

    ExprKind kind() const { return kind_; }
    bool isInteger() const { return kind_ == kExprInteger; }
    bool isReal() const { return kind_ == kExprReal; }
    bool isString() const { return kind_ == kExprString; }

    int32_t integer() const { return checked(kExprInteger).scalar_.integer; }
    double real() const { return checked(kExprReal).scalar_.real; }
    const std::string& string() const { return checked(kExprString).text_; }
    std::string& string() {
        checked(kExprString);
        return text_;
    }
    ExprSymbol* array() const { return checked(kExprArray).scalar_.array; }
    int32_t local() const { return checked(kExprLocal).scalar_.local; }

    // Results written in place: no temporary value, no move.
    void setInteger(int32_t integer) noexcept {
        releaseText();
        kind_ = kExprInteger;
        scalar_.integer = integer;
    }
    void setReal(double real) noexcept {
        releaseText();
        kind_ = kExprReal;
        scalar_.real = real;
    }

    bool operator==(const ExprValue& other) const;

  private:
    union Scalar {
        int32_t integer;
        double real;
        ExprSymbol* array;
        int32_t local;
    };

    // Reading a payload of another kind is a fault of the caller, never of
    // the user's formula: stop at once rather than read garbage.
    const ExprValue& checked(ExprKind kind) const {
        if (kind_ != kind)
            std::abort();
        return *this;
    }
    void releaseText() noexcept {
        if (kind_ == kExprString)
            text_.~basic_string();
    }
    void replaceWith(ExprValue&& other) noexcept {
        if (kind_ == kExprString && other.kind_ == kExprString) {
            text_ = std::move(other.text_);
            return;
        }
        releaseText();
        kind_ = other.kind_;
        if (kind_ == kExprString)
            new (&text_) std::string(std::move(other.text_));
        else
            scalar_ = other.scalar_;
    }

    ExprKind kind_;
    union {
        Scalar scalar_;
        std::string text_;
    };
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
