#include "core/messages.h"
#include "core/regexp.h"
#include "core/regexp_nodes.h"

#include <cstring>
#include <new>

namespace {

constexpr int kRegexpErrorStringId = 260;

// What a parsed piece can do; decides which quantifiers it may take and
// which optimisation hints the whole pattern gets.
enum PieceFlags : int {
    kWorst = 0,
    kHasWidth = 1, // never matches the empty text
    kSimple = 2,   // one character: "*" and "+" on it need no loop
    kSpStart = 4,  // starts with "*" or "?"
};

const char kMeta[] = "^$.[()|?+*\\";

struct CompileError {
    const char* text;
};

bool isQuantifier(char c) {
    return c == '*' || c == '+' || c == '?';
}

// One pass over the pattern. The counting pass (no code) only measures the
// program, so that an oversized one is refused before anything is written;
// the second pass writes it.
class RegexpCompiler {
  public:
    RegexpCompiler(const char* pattern, std::vector<unsigned char>* code)
        : parse_(pattern), code_(code) {}

    // The flags of the whole pattern; the program starts with the magic byte.
    int compile() {
        emitByte(kRegexpMagic);
        int flags;
        parseAlternatives(false, flags);
        return flags;
    }
    std::size_t size() const { return size_; }

  private:
    const char* parse_;
    std::vector<unsigned char>* code_; // not owned; null while counting
    std::size_t size_ = 0;
    int groupCount_ = 1;

    unsigned char op(std::size_t node) const { return (*code_)[node]; }

    std::size_t next(std::size_t node) const { return nextRegexpNode(*code_, node); }

    std::size_t emitNode(unsigned char opcode) {
        std::size_t node = size_;
        emitByte(opcode);
        emitByte(0);
        emitByte(0);
        return node;
    }

    void emitByte(unsigned char byte) {
        if (code_)
            code_->push_back(byte);
        ++size_;
    }

    // Puts a node in front of the operand that starts at node, which moves.
    void insertNode(unsigned char opcode, std::size_t node) {
        if (code_)
            code_->insert(code_->begin() + static_cast<std::ptrdiff_t>(node), {opcode, 0, 0});
        size_ += kRegexpNodeHeader;
    }

    // Links the last node of the chain that starts at node to target.
    void linkTail(std::size_t node, std::size_t target) {
        if (!code_)
            return;
        std::size_t last = node;
        for (std::size_t scan = next(last); scan != kRegexpNoNode; scan = next(scan))
            last = scan;
        std::size_t offset = op(last) == kRegexpBack ? last - target : target - last;
        (*code_)[last + 1] = static_cast<unsigned char>(offset >> 8);
        (*code_)[last + 2] = static_cast<unsigned char>(offset & 0xFF);
    }

    // linkTail on the operand of a branch node; other nodes have none.
    void linkOperandTail(std::size_t node, std::size_t target) {
        if (code_ && op(node) == kRegexpBranch)
            linkTail(node + kRegexpNodeHeader, target);
    }

    // Branches separated by "|", inside a group when paren is set.
    std::size_t parseAlternatives(bool paren, int& flags) {
        flags = kHasWidth;
        std::size_t start = kRegexpNoNode;
        int group = 0;
        if (paren) {
            if (groupCount_ >= kRegexpSlots)
                throw CompileError{"too many ()"};
            group = groupCount_++;
            start = emitNode(static_cast<unsigned char>(kRegexpOpen + group));
        }

        int branchFlags;
        std::size_t branch = parseBranch(branchFlags);
        if (start != kRegexpNoNode)
            linkTail(start, branch);
        else
            start = branch;
        addBranchFlags(flags, branchFlags);
        while (*parse_ == '|') {
            ++parse_;
            branch = parseBranch(branchFlags);
            linkTail(start, branch);
            addBranchFlags(flags, branchFlags);
        }

        std::size_t ender =
            emitNode(static_cast<unsigned char>(paren ? kRegexpClose + group : int{kRegexpEnd}));
        linkTail(start, ender);
        if (code_) {
            for (std::size_t scan = start; scan != kRegexpNoNode; scan = next(scan))
                linkOperandTail(scan, ender);
        }

        if (paren) {
            if (*parse_ != ')')
                throw CompileError{"unmatched ()"};
            ++parse_;
        } else if (*parse_ != '\0') {
            throw CompileError{*parse_ == ')' ? "unmatched ()" : "junk on end"};
        }
        return start;
    }

