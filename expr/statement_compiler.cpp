/*
 * Compiles a procedure in one pass, reading tokens from the context and appending instructions to
 * its code. compileProcedure takes the opening brace and the locals, then calls compileStatements
 * until the closing brace; if and while come back to compileStatements through compileBlock.
 * Declarations fill the context's list of locals, and a local's index there is its number in the
 * code. Forward jumps are written with a provisional operand and patched once their target offset
 * is known. A failure returns at once as a negative result, leaving the code written so far in the
 * context.
 */
#include "expr/statement_compiler.h"

#include "expr/code_operands.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"

#include <initializer_list>

namespace {

// Local counts and numbers are single bytes that the interpreter reads with
// sign.
constexpr std::size_t kMaxLocals = 127;

// Bounds the recursion through nested if and while statements, so that no
// text can exhaust the native stack.
constexpr int kMaxNesting = 200;

int failAt(const CompileContext& context, int code, const ExprToken& token) {
    return setExprError(code, tokenSourceText(context, token));
}

// Reads the next token and fails with the code unless it is of that kind.
int expectToken(CompileContext& context, Opcode kind, int code) {
    ExprToken token;
    if (!readToken(context, token))
        return lastExprError();
    if (token.kind != kind)
        return setExprError(code);
    return 0;
}

// A string constant is no word: its text may spell a reserved name without being one.
bool isWordToken(const ExprToken& token) {
    return token.kind != kOpString && !token.text.empty();
}

int findLocal(const CompileContext& context, const std::string& name) {
    for (std::size_t i = 0; i < context.locals.size(); ++i)
        if (namesEqual(context.locals[i], name))
            return static_cast<int>(i);
    return -1;
}

// Reads names separated by commas up to the semicolon, then writes one instruction with their
// total: three names give the count 3 and the numbers 0 to 2.
int compileLocalDeclaration(CompileContext& context) {
    for (;;) {
        ExprToken token;
        if (!readToken(context, token))
            return lastExprError();
        // Tested before the token's kind, so that a reserved word gets its own error and not the
        // one for an illegal name.
        if (isWordToken(token) && isReservedName(token.text))
            return setExprError(kErrReservedName, token.text);
        if (token.kind != kTokName)
            return failAt(context, kErrIllegalLocalName, token);
        for (const std::string& parameter : context.parameterNames)
            if (namesEqual(parameter, token.text))
                return setExprError(kErrLocalRedefined, token.text);
        if (findLocal(context, token.text) >= 0)
            return setExprError(kErrLocalRedefined, token.text);
        // The 127th name brings the count to 127, the largest a signed byte holds; a count of 128
        // would be read back as -128.
        if (context.locals.size() >= kMaxLocals)
            return setExprError(kErrBadProcedure);
        context.locals.push_back(token.text);

        if (!readToken(context, token))
            return lastExprError();
        if (token.kind == kTokSemicolon)
            break;
        if (token.kind != kTokComma)
            return setExprError(kErrSemicolonMissing);
    }
    return emitByteOperand(context, kOpDeclareLocals, static_cast<uint8_t>(context.locals.size()))
               ? 0
               : lastExprError();
}

// Statements up to one of the closing words (at least one statement); the
// word is consumed and given back.
int compileBlock(CompileContext& context, std::initializer_list<Opcode> closers, Opcode& closer) {
    for (;;) {
        Opcode first;
        // A statement is compiled before any closer is looked for, so an empty body fails there on
        // the closing word, while a lone semicolon will do.
        if (int result = compileStatements(context, first); result < 0)
            return result;
        // Only peeked at, since a token that closes nothing here begins the next statement.
        ExprToken next;
        if (!peekToken(context, next))
            return lastExprError();
        for (Opcode kind : closers) {
            if (next.kind == kind) {
                readToken(context, next);
                closer = kind;
                return 0;
            }
        }
    }
}

// The condition of an if or while, in parentheses.
int compileCondition(CompileContext& context, int missingParenthesis) {
    if (int result = expectToken(context, kTokOpenParen, missingParenthesis); result < 0)
        return result;
    if (int result = compileSubexpression(context, kTokCloseParen); result < 0)
        return result;
    return expectToken(context, kTokCloseParen, missingParenthesis);
}

int currentOffset(const CompileContext& context) {
    return static_cast<int>(context.code.size());
}

// The exits of an if chain jump past the whole statement. Until that offset
// is known, each exit's operand holds where the previous exit's operand lies,
// -1 ending the chain.
int compileIf(CompileContext& context) {
    int32_t exitChain = -1;
    for (;;) {
        // Each turn of the loop compiles one condition and its block, for the if and then for
        // every else-if.
        if (int result = compileCondition(context, kErrIfParenthesis); result < 0)
            return result;
        std::size_t falseExit = 0;
        if (!emitJump(context, kOpJumpIfFalse, 0, falseExit))
            return lastExprError();
        Opcode closer;
        if (int result = compileBlock(context, {kTokElseIf, kTokElse, kTokEndIf}, closer);
            result < 0)
            return result;
        // A block followed by another branch needs a jump over the rest; the last one simply runs
        // on to the end.
        if (closer != kTokEndIf) {
            std::size_t exitAt = 0;
            if (!emitJump(context, kOpJump, exitChain, exitAt))
                return lastExprError();
            exitChain = static_cast<int32_t>(exitAt);
        }
        // Patched after the exit jump is written, so that a false condition lands behind that
        // jump, on the next branch or the end of the statement.
        patchJump(context, falseExit, currentOffset(context));
        if (closer == kTokEndIf)
            break;
        if (closer == kTokElse) {
            if (int result = compileBlock(context, {kTokEndIf}, closer); result < 0)
                return result;
            break;
        }
    }
    while (exitChain != -1) {
        std::size_t operandAt = static_cast<std::size_t>(exitChain);
        // The link is read before patchJump overwrites it. With exits at operands 20 and 50, 50
        // holds 20 and 20 holds -1: the walk patches 50, then 20, and stops.
        exitChain = readInt32Operand(context.code.data() + operandAt);
        patchJump(context, operandAt, currentOffset(context));
    }
    return 0;
}

int compileWhile(CompileContext& context) {
    // The jump back goes to the condition's first instruction, so it is evaluated again before
    // every round.
    int32_t conditionStart = currentOffset(context);
    if (int result = compileCondition(context, kErrWhileParenthesis); result < 0)
        return result;
    std::size_t exitAt = 0;
    if (!emitJump(context, kOpJumpIfFalse, 0, exitAt))
        return lastExprError();
    Opcode closer;
    if (int result = compileBlock(context, {kTokEndWhile}, closer); result < 0)
        return result;
    std::size_t backAt = 0;
    if (!emitJump(context, kOpJump, conditionStart, backAt))
        return lastExprError();
    // The exit lies behind the jump back; patched any earlier, a false condition would land on
    // that jump and loop again.
    patchJump(context, exitAt, currentOffset(context));
    return 0;
}

// Only the procedure's own locals can be assigned.
int compileAssignment(CompileContext& context, const ExprToken& name) {
    int local = findLocal(context, name.text);
    if (local < 0)
        return setExprError(kErrLocalUndefined, name.text);
    ExprToken assign;
    if (!readToken(context, assign))
        return lastExprError();
    // Both assignment signs are accepted: after the name that starts a statement, an equal sign
    // cannot be a comparison.
    if (assign.kind != kOpAssignLocal && assign.kind != kOpEqual)
        return setExprError(kErrAssignmentMissing);
    // The reference to the target goes before the expression's code and the assignment after it,
    // so that the assignment finds both.
    if (!emitByteOperand(context, kOpLocalRef, static_cast<uint8_t>(local)))
        return lastExprError();
    if (int result = compileSubexpression(context, kTokSemicolon); result < 0)
        return result;
    if (int result = expectToken(context, kTokSemicolon, kErrSemicolonMissing); result < 0)
        return result;
    return emitOpcode(context, kOpAssignLocal) ? 0 : lastExprError();
}

int compileReturn(CompileContext& context) {
    if (int result = compileSubexpression(context, kTokSemicolon); result < 0)
        return result;
    if (int result = expectToken(context, kTokSemicolon, kErrSemicolonMissing); result < 0)
        return result;
    // The run ends right here, so a return inside a branch or loop needs no jump to the end of the
    // procedure.
    return emitOpcode(context, kOpEnd) ? 0 : lastExprError();
}

} // namespace

