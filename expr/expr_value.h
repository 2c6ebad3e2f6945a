#pragma once
// A value of the expression language: what every formula computes and every
// variable, array element, map entry and stack slot holds.

#include <bit>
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

// Integer 0 is the neutral value: what a freed value, a missing map entry,
// an absent argument and a value moved from read as.
//
// A tagged union rather than std::variant: every operator of every formula
// moves values, and for the numeric kinds a move must be a plain copy of a
// few bytes, not a visit. A sheet holds several values an item, so a value
// is 16 bytes: a text lives in a counted block that copies share, and is
// copied only when one of them changes it (mutableString). Values stay on
// the window thread, so the count is a plain integer.
class ExprValue {
  public:
    ExprValue() noexcept : kind_(kExprInteger) { payload_.integer = 0; }
    ExprValue(int32_t integer) noexcept : kind_(kExprInteger) { payload_.integer = integer; }
    ExprValue(double real) noexcept : kind_(kExprReal) { payload_.real = real; }
    ExprValue(std::string text) : kind_(kExprString) { payload_.text = makeText(std::move(text)); }
    ExprValue(const char* text) : ExprValue(std::string(text)) {}
    static ExprValue arrayRef(ExprSymbol* array) noexcept {
        ExprValue value;
        value.kind_ = kExprArray;
        value.payload_.array = array;
        return value;
    }
    static ExprValue localRef(int32_t index) noexcept {
        ExprValue value;
        value.kind_ = kExprLocal;
        value.payload_.local = index;
        return value;
    }

    ExprValue(const ExprValue& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
        if (kind_ == kExprString)
            ++payload_.text->references;
    }
    ExprValue(ExprValue&& other) noexcept : kind_(other.kind_), payload_(other.payload_) {
        other.kind_ = kExprInteger;
        other.payload_.integer = 0;
    }
    ExprValue& operator=(const ExprValue& other) noexcept {
        // Counted before the old text is let go: other may share it.
        if (other.kind_ == kExprString)
            ++other.payload_.text->references;
        releaseText();
        kind_ = other.kind_;
        payload_ = other.payload_;
        return *this;
    }
    ExprValue& operator=(ExprValue&& other) noexcept {
        if (this != &other) {
            releaseText();
            kind_ = other.kind_;
            payload_ = other.payload_;
            other.kind_ = kExprInteger;
            other.payload_.integer = 0;
        }
        return *this;
    }
    ~ExprValue() { releaseText(); }

    ExprKind kind() const { return kind_; }
    bool isInteger() const { return kind_ == kExprInteger; }
    bool isReal() const { return kind_ == kExprReal; }
    bool isString() const { return kind_ == kExprString; }

    // Inline also where a caller's layout marks the read as rare: after a
    // test of the kind, all that is left of the check is a load.
    [[gnu::always_inline]] int32_t integer() const {
        return checked(kExprInteger).payload_.integer;
    }
    [[gnu::always_inline]] double real() const { return checked(kExprReal).payload_.real; }
    const std::string& string() const { return checked(kExprString).payload_.text->text; }
    // The text to change in place: this value's own, copied first when
    // another value shares it. Throws bad_alloc when the copy cannot be made.
    std::string& mutableString() {
        checked(kExprString);
        if (payload_.text->references > 1)
            unshareText();
        return payload_.text->text;
    }
    ExprSymbol* array() const { return checked(kExprArray).payload_.array; }
    int32_t local() const { return checked(kExprLocal).payload_.local; }

    // Results written in place: no temporary value, no move.
    void setInteger(int32_t integer) noexcept {
        releaseText();
        kind_ = kExprInteger;
        payload_.integer = integer;
    }
    void setReal(double real) noexcept {
        releaseText();
        kind_ = kExprReal;
        payload_.real = real;
    }
    // A number given as its kind, kExprInteger or kExprReal, and the bits of
    // its payload (an integer's in the low 32): for a result whose kind is
    // known only at run time, stored without a branch on it.
    void setNumberBits(ExprKind kind, std::uint64_t bits) noexcept {
        releaseText();
        kind_ = kind;
        payload_ = std::bit_cast<Payload>(bits);
    }
    static std::uint64_t integerBits(int32_t integer) noexcept {
        return static_cast<std::uint32_t>(integer);
    }
    static std::uint64_t realBits(double real) noexcept {
        return std::bit_cast<std::uint64_t>(real);
    }

    bool operator==(const ExprValue& other) const;

  private:
    struct SharedText {
        std::string text;
        std::size_t references = 1;
    };
    union Payload {
        int32_t integer;
        double real;
        ExprSymbol* array;
        int32_t local;
        SharedText* text; // counted: owned together with the values that share it
    };

    // Reading a payload of another kind is a fault of the caller, never of
    // the user's formula: stop at once rather than read garbage.
    [[gnu::always_inline]] const ExprValue& checked(ExprKind kind) const {
        if (kind_ != kind)
            std::abort();
        return *this;
    }
    // Nearly every value let go of holds a number.
    void releaseText() noexcept {
        if (kind_ == kExprString) [[unlikely]]
            if (--payload_.text->references == 0)
                freeText(payload_.text);
    }
    static SharedText* makeText(std::string text);
    static void freeText(SharedText* text) noexcept;
    void unshareText();

    ExprKind kind_;
    Payload payload_;
};
static_assert(sizeof(ExprValue) == 16);
// An integer's payload bits are its low bytes.
static_assert(std::endian::native == std::endian::little);

// A string becomes integer 0; other kinds are left alone.
void freeValue(ExprValue& value);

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
