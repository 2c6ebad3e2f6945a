#include "core/regexp.h"
#include "core/regexp_nodes.h"

#include <cstdint>
#include <cstring>

namespace {

// Nested loops over a group can take exponential time ("(a+)+b" against a
// long run of a's). Past this many steps (nodes tried and characters counted
// by "*" and "+") the match is given up, which bounds it to a fraction of a
// second.
std::uint64_t stepBudget = kRegexpDefaultStepBudget;

struct MatchError {
    const char* text;
};

// A place to resume when the path taken fails: the next alternative of a
// branch, or a "*" or "+" giving back one more repetition.
struct Choice {
    std::size_t node;
    std::size_t position; // a repetition's: where its run started
    std::size_t count;    // a repetition's: the most repetitions still to try
    std::size_t undoMark;
};

struct GroupWrite {
    std::size_t* slot;
    std::size_t previous;
};

// The stacks of a search, kept from one search to the next so that the many
// short searches of a walk over lines allocate nothing; large ones are let go.
struct MatchStacks {
    std::vector<Choice> choices;
    std::vector<GroupWrite> undo;
};

constexpr std::size_t kKeptStackEntries = 4096;

// Backtracking with its own stack of choices rather than recursion, so that
// a long text cannot exhaust the call stack. Group positions are written on
// the way forward and undone when a choice is taken back; the last
// repetition of a group on the successful path is what remains.
class Matcher {
  public:
    Matcher(RegexpProgram& program, std::string_view text, MatchStacks& stacks)
        : program_(program), text_(text), choices_(stacks.choices), undo_(stacks.undo) {}
    ~Matcher() {
        if (choices_.capacity() > kKeptStackEntries)
            std::vector<Choice>().swap(choices_);
        if (undo_.capacity() > kKeptStackEntries)
            std::vector<GroupWrite>().swap(undo_);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // True when the program matches at start, with the group positions set.
    // A failed try leaves every group unset, as the search began with them.
    bool matchAt(std::size_t start) {
        choices_.clear();
        undo_.clear();
        if (!run(1, start)) {
            for (; !undo_.empty(); undo_.pop_back())
                *undo_.back().slot = undo_.back().previous;
            return false;
        }
        program_.groupStarts[0] = start;
        program_.groupEnds[0] = matchEnd_;
        return true;
    }

  private:
    RegexpProgram& program_;
    std::string_view text_;
    std::vector<Choice>& choices_;
    std::vector<GroupWrite>& undo_;
    std::uint64_t steps_ = 0;
    std::size_t matchEnd_ = 0;
    std::array<bool, 256> madeSet_; // filled before each use

    const std::vector<unsigned char>& code() const { return program_.program; }

    void countSteps(std::uint64_t steps) {
        steps_ += steps;
        if (steps_ > stepBudget)
            throw MatchError{"match too complex"};
    }

    unsigned char op(std::size_t node) const {
        if (node >= code().size())
            throw MatchError{"corrupted pointers"};
        return code()[node];
    }

    std::size_t next(std::size_t node) const {
        if (node + kRegexpNodeHeader > code().size())
            throw MatchError{"corrupted pointers"};
        return nextRegexpNode(code(), node);
    }

    // The operand's byte at index, or a corrupted program reported.
    unsigned char operandByte(std::size_t node, std::size_t index) const {
        std::size_t at = node + kRegexpNodeHeader + index;
        if (at >= code().size())
            throw MatchError{"corrupted pointers"};
        return code()[at];
    }

    // The bytes the set node takes, from the program's tables or, where the
    // program lacks one, made from the operand.
    const std::array<bool, 256>& setBytesOf(std::size_t node) {
        for (const auto& [setNode, bytes] : program_.setBytes)
            if (setNode == node)
                return bytes;
        madeSet_.fill(op(node) == kRegexpAnyBut);
        for (std::size_t i = 0; operandByte(node, i) != '\0'; ++i)
            madeSet_[operandByte(node, i)] = op(node) == kRegexpAnyOf;
        return madeSet_;
    }

    // The length of the node's literal where the text holds it at position;
    // npos where it does not.
    std::size_t literalLengthAt(std::size_t node, std::size_t position) const {
        for (std::size_t i = 0;; ++i) {
            unsigned char expected = operandByte(node, i);
            if (expected == '\0')
                return i;
            if (position + i >= text_.size() ||
                static_cast<unsigned char>(text_[position + i]) != expected)
                return std::string_view::npos;
        }
    }

    void record(std::size_t* slot, std::size_t position) {
        undo_.push_back({slot, *slot});
        *slot = position;
    }

    // How many times the one-character node matches from position on.
    std::size_t countRepeats(std::size_t node, std::size_t position) {
        std::size_t end = position;
        switch (op(node)) {
        case kRegexpAny:
            end = text_.size();
            break;
        case kRegexpExactly: {
            unsigned char c = operandByte(node, 0);
            while (end < text_.size() && static_cast<unsigned char>(text_[end]) == c)
                ++end;
            break;
        }
        case kRegexpAnyOf:
        case kRegexpAnyBut: {
            const std::array<bool, 256>& bytes = setBytesOf(node);
            while (end < text_.size() && bytes[static_cast<unsigned char>(text_[end])])
                ++end;
            break;
        }
        default:
            throw MatchError{"internal foulup"};
        }
        countSteps(end - position);
        return end - position;
    }

    // Continues a "*" or "+" with at most count repetitions, fewest allowed
    // min: the rest of the pattern is tried after the longest count for
    // which it can start (a following literal must begin right there).
    bool takeRepeat(std::size_t node, std::size_t start, std::size_t count, std::size_t& scan,
                    std::size_t& position) {
        std::size_t min = op(node) == kRegexpStar ? 0 : 1;
        std::size_t after = next(node);
        char nextChar = '\0';
        if (after != kRegexpNoNode && op(after) == kRegexpExactly)
            nextChar = static_cast<char>(operandByte(after, 0));
        for (std::size_t tried = count + 1; tried-- > min;) {
            std::size_t end = start + tried;
            if (nextChar != '\0' && (end >= text_.size() || text_[end] != nextChar))
                continue;
            if (tried > min)
                choices_.push_back({node, start, tried - 1, undo_.size()});
            scan = after;
            position = end;
            return true;
        }
        return false;
    }

    // Resumes at the latest choice; false when none is left.
    bool backtrack(std::size_t& scan, std::size_t& position) {
        while (!choices_.empty()) {
            Choice choice = choices_.back();
            choices_.pop_back();
            for (; undo_.size() > choice.undoMark; undo_.pop_back())
                *undo_.back().slot = undo_.back().previous;
            if (op(choice.node) == kRegexpBranch) {
                scan = choice.node;
                position = choice.position;
                return true;
            }
            if (takeRepeat(choice.node, choice.position, choice.count, scan, position))
                return true;
        }
        return false;
    }

    bool run(std::size_t scan, std::size_t position) {
        for (;;) {
            countSteps(1);
            if (scan == kRegexpNoNode)
                throw MatchError{"corrupted pointers"};
            unsigned char opcode = op(scan);
            std::size_t after = next(scan);
            bool ok = true;
            switch (opcode) {
            case kRegexpBol:
                ok = position == 0;
                break;
            case kRegexpEol:
                ok = position == text_.size();
                break;
            case kRegexpAny:
                ok = position < text_.size();
                position += ok;
                break;
            case kRegexpExactly: {
                std::size_t length = literalLengthAt(scan, position);
                ok = length != std::string_view::npos;
                position += ok ? length : 0;
                break;
            }
            case kRegexpAnyOf:
            case kRegexpAnyBut:
                ok = position < text_.size() &&
                     setBytesOf(scan)[static_cast<unsigned char>(text_[position])];
                position += ok;
                break;
            case kRegexpNothing:
            case kRegexpBack:
                break;
            case kRegexpBranch:
                if (after != kRegexpNoNode && op(after) == kRegexpBranch)
                    choices_.push_back({after, position, 0, undo_.size()});
                after = scan + kRegexpNodeHeader;
                break;
            case kRegexpStar:
            case kRegexpPlus: {
                std::size_t count = countRepeats(scan + kRegexpNodeHeader, position);
                ok = takeRepeat(scan, position, count, after, position);
                break;
            }
            case kRegexpEnd:
                matchEnd_ = position;
                return true;
            default:
                if (opcode > kRegexpOpen && opcode < kRegexpOpen + kRegexpSlots)
                    record(&program_.groupStarts[opcode - kRegexpOpen], position);
                else if (opcode > kRegexpClose && opcode < kRegexpClose + kRegexpSlots)
                    record(&program_.groupEnds[opcode - kRegexpClose], position);
                else
                    throw MatchError{"memory corruption"};
            }
            if (ok)
                scan = after;
            else if (!backtrack(scan, position))
                return false;
        }
    }
};

// Where the required literal first occurs at or after from, or npos: found
// by its rarest byte, which the C library finds fast.
std::size_t findLiteral(const RegexpProgram& program, std::string_view text, std::size_t from) {
    const std::string& literal = program.requiredLiteral;
    const std::size_t guard = program.literalGuard;
    for (std::size_t at = from + guard; at < text.size(); ++at) {
        const void* hit = std::memchr(text.data() + at, literal[guard], text.size() - at);
        if (!hit)
            break;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (text.compare(at - guard, literal.size(), literal) == 0)
            return at - guard;
    }
    return std::string_view::npos;
}

// The first position a match can begin at, at or after from: none before
// the required literal's reach.
std::size_t firstPossibleStart(const RegexpProgram& program, std::string_view text,
                               std::size_t from) {
    if (program.requiredLiteral.empty())
        return from;
    std::size_t found = findLiteral(program, text, from);
    if (found == std::string_view::npos)
        return found;
    if (program.literalReach != std::string_view::npos && found - from > program.literalReach)
        return found - program.literalReach;
    return from;
}

// The first position from start on that a match can begin at: where the
// byte is one a match begins with, or every position (the end of the text
// too) when that is not known.
std::size_t nextStart(const RegexpProgram& program, std::string_view text, std::size_t start) {
    if (!program.hasFirstBytes)
        return start;
    while (start < text.size() && !program.firstBytes[static_cast<unsigned char>(text[start])])
        ++start;
    return start < text.size() ? start : std::string_view::npos;
}

// Where to try after a failed try at start.
std::size_t startAfter(const RegexpProgram& program, std::string_view text, std::size_t start) {
    if (program.lead == RegexpLead::kCharRun)
        while (start < text.size() && program.leadBytes[static_cast<unsigned char>(text[start])])
            ++start;
    return start + 1;
}

int search(RegexpProgram& program, std::string_view text, std::size_t from) {
    const std::size_t begin = firstPossibleStart(program, text, from);
    if (begin == std::string_view::npos)
        return 0;
    program.groupStarts.fill(kRegexpNoPosition);
    program.groupEnds.fill(kRegexpNoPosition);
    thread_local MatchStacks stacks;
    Matcher matcher(program, text, stacks);
    if (program.anchored)
        return from == 0 && matcher.matchAt(0);
    if (program.lead == RegexpLead::kAnyRun)
        return matcher.matchAt(begin);
    if (program.firstChar != '\0') {
        for (std::size_t start = text.find(program.firstChar, begin);
             start != std::string_view::npos; start = text.find(program.firstChar, start + 1)) {
            if (matcher.matchAt(start))
                return 1;
        }
        return 0;
    }
    for (std::size_t start = nextStart(program, text, begin); start <= text.size();
         start = nextStart(program, text, startAfter(program, text, start))) {
        if (matcher.matchAt(start))
            return 1;
    }
    return 0;
}

} // namespace

std::uint64_t setRegexpStepBudget(std::uint64_t steps) {
    const std::uint64_t previous = stepBudget;
    stepBudget = steps;
    return previous;
}

int executeRegexp(RegexpProgram* program, std::string_view text, std::size_t from) {
    if (!program) {
        reportRegexpError("NULL parameter");
        return 0;
    }
    if (program->program.empty() || program->program[0] != kRegexpMagic) {
        program->searchFailed = true;
        reportRegexpError("corrupted program");
        return 0;
    }
    program->searchFailed = false;
    if (from > text.size())
        return 0;
    try {
        if (search(*program, text, from))
            return 1;
    } catch (const MatchError& error) {
        program->searchFailed = true;
        reportRegexpError(error.text);
    }
    program->groupStarts.fill(kRegexpNoPosition);
    program->groupEnds.fill(kRegexpNoPosition);
    return 0;
}
