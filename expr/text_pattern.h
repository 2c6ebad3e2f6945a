#pragma once
// The patterns of the string built-ins: a text written between slashes is a
// regular expression, any other text is found without regard to case.

#include "core/regexp.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// One occurrence: entry 0 the whole of it, 1 to 9 the groups of a regular
// expression (kRegexpNoPosition when unset), as indexes into the text.
struct PatternMatch {
    std::array<std::size_t, kRegexpSlots> starts;
    std::array<std::size_t, kRegexpSlots> ends;
};

class TextPattern {
  public:
    // A regular expression when the pattern is at least minimumSlashed
    // characters long and begins and ends with "/"; when that does not
    // compile, errorLead followed by the whole pattern is shown and valid()
    // is false.
    TextPattern(const std::string& pattern, std::size_t minimumSlashed, const char* errorLead);

    bool valid() const { return plain_ || program_; }
    bool isRegexp() const { return program_ != nullptr; }

    // Walks the occurrences in the text from its start, each searched after
    // the end of the one before (one character further after an empty one,
    // so that the walk ends). The text must outlive the walk. An empty plain
    // text occurs nowhere.
    void startWalk(std::string_view text);
    // The next occurrence; false at the end of the walk.
    bool next(PatternMatch& match);

  private:
    bool plain_ = false;
    std::string lowerPattern_;
    std::string_view text_;
    std::string lowerText_; // lower-cased once, so that a long walk stays linear
    std::size_t from_ = 0;
    std::unique_ptr<RegexpProgram> program_;
};
