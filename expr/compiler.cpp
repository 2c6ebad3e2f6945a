/*
 * Turns formula text into byte code for a stack machine in a single pass. Operands go into the
 * code as soon as they are read, while operators wait on a small stack until a token of equal or
 * lower precedence releases them, so 1 + 2 * 3 comes out as 1, 2, 3, multiply, add.
 * compileExpression() sets up a CompileContext and passes it to compileProcedure() for a text
 * opening with a brace, otherwise to compileSubexpression(), which runs a fresh
 * ExpressionCompiler. The context carries the read position, the code and the known names between
 * them. Failures travel up as negative codes already set through setExprError().
 */
#include "expr/compiler.h"

#include "expr/builtin_table.h"
#include "expr/builtin_variables.h"
#include "expr/code_operands.h"
#include "expr/compile_context.h"
#include "expr/expr_errors.h"
#include "expr/statement_compiler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Expands the opcode list into one comparison per entry, so a gap, a duplicate or a swapped pair
// stops the build. Tables such as kInstructionLengths are indexed by these values and sized by
// kMaxTokenKind.
constexpr bool opcodesAreNumberedInOrder() {
    int expected = 1;
#define VELL_OPCODE_CHECK(value, name, mnemonic, length)                                           \
    if (value != expected++)                                                                       \
        return false;
    VELL_OPCODES(VELL_OPCODE_CHECK)
#undef VELL_OPCODE_CHECK
    return expected == kMaxTokenKind + 1;
}
static_assert(opcodesAreNumberedInOrder());

// The emitters below write these operand layouts.
constexpr std::size_t kInt32Size = 4;
constexpr std::size_t kRealSize = 8;
static_assert(kInstructionLengths[kOpInteger] == 1 + kInt32Size);
static_assert(kInstructionLengths[kOpReal] == 1 + kRealSize);
static_assert(kInstructionLengths[kOpJump] == 1 + kInt32Size);
static_assert(kInstructionLengths[kOpJumpIfFalse] == 1 + kInt32Size);
static_assert(kInstructionLengths[kOpString] == 2);
static_assert(kInstructionLengths[kOpBuiltinCounted] == 3);
static_assert(kInstructionLengths[kOpCallFunction] == 2 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpVariable] == 1 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpArray] == 1 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpValueLessBonus] == 1 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpBonus] == 1 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpBoundValue] == 1 + kSymbolOperandSize);
static_assert(kInstructionLengths[kOpBuiltin1] == 2 && kInstructionLengths[kOpBuiltin2] == 2 &&
              kInstructionLengths[kOpBuiltin3] == 2 && kInstructionLengths[kOpBuiltin4] == 2);
static_assert(kInstructionLengths[kOpParameter] == 2 && kInstructionLengths[kOpLocal] == 2 &&
              kInstructionLengths[kOpLocalRef] == 2 && kInstructionLengths[kOpDeclareLocals] == 2);

// The operator stack holds the start marker and at most this many entries.
constexpr int kMaxOperators = 39;

// Below every operator: a statement word or brace inside an expression.
constexpr int kStatementPrecedence = -1;
// Marks operators that stand before their operand; handleOperator() recognises them by this very
// value, so no infix operator may share it.
constexpr int kPrefixPrecedence = 70;

// A higher number binds tighter, and equal numbers group from the left. Prefix operators outrank
// the power operator, so -2 to the power 2 negates first and gives 4. The colon lies just above
// the conditional: it releases everything in the middle operand but leaves the waiting conditional
// on the stack.
int precedenceOf(Opcode kind) {
    switch (kind) {
    case kTokOpenParen:
        return 100;
    case kOpIndex:
        return 90;
    case kOpCallFunction:
    case kOpBuiltinCounted:
    case kOpBuiltin4:
        return 80;
    case kOpNegate:
    case kOpPlus:
    case kOpNot:
    case kOpBuiltin1:
    case kOpBuiltin2:
    case kOpBuiltin3:
        return kPrefixPrecedence;
    case kOpPower:
        return 65;
    case kOpMultiply:
    case kOpDivide:
    case kOpMod:
        return 60;
    case kOpAdd:
    case kOpSubtract:
        return 50;
    case kOpLess:
    case kOpLessEqual:
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpEqual:
    case kOpNotEqual:
        return 40;
    case kOpAnd:
        return 39;
    case kOpOr:
        return 38;
    case kTokColon:
        return 37;
    case kOpConditional:
        return 36;
    case kOpAssignLocal:
        return 33;
    case kTokComma:
        return 30;
    case kTokCloseBracket:
        return 25;
    case kTokCloseParen:
        return 20;
    case kOpEnd:
        return 10;
    case kTokStartMarker:
        return 0;
    default:
        return kStatementPrecedence;
    }
}

