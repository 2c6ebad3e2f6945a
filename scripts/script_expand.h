#pragma once
// The "$" preprocessor of script expressions: "$"-references become the
// values they name, "$+" functions the facts they ask for, before the text
// is compiled or used as a name.

#include "scripts/script_state.h"

#include <cstddef>
#include <string>
#include <vector>

struct ItemRecord;

// Expands the text in place; its result holds at most size - 1 characters.
// 1, or 0 after a script error (or, for currentField and currentWindow,
// without one).
int expandScriptExpression(ScriptContext& context, std::string& text, std::size_t size);

// A run of letters, digits and "_" ("@" allowed first) at position into
// name; the position after it, or null when longer than maximum.
const char* readIdentifier(const char* position, std::string& name, std::size_t maximum);

// The reference after "$*", "$@" or "$$" (an optional "~" or "&", then a
// name) as text: the position after the name, or null when the name is too
// long. A missing symbol reads as 0. With localsFirst the running
// subroutine's locals come before the table.
const char* formatVariableReference(SymbolTable* table, const char* position, std::string& text,
                                    ItemRecord* item, bool localsFirst = false);

// An expression that is one text in double quotes whose only "$" references
// are the current item's "$n", "$o", "$c" and "$l", kept as its parts: a loop
// makes the text's value for each item without expanding and reading it.
class ScriptItemInserts {
  public:
    // Takes the expression apart; false when it is not of that form.
    bool read(const std::string& expression);
    // The value the expanded expression has, made from the parts; false when
    // only expanding and evaluating it gives that (no item, an option
    // current, an inserted text that quotes, escapes or expands, a text
    // beyond the plain constants' length).
    bool value(const ScriptRunState& state, ExprValue& value) const;
    std::size_t bytes() const;

  private:
    struct Part {
        std::string text; // written as it is
        char insert = 0;  // after the text: the item's property, or none
    };
    std::vector<Part> parts_;
    std::size_t textSize_ = 0; // of the parts' texts
};
