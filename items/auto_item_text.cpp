/*
 * Turns automatic-items text into data without running any of it. The text is cut at unescaped
 * semicolons into steps, each an item entry or a '?' directive found in a sorted keyword table.
 * The table also tells how the argument is handed on: dropped, unescaped here, or raw for a parser
 * that splits it at commas later. Separate functions then take apart item entries, pending options
 * and the arguments of ?choose and ?setval. Parsers that return an int show a message before they
 * return 0.
 */
#include "items/auto_item_text.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {

// An entry holds at most this many characters.
constexpr std::size_t kMaxEntry = 511;
// A field of a directive that splits its own argument.
constexpr std::size_t kMaxField = 255;
constexpr std::size_t kMaxChooseTitle = 127;

// None ignores whatever follows the colon. Text is unescaped and trimmed at once. Own stays raw,
// because unescaping it early would make an escaped comma look like a field separator to
// splitFields.
enum class ArgumentKind { None, Text, Own };

// Two keywords may share one directive, as clearopt and zopt do. The array's size has to match its
// rows: too many do not compile, and too few leave empty keywords at the end, which fail the order
// check below.
struct DirectiveKeyword {
    std::string_view keyword;
    AutoDirective directive;
    ArgumentKind argument;
};

// Sorted by keyword for the binary search.
constexpr std::array<DirectiveKeyword, 36> kDirectives{{
    {"addcat", kAutoAddCat, ArgumentKind::Text},
    {"adj", kAutoAdj, ArgumentKind::Text},
    {"allowdup", kAutoAllowDup, ArgumentKind::None},
    {"cat", kAutoCat, ArgumentKind::Text},
    {"cchoose", kAutoCChoose, ArgumentKind::Own},
    {"charge", kAutoCharge, ArgumentKind::None},
    {"checkreq", kAutoCheckReq, ArgumentKind::None},
    {"choose", kAutoChoose, ArgumentKind::Own},
    {"clear", kAutoClear, ArgumentKind::None},
    {"clearopt", kAutoClearOpt, ArgumentKind::None},
    {"close", kAutoClose, ArgumentKind::None},
    {"datasheet", kAutoDataSheet, ArgumentKind::Text},
    {"default", kAutoDefault, ArgumentKind::None},
    {"defitem", kAutoDefItem, ArgumentKind::Text},
    {"dupopt", kAutoDupOpt, ArgumentKind::Text},
    {"else", kAutoElse, ArgumentKind::None},
    {"elseif", kAutoElseIf, ArgumentKind::Text},
    {"endif", kAutoEndif, ArgumentKind::None},
    {"if", kAutoIf, ArgumentKind::Text},
    {"itemref", kAutoItemRef, ArgumentKind::Text},
    {"list", kAutoList, ArgumentKind::Text},
    {"ncopt", kAutoNcOpt, ArgumentKind::Text},
    {"nocharge", kAutoNoCharge, ArgumentKind::None},
    {"noreq", kAutoNoReq, ArgumentKind::None},
    {"nrand", kAutoNRand, ArgumentKind::Text},
    {"open", kAutoOpen, ArgumentKind::None},
    {"opt", kAutoOpt, ArgumentKind::Text},
    {"qualifier", kAutoQualifier, ArgumentKind::Text},
    {"rand", kAutoRand, ArgumentKind::None},
    {"rmopt", kAutoRmOpt, ArgumentKind::Own},
    {"selexp", kAutoSelExp, ArgumentKind::Text},
    {"seloptval", kAutoSelOptVal, ArgumentKind::Own},
    {"setval", kAutoSetVal, ArgumentKind::Own},
    {"uchoose", kAutoUChoose, ArgumentKind::Own},
    {"zopt", kAutoClearOpt, ArgumentKind::None},
    {"zref", kAutoZRef, ArgumentKind::None},
}};

// The strict comparison also rejects a keyword listed twice. It is case-sensitive while the search
// is not, so keywords must stay in lower case for both to see the same order.
constexpr bool keywordsSorted() {
    for (std::size_t i = 1; i < kDirectives.size(); ++i)
        if (!(kDirectives[i - 1].keyword < kDirectives[i].keyword))
            return false;
    return true;
}
static_assert(keywordsSorted(), "the directive table is searched by halves");

const DirectiveKeyword* findDirective(std::string_view keyword) {
    auto found = std::lower_bound(kDirectives.begin(), kDirectives.end(), keyword,
                                  [](const DirectiveKeyword& entry, std::string_view key) {
                                      return compareTextNoCase(entry.keyword, key) < 0;
                                  });
    // lower_bound gives the first keyword not below the one sought, which need not be a match:
    // "chose" lands on "clear". Hence the second comparison.
    if (found == kDirectives.end() || !equalTextNoCase(found->keyword, keyword))
        return nullptr;
    return &*found;
}

