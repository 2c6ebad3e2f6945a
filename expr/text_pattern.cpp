/*
 * Finds the occurrences of a pattern in a text, one per call of next. The constructor decides once
 * between a compiled regular expression and a lower-cased plain text; startWalk sets the text and
 * the position, and next searches from that position and moves it on. startWalk has to come before
 * next, and again for each new text.
 */
#include "expr/text_pattern.h"

#include "core/host.h"
#include "core/text_case.h"

#include <algorithm>
#include <functional>

namespace {

PatternMatch wholeMatch(std::size_t start, std::size_t end) {
    PatternMatch match;
    match.starts.fill(kRegexpNoPosition);
    match.ends.fill(kRegexpNoPosition);
    match.starts[0] = start;
    match.ends[0] = end;
    return match;
}

} // namespace

TextPattern::TextPattern(const std::string& pattern, std::size_t minimumSlashed,
                         const char* errorLead) {
    // The test for 2 characters holds whatever minimumSlashed is: a lone "/" would otherwise serve
    // as both slashes, and size - 2 would wrap.
    if (pattern.size() >= minimumSlashed && pattern.size() >= 2 && pattern.front() == '/' &&
        pattern.back() == '/') {
        program_ = compileRegexp(pattern.substr(1, pattern.size() - 2).c_str());
        if (!program_)
            showMessage("%s%s", errorLead, pattern.c_str());
        return;
    }
    plain_ = true;
    lowerPattern_ = pattern;
    lowerLocaleText(lowerPattern_);
}

void TextPattern::startWalk(std::string_view text) {
    text_ = text;
    from_ = 0;
    if (plain_) {
        // Positions found in this copy are handed out as positions in the text, so lower-casing
        // must keep every character at its index.
        lowerText_ = text;
        lowerLocaleText(lowerText_);
    }
}

bool TextPattern::next(PatternMatch& match) {
    // A position equal to the size is still searched, since a regular expression may match emptily
    // at the very end.
    if (from_ > text_.size())
        return false;
    if (plain_) {
        if (lowerPattern_.empty())
            return false;
        auto begin = lowerText_.begin() + static_cast<std::ptrdiff_t>(from_);
        auto found = std::search(
            begin, lowerText_.end(),
            std::boyer_moore_horspool_searcher(lowerPattern_.begin(), lowerPattern_.end()));
        if (found == lowerText_.end())
            return false;
        auto start = static_cast<std::size_t>(found - lowerText_.begin());
        match = wholeMatch(start, start + lowerPattern_.size());
    } else {
        if (!program_ || !executeRegexp(program_.get(), text_, from_))
            return false;
        match = PatternMatch{program_->groupStarts, program_->groupEnds};
    }
    // A match from 3 to 5 continues at 5; an empty one at 3 continues at 4, or it would be found
    // again forever.
    from_ = match.ends[0] > match.starts[0] ? match.ends[0] : match.starts[0] + 1;
    return true;
}