// Whether a text ending right after this token lacks an operand. Calls of
// user functions and counted built-ins may stand without parentheses.
bool wantsOperandAfter(Opcode kind) {
    switch (kind) {
    case kOpEnd:
    case kTokCloseParen:
    case kTokCloseBracket:
    case kOpCallFunction:
    case kOpBuiltinCounted:
    case kOpBuiltin4:
        return false;
    default:
        return precedenceOf(kind) > kStatementPrecedence && kind != kTokStartMarker;
    }
}

// Asked before the first byte of an instruction is appended, so that reaching the limit never
// leaves half an instruction behind. Code of exactly kMaxCodeSize bytes is still accepted.
bool hasRoomFor(CompileContext& context, std::size_t bytes) {
    if (context.code.size() + bytes > kMaxCodeSize) {
        setExprError(kErrNoMemory);
        return false;
    }
    return true;
}

// A waiting operator. builtinId matters only for the built-in kinds and function only for
// kOpCallFunction. The defaults make the start marker, whose precedence 0 lies below that of the
// end token, 10.
struct OperatorEntry {
    Opcode kind = kTokStartMarker;
    int precedence = 0;
    uint8_t builtinId = 0;
    ExprSymbol* function = nullptr;
};

// Serves for one expression only: the stack, the depth and the operand flag are never reset, so
// compileSubexpression() makes a new one each time.
class ExpressionCompiler {
  public:
    ExpressionCompiler(CompileContext& context, Opcode terminator)
        : context_(context), terminator_(terminator) {
        stack_[0] = OperatorEntry{};
    }

    int compile();

  private:
    int handleToken(ExprToken& token);
    int finish();
    int handleOperator(OperatorEntry entry);
    int popOperators(Opcode kind, int precedence);
    int push(const OperatorEntry& entry);
    int writeOperator(const OperatorEntry& entry);
    int argumentCountAfter() const;

    int compileName(const ExprToken& token);
    int compileConstant(const ExprValue& value);
    int compileSymbolReference(Opcode opcode, const std::string& name);
    int emitSymbolOperand(Opcode opcode, const ExprSymbol* symbol);
    ExprSymbol* findOrCreatePlaceholder(const std::string& name);

    CompileContext& context_;
    Opcode terminator_;
    std::array<OperatorEntry, kMaxOperators + 1> stack_;
    // Index of the topmost entry; 0 means that only the start marker is left.
    int top_ = 0;
    // The argument count of each open parenthesis depth; a closed depth keeps
    // its count for the call operator that the parentheses followed.
    std::array<int, kMaxOperators + 2> argumentCounts_{};
    // Each open parenthesis also occupies a stack entry, so between tokens the depth is at most
    // kMaxOperators and depth_ + 1 is still a valid index into argumentCounts_.
    int depth_ = 0;
    // Tells a binary plus or minus from a sign, and at the end of the text whether the last
    // operator got its operand.
    bool previousIsOperand_ = false;
    Opcode lastOperator_ = kTokStartMarker;
};

int ExpressionCompiler::compile() {
    // The code may already hold earlier statements, so emptiness is judged by growth from here and
    // not by the total size.
    std::size_t codeStart = context_.code.size();
    for (;;) {
        std::size_t before = context_.position;
        ExprToken token;
        if (!readToken(context_, token))
            return lastExprError();
        if (token.kind == kTokBadChar)
            return setExprError(kErrBadOperator);
        // A closing parenthesis ends the expression only when none opened inside it is still open:
        // with the rest of the text being f(a)), the first one closes the call and the second is
        // the terminator.
        bool isTerminator = terminator_ != kOpEnd && token.kind == terminator_ &&
                            (terminator_ != kTokCloseParen || depth_ == 0);
        if (isTerminator) {
            // Steps back so that the caller reads the terminator itself. A semicolon that is not
            // the terminator stays consumed.
            context_.position = before;
            token.kind = kOpEnd;
        } else if (token.kind == kTokSemicolon) {
            token.kind = kOpEnd;
        }
        if (token.kind == kOpEnd) {
            // The waiting operators must be written before the checks below, which look at the
            // code size and at what is left on the stack.
            int result = finish();
            if (result == 0 && context_.code.size() == codeStart)
                return setExprError(kErrEmptyExpression);
            bool operandMissing = !previousIsOperand_ && wantsOperandAfter(lastOperator_);
            // An unclosed parenthesis or bracket stops popOperators() and so leaves top_ above 0.
            // For "1 +" the stack is empty, but the add was the last operator and no operand
            // followed it.
            if (result == 0 && (top_ != 0 || operandMissing))
                return setExprError(kErrIncomplete);
            return result;
        }
        if (int result = handleToken(token); result < 0)
            return result;
    }
}