int compileStatements(CompileContext& context, Opcode& firstToken) {
    ExprToken token;
    if (!readToken(context, token))
        return lastExprError();
    // Set before the statement is compiled; compileProcedure uses the kind to tell whether the
    // last statement was a return.
    firstToken = token.kind;
    switch (token.kind) {
    case kTokName:
        return compileAssignment(context, token);
    case kTokReturn:
        return compileReturn(context);
    case kTokIf:
    case kTokWhile: {
        // The count is of open if and while statements: the 201st inside one another is refused.
        // It goes down again on failure too, as the result is returned only after the decrement.
        if (context.nesting >= kMaxNesting)
            return setExprError(kErrTooComplicated);
        ++context.nesting;
        int result = token.kind == kTokIf ? compileIf(context) : compileWhile(context);
        --context.nesting;
        return result;
    }
    // An empty statement writes no code.
    case kTokSemicolon:
        return 0;
    case kOpEnd:
        // The text ended before the closing brace.
        return setExprError(kErrInternal);
    default:
        return failAt(context, kErrUnrecognizedStatement, token);
    }
}

int compileProcedure(CompileContext& context) {
    if (int result = expectToken(context, kTokOpenBrace, kErrBadProcedure); result < 0)
        return result;
    ExprToken next;
    if (!peekToken(context, next))
        return lastExprError();
    if (next.kind == kOpDeclareLocals) {
        readToken(context, next);
        if (int result = compileLocalDeclaration(context); result < 0)
            return result;
    }
    // No statement starts with this kind, so a procedure without statements fails the test for a
    // final return.
    Opcode lastStatement = kOpEnd;
    for (;;) {
        if (!peekToken(context, next))
            return lastExprError();
        if (next.kind == kTokCloseBrace)
            break;
        if (int result = compileStatements(context, lastStatement); result < 0)
            return result;
    }
    // Only the last statement at the outer level counts: an if whose branches all return must
    // still be followed by a return, so that no path runs off the end of the code.
    if (lastStatement != kTokReturn)
        return setExprError(kErrNoReturn);
    return 0;
}
