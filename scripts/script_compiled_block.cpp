/*
 * Turns a block of statements into a list of operations, using the readings that a pass by the
 * text left in the memo, and runs that list in later passes. The readiness check compiles when
 * needed and must come directly before the run, because the run does not check the subroutine
 * stamp again for its first operation. Offsets and lines are stored relative to the block's start,
 * so the run adds the start pointer and first line it is given. An operation that cannot go on
 * gives back the text position of its own statement, and the text continues there.
 */
#include "scripts/script_compiled_block.h"

#include "core/text_trim.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_state.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_text_memo.h"

#include <algorithm>

namespace {

using Operation = ScriptCompiledOperation;

// A body is a script's text: this bounds the list all the same.
constexpr std::size_t kMostOperations = 4096;

// A "$" text may expand to something else on the next pass, while an operation holds one fixed
// text, so such statements are left to the text.
bool hasReference(const std::string& text) {
    return text.find('$') != std::string::npos;
}

// An assignment's expression names a subroutine before its "(" when the
// text would call it.
bool callsSubroutine(const std::string& expression) {
    // For "roll(3)" the name looked up is "roll"; for "2 + roll(3)" it is "2 + roll", taken as it
    // stands. Without a "(" nothing is looked up.
    const std::size_t paren = expression.find('(');
    return paren != std::string::npos &&
           findScriptSubroutine(trimWhiteSpace(std::string_view(expression).substr(0, paren))) !=
               nullptr;
}

// The assignment read at the token's start, as an operation; false when it
// is not of a shape compiled code runs.
bool compileAssignment(const ScriptTextMemo& memo, const ScriptStatementReading& statement,
                       Operation& operation) {
    // A target to be expanded, a target with a "." and a "$" on either side are refused, and one
    // refusal leaves the whole block to the text.
    if (statement.expandTarget || hasReference(statement.target) ||
        statement.target.find('.') != std::string::npos || hasReference(statement.expression))
        return false;
    operation.target = statement.target;
    operation.lines = statement.lines;
    if (!callsSubroutine(statement.expression)) {
        operation.kind = Operation::Kind::assign;
        operation.expressions.emplace_back(statement.expression);
        return true;
    }
    // The arguments come from the memo's reading of the call, not from splitting the expression
    // again; without that reading the block cannot be compiled.
    const ScriptCallReading* call = memo.findCall(statement.expression);
    if (call == nullptr)
        return false;
    operation.kind = Operation::Kind::call;
    operation.callee = findScriptSubroutine(call->name);
    if (operation.callee == nullptr)
        return false;
    for (const std::string& argument : call->arguments)
        operation.expressions.emplace_back(argument);
    operation.argumentLines = call->argumentLines;
    operation.callLines = call->lines;
    return true;
}

// "return" with what its scan to ";" found.
bool compileReturn(const ScriptTextMemo& memo, const ScriptTextReading& token,
                   Operation& operation) {
    // The memo is asked for a scan from just after the word. One made with other delimiters would
    // have ended elsewhere, so ";" is required.
    const ScriptTextReading* scan = memo.find(ScriptReader::scan, memo.at(token.after));
    if (scan == nullptr || scan->delimiters != ";" || hasReference(scan->text))
        return false;
    // The token's lines include those before the word, which operation.line already covers, so
    // they are taken off. With two line breaks before "return" and one inside the expression this
    // gives 2 - 2 + 1 = 1.
    operation.lines = token.lines - token.linesBefore + scan->lines;
    operation.kind =
        scan->text.empty() ? Operation::Kind::returnNothing : Operation::Kind::returnValue;
    if (!scan->text.empty())
        operation.expressions.emplace_back(scan->text);
    return true;
}

// Calls are the one kind that clears the flag, so a block without operations has it set.
void noteWritesOnlyValues(ScriptCompiledBlock& block) {
    block.writesOnlyValues = std::none_of(
        block.operations.begin(), block.operations.end(),
        [](const Operation& operation) { return operation.kind == Operation::Kind::call; });
}

// The operations of the statements from start to the end token, from what
// reading them kept; false when one is missing or of another shape.
bool compileBlock(ScriptTextMemo& memo, ScriptCompiledBlock& block, const char* start,
                  int endCode) {
    // A block compiled anew still holds its former operations, with pointers to subroutines that
    // may be gone, so everything is reset first.
    block.operations.clear();
    block.endsByReturn = false;
    block.writesOnlyValues = false;
    // Taken before any subroutine is looked up, so that the stamp vouches for every callee pointer
    // stored below.
    block.subroutines = currentSubroutineStamp();
    const std::uint32_t startOffset = memo.offsetOf(start);
    std::uint32_t offset = startOffset;
    std::int32_t line = 0;
    // Lone semicolons do not count toward the bound. A block that reaches it before its end token
    // falls out of the loop and is refused.
    while (block.operations.size() < kMostOperations) {
        const ScriptTextReading* token = memo.find(ScriptReader::token, memo.at(offset));
        if (token == nullptr)
            return false;
        // Both values reach past the end token, so the run can go on right after it.
        if (token->code == endCode) {
            block.end = token->after - startOffset;
            block.endLines = line + token->lines;
            noteWritesOnlyValues(block);
            return true;
        }
        // An empty statement needs no operation; the offset and line still move past it.
        if (token->code == kScriptSemicolon) {
            offset = token->after;
            line += token->lines;
            continue;
        }
        Operation operation;
        // resume lies before any blank space in front of the statement, while line is that of its
        // first token. After two empty line breaks at the block's start, resumeLine is 0 and line
        // is 2.
        operation.resume = offset - startOffset;
        operation.resumeLine = line;
        operation.line = line + token->linesBefore;
        if (token->code == kScriptReturn) {
            if (!compileReturn(memo, *token, operation))
                return false;
            // What follows a return never runs.
            block.operations.push_back(std::move(operation));
            // end and endLines are not set on this way out; the run checks endsByReturn before it
            // would read them.
            block.endsByReturn = true;
            noteWritesOnlyValues(block);
            return true;
        }
        if (token->code == kScriptSet) {
            const ScriptStatementReading* statement =
                memo.findStatement(ScriptReader::set, memo.at(token->after));
            // Fails for a field that set does not know, so that the text gets to report it.
            if (statement == nullptr || !compileScriptSet(*statement, operation.set))
                return false;
            // The set's lines count from after its word.
            const std::int32_t wordLines = token->lines - token->linesBefore;
            operation.kind = Operation::Kind::setField;
            operation.targetLines = wordLines + statement->targetLines;
            operation.lines = wordLines + statement->lines;
            offset = statement->after;
            line = operation.line + operation.lines;
            block.operations.push_back(std::move(operation));
            continue;
        }
        // The reading is looked up at the token's start, not after it, because the token is itself
        // the beginning of the target. Tokens of other kinds, such as a nested loop, get no
        // reading and make the block fail to compile.
        const ScriptStatementReading* statement =
            token->code == kScriptValue
                ? memo.findStatement(ScriptReader::assignment, memo.at(token->start))
                : nullptr;
        if (statement == nullptr || !compileAssignment(memo, *statement, operation))
            return false;
        offset = statement->after;
        line = operation.line + statement->lines;
        block.operations.push_back(std::move(operation));
    }
    // Reached when the bound on operations is used up before an end token or a return.
    return false;
}

// What a compiled pass finds once: no operation of it makes a local or
// leaves the call it runs in.
struct Pass {
    ScriptContext& context;
    ScriptRunState& state;
    ScriptLocalsIdentity locals;
};

// The operation's value; false after the error "<what>: <text>".
bool evaluateValue(Pass& pass, Operation& operation, const char* what, ExprValue& value) {
    // Used for the two kinds compiled with exactly one expression, assign and returnValue; a plain
    // return has an empty list.
    ScriptKeptExpression& expression = operation.expressions.front();
    if (pass.context.expressions.evaluateKept(*pass.context.table, pass.locals,
                                              pass.state.currentItem, expression, value,
                                              pass.state.expressionCompilations) == 0)
        return true;
    scriptError("%s: %s", what, expression.text().c_str());
    return false;
}

// Runs one operation, the line at its first token; false when it failed
// (its message shown), returned, or is to be handed back (handBack set).
bool runOperation(Pass& pass, Operation& operation, bool& handBack) {
    ScriptContext& context = pass.context;
    ScriptRunState& state = pass.state;
    // Kept before the steps below move state.line, since the operation's line counts all start
    // from here.
    const std::int32_t line = state.line;
    ExprValue value;
    switch (operation.kind) {
    case Operation::Kind::assign:
        // The line moves to the statement's end before evaluating, so an error names the line the
        // text would have reached.
        state.line = line + operation.lines;
        if (!evaluateValue(pass, operation,
                           "Error in assignment expression (may be missing semicolon)", value))
            return false;
        return assignScriptVariable(context, operation.target, value, &operation.binding);
    case Operation::Kind::call: {
        // The statement counts a level, the call another.
        if (state.nesting + 2 > kMaxScriptNesting) {
            handBack = true;
            return false;
        }
        const ScriptNesting statementLevel;
        state.line = line + operation.lines;
        // On handBack the callee has not run, so making the call again by the text does not repeat
        // its effects. The line moved above is put back by runCompiledBlock.
        switch (callCompiledSubroutine(context, operation, pass.locals, value)) {
        case ScriptCallOutcome::handBack:
            handBack = true;
            return false;
        case ScriptCallOutcome::failed:
            return false;
        case ScriptCallOutcome::done:
            break;
        }
        return assignScriptVariable(context, operation.target, value, &operation.binding);
    }
    case Operation::Kind::setField:
        return runScriptSet(context, operation.set, line + operation.targetLines,
                            line + operation.lines);
    case Operation::Kind::returnValue:
        state.line = line + operation.lines;
        if (!evaluateValue(pass, operation, "Error in return expression", value))
            return false;
        [[fallthrough]];
    // A plain return arrives here with the default value, a return with an expression with its
    // result. The false ends the block as a failure would; state.returned is what marks it as a
    // return.
    case Operation::Kind::returnNothing:
        state.line = line + operation.lines;
        state.returnValue = std::move(value);
        state.returned = true;
        state.messageShown = true;
        return false;
    }
    return false;
}

// Marks the block running for as long as it lives.
class RunningBlock {
  public:
    // While the flag is set readyCompiledBlock refuses the block, so a subroutine that calls
    // itself runs its inner pass by the text. Compiling anew there would clear the operations the
    // outer pass is still walking.
    explicit RunningBlock(ScriptCompiledBlock& block) : block_(block) { block_.running = true; }
    ~RunningBlock() { block_.running = false; }
    RunningBlock(const RunningBlock&) = delete;
    RunningBlock& operator=(const RunningBlock&) = delete;

