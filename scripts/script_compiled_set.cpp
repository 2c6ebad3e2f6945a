/*
 * Compiles a set statement from its reading and runs it in the shortest way it allows: a kept
 * expression, a value built from item inserts, or expansion and evaluation at run time. The
 * compiled form holds no item, so the item is looked up on every run and must be found before
 * anything is evaluated.
 */
#include "scripts/script_compiled_set.h"

#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_text_memo.h"

bool compileScriptSet(const ScriptStatementReading& reading, ScriptCompiledSet& set) {
    set.field = scriptItemFieldNamed(reading.target);
    if (set.field == ScriptItemField::unknown)
        return false;
    set.fieldName = reading.target;
    set.ofLastItemAdded = reading.ofLastItemAdded;
    // Kept in every case: the run falls back on it and its error messages quote it.
    set.expression = reading.expression;
    // Expanding cuts a longer text: that is the text's own way.
    if (reading.expression.find('$') == std::string::npos &&
        reading.expression.size() < kScriptBufferSize - 1)
        set.kept.emplace(reading.expression);
    else if (ScriptItemInserts inserts; inserts.read(reading.expression))
        set.inserts = std::move(inserts);
    // Still true when neither kept nor inserts was filled; the run then expands and evaluates the
    // expression each time.
    return true;
}

std::size_t ScriptCompiledSet::bytes() const {
    return sizeof *this + fieldName.size() + expression.size() + (kept ? kept->text().size() : 0) +
           (inserts ? inserts->bytes() : 0);
}

bool runScriptSet(ScriptContext& context, ScriptCompiledSet& set, std::int32_t targetLine,
                  std::int32_t endLine) {
    ScriptRunState& state = scriptRunState();
    // The line stands at the target while the item is looked up and at the statement's end while
    // the value is evaluated, so a message names the matching line.
    state.line = targetLine;
    ItemRecord* item = scriptItemToSet(set.ofLastItemAdded);
    if (item == nullptr)
        return false;
    state.line = endLine;
    ExprValue value;
    // Inserts that yield no value are no error: the full evaluation then gets its turn and reports
    // what is wrong.
    if (set.kept && context.table != nullptr) {
        if (context.expressions.evaluateKept(*context.table, currentLocalsIdentity(), item,
                                             *set.kept, value, state.expressionCompilations) != 0) {
            scriptError("Error in set expression (may be missing semicolon): %s",
                        set.expression.c_str());
            return false;
        }
    } else if (!(set.inserts && set.inserts->value(state, value)) &&
               !evaluateSetExpression(context, *item, set.expression, value)) {
        return false;
    }
    return setScriptItemField(context, *item, set.field, set.fieldName, value);
}
