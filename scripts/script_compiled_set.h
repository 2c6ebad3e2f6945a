#pragma once
// "set field = expression;" as compiled code runs it: the field found once,
// the expression's code kept, or a quoted text of the item's names made
// straight into the value. What only the text's own way gives (other "$"
// references, an inserted text that would read otherwise) is expanded and
// evaluated as the text would be, with the same messages.

#include "scripts/script_expand.h"
#include "scripts/script_expressions.h"
#include "scripts/script_item_fields.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct ScriptStatementReading;

struct ScriptCompiledSet {
    ScriptItemField field = ScriptItemField::unknown;
    std::string fieldName;
    bool ofLastItemAdded = false;
    std::string expression;                   // as read, "$" references unexpanded
    std::optional<ScriptKeptExpression> kept; // an expression without "$"
    std::optional<ScriptItemInserts> inserts; // a quoted text of item inserts
    std::size_t bytes() const;
};

// The statement read before, compiled; false when its field is none set
// knows (the text reports that).
bool compileScriptSet(const ScriptStatementReading& reading, ScriptCompiledSet& set);

// Runs the statement; targetLine is the line its target ends on, endLine its
// last. False after the message.
bool runScriptSet(ScriptContext& context, ScriptCompiledSet& set, std::int32_t targetLine,
                  std::int32_t endLine);
