#pragma once
// Requirement texts: terms joined by ";" (AND), "|" (OR) and "~" (THEN), one
// term parsed off the front of a text and one term written back.

#include "expr/expr_value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct CharacterSheet;
struct DialogItem;
struct ItemRecord;
struct SheetListRecord;

enum RequirementKind : int32_t {
    kReqExpression = 0,    // "$" expression
    kReqItem = 1,          // [list ":"] item
    kReqItemValue = 2,     // [list ":"] item operator value, or a dialog field
    kReqCount = 3,         // "#" n "," list
    kReqCategoryCount = 4, // "#" n "," list ":" category
    kReqCategories = 5,    // "#" n "," m "," list
    kReqExcludedBy = 10,   // display only
    kReqNote = 11,         // display only
    kReqItemOption = 12,   // [list ":"] item "@@" ["*"] option
};

enum RequirementFlag : uint32_t {
    kReqNegated = 1u << 0,
    kReqSatisfied = 1u << 1,
    kReqFirstInstance = 1u << 2,
};

enum RequirementConnector : int32_t {
    kReqAnd = 6,
    kReqOr = 7,
    kReqEnd = 8,
    kReqThen = 9,
};

enum RequirementOperator : int32_t {
    kReqNoOperator = 0,
    kReqLess = 1,
    kReqLessEqual = 2,
    kReqEqual = 3,
    kReqGreaterEqual = 4,
    kReqGreater = 5,
};

// Longest texts of a term's fields.
constexpr std::size_t kReqMaxList = 31;
constexpr std::size_t kReqMaxCategory = 63;
constexpr std::size_t kReqMaxItem = 511;
constexpr std::size_t kReqMaxOption = 127;
constexpr std::size_t kReqMaxMessage = 511;
constexpr std::size_t kReqMaxValueText = 511;
// A term body, escapes removed and without its message.
constexpr std::size_t kReqMaxBody = 511;
// The formatter's work text, terminator included.
constexpr std::size_t kReqFormatSize = 512;

struct RequirementTerm {
    std::unique_ptr<RequirementTerm> next; // chains of terms shown or satisfied
    int32_t kind = kReqItem;
    uint32_t flags = 0;
    int32_t connector = 0;
    int32_t count = 0;
    int32_t categories = 0;
    std::string category;
    std::string list;
    SheetListRecord* listRecord = nullptr; // not owned; null when unresolved
    std::string item;                      // item, field name or expression
    std::string option;
    std::string message;
    int32_t op = kReqNoOperator;
    ExprValue value;
    std::string valueText;
    DialogItem* dialogField = nullptr; // not owned
    int32_t line = 0;

    bool isNegated() const { return (flags & kReqNegated) != 0; }
};

// What becomes of a term's comparison value. A data sheet's item has no
// sheet to evaluate it in, so its editors keep the text as written (the
// value stays integer 0) and show that text.
enum class RequirementValues { evaluate, keepText };

// Cuts the first term off text into term (cleared first): names resolved in
// the sheet (may be null), comparison values evaluated with item as the
// current item unless kept as text. The rest after the term and its
// separator, or null after "Syntax error in requirement: %s".
const char* parseRequirementTerm(CharacterSheet* sheet, ItemRecord* item, const char* text,
                                 RequirementTerm& term,
                                 RequirementValues values = RequirementValues::evaluate);

// The same without evaluating comparison values and without any message:
// for callers that only look at a term's names.
const char* parseRequirementTermNames(CharacterSheet* sheet, const char* text,
                                      RequirementTerm& term);

// The item name the first term of the text looks up in the list checked, when
// the term is written plainly: an item name, maybe negated, without a list,
// comparison, option, message or escape. Empty for any other term. It lets a
// check of many items ask for the names a few items on before it parses them.
std::string_view plainItemTermName(std::string_view text);

// The term's text with its special characters escaped, without "!" and
// separator, at most capacity - 1 characters. 1, or 0 after a message.
int formatPrereq(const RequirementTerm& term, std::string& out, std::size_t capacity);

// "<", "<=", "=", ">=", ">"; "??" after a message for any other operator.
const char* requirementOperatorText(int32_t op);