int ExpressionCompiler::finish() {
    return popOperators(kOpEnd, precedenceOf(kOpEnd));
}

int ExpressionCompiler::handleToken(ExprToken& token) {
    switch (token.kind) {
    case kOpInteger:
        previousIsOperand_ = true;
        return compileConstant(ExprValue(token.integer));
    case kOpReal:
        previousIsOperand_ = true;
        return compileConstant(ExprValue(token.real));
    case kOpString:
        previousIsOperand_ = true;
        return compileConstant(ExprValue(std::move(token.text)));
    case kTokName:
        return compileName(token);
    case kOpSubtract:
    case kOpAdd:
        // With no operand before it the token is a sign, as in 2 * -3 or at the start of a text;
        // after a number, a name's value or a closing parenthesis or bracket it stays binary.
        if (!previousIsOperand_)
            token.kind = token.kind == kOpSubtract ? kOpNegate : kOpPlus;
        break;
    default:
        break;
    }
    OperatorEntry entry;
    entry.kind = token.kind;
    entry.precedence = precedenceOf(token.kind);
    return handleOperator(entry);
}

int ExpressionCompiler::handleOperator(OperatorEntry entry) {
    // Statement words, braces and other tokens without a precedence cannot occur inside an
    // expression.
    if (entry.precedence == kStatementPrecedence)
        return setExprError(kErrStackUnderflow);
    lastOperator_ = entry.kind;
    previousIsOperand_ = entry.kind == kTokCloseParen || entry.kind == kTokCloseBracket;
    // A prefix operator must not release anything, since the operators below it still lack their
    // operand. In - - 2 the second minus would otherwise write the first one before the 2.
    if (entry.precedence == kPrefixPrecedence)
        return push(entry);
    if (entry.kind == kTokOpenParen) {
        if (depth_ + 1 >= static_cast<int>(argumentCounts_.size()))
            return setExprError(kErrStackOverflow);
        // The count starts at 1 and each comma at this depth adds one, so f(a, b) arrives at 2.
        argumentCounts_[++depth_] = 1;
    } else if (entry.kind == kTokComma) {
        ++argumentCounts_[depth_];
    }
    // Releasing before pushing is what groups equal operators from the left: in 10 - 4 - 3 the
    // second minus writes the first, which gives 3.
    if (int result = popOperators(entry.kind, entry.precedence); result < 0)
        return result;
    // Closing tokens, the comma and the colon have done their work by releasing operators and are
    // not stacked themselves.
    switch (entry.kind) {
    case kTokCloseParen:
    case kTokCloseBracket:
    case kTokComma:
    case kTokColon:
        return 0;
    // This reset has to follow popOperators(), because a call released there reads its own count
    // from the same slot.
    case kOpCallFunction:
    case kOpBuiltinCounted:
    case kOpBuiltin4:
        // Parentheses may follow; without them the call counts no argument.
        argumentCounts_[depth_ + 1] = 0;
        break;
    default:
        break;
    }
    return push(entry);
}

// Writes waiting operators for as long as they bind at least as tightly as the incoming token. An
// open parenthesis or bracket is a barrier: only its own closing token removes it, and any other
// token stops there with 0.
int ExpressionCompiler::popOperators(Opcode kind, int precedence) {
    while (precedence <= stack_[top_].precedence) {
        const OperatorEntry& top = stack_[top_];
        if (top.kind == kTokOpenParen) {
            if (kind == kTokCloseParen) {
                --top_;
                --depth_;
            }
            return 0;
        }
        if (top.kind == kOpIndex) {
            if (kind == kTokCloseBracket) {
                --top_;
                // The index instruction is written at the closing bracket, when both array and
                // index are in the code: a[i + 1] becomes a, i, 1, add, index.
                if (!emitOpcode(context_, kOpIndex))
                    return lastExprError();
            }
            return 0;
        }
        // The start marker must stay, since the loop condition reads stack_[top_] without asking
        // whether the stack is empty.
        if (top_ == 0)
            return setExprError(kErrStackUnderflow);
        OperatorEntry removed = stack_[top_--];
        if (int result = writeOperator(removed); result < 0)
            return result;
    }
    return 0;
}