    static void addBranchFlags(int& flags, int branchFlags) {
        if (!(branchFlags & kHasWidth))
            flags &= ~kHasWidth;
        flags |= branchFlags & kSpStart;
    }

    std::size_t parseBranch(int& flags) {
        flags = kWorst;
        std::size_t branch = emitNode(kRegexpBranch);
        std::size_t chain = kRegexpNoNode;
        while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
            int pieceFlags;
            std::size_t latest = parsePiece(pieceFlags);
            flags |= pieceFlags & kHasWidth;
            if (chain == kRegexpNoNode)
                flags |= pieceFlags & kSpStart;
            else
                linkTail(chain, latest);
            chain = latest;
        }
        if (chain == kRegexpNoNode)
            emitNode(kRegexpNothing);
        return branch;
    }

    std::size_t parsePiece(int& flags) {
        int atomFlags;
        std::size_t atom = parseAtom(atomFlags);
        char quantifier = *parse_;
        if (!isQuantifier(quantifier)) {
            flags = atomFlags;
            return atom;
        }
        if (!(atomFlags & kHasWidth) && quantifier != '?')
            throw CompileError{"*+ operand could be empty"};
        flags = quantifier == '+' ? kWorst | kHasWidth : kWorst | kSpStart;

        if (quantifier == '*' && (atomFlags & kSimple)) {
            insertNode(kRegexpStar, atom);
        } else if (quantifier == '*') {
            // x* becomes (x, back to the start | nothing).
            insertNode(kRegexpBranch, atom);
            linkOperandTail(atom, emitNode(kRegexpBack));
            linkOperandTail(atom, atom);
            linkTail(atom, emitNode(kRegexpBranch));
            linkTail(atom, emitNode(kRegexpNothing));
        } else if (quantifier == '+' && (atomFlags & kSimple)) {
            insertNode(kRegexpPlus, atom);
        } else if (quantifier == '+') {
            // x+ becomes x (back to the start | nothing).
            std::size_t loop = emitNode(kRegexpBranch);
            linkTail(atom, loop);
            linkTail(emitNode(kRegexpBack), atom);
            linkTail(loop, emitNode(kRegexpBranch));
            linkTail(atom, emitNode(kRegexpNothing));
        } else {
            // x? becomes (x | nothing).
            insertNode(kRegexpBranch, atom);
            linkTail(atom, emitNode(kRegexpBranch));
            std::size_t nothing = emitNode(kRegexpNothing);
            linkTail(atom, nothing);
            linkOperandTail(atom, nothing);
        }
        ++parse_;
        if (isQuantifier(*parse_))
            throw CompileError{"nested *?+"};
        return atom;
    }

    std::size_t parseAtom(int& flags) {
        flags = kWorst;
        std::size_t node;
        char c = *parse_++;
        switch (c) {
        case '^':
            return emitNode(kRegexpBol);
        case '$':
            return emitNode(kRegexpEol);
        case '.':
            flags |= kHasWidth | kSimple;
            return emitNode(kRegexpAny);
        case '[':
            flags |= kHasWidth | kSimple;
            return parseSet();
        case '(': {
            int groupFlags;
            node = parseAlternatives(true, groupFlags);
            flags |= groupFlags & (kHasWidth | kSpStart);
            return node;
        }
        case '\0':
        case '|':
        case ')':
            throw CompileError{"internal urp"}; // the branch loop stops at these
        case '?':
        case '+':
        case '*':
            throw CompileError{"?+* follows nothing"};
        case '\\':
            if (*parse_ == '\0')
                throw CompileError{"trailing \\"};
            flags |= kHasWidth | kSimple;
            node = emitNode(kRegexpExactly);
            emitByte(static_cast<unsigned char>(*parse_++));
            emitByte('\0');
            return node;
        default:
            return parseLiteralRun(flags);
        }
    }