  private:
    ScriptCompiledBlock& block_;
};

} // namespace

// An estimate for the memo's budget: it adds text sizes, not the capacity the strings and vectors
// hold.
std::size_t ScriptCompiledBlock::bytes() const {
    std::size_t total = sizeof *this;
    for (const Operation& operation : operations) {
        total += sizeof operation + operation.target.size() +
                 operation.argumentLines.size() * sizeof(std::int32_t) + operation.set.bytes();
        for (const ScriptKeptExpression& expression : operation.expressions)
            total += sizeof expression + expression.text().size();
    }
    return total;
}

ScriptCompiledBlock* scriptBlockAt(ScriptTextMemo& memo, const char* start) {
    return memo.block(start);
}

bool readyCompiledBlock(ScriptTextMemo& memo, ScriptCompiledBlock& block, const char* start,
                        int endCode) {
    // Checked before the stamp, because a running block must not be compiled anew even when its
    // subroutines have changed.
    if (block.running)
        return false;
    // An open debugger sends this pass to the text but leaves the operations in place, so later
    // passes can use them once it is closed.
    if (block.state == ScriptCompiledBlock::State::compiled &&
        block.subroutines == currentSubroutineStamp())
        return scriptDebugHooks() == nullptr;
    // textOnly is final for the run. A block not yet read through by the text has no readings to
    // compile from and is asked again next time.
    if (block.state == ScriptCompiledBlock::State::textOnly || !block.readOnce)
        return false;
    // Compiled anew when the subroutines it calls may be others now.
    const bool again = block.state == ScriptCompiledBlock::State::compiled;
    // Set before compiling, so that a failure in either step below leaves the block with the text
    // for good.
    block.state = ScriptCompiledBlock::State::textOnly;
    // The memo is charged at the first compilation; compiling the same block again adds no charge.
    if (!compileBlock(memo, block, start, endCode) ||
        (!again && !memo.chargeBlock(block.bytes()))) {
        block.operations.clear();
        return false;
    }
    block.state = ScriptCompiledBlock::State::compiled;
    return scriptDebugHooks() == nullptr;
}