int ExpressionCompiler::push(const OperatorEntry& entry) {
    if (top_ >= kMaxOperators)
        return setExprError(kErrStackOverflow);
    stack_[++top_] = entry;
    return 0;
}

// The count of the parenthesis depth that was closed just after the call.
int ExpressionCompiler::argumentCountAfter() const {
    // Works for nested calls because each one is released at the depth where its name stood. In
    // f(g(1, 2)) the last parenthesis releases g at depth 1, which reads 2 from slot 2; the end
    // then releases f at depth 0, which reads 1 from slot 1.
    return argumentCounts_[depth_ + 1];
}

int ExpressionCompiler::writeOperator(const OperatorEntry& entry) {
    switch (entry.kind) {
    case kOpBuiltin1:
    case kOpBuiltin2:
    case kOpBuiltin3:
    case kOpBuiltin4:
        return emitByteOperand(context_, entry.kind, entry.builtinId) ? 0 : lastExprError();
    case kOpBuiltinCounted:
    case kOpCallFunction: {
        int count = argumentCountAfter();
        // More arguments than the value stack can ever hold.
        if (count > UINT8_MAX)
            return setExprError(kErrStackOverflow);
        if (entry.kind == kOpBuiltinCounted) {
            if (!hasRoomFor(context_, kInstructionLengths[kOpBuiltinCounted]))
                return lastExprError();
            context_.code.push_back(kOpBuiltinCounted);
            context_.code.push_back(entry.builtinId);
        } else {
            if (!hasRoomFor(context_, kInstructionLengths[kOpCallFunction]))
                return lastExprError();
            context_.code.push_back(kOpCallFunction);
            appendSymbolOperand(context_.code, entry.function);
        }
        // The count is the last byte in both forms, after the built-in's id or the symbol's
        // address; the decoder reads it there.
        context_.code.push_back(static_cast<uint8_t>(count));
        return 0;
    }
    default:
        // For plain operators the token kind is itself the opcode.
        return emitOpcode(context_, entry.kind) ? 0 : lastExprError();
    }
}

int ExpressionCompiler::compileConstant(const ExprValue& value) {
    CompileContext& c = context_;
    switch (value.kind()) {
    case kExprInteger:
        if (!hasRoomFor(c, kInstructionLengths[kOpInteger]))
            return lastExprError();
        c.code.push_back(kOpInteger);
        appendInt32Operand(c.code, value.integer());
        return 0;
    case kExprReal:
        if (!hasRoomFor(c, kInstructionLengths[kOpReal]))
            return lastExprError();
        c.code.push_back(kOpReal);
        appendRealOperand(c.code, value.real());
        return 0;
    case kExprString: {
        // A NUL ends the characters in code, so the text stops at the first.
        const std::string& text = value.string();
        std::size_t length = std::min(text.size(), std::strlen(text.c_str()));
        if (!hasRoomFor(c, length + kInstructionLengths[kOpString]))
            return lastExprError();
        c.code.push_back(kOpString);
        c.code.insert(c.code.end(), text.begin(),
                      text.begin() + static_cast<std::ptrdiff_t>(length));
        // The NUL marks the end of the characters for opcodeLength() and the decoder, so the text
        // "ab" takes 4 bytes with its opcode.
        c.code.push_back(0);
        return 0;
    }
    case kExprArray:
        return emitSymbolOperand(kOpArray, value.array());
    default:
        return setExprError(kErrInternal);
    }
}

// The code holds the symbol's bare address, so the symbol must stay where it is for as long as the
// code is in use.
int ExpressionCompiler::emitSymbolOperand(Opcode opcode, const ExprSymbol* symbol) {
    if (!hasRoomFor(context_, kInstructionLengths[opcode]))
        return lastExprError();
    context_.code.push_back(opcode);
    appendSymbolOperand(context_.code, symbol);
    // Set here as well because a bound name returns from compileName() before the flag is set
    // there.
    previousIsOperand_ = true;
    return 0;
}

