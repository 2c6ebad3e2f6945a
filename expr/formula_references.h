#pragma once
// Expansion of the references that item formulas make to the item's own
// options and fields, done on the text before it is compiled:
//   `name`    the value of the item's option of that name or alias
//   `!name`   the same of the second context (the item when none is given)
//   `$expr`   the value of the expression, evaluated for the item
//   `~...`    right after the backquote (after a "!", before a "$"): never
//             put the value in parentheses
//   @field@   the text of the item's field (@!field@ of the second context,
//             @*field@ as @field@); only when field expansion is asked for
//   ##        removed at the end, joining the texts on its two sides

#include "expr/symbol_table.h"

#include <cstddef>
#include <string>

enum class OptionReference {
    kNotFound,   // expands to "0"
    kValue,      // the value text
    kExpression, // the text of an expression option: never parenthesized
    kFailed,     // the expansion fails
};

// What the expansion reads of items; the item and option code supplies it.
class FormulaReferenceResolver {
  public:
    virtual ~FormulaReferenceResolver() = default;
    // The symbol table of the item's sheet; null when there is none, and
    // "$" references then read 0.
    virtual SymbolTable* sheetTable(ItemRecord* item) = 0;
    // The option of the item that the name or alias names (without case,
    // first first, then up the parents that inherit options, skipping those
    // that refuse inheritance): a toggle that is off gives "0", an expression
    // option the text it computes for the item, any other its effective value.
    virtual OptionReference findOptionValue(ItemRecord* item, const std::string& name,
                                            std::string& value) = 0;
    // The text of the item's field or property; false when the name is none.
    virtual bool findFieldText(ItemRecord* item, const std::string& field, std::string& text) = 0;
};

// Passes over a text and nestings of expansions that go beyond these come
// from an option that refers to itself; the expansion then fails.
constexpr int kMaxReferencePasses = 100;
constexpr int kMaxReferenceNesting = 16;
constexpr std::size_t kMaxExpandedText = 256 * 1024;

// Replaces the references of the text in place, repeating the backquote
// passes until one finds none. 1 on success; 0 on failure, the text as the
// passes completed before it left it. Shows only the error of a failing "$"
// reference and the refusal of a self-referring text.
int expandFormulaReferences(FormulaReferenceResolver& resolver, ItemRecord* item, std::string& text,
                            ItemRecord* secondContext, bool parenthesize, bool expandFields);

// True when the text holds a character other than a letter or digit of the
// user's locale, "_" or a blank.
bool needsParentheses(const std::string& text);