ScriptKeptExpression* readyReturnedExpression(ScriptCompiledBlock& block) {
    // For "return x * 2;" the list is one returnValue operation and its expression is handed out.
    // "return;" has no expression and gives null, as does a block with any statement before its
    // return.
    if (block.running || block.state != ScriptCompiledBlock::State::compiled ||
        block.operations.size() != 1 ||
        block.operations.front().kind != Operation::Kind::returnValue ||
        block.subroutines != currentSubroutineStamp() || scriptDebugHooks() != nullptr)
        return nullptr;
    return &block.operations.front().expressions.front();
}

const char* runCompiledBlock(ScriptContext& context, ScriptCompiledBlock& block, const char* start,
                             std::int32_t firstLine, bool& handBack) {
    ScriptRunState& state = scriptRunState();
    handBack = false;
    const RunningBlock running(block);
    // The locals identity is taken once for the whole pass and shared by every operation.
    Pass pass{context, state, currentLocalsIdentity()};
    for (Operation& operation : block.operations) {
        // The text takes over what compiled code cannot stand for: a
        // subroutine defined or freed, the debugger opened (both checked
        // by readiness before the first), a level too deep.
        if ((&operation != block.operations.data() &&
             (block.subroutines != currentSubroutineStamp() || scriptDebugHooks() != nullptr)) ||
            state.nesting >= kMaxScriptNesting) {
            handBack = true;
            state.line = firstLine + operation.resumeLine;
            return start + operation.resume;
        }
        state.line = firstLine + operation.line;
        // Checked before each operation, so a cancel takes effect between statements and not just
        // between passes.
        if (state.conversionCancelled) {
            scriptError("User canceled.");
            return nullptr;
        }
        if (runOperation(pass, operation, handBack))
            continue;
        // False without handBack means a failure or a return, and both end the block with null.
        if (!handBack)
            return nullptr;
        // The operation may have moved the line, so it goes back to where the text will start
        // reading this statement.
        state.line = firstLine + operation.resumeLine;
        return start + operation.resume;
    }
    if (block.endsByReturn)
        return nullptr;
    state.line = firstLine + block.endLines;
    return start + block.end;
}
