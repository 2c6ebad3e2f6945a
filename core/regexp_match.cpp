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

// Backtracking with its own stack of choices rather than recursion, so that
// a long text cannot exhaust the call stack. Group positions are written on
// the way forward and undone when a choice is taken back; the last
// repetition of a group on the successful path is what remains.
class Matcher {
  public:
    Matcher(RegexpProgram& program, std::string_view text) : program_(program), text_(text) {}

    // True when the program matches at start, with the group positions set.
    bool matchAt(std::size_t start) {
        program_.groupStarts.fill(kRegexpNoPosition);
        program_.groupEnds.fill(kRegexpNoPosition);
        choices_.clear();
        undo_.clear();
        if (!run(1, start))
            return false;
        program_.groupStarts[0] = start;
        program_.groupEnds[0] = matchEnd_;
        return true;
    }

  private:
    RegexpProgram& program_;
    std::string_view text_;
    std::vector<Choice> choices_;
    std::vector<GroupWrite> undo_;
    std::uint64_t steps_ = 0;
    std::size_t matchEnd_ = 0;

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

    std::string_view operandText(std::size_t node) const {
        std::size_t start = node + kRegexpNodeHeader;
        if (start >= code().size())
            throw MatchError{"corrupted pointers"};
        const void* end = std::memchr(code().data() + start, 0, code().size() - start);
        if (!end)
            throw MatchError{"corrupted pointers"};
        const char* text = reinterpret_cast<const char*>(code().data() + start);
        return {text, static_cast<std::size_t>(static_cast<const char*>(end) - text)};
    }

    bool inSet(std::size_t node, char c) const {
        return c != '\0' && operandText(node).find(c) != std::string_view::npos;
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
            char c = operandText(node).empty() ? '\0' : operandText(node).front();
            while (end < text_.size() && text_[end] == c)
                ++end;
            break;
        }
        case kRegexpAnyOf:
        case kRegexpAnyBut: {
            // A table, so that a long run against a large set stays linear.
            std::array<bool, 256> inSet{};
            for (char c : operandText(node))
                inSet[static_cast<unsigned char>(c)] = true;
            bool member = op(node) == kRegexpAnyOf;
            while (end < text_.size() && inSet[static_cast<unsigned char>(text_[end])] == member)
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
        if (after != kRegexpNoNode && op(after) == kRegexpExactly && !operandText(after).empty())
            nextChar = operandText(after).front();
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
                std::string_view literal = operandText(scan);
                ok = text_.substr(position).starts_with(literal);
                position += ok ? literal.size() : 0;
                break;
            }
            case kRegexpAnyOf:
            case kRegexpAnyBut:
                ok = position < text_.size() &&
                     inSet(scan, text_[position]) == (opcode == kRegexpAnyOf);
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

int search(RegexpProgram& program, std::string_view text, std::size_t from) {
    if (!program.requiredLiteral.empty() &&
        text.find(program.requiredLiteral, from) == std::string_view::npos)
        return 0;
    Matcher matcher(program, text);
    if (program.anchored)
        return from == 0 && matcher.matchAt(0);
    if (program.firstChar != '\0') {
        for (std::size_t start = text.find(program.firstChar, from);
             start != std::string_view::npos; start = text.find(program.firstChar, start + 1)) {
            if (matcher.matchAt(start))
                return 1;
        }
        return 0;
    }
    for (std::size_t start = from; start <= text.size(); ++start) {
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
        reportRegexpError("corrupted program");
        return 0;
    }
    if (from > text.size())
        return 0;
    try {
        if (search(*program, text, from))
            return 1;
    } catch (const MatchError& error) {
        reportRegexpError(error.text);
    }
    program->groupStarts.fill(kRegexpNoPosition);
    program->groupEnds.fill(kRegexpNoPosition);
    return 0;
}