// The position of the first unescaped separator at or after start, or npos.
std::size_t findUnescaped(std::string_view text, std::size_t start, char separator) {
    for (std::size_t i = start; i < text.size(); ++i) {
        // A backslash hides the next character, whatever it is; one at the very end counts as
        // plain text. In "a\;b;c" the separator found is the one at index 4.
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        else if (text[i] == separator)
            return i;
    }
    return std::string_view::npos;
}

// The escaped copy of raw (cut after a warning when too long), trimmed.
std::string unescapedEntry(std::string_view raw, std::size_t capacity) {
    std::string copy(capacity + 1, '\0');
    copyEscapedToken(copy.data(), copy.size(), raw, ";");
    // Cuts the buffer at the terminator. The copy has to leave a null within it, as resize would
    // throw on npos.
    copy.resize(copy.find('\0'));
    return trimWhiteSpace(copy);
}

// Fields at unescaped commas, each unescaped, cut and trimmed.
std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields are kept, so callers can go by position: "a,,b" gives three fields, and an
    // empty text gives one empty field.
    for (;;) {
        std::size_t end = findUnescaped(text, start, ',');
        std::string_view raw =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        std::string field;
        for (std::size_t i = 0; i < raw.size() && field.size() < kMaxField; ++i) {
            // Only a backslash before a comma or semicolon is dropped; others stay in the field.
            // "a\,b,c" gives "a,b" and "c".
            if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == ',' || raw[i + 1] == ';'))
                ++i;
            field += raw[i];
        }
        fields.push_back(trimWhiteSpace(field));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// Keeps "no equals sign" apart from "nothing after it": "Axe" has no second part, "Axe=" has an
// empty one. Only the first '=' splits.
ChooseEntry chooseEntry(const std::string& field) {
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos)
        return {field, std::nullopt};
    return {trimWhiteSpace(std::string_view(field).substr(0, equals)),
            trimWhiteSpace(std::string_view(field).substr(equals + 1))};
}

} // namespace

// Steps are appended as they are read, so after a 0 the vector still holds those from before the
// bad directive.
int parseAutoItemText(std::string_view text, std::vector<AutoItemStep>& steps) {
    const std::string whole(text);
    std::size_t position = 0;
    while (position < text.size()) {
        // Leading blanks go first, so that a '?' after them is still seen as the start of a
        // directive.
        while (position < text.size() && isBlank(text[position]))
            ++position;
        if (position >= text.size())
            break;
        std::size_t end = findUnescaped(text, position, ';');
        const bool terminated = end != std::string_view::npos;
        if (!terminated)
            end = text.size();
        std::string_view entry = text.substr(position, end - position);
        position = terminated ? end + 1 : end;
        if (entry.front() != '?') {
            std::string item = unescapedEntry(entry, kMaxEntry);
            // The false marks an item entry; kAutoRand merely fills the directive's place in the
            // step.
            if (!item.empty())
                steps.push_back({false, kAutoRand, std::move(item)});
            continue;
        }
        // The first colon ends the keyword, and later ones belong to the argument. In
        // "?opt:Size=2" it is at index 4, so the keyword is the 3 characters from index 1.
        const std::size_t colon = entry.find(':');
        const std::string keyword = trimWhiteSpace(
            entry.substr(1, colon == std::string_view::npos ? entry.size() - 1 : colon - 1));
        const DirectiveKeyword* directive = findDirective(keyword);
        if (!directive) {
            showMessage("Bad autoitem modifier: %s (%s)", keyword.c_str(), whole.c_str());
            return 0;
        }
        std::string argument;
        if (directive->argument != ArgumentKind::None) {
            // A directive that takes an argument needs its semicolon even at the end of the text.
            // An item entry or a directive without argument may end the text without one.
            if (!terminated) {
                showMessage("Missing ; in autoitem modifier: %s", whole.c_str());
                return 0;
            }
            // A missing colon is no error here: the argument is then empty.
            std::string_view raw =
                colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
            argument = directive->argument == ArgumentKind::Own
                           ? std::string(raw.substr(0, std::min(raw.size(), kMaxEntry)))
                           : unescapedEntry(raw, kMaxEntry);
        }
        steps.push_back({true, directive->directive, std::move(argument)});
    }
    return 1;
}

