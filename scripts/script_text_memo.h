#pragma once
// What reading a script's statements found, kept for the run. A loop body or
// a subroutine reads the same statements pass after pass; the readers of
// script_tokens.h ask here first, and a statement read before gives its
// token, its raw parts and where it ends without being read again. What the
// run does with the parts ("$" expansion, evaluation) is done every pass.
//
// Texts are freed and made anew during a run (an include read again, a
// subroutine defined anew, the text exec loads), often at the same address:
// so each text is known by an id no other text of the run shares, and a
// place by its text's id and its offset, never by its address alone.

#include "scripts/script_expressions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A text statements are read from: [begin, end), with its id.
struct ScriptTextSpan {
    std::uint64_t id = 0; // 0: no text; nothing is kept
    const char* begin = nullptr;
    const char* end = nullptr;
};

// What one reader found at one place.
struct ScriptTextReading {
    std::string text;             // the token or the raw text read
    std::uint32_t start = 0;      // a token's own start (after blanks), as an offset
    std::uint32_t after = 0;      // where reading ended, as an offset
    std::int32_t linesBefore = 0; // line ends passed before a token's start
    std::int32_t lines = 0;       // line ends passed in all
    int code = 0;                 // a token's code
    char found = 0;               // the delimiter that ended a scan
    std::string delimiters;       // a scan's delimiters
};

// What reading a call found: the subroutine's name, each argument's raw
// text with the line ends passed from the call's start through its end, and
// the line ends the whole call passed.
struct ScriptCallReading {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::int32_t> argumentLines;
    std::int32_t lines = 0;
};

// What reading a statement of the form "target = expression;" found (an
// assignment, or set with its field for a target): the target (trimmed when
// it has nothing to expand), the expression's raw text, and where the
// statement ends. The lines are those passed from where reading began.
struct ScriptStatementReading {
    std::string target;
    bool expandTarget = false;    // an assignment's target has "$" references
    bool ofLastItemAdded = false; // set's field was "$@field"
    std::string expression;
    std::uint32_t after = 0;
    std::int32_t targetLines = 0; // through the target's "="
    std::int32_t lines = 0;
    // What an assignment's target found the last time.
    mutable ScriptNameBinding binding;
};

struct ScriptCompiledBlock;

// The readers whose results are kept.
enum class ScriptReader : std::uint8_t { token, scan, parenthesised, assignment, set };

class ScriptTextMemo {
  public:
    ScriptTextMemo();
    ~ScriptTextMemo();
    ScriptTextMemo(const ScriptTextMemo&) = delete;
    ScriptTextMemo& operator=(const ScriptTextMemo&) = delete;

    // The text being read; returns the one before.
    ScriptTextSpan setText(const ScriptTextSpan& text) {
        const ScriptTextSpan before = text_;
        text_ = text;
        return before;
    }
    // A fresh id for a text about to be read.
    std::uint64_t newTextId() { return ++lastId_; }

    // What the reader found at position before, or null.
    const ScriptTextReading* find(ScriptReader reader, const char* position) const;
    // Keeps what the reader found at position (in the current text); nothing
    // once the memo holds its most.
    void keep(ScriptReader reader, const char* position, ScriptTextReading reading);
    // Whether the position is in the current text, whose readings are kept.
    bool covers(const char* position) const {
        return text_.id != 0 && position >= text_.begin && position < text_.end;
    }
    // A position of the current text as an offset, and back.
    std::uint32_t offsetOf(const char* position) const {
        return static_cast<std::uint32_t>(position - text_.begin);
    }
    const char* at(std::uint32_t offset) const { return text_.begin + offset; }
    // What reading the statement (assignment or set) at position found
    // before, or null; keeps what it found.
    const ScriptStatementReading* findStatement(ScriptReader reader, const char* position) const;
    void keepStatement(ScriptReader reader, const char* position, ScriptStatementReading reading);
    // What reading the call text found before, or null; keeps what it found.
    const ScriptCallReading* findCall(const std::string& text) const;
    void keepCall(const std::string& text, ScriptCallReading reading);
    // The compiled block whose statements start at position (made on first
    // use), or null when the position is in no text read or the memo holds
    // its most blocks. A block lasts until the memo is cleared.
    ScriptCompiledBlock* block(const char* position);
    // Counts bytes a block's compiled code takes; false (nothing counted)
    // once the blocks would take more than their share.
    bool chargeBlock(std::size_t bytes);
    // Forgets every reading (not the ids given: a text kept beyond the run,
    // such as a subroutine's body, keeps its id).
    void clear();

  private:
    struct Key {
        std::uint64_t id;
        std::uint32_t offset;
        ScriptReader reader;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    bool keyOf(ScriptReader reader, const char* position, Key& key) const;

    ScriptTextSpan text_;
    std::uint64_t lastId_ = 0;
    std::size_t bytes_ = 0;
    std::unordered_map<Key, ScriptTextReading, KeyHash> readings_;
    std::unordered_map<std::string, ScriptCallReading> calls_;
    std::unordered_map<Key, ScriptStatementReading, KeyHash> statements_;
    std::unordered_map<Key, std::unique_ptr<ScriptCompiledBlock>, KeyHash> blocks_;
    std::size_t blockBytes_ = 0;
};

// Makes a text the one being read for as long as it lives.
class ScriptTextScope {
  public:
    // A text with an id of its own (a subroutine's body keeps one).
    ScriptTextScope(ScriptTextMemo& memo, std::uint64_t id, const std::string& text);
    // A text read now for the first time: it gets a new id.
    ScriptTextScope(ScriptTextMemo& memo, const std::string& text)
        : ScriptTextScope(memo, memo.newTextId(), text) {}
    ~ScriptTextScope() { memo_.setText(before_); }
    ScriptTextScope(const ScriptTextScope&) = delete;
    ScriptTextScope& operator=(const ScriptTextScope&) = delete;

  private:
    ScriptTextMemo& memo_;
    ScriptTextSpan before_;
};
