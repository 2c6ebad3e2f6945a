#pragma once
// The regular expressions of the string built-ins, the macro preprocessor and
// Search and Change: a small backtracking engine that compiles a pattern into
// byte code and finds the leftmost match, the first alternative that matches
// winning (not the longest, as POSIX would have it).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Entry 0 is the whole match, entries 1 to 9 the groups.
constexpr int kRegexpSlots = 10;
// The position of a group that took no part in the match.
constexpr std::size_t kRegexpNoPosition = std::string_view::npos;

constexpr unsigned char kRegexpMagic = 0x9C;
// Programs of this size or more are refused; node offsets stay below it.
constexpr std::size_t kRegexpMaxProgram = 32767;

// A node is its opcode, a two-byte offset to the next node (high byte first,
// 0 for none, counted backward for kRegexpBack) and the operand.
enum RegexpOpcode : unsigned char {
    kRegexpEnd = 0,
    kRegexpBol = 1,
    kRegexpEol = 2,
    kRegexpAny = 3,
    kRegexpAnyOf = 4,   // operand: the set's characters, NUL-terminated
    kRegexpAnyBut = 5,  // operand: as kRegexpAnyOf
    kRegexpBranch = 6,  // operand: the first node of this alternative
    kRegexpBack = 7,    // the loop of a "*" or "+" on a complex atom
    kRegexpExactly = 8, // operand: the characters, NUL-terminated
    kRegexpNothing = 9,
    kRegexpStar = 10, // operand: the one-character node repeated
    kRegexpPlus = 11, // operand: as kRegexpStar
    kRegexpOpen = 20, // + group number 1 to 9
    kRegexpClose = 30,
};

// How the search may go on after a failed try where a single-branch pattern
// begins with "*" or "+" on one character.
enum class RegexpLead : unsigned char {
    kNone,
    // ".*" or ".+": a match at any later start would also match at the first.
    kAnyRun,
    // "x*" or "x+": the starts after a failed one, up to the first byte past
    // the run of x it began with, would only try again what failed there.
    kCharRun,
};

struct RegexpProgram {
    // Indexes into the text of the last match; kRegexpNoPosition when unset.
    std::array<std::size_t, kRegexpSlots> groupStarts{};
    std::array<std::size_t, kRegexpSlots> groupEnds{};
    // Hints that skip positions which cannot match; they never change a result.
    char firstChar = '\0';       // every match begins with it; '\0' for none
    bool anchored = false;       // only the start of the text can match
    std::string requiredLiteral; // every match contains it; empty for none
    // The most bytes a match can hold before requiredLiteral; npos when a
    // repetition comes first.
    std::size_t literalReach = std::string_view::npos;
    // The bytes every match begins with one of; not known (false) when a
    // match may be empty or begin with any byte.
    bool hasFirstBytes = false;
    std::array<bool, 256> firstBytes{};
    RegexpLead lead = RegexpLead::kNone;
    std::array<bool, 256> leadBytes{}; // the x of a kCharRun lead
    // The byte of requiredLiteral the search looks for first: the one
    // likely rarest in text.
    std::size_t literalGuard = 0;
    // The bytes each "[...]" node takes, by the node's place in program.
    std::vector<std::pair<std::size_t, std::array<bool, 256>>> setBytes;
    std::vector<unsigned char> program; // kRegexpMagic, then the nodes
    // Set when the last search ended in an error (reported) instead of
    // finding or ruling out a match: a caller that searches many texts with
    // the program stops there rather than report it again for each.
    bool searchFailed = false;
};

// Null after reporting the error through reportRegexpError.
std::unique_ptr<RegexpProgram> compileRegexp(const char* pattern);

// 1 when text holds a match that starts at or after position from, with the
// group positions set (indexes into the whole text); 0 otherwise. "^" only
// matches at index 0, so a caller that walks a text by searching again from
// the end of the last match (one further after an empty match) never sees it
// match again. A match that would take more than a fixed amount of work is
// reported and gives 0 with searchFailed set, so that a pathological pattern
// cannot hang the program.
int executeRegexp(RegexpProgram* program, std::string_view text, std::size_t from = 0);

// The work (nodes tried and characters counted by "*" and "+") one search may
// take before it is given up as too complex.
constexpr std::uint64_t kRegexpDefaultStepBudget = 10'000'000;
// Replaces the budget and returns the one it replaces; the fuzz target keeps
// it small so that pathological patterns cost it little time.
std::uint64_t setRegexpStepBudget(std::uint64_t steps);

// "Regular expression error: %s" as a warning.
void reportRegexpError(const char* text);
