/*
 * Finds and replaces a search text in one field, either as plain text or through a compiled
 * regular expression when the pattern carries one. Both kinds report matches as a start and length
 * counted from the beginning of the field. The groups of the last match stay in the program, so a
 * replacement must be expanded before the next search overwrites them.
 */
#include "items/search_text.h"

#include "core/regexp.h"
#include "core/text_compare.h"

#include <cctype>

namespace {

// The system's comparison of one-character texts, as the search has always
// compared letters.
bool sameCharNoCase(char a, char b) {
    return a == b || equalTextNoCase(std::string_view(&a, 1), std::string_view(&b, 1));
}

std::optional<TextMatch> findPlain(std::string_view text, std::string_view wanted, std::size_t from,
                                   bool ignoreCase) {
    if (!ignoreCase) {
        const std::size_t at = text.find(wanted, from);
        return at == std::string_view::npos ? std::nullopt
                                            : std::optional<TextMatch>({at, wanted.size()});
    }
    // Looking for "SWORD" in "Broadsword" tries starts 0 to 5 and matches at 5; a wanted text
    // longer than the field is never compared.
    for (std::size_t at = from; at + wanted.size() <= text.size(); ++at) {
        std::size_t matched = 0;
        while (matched < wanted.size() && sameCharNoCase(text[at + matched], wanted[matched]))
            ++matched;
        if (matched == wanted.size())
            return TextMatch{at, wanted.size()};
    }
    return std::nullopt;
}

void appendGroup(std::string& out, const RegexpProgram& program, std::string_view text, int group,
                 char digit) {
    const std::size_t start = program.groupStarts[group];
    const std::size_t end = program.groupEnds[group];
    // A group that took no part in the match puts its digit in the output, so \3 then gives "3".
    if (start == kRegexpNoPosition || end == kRegexpNoPosition || end < start)
        out += digit;
    else
        out.append(text.substr(start, end - start));
}

// The replacement for the regular expression's last match in text.
void appendExpanded(std::string& out, std::string_view replacement, const RegexpProgram& program,
                    std::string_view text) {
    for (std::size_t at = 0; at < replacement.size(); ++at) {
        const char c = replacement[at];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end of the replacement is dropped.
        if (++at == replacement.size())
            break;
        const char escaped = replacement[at];
        // Just one digit is read: \12 is group 1 followed by "2". With groups "long" and "bow",
        // \2-\1 gives "bow-long".
        if (std::isdigit(static_cast<unsigned char>(escaped)))
            appendGroup(out, program, text, escaped - '0', escaped);
        else
            out += escaped;
    }
}

} // namespace

std::optional<TextMatch> findTextMatch(const SearchPattern& pattern, std::string_view text,
                                       std::size_t from) {
    if (!pattern.regexp)
        return findPlain(text, pattern.text, from, pattern.ignoreCase);
    if (from > text.size() || !executeRegexp(pattern.regexp, text, from))
        return std::nullopt;
    const std::size_t start = pattern.regexp->groupStarts[0];
    return TextMatch{start, pattern.regexp->groupEnds[0] - start};
}

bool patternFailed(const SearchPattern& pattern) {
    // Tells about the program's latest run, so it must be asked before another search; a plain
    // search cannot fail.
    return pattern.regexp && pattern.regexp->searchFailed;
}

bool fieldMatches(const SearchPattern& pattern, const std::string* field) {
    if (pattern.matchAnything)
        return true;
    // An empty search text finds only empty or absent fields, also when a regular expression was
    // asked for.
    if (!field || pattern.text.empty())
        return pattern.text.empty() && (!field || field->empty());
    return findTextMatch(pattern, *field).has_value();
}

std::string replaceAllMatches(const SearchPattern& pattern, std::string_view text,
                              std::string_view replacement) {
    std::string out;
    std::size_t from = 0;
    while (std::optional<TextMatch> match = findTextMatch(pattern, text, from)) {
        // An empty match would leave the position where it is and repeat forever, so replacing
        // stops and the rest is copied unchanged.
        if (match->length == 0)
            break;
        out.append(text.substr(from, match->start - from));
        if (pattern.regexp)
            appendExpanded(out, replacement, *pattern.regexp, text);
        else
            out.append(replacement);
        // Continues behind the match in the original text, so inserted text is not searched: "a"
        // to "aa" turns "banana" into "baanaanaa".
        from = match->start + match->length;
    }
    // A failed expression also ends the loop and arrives here, so the caller has to ask
    // patternFailed() before using the result.
    out.append(text.substr(from));
    return out;
}