    std::size_t parseSet() {
        std::size_t node;
        if (*parse_ == '^') {
            node = emitNode(kRegexpAnyBut);
            ++parse_;
        } else {
            node = emitNode(kRegexpAnyOf);
        }
        if (*parse_ == ']' || *parse_ == '-')
            emitByte(static_cast<unsigned char>(*parse_++));
        while (*parse_ != '\0' && *parse_ != ']') {
            if (*parse_ != '-') {
                emitByte(static_cast<unsigned char>(*parse_++));
                continue;
            }
            ++parse_;
            if (*parse_ == ']' || *parse_ == '\0') {
                emitByte('-');
                continue;
            }
            // The start was already added as a member when it was read.
            int from = static_cast<unsigned char>(parse_[-2]) + 1;
            int to = static_cast<unsigned char>(*parse_);
            if (from > to + 1)
                throw CompileError{"invalid [] range"};
            for (; from <= to; ++from)
                emitByte(static_cast<unsigned char>(from));
            ++parse_;
        }
        emitByte('\0');
        if (*parse_ != ']')
            throw CompileError{"unmatched []"};
        ++parse_;
        return node;
    }

    // A run of ordinary characters; a quantifier after it takes only its last.
    std::size_t parseLiteralRun(int& flags) {
        --parse_;
        std::size_t length = std::strcspn(parse_, kMeta);
        if (length == 0)
            throw CompileError{"internal disaster"};
        if (length > 1 && isQuantifier(parse_[length]))
            --length;
        flags |= kHasWidth;
        if (length == 1)
            flags |= kSimple;
        std::size_t node = emitNode(kRegexpExactly);
        for (; length > 0; --length)
            emitByte(static_cast<unsigned char>(*parse_++));
        emitByte('\0');
        return node;
    }
};

// The hints that let the matcher skip positions: only for a pattern of one
// branch, whose nodes follow the first branch node.
void setMatchHints(RegexpProgram& program, int flags) {
    const std::vector<unsigned char>& code = program.program;
    auto next = [&code](std::size_t node) { return nextRegexpNode(code, node); };
    auto operandText = [&code](std::size_t node) {
        return reinterpret_cast<const char*>(code.data() + node + kRegexpNodeHeader);
    };

    std::size_t first = 1;
    if (code[next(first)] != kRegexpEnd)
        return;
    std::size_t scan = first + kRegexpNodeHeader;
    if (code[scan] == kRegexpExactly)
        program.firstChar = *operandText(scan);
    else if (code[scan] == kRegexpBol)
        program.anchored = true;
    // A leading "*" or "?" makes every position a candidate: a literal the
    // match must contain rules most of them out cheaply.
    if (!(flags & kSpStart))
        return;
    for (; scan != kRegexpNoNode; scan = next(scan)) {
        if (code[scan] != kRegexpExactly)
            continue;
        const char* literal = operandText(scan);
        if (std::strlen(literal) >= program.requiredLiteral.size())
            program.requiredLiteral = literal;
    }
}

} // namespace

void reportRegexpError(const char* text) {
    showMessageId(kMessageExclamation, kRegexpErrorStringId, text);
}

std::unique_ptr<RegexpProgram> compileRegexp(const char* pattern) {
    if (!pattern) {
        reportRegexpError("NULL argument");
        return nullptr;
    }
    try {
        RegexpCompiler counter(pattern, nullptr);
        counter.compile();
        if (counter.size() >= kRegexpMaxProgram)
            throw CompileError{"regexp too big"};

        auto program = std::make_unique<RegexpProgram>();
        program->groupStarts.fill(kRegexpNoPosition);
        program->groupEnds.fill(kRegexpNoPosition);
        program->program.reserve(counter.size());
        RegexpCompiler writer(pattern, &program->program);
        int flags = writer.compile();
        setMatchHints(*program, flags);
        return program;
    } catch (const CompileError& error) {
        reportRegexpError(error.text);
    } catch (const std::bad_alloc&) {
        reportRegexpError("out of space");
    }
    return nullptr;
}