// An unknown name refers to a new variable of value 0, marked as a
// placeholder, that a later definition of the name takes over.
ExprSymbol* ExpressionCompiler::findOrCreatePlaceholder(const std::string& name) {
    if (ExprSymbol* symbol = findSymbol(*context_.table, name))
        return symbol;
    // Catches built-in names behind a "~" or "&", which compileName() looked up with the prefix
    // still on and so did not recognise.
    if (isReservedName(name)) {
        setExprError(kErrSymbolUndefined, name);
        return nullptr;
    }
    // This changes the table while compiling; if the compile fails later on, the new symbol is not
    // taken back.
    ExprSymbol* symbol = addSymbol(*context_.table, name);
    if (symbol == nullptr) {
        setExprError(kErrSymbolUndefined, name);
        return nullptr;
    }
    symbol->kind = kSymbolVariable;
    symbol->value = ExprValue(int32_t{0});
    symbol->flags = kSymbolPlaceholder | kSymbolConstant | kSymbolEvaluated;
    return symbol;
}

int ExpressionCompiler::compileSymbolReference(Opcode opcode, const std::string& name) {
    ExprSymbol* symbol = findOrCreatePlaceholder(name);
    if (symbol == nullptr)
        return lastExprError();
    return emitSymbolOperand(opcode, symbol);
}

// The order of the lookups decides which meaning hides another: built-ins, the binder, the
// resolver, locals, parameters, prefixed names, then the symbol table.
int ExpressionCompiler::compileName(const ExprToken& token) {
    if (context_.table == nullptr)
        return setExprError(kErrOnlyConstants);
    SymbolTable& table = *context_.table;
    const std::string& name = token.text;
    // Cleared for every name, even one that ends up as a constant in the code, because its value
    // came from outside the text.
    context_.constant = false;

    if (const BuiltinEntry* builtin = findBuiltin(name)) {
        OperatorEntry entry;
        entry.kind = builtin->argumentClass;
        entry.precedence = precedenceOf(builtin->argumentClass);
        entry.builtinId = static_cast<uint8_t>(builtin->id);
        return handleOperator(entry);
    }

    // A bound name compiles to an instruction that refers to its holder, whereas the resolver's
    // answer below is fixed in the code as a constant.
    if (table.nameBinder) {
        if (const ExprSymbol* holder = table.nameBinder(name))
            return emitSymbolOperand(kOpBoundValue, holder);
    }

    if (table.nameResolver) {
        ExprValue answer;
        if (table.nameResolver(name, answer)) {
            bool usable = answer.kind() == kExprInteger || answer.kind() == kExprReal ||
                          answer.kind() == kExprString ||
                          (answer.kind() == kExprArray && answer.array() != nullptr);
            // An answer of another kind, or an array without a symbol, is ignored and the name
            // goes on to the later lookups.
            if (usable) {
                previousIsOperand_ = true;
                return compileConstant(answer);
            }
        }
    }

    // Holds for every outcome below except a function symbol, for which handleOperator() sets the
    // flag back to false.
    previousIsOperand_ = true;
    const std::vector<std::string>& locals = context_.locals;
    for (std::size_t i = 0; i < locals.size(); ++i)
        if (namesEqual(locals[i], name))
            return emitByteOperand(context_, kOpLocal, static_cast<uint8_t>(i)) ? 0
                                                                                : lastExprError();
    const std::vector<std::string>& parameters = context_.parameterNames;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (namesEqual(parameters[i], name))
            return emitByteOperand(context_, kOpParameter, static_cast<uint8_t>(i + 1))
                       ? 0
                       : lastExprError();

    if (name[0] == '~')
        return compileSymbolReference(kOpValueLessBonus, name.substr(1));
    if (name[0] == '&')
        return compileSymbolReference(kOpBonus, name.substr(1));
    // Read now and compiled in as a constant; a name that getBuiltinVariable() does not answer
    // with 1 becomes 0. In a table without an owner the name is treated as an ordinary symbol, "@"
    // included.
    if (name[0] == '@' && table.owner != nullptr) {
        ExprValue value;
        if (getBuiltinVariable(table.owner, name.substr(1), value) == 1)
            return compileConstant(value);
        return compileConstant(ExprValue(int32_t{0}));
    }

    ExprSymbol* symbol = findOrCreatePlaceholder(name);
    if (symbol == nullptr)
        return lastExprError();
    // The symbol's present kind picks the instruction. A function becomes a waiting operator,
    // since its arguments have not been read yet.
    switch (symbol->kind) {
    case kSymbolArray:
        return emitSymbolOperand(kOpArray, symbol);
    case kSymbolFunction: {
        OperatorEntry entry;
        entry.kind = kOpCallFunction;
        entry.precedence = precedenceOf(kOpCallFunction);
        entry.function = symbol;
        return handleOperator(entry);
    }
    default:
        return emitSymbolOperand(kOpVariable, symbol);
    }
}

