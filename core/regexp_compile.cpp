#include "core/host.h"
#include "core/regexp.h"
#include "core/regexp_nodes.h"
#include "core/string_ids.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// What a parsed piece can do; decides which quantifiers it may take.
enum PieceFlags : int {
    kWorst = 0,
    kHasWidth = 1, // never matches the empty text
    kSimple = 2,   // one character: "*" and "+" on it need no loop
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

    // The program starts with the magic byte.
    void compile() {
        emitByte(kRegexpMagic);
        int flags;
        parseAlternatives(false, flags);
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
    }

    std::size_t parseBranch(int& flags) {
        flags = kWorst;
        std::size_t branch = emitNode(kRegexpBranch);
        std::size_t chain = kRegexpNoNode;
        while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
            int pieceFlags;
            std::size_t latest = parsePiece(pieceFlags);
            flags |= pieceFlags & kHasWidth;
            if (chain != kRegexpNoNode)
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
        flags = quantifier == '+' ? kHasWidth : kWorst;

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
            flags |= groupFlags & kHasWidth;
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

using ByteSet = std::array<bool, 256>;

// Adds the bytes the one-character node matches; false for "." (any byte).
bool addNodeBytes(const std::vector<unsigned char>& code, std::size_t node, ByteSet& bytes) {
    const auto* operand = code.data() + node + kRegexpNodeHeader;
    switch (code[node]) {
    case kRegexpExactly:
        bytes[operand[0]] = true;
        return true;
    case kRegexpAnyOf:
        for (; *operand != '\0'; ++operand)
            bytes[*operand] = true;
        return true;
    case kRegexpAnyBut: {
        ByteSet members{};
        for (; *operand != '\0'; ++operand)
            members[*operand] = true;
        for (std::size_t c = 0; c < bytes.size(); ++c)
            bytes[c] = bytes[c] || !members[c];
        return true;
    }
    default:
        return false;
    }
}

// The bytes a match can begin with, found by following every path through
// the nodes up to the first that takes a character; false when a match may
// be empty or begin with any byte.
bool collectFirstBytes(const std::vector<unsigned char>& code, ByteSet& bytes) {
    std::vector<std::size_t> pending{1};
    std::vector<bool> seen(code.size());
    while (!pending.empty()) {
        std::size_t node = pending.back();
        pending.pop_back();
        if (node == kRegexpNoNode || seen[node])
            continue;
        seen[node] = true;
        std::size_t after = nextRegexpNode(code, node);
        switch (code[node]) {
        case kRegexpEnd:
        case kRegexpAny:
            return false;
        case kRegexpExactly:
        case kRegexpAnyOf:
        case kRegexpAnyBut:
            addNodeBytes(code, node, bytes);
            break;
        case kRegexpStar:
        case kRegexpPlus:
            if (!addNodeBytes(code, node + kRegexpNodeHeader, bytes))
                return false;
            if (code[node] == kRegexpStar)
                pending.push_back(after);
            break;
        case kRegexpBranch:
            pending.push_back(node + kRegexpNodeHeader);
            if (after != kRegexpNoNode && code[after] == kRegexpBranch)
                pending.push_back(after);
            break;
        default: // "^", "$", groups and the empty nodes take no character
            pending.push_back(after);
        }
    }
    return true;
}

// Where the node after node begins in the code: one-character and literal
// nodes carry their operand.
std::size_t nodeEnd(const std::vector<unsigned char>& code, std::size_t node) {
    std::size_t end = node + kRegexpNodeHeader;
    if (code[node] == kRegexpExactly || code[node] == kRegexpAnyOf || code[node] == kRegexpAnyBut)
        end += std::strlen(reinterpret_cast<const char*>(code.data() + end)) + 1;
    return end;
}

// The most bytes a match can take before it reaches target, a node that
// every match passes; npos when a repetition may come first. Every path to
// target runs forward through the nodes before it, so one pass in order
// finds the longest.
std::size_t longestPathTo(const std::vector<unsigned char>& code, std::size_t target) {
    constexpr std::size_t kUnreached = std::string_view::npos;
    std::vector<std::size_t> longest(target + 1, kUnreached);
    longest[1] = 0;
    for (std::size_t node = 1; node < target; node = nodeEnd(code, node)) {
        if (longest[node] == kUnreached)
            continue;
        unsigned char opcode = code[node];
        if (opcode == kRegexpStar || opcode == kRegexpPlus || opcode == kRegexpBack)
            return kUnreached;
        auto reach = [&](std::size_t to, std::size_t width) {
            if (to <= target && (longest[to] == kUnreached || longest[to] < longest[node] + width))
                longest[to] = longest[node] + width;
        };
        std::size_t after = nextRegexpNode(code, node);
        if (opcode == kRegexpBranch) {
            reach(node + kRegexpNodeHeader, 0);
            if (after != kRegexpNoNode && code[after] == kRegexpBranch)
                reach(after, 0);
        } else if (opcode == kRegexpExactly) {
            reach(after, nodeEnd(code, node) - node - kRegexpNodeHeader - 1);
        } else {
            reach(after, opcode == kRegexpAny || opcode == kRegexpAnyOf || opcode == kRegexpAnyBut);
        }
    }
    return longest[target];
}

// Bytes in rough order of how often data files and text hold them, the most
// frequent first; any other byte is rarer still.
constexpr std::string_view kFrequentBytes = " e\"taoinsrlhdcumf0123456789pgwybvk.,=xjqz"
                                            "ETAOINSRLHDCUMFPGWYBVKXJQZ;:";

void setLiteralGuard(RegexpProgram& program) {
    auto rarity = [](char c) { return kFrequentBytes.find(c); };
    const std::string& literal = program.requiredLiteral;
    for (std::size_t i = 1; i < literal.size(); ++i)
        if (rarity(literal[i]) > rarity(literal[program.literalGuard]))
            program.literalGuard = i;
}

// Tables of the bytes each set node takes, so that the matcher tests a byte
// with one look-up.
void setSetBytes(RegexpProgram& program) {
    const std::vector<unsigned char>& code = program.program;
    for (std::size_t node = 1; node < code.size(); node = nodeEnd(code, node)) {
        if (code[node] != kRegexpAnyOf && code[node] != kRegexpAnyBut)
            continue;
        program.setBytes.emplace_back(node, ByteSet{});
        addNodeBytes(code, node, program.setBytes.back().second);
    }
}

// The hints that let the matcher skip positions. Only a pattern of one
// branch, whose nodes follow the first branch node, gets those that come
// from its sequence of nodes.
void setMatchHints(RegexpProgram& program) {
    const std::vector<unsigned char>& code = program.program;
    auto next = [&code](std::size_t node) { return nextRegexpNode(code, node); };
    auto operandText = [&code](std::size_t node) {
        return reinterpret_cast<const char*>(code.data() + node + kRegexpNodeHeader);
    };

    program.hasFirstBytes = collectFirstBytes(code, program.firstBytes);
    std::size_t first = 1;
    if (code[next(first)] != kRegexpEnd)
        return;
    std::size_t scan = first + kRegexpNodeHeader;
    if (code[scan] == kRegexpExactly)
        program.firstChar = *operandText(scan);
    else if (code[scan] == kRegexpBol)
        program.anchored = true;
    if (code[scan] == kRegexpStar || code[scan] == kRegexpPlus) {
        bool anyByte = !addNodeBytes(code, scan + kRegexpNodeHeader, program.leadBytes);
        program.lead = anyByte ? RegexpLead::kAnyRun : RegexpLead::kCharRun;
    }
    // A literal every match contains rules out most texts cheaply; where the
    // pattern begins with one or only at the start, the search finds that
    // as fast.
    if (program.firstChar != '\0' || program.anchored)
        return;
    std::size_t literalNode = kRegexpNoNode;
    for (; scan != kRegexpNoNode; scan = next(scan)) {
        if (code[scan] != kRegexpExactly)
            continue;
        const char* literal = operandText(scan);
        if (std::strlen(literal) >= program.requiredLiteral.size()) {
            program.requiredLiteral = literal;
            literalNode = scan;
        }
    }
    if (literalNode == kRegexpNoNode)
        return;
    program.literalReach = longestPathTo(code, literalNode);
    setLiteralGuard(program);
}

} // namespace

void reportRegexpError(const char* text) {
    showMessageId(kMessageExclamation, IDS_REGEXP_ERROR, text);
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
        writer.compile();
        setSetBytes(*program);
        setMatchHints(*program);
        return program;
    } catch (const CompileError& error) {
        reportRegexpError(error.text);
    } catch (const std::bad_alloc&) {
        reportRegexpError("out of space");
    }
    return nullptr;
}