// Takes "category:name[display name]=level" apart from the outside in. "Arms: Sword [My: Blade]
// =3" gives category "Arms", display name "My: Blade", level "3" and name "Sword".
AutoItemName parseAutoItemName(std::string_view entry) {
    AutoItemName parsed;
    const std::size_t bracket = entry.find('[');
    const std::size_t colon = entry.find(':');
    // A colon inside the brackets belongs to the display name. Without a bracket the position is
    // npos, the largest value, so any colon found passes the test.
    if (colon != std::string_view::npos && colon < bracket) {
        parsed.category = trimWhiteSpace(entry.substr(0, colon));
        entry.remove_prefix(colon + 1);
    }
    std::string rest(entry);
    const std::size_t open = rest.find('[');
    if (open != std::string::npos) {
        // Without a closing bracket the display name runs to the end and takes a level with it:
        // "Sword [Blade=3" has the display name "Blade=3" and no level.
        const std::size_t close = rest.find(']', open);
        const std::size_t stop = close == std::string::npos ? rest.size() : close + 1;
        parsed.displayName = trimWhiteSpace(std::string_view(rest).substr(
            open + 1, (close == std::string::npos ? rest.size() : close) - open - 1));
        rest.erase(open, stop - open);
    }
    // Searched only after the brackets are removed, so an '=' in the display name is not taken for
    // the level.
    const std::size_t equals = rest.find('=');
    if (equals != std::string::npos) {
        parsed.level = trimWhiteSpace(std::string_view(rest).substr(equals + 1));
        rest.erase(equals);
    }
    parsed.name = trimWhiteSpace(rest);
    return parsed;
}

PendingOptionText parsePendingOptionText(std::string_view text) {
    PendingOptionText parsed;
    std::string_view namePart = text;
    // The value is split off before the brackets are looked at, so the first '=' ends the name
    // part wherever it stands, unlike in parseAutoItemName.
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
        parsed.value = trimWhiteSpace(text.substr(equals + 1));
        namePart = text.substr(0, equals);
    }
    std::string name(namePart);
    const std::size_t open = name.find('[');
    // A bracket at the very start is not a label but stays in the name.
    if (open != std::string::npos && open >= 1) {
        const std::size_t close = name.find(']', open);
        const std::size_t stop = close == std::string::npos ? name.size() : close;
        parsed.label = trimWhiteSpace(std::string_view(name).substr(open + 1, stop - open - 1));
        name.erase(open, (close == std::string::npos ? name.size() : close + 1) - open);
    }
    parsed.name = trimWhiteSpace(name);
    // "Size[Big]=2" is labelled "Big"; "Size=2" and "Size[]=2" are both labelled "Size".
    if (parsed.label.empty())
        parsed.label = parsed.name;
    return parsed;
}

// "Pick,1-3,Sword,Axe=2" gives the title "Pick", counts 1 to 3 and two entries. The argument must
// arrive with its escapes still in place, since the title ends at the first unescaped comma.
int parseChooseArgument(std::string_view argument, ChooseArgument& parsed) {
    const std::size_t comma = findUnescaped(argument, 0, ',');
    if (comma == std::string_view::npos) {
        showMessage("Title missing after ?choose.");
        return 0;
    }
    parsed.title = trimWhiteSpace(argument.substr(0, std::min(comma, kMaxChooseTitle)));
    std::string_view rest = argument.substr(comma + 1);
    // Counts are read only when a digit directly follows the title's comma; otherwise both keep
    // the values they came with. An entry list that itself starts with a digit therefore needs
    // counts before it.
    if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        const std::size_t countEnd = rest.find(',');
        if (countEnd == std::string_view::npos) {
            showMessage("Missing comma after item count in ?choose.");
            return 0;
        }
        const std::string count(rest.substr(0, countEnd));
        parsed.minimum = std::atoi(count.c_str());
        const std::size_t dash = count.find('-');
        // A single number sets both counts: "2" means exactly 2. In "2-" nothing follows the dash,
        // atoi gives 0, and a maximum of 0 means no upper limit.
        parsed.maximum =
            dash == std::string::npos ? parsed.minimum : std::atoi(count.c_str() + dash + 1);
        rest.remove_prefix(countEnd + 1);
    }
    // Empty fields are skipped, so "Pick,2," succeeds with no entries at all.
    for (const std::string& field : splitFields(rest))
        if (!field.empty())
            parsed.entries.push_back(chooseEntry(field));
    return 1;
}

int parseSetValArgument(std::string_view argument, SetValArgument& parsed) {
    std::vector<std::string> fields = splitFields(argument);
    // Fields are counted with the empty ones: "Ask,x" fails for want of a value list, while
    // "Ask,x," passes and yields no values. Both tests come before the first write, so a failure
    // leaves parsed unchanged.
    if (fields.size() < 2) {
        showMessage("Missing variable in setval.");
        return 0;
    }
    if (fields.size() < 3) {
        showMessage("Missing value list in setval.");
        return 0;
    }
    parsed.prompt = fields[0];
    parsed.variable = fields[1];
    for (std::size_t i = 2; i < fields.size(); ++i)
        if (!fields[i].empty())
            parsed.values.push_back(fields[i]);
    return 1;
}

// Splits at the first '=' and leaves escapes alone: "a=b=c" gives "a" and "b=c". "a=" gives an
// empty value, which differs from the nullopt for a text without '='.
std::optional<std::pair<std::string, std::string>> splitNameAndValue(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return std::pair{trimWhiteSpace(text.substr(0, equals)),
                     trimWhiteSpace(text.substr(equals + 1))};
}
