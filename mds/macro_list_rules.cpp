/*
 * Turns the text of a list argument into separate values and back, and decides how those values
 * may change in between. A value is split into the selected entries, the offered entries are
 * reduced by those, and typed text is tested before it joins the selection. An entry taken out of
 * the selection gets its old place among the offered ones worked out from the original order. The
 * functions share no state: the caller holds the lists and passes them in, and refusals are shown
 * to the user directly. Comparisons between values ignore case.
 */
#include "mds/macro_list_rules.h"

#include "core/host.h"
#include "core/regexp.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/tokenizer.h"
#include "macros/macro_arg_types.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

bool containsNoCase(const std::vector<std::string>& values, std::string_view text) {
    return std::any_of(values.begin(), values.end(),
                       [&](const std::string& value) { return equalTextNoCase(value, text); });
}

// 1 matches, 0 does not, -1 the expression does not compile.
int matchesCheckExpression(const std::string& expression, const std::string& text) {
    // The anchors make the expression cover the whole text: [0-9]+ accepts 12 but not 12a, which
    // it would otherwise match in part.
    std::unique_ptr<RegexpProgram> program = compileRegexp(("^" + expression + "$").c_str());
    if (!program)
        return -1;
    return executeRegexp(program.get(), text) == 1 ? 1 : 0;
}

} // namespace

// With the terminator "; " the only separator is the semicolon, so "a; b;;c" gives a, b and c: the
// blank after the first semicolon is trimmed and the empty piece is dropped.
std::vector<std::string> splitListValue(std::string_view value, std::string_view terminator) {
    std::string separators;
    std::copy_if(terminator.begin(), terminator.end(), std::back_inserter(separators),
                 [](char c) { return c != ' '; });
    std::vector<std::string> values;
    Tokenizer tokenizer(value, separators);
    std::string piece;
    while (tokenizer.next(piece)) {
        std::string trimmed = trimWhiteSpace(piece);
        if (!trimmed.empty())
            values.push_back(std::move(trimmed));
    }
    return values;
}

std::string joinListValues(const std::vector<std::string>& values, std::string_view terminator) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            joined += terminator;
        joined += values[i];
    }
    return joined;
}

bool listAllowsTyping(const ListArgType& type) {
    return type.allowOther || type.values.empty();
}

// The tests run in order and the first that fails shows its message and ends the call, so a
// refusal brings up one message, not several.
bool acceptListValue(const ListArgType& type, const std::string& text,
                     const std::vector<std::string>& selected, const void* owner) {
    // An empty terminator must skip this test, because find reports an empty string at position 0
    // of any text and every value would be refused.
    if (!type.terminator.empty() && text.find(type.terminator) != std::string::npos) {
        showMessageCaption(owner, "Value Not Allowed", kMessageExclamation,
                           "\"%s\" may not appear in the value because it is used as a delimiter.",
                           type.terminator.c_str());
        return false;
    }
    if (!type.checkExpression.empty()) {
        int match = matchesCheckExpression(type.checkExpression, text);
        if (match < 0) {
            showMessageCaption(owner, "Check Expression Error", kMessageExclamation,
                               "The check expression, \"%s\", did not compile.",
                               type.checkExpression.c_str());
            return false;
        }
        if (match == 0) {
            const char* message = type.checkMessage.empty()
                                      ? "The value you entered is not formatted properly."
                                      : type.checkMessage.c_str();
            // The message comes from the type, so it is passed as an argument; a percent sign in
            // it would be taken as a format otherwise.
            showMessageCaption(owner, "Error", kMessageOk, "%s", message);
            return false;
        }
    }
    if (!type.duplicates && containsNoCase(selected, text)) {
        showMessageCaption(owner, "Already Present", kMessageInformation,
                           "The item %s is already present in the list.", text.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> valuesStillOffered(const std::vector<std::string>& offered,
                                            const std::vector<std::string>& selected,
                                            bool duplicates) {
    if (duplicates)
        return offered;
    // The set holds views into selected, not copies, so it is good only while that list stays
    // unchanged, which holds within this call.
    std::unordered_set<std::string_view, TextNoCaseHash, TextNoCaseEqual> taken(selected.begin(),
                                                                                selected.end());
    std::vector<std::string> still;
    std::copy_if(offered.begin(), offered.end(), std::back_inserter(still),
                 [&](const std::string& value) { return !taken.contains(value); });
    return still;
}

// Counts the offered entries that rank before the value. With the order A, B, C, D and A, D still
// offered, C has rank 2; only A ranks lower, so C goes to position 1, between them. The result is
// an insert position and may equal offered.size().
std::size_t returnedValuePosition(const std::vector<std::string>& order,
                                  const std::vector<std::string>& offered, std::string_view value) {
    // The largest possible rank keeps entries missing from the order from counting as earlier than
    // a known value.
    constexpr std::size_t kNeverOffered = std::numeric_limits<std::size_t>::max();
    std::unordered_map<std::string_view, std::size_t, TextNoCaseHash, TextNoCaseEqual> rank;
    // emplace ignores a key it already has, so a repeated value keeps the rank of its first place.
    for (std::size_t i = 0; i < order.size(); ++i)
        rank.emplace(order[i], i);
    auto rankOf = [&](std::string_view text) {
        auto found = rank.find(text);
        return found == rank.end() ? kNeverOffered : found->second;
    };
    std::size_t own = rankOf(value);
    if (own == kNeverOffered)
        return offered.size();
    return static_cast<std::size_t>(
        std::count_if(offered.begin(), offered.end(),
                      [&](const std::string& entry) { return rankOf(entry) < own; }));
}

int findCompletion(const std::vector<std::string>& entries, std::string_view typed) {
    // Empty text is a prefix of every entry, so without this test the first one would be completed
    // before anything is typed.
    if (typed.empty())
        return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string_view entry = entries[i];
        // The size test keeps a shorter entry from matching longer typed text. For Axe, Sword,
        // Swan and the typed text sw, the result is 1, the earlier of the two that fit.
        if (entry.size() >= typed.size() && equalTextNoCase(entry.substr(0, typed.size()), typed))
            return static_cast<int>(i);
    }
    return -1;
}