int compileWholeText(CompileContext& context) {
    ExprToken first;
    if (!peekToken(context, first))
        return lastExprError();
    // The brace was only peeked at, so compileProcedure() still finds it at the position.
    if (first.kind == kTokOpenBrace)
        return compileProcedure(context);
    // Without a terminator a semicolon also ends the expression, so of "1; 2" only the 1 is
    // compiled.
    if (int result = compileSubexpression(context, kOpEnd); result < 0)
        return result;
    if (!emitOpcode(context, kOpEnd))
        return lastExprError();
    return 0;
}

} // namespace

bool readToken(CompileContext& context, ExprToken& token) {
    std::size_t next = nextExprToken(context.text, context.position, token);
    // kNoPosition stands for both the end of the text and an ill-formed string; the token kind
    // tells them apart.
    if (next == kNoPosition) {
        context.position = context.text.size();
        return token.kind == kOpEnd;
    }
    context.position = next;
    return true;
}

bool peekToken(CompileContext& context, ExprToken& token) {
    std::size_t position = context.position;
    bool read = readToken(context, token);
    // Restored after a failure too, so the next readToken() meets the same token again.
    context.position = position;
    return read;
}

int compileSubexpression(CompileContext& context, Opcode terminator) {
    ExpressionCompiler compiler(context, terminator);
    return compiler.compile();
}

bool emitOpcode(CompileContext& context, Opcode opcode) {
    if (!hasRoomFor(context, 1))
        return false;
    context.code.push_back(opcode);
    return true;
}

bool emitByteOperand(CompileContext& context, Opcode opcode, uint8_t operand) {
    if (!hasRoomFor(context, 2))
        return false;
    context.code.push_back(opcode);
    context.code.push_back(operand);
    return true;
}

bool emitJump(CompileContext& context, Opcode opcode, int32_t target, std::size_t& operandAt) {
    if (!hasRoomFor(context, kInstructionLengths[opcode]))
        return false;
    context.code.push_back(opcode);
    // An offset and not a pointer, because the code may move in memory as it grows before
    // patchJump() fills in the target.
    operandAt = context.code.size();
    appendInt32Operand(context.code, target);
    return true;
}

void patchJump(CompileContext& context, std::size_t operandAt, int32_t target) {
    writeInt32Operand(context.code.data() + operandAt, target);
}

bool namesEqual(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Given both ends of both ranges, std::equal also finds names of different length unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&fold](char x, char y) { return fold(x) == fold(y); });
}

// The token must come from this context's text. Long tokens are cut to kMaxSymbolName characters.
std::string tokenSourceText(const CompileContext& context, const ExprToken& token) {
    return std::string(context.text.substr(token.start, std::min(token.length, kMaxSymbolName)));
}

int compileExpression(SymbolTable* table, const std::string& text, ExprCode& code,
                      const std::vector<std::string>& parameterNames, bool& constant) {
    code.clear();
    // Formula text ends at its first NUL, as it always has.
    CompileContext context{table, std::string_view(text.c_str()), 0, code, parameterNames, {},
                           true};
    // Code is seldom more than twice its text: growing it byte by byte would
    // cost a formula of a few names as much again as compiling it.
    code.reserve(std::min(2 * context.text.size() + 16, kMaxCodeSize));
    int result;
    // Running out of memory at any point of the compile is reported with the same error as code
    // beyond the size limit.
    try {
        result = compileWholeText(context);
    } catch (const std::bad_alloc&) {
        result = setExprError(kErrNoMemory);
    }
    constant = context.constant;
    if (result < 0)
        return result;
    // Clears whatever error an earlier call left behind, so that success and the error state
    // agree.
    setExprError(kExprOk);
    return static_cast<int>(code.size());
}

bool isReservedName(const std::string& name) {
    return findBuiltin(name) != nullptr || reservedWordKind(name) != kTokName;
}

// For a string constant the NUL must lie within the code, since strlen has no other bound. The
// range check has to come before the table lookup, as a byte can exceed kMaxTokenKind.
std::size_t opcodeLength(const uint8_t* instruction) {
    uint8_t opcode = instruction[0];
    if (opcode == kOpString)
        return std::strlen(reinterpret_cast<const char*>(instruction + 1)) + 2;
    if (opcode > kMaxTokenKind)
        return 0;
    return kInstructionLengths[opcode];
}
