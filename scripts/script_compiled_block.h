#pragma once
// Loop and subroutine bodies run as compiled code. A body whose statements
// are all of the shapes below is turned, once its first pass has read them,
// into a list of operations that hold their compiled expressions, their
// bound targets and the subroutines they call: later passes run the list
// without reading the text. Anything else (a "$", another statement, a
// subroutine defined or freed since, the debugger open) runs by the text,
// which reports every error; an operation that cannot run hands its
// statement and those after it back to the text.

#include "scripts/script_compiled_set.h"
#include "scripts/script_expressions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptContext;
class ScriptTextMemo;
struct Subroutine;
struct SubroutineList;

// The subroutines calls find: while the list and its changes are the same,
// a name finds what it found.
struct ScriptSubroutineStamp {
    const SubroutineList* list = nullptr;
    std::uint64_t changes = 0;
    bool operator==(const ScriptSubroutineStamp&) const = default;
};

struct ScriptCompiledBlock;

struct ScriptCompiledOperation {
    enum class Kind : std::uint8_t {
        assign,        // target = expression;
        call,          // target = subroutine(arguments);
        returnValue,   // return expression;
        returnNothing, // return;
        setField,      // set field = expression;
    };
    Kind kind = Kind::assign;
    // From the block's first line: the statement's first token's line, and
    // the lines from there through the statement's end.
    std::int32_t line = 0;
    std::int32_t lines = 0;
    // Where the text would read the statement, from the block's start, and
    // the line there: the text takes over from here.
    std::uint32_t resume = 0;
    std::int32_t resumeLine = 0;
    std::string target;
    ScriptNameBinding binding; // what target found the last time
    // The value's expression, or a call's arguments in order.
    std::vector<ScriptKeptExpression> expressions;
    // A call: the subroutine, each argument's lines from the call's line,
    // the lines the whole call passed, and the callee's compiled body once
    // a call has found it.
    Subroutine* callee = nullptr; // not owned; valid while the block's stamp holds
    std::vector<std::int32_t> argumentLines;
    std::int32_t callLines = 0;
    ScriptCompiledBlock* calleeBody = nullptr; // not owned: the run's memo holds it
    // A set: the statement, and the lines from its first through its target.
    ScriptCompiledSet set;
    std::int32_t targetLines = 0;
};

struct ScriptCompiledBlock {
    enum class State : std::uint8_t { unread, compiled, textOnly };
    State state = State::unread;
    bool readOnce = false; // a pass by the text has read every statement
    bool running = false;  // a compiled pass is under way: it is not compiled anew
    std::vector<ScriptCompiledOperation> operations;
    bool endsByReturn = false;
    // Every operation assigns a value or returns: a pass calls nothing that
    // could make a subroutine's parameter more than a plain value.
    bool writesOnlyValues = false;
    // After the end token, from the block's start, and the lines through it.
    std::uint32_t end = 0;
    std::int32_t endLines = 0;
    ScriptSubroutineStamp subroutines; // what the calls found
    // A loop's own condition and increment, kept with its body.
    std::optional<ScriptKeptExpression> condition;
    std::optional<ScriptKeptExpression> increment;
    std::size_t bytes() const;
};

// The block whose statements start at start in the text being read (made
// on first use), or none (no text read, the memo full). Blocks last the
// run.
ScriptCompiledBlock* scriptBlockAt(ScriptTextMemo& memo, const char* start);

// Whether the block's next pass runs compiled: a block read once by the
// text is compiled here, up to endCode, from what the reading kept.
bool readyCompiledBlock(ScriptTextMemo& memo, ScriptCompiledBlock& block, const char* start,
                        int endCode);

// The expression of a block that is one "return expression;" and whose
// next pass would run compiled now, without compiling it anew: a call may
// evaluate it in place of the pass. Else null.
ScriptKeptExpression* readyReturnedExpression(ScriptCompiledBlock& block);

// Runs the compiled block from start, its first line firstLine, which
// readyCompiledBlock has just found ready: the
// position after its end token, or null when a statement failed (its
// message shown) or returned. With handBack set, the position is where the
// text takes over, the line set to its line.
const char* runCompiledBlock(ScriptContext& context, ScriptCompiledBlock& block, const char* start,
                             std::int32_t firstLine, bool& handBack);

// Runs the statements from start: compiled when the block is ready, else
// (and from where compiled code hands back) by runText(position).
// wholeCompiled, when given, tells whether the text ran none of them.
template <typename RunText>
const char* runScriptBlock(ScriptContext& context, ScriptTextMemo& memo, ScriptCompiledBlock* block,
                           const char* start, std::int32_t firstLine, int endCode, RunText runText,
                           bool* wholeCompiled = nullptr) {
    if (wholeCompiled != nullptr)
        *wholeCompiled = false;
    if (block == nullptr || !readyCompiledBlock(memo, *block, start, endCode)) {
        const char* position = runText(start);
        if (block != nullptr)
            block->readOnce = true;
        return position;
    }
    bool handBack = false;
    const char* position = runCompiledBlock(context, *block, start, firstLine, handBack);
    if (handBack)
        return runText(position);
    if (wholeCompiled != nullptr)
        *wholeCompiled = true;
    return position;
}

// The subroutines calls find now.
ScriptSubroutineStamp currentSubroutineStamp();
// The subroutine of that name, or none.
Subroutine* findScriptSubroutine(std::string_view name);

// The outcome of a compiled call.
enum class ScriptCallOutcome : std::uint8_t { done, failed, handBack };
// Calls the operation's subroutine with its arguments, as a call read from
// the text would; the line is the call's. handBack: nothing was done, the
// text is to make the call (and report what stops it). callerLocals: the
// running call's locals, which the arguments see.
ScriptCallOutcome callCompiledSubroutine(ScriptContext& context, ScriptCompiledOperation& call,
                                         const ScriptLocalsIdentity& callerLocals,
                                         ExprValue& result);
