/*
 * Turns requirement text into terms and terms back into text. parseTerm cuts one term at the next
 * unescaped separator, takes off the '!' and the message, removes the escapes and passes the body
 * on as an expression, a '#' count or an item. It returns the start of the next term, so a caller
 * loops until the text is used up or null reports a syntax error. The two public parsers differ in
 * whether values are evaluated and messages shown. formatPrereq goes the other way and escapes as
 * its last step.
 */
#include "rules/requirement_term.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr bool isSeparator(char c) {
    return c == ';' || c == '|' || c == '~';
}

// Cuts silently at the limit, so an overlong list, option or message is shortened and the term
// still parses.
std::string bounded(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}

// Every backslash makes the next character ordinary and disappears.
std::string removeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the backslash copies the next character untested, so an escaped backslash
        // yields one backslash. A lone one at the end is dropped.
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        else if (text[i] == '\\')
            break;
        out += text[i];
    }
    return out;
}

// Where the unescaped "::" starts, or npos.
std::size_t findMessageStart(std::string_view term) {
    for (std::size_t i = 0; i + 1 < term.size(); ++i) {
        // Steps over the escaped character as well. In "a\::b" the first colon is skipped and the
        // second has no colon after it, so no message is found.
        if (term[i] == '\\')
            ++i;
        else if (term[i] == ':' && term[i + 1] == ':')
            return i;
    }
    return std::string_view::npos;
}

// raw points into the caller's text and is valid only as long as that text is.
struct TermExtent {
    std::string_view raw; // the term as written, escapes kept
    const char* rest;
    int32_t connector;
};

TermExtent findTermEnd(const char* start) {
    const char* p = start;
    while (*p != '\0' && !isSeparator(*p)) {
        if (*p == '\\') {
            // A backslash as the last character escapes nothing. Stepping over two characters here
            // would run past the terminating zero, so the term ends before the backslash and rest
            // points at the zero.
            if (p[1] == '\0')
                return {std::string_view(start, static_cast<std::size_t>(p - start)), p + 1,
                        kReqEnd};
            ++p;
        }
        ++p;
    }
    const std::string_view raw(start, static_cast<std::size_t>(p - start));
    // rest lies behind the separator, but at the end of the text it stays on the terminating zero,
    // which stops a caller's loop.
    switch (*p) {
    case ';':
        return {raw, p + 1, kReqAnd};
    case '|':
        return {raw, p + 1, kReqOr};
    case '~':
        return {raw, p + 1, kReqThen};
    default:
        return {raw, p, kReqEnd};
    }
}

// Returns a null pointer so that a parser can report and fail in one statement. The message shows
// the text from the failing term to the end, not just that term.
std::nullptr_t syntaxError(const char* text, bool report) {
    if (report)
        showMessage("Syntax error in requirement: %s", text);
    return nullptr;
}

// Optional blanks, optional sign, at least one digit, then ",". The position
// after the comma, or npos.
std::size_t readCount(std::string_view text, std::size_t at, int32_t& number) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const std::size_t digits = at;
    int64_t magnitude = 0;
    // Clamping after each digit keeps the 64-bit product from overflowing however many digits
    // follow: "99999999999," reads as 2147483647.
    for (; at < text.size() && isDecimalDigit(text[at]); ++at)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'),
                                      std::numeric_limits<int32_t>::max());
    // On failure number keeps its earlier value, since it is written only after the comma has been
    // found.
    if (at == digits || at >= text.size() || text[at] != ',')
        return std::string_view::npos;
    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return at + 1;
}

// Cuts a comparison off text: the operator into the term, the value text
// (evaluated unless asked not to), and text keeps the name before it.
void splitComparison(CharacterSheet* sheet, ItemRecord* item, bool evaluate, std::string& text,
                     RequirementTerm& term) {
    // The first operator character decides. "Str >= 12" gives the operator ">=", the value text
    // "12" and, with the blanks before the operator removed, the name "Str".
    const std::size_t at = text.find_first_of("<>=");
    if (at == std::string::npos)
        return;
    std::size_t valueStart = at + 1;
    switch (text[at]) {
    case '<':
        term.op = at + 1 < text.size() && text[at + 1] == '=' ? kReqLessEqual : kReqLess;
        break;
    case '>':
        term.op = at + 1 < text.size() && text[at + 1] == '=' ? kReqGreaterEqual : kReqGreater;
        break;
    default:
        term.op = kReqEqual;
        break;
    }
    // The two-character operators take one more character, which must not end up in the value
    // text.
    if (term.op == kReqLessEqual || term.op == kReqGreaterEqual)
        ++valueStart;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
        ++valueStart;
    term.valueText = bounded(std::string_view(text).substr(valueStart), kReqMaxValueText);
    std::size_t nameEnd = at;
    while (nameEnd > 0 && (text[nameEnd - 1] == ' ' || text[nameEnd - 1] == '\t'))
        --nameEnd;
    text.resize(nameEnd);
    // A parse for names alone keeps the operator and value text but leaves value at its default.
    if (!evaluate)
        return;
    // With a symbol table the value is evaluated for the item; without a sheet or table it is
    // parsed with no symbols to look up.
    SymbolTable* table = sheet ? sheet->symbols.get() : nullptr;
    const int result = table ? evaluateForItem(table, item, nullptr, term.valueText, term.value)
                             : parseExp(nullptr, term.valueText, term.value);
    // A value that cannot be evaluated does not fail the parse. The comparison is withdrawn, so
    // parseItemTerm, which looks at op afterwards, makes it a plain item term.
    if (result < 0) {
        showExprError(term.valueText.c_str());
        term.op = kReqNoOperator;
        term.valueText.clear();
        term.value = ExprValue();
    }
}

// A known list replaces the typed name with its own spelling. An unknown one keeps the typed name
// and gets no listRecord, which is not a syntax error.
void resolveList(CharacterSheet* sheet, RequirementTerm& term) {
    term.list = bounded(term.list, kReqMaxList);
    if (SheetListRecord* found = findListByName(sheet, term.list)) {
        term.listRecord = found;
        term.list = found->name;
    }
}

// A field of that name in the first dialog whose name begins with dialogName.
bool resolveDialogField(CharacterSheet* sheet, std::string_view dialogName,
                        std::string_view fieldName, RequirementTerm& term) {
    if (sheet == nullptr)
        return false;
    const int dialogs = std::min(sheet->dialogCount, kMaxSheetDialogs);
    for (int i = 0; i < dialogs; ++i) {
        SheetDialogRecord& dialog = sheet->dialogs[static_cast<std::size_t>(i)];
        // The length test comes first because a shorter dialog name cannot begin with dialogName.
        // A dialog that matches but lacks the field does not end the search; the next one is
        // tried.
        if (dialog.name.size() < dialogName.size() ||
            !equalTextNoCase(std::string_view(dialog.name).substr(0, dialogName.size()),
                             dialogName))
            continue;
        for (DialogItem* field = dialog.firstItem.get(); field; field = field->next.get()) {
            if (!equalTextNoCase(textOrEmpty(field->name), fieldName))
                continue;
            // The full dialog name is stored, not the prefix that was typed.
            term.list = bounded(dialog.name, kReqMaxList);
            term.dialogField = field;
            return true;
        }
    }
    return false;
}

// Reads the text after '#'. "2,3,Skills>=1" gives count 2, then the comparison is cut off, and
// "3,Skills" gives categories 3 and the list "Skills". "2,Skills:Combat" has no second number, so
// its colon parts list and category.
void parseCountTerm(CharacterSheet* sheet, ItemRecord* item, bool evaluate, std::string body,
                    RequirementTerm& term, bool& ok) {
    const std::size_t afterCount = readCount(body, 0, term.count);
    if (afterCount == std::string::npos) {
        ok = false;
        return;
    }
    std::string rest = body.substr(afterCount);
    splitComparison(sheet, item, evaluate, rest, term);
    // A digit here means a second count, which must be followed by a comma, otherwise the term is
    // a syntax error.
    if (!rest.empty() && isDecimalDigit(rest[0])) {
        const std::size_t afterCategories = readCount(rest, 0, term.categories);
        if (afterCategories == std::string::npos) {
            ok = false;
            return;
        }
        term.kind = kReqCategories;
        term.list = rest.substr(afterCategories);
    } else if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
        term.kind = kReqCategoryCount;
        term.list = rest.substr(0, colon);
        term.category = bounded(std::string_view(rest).substr(colon + 1), kReqMaxCategory);
    } else {
        term.kind = kReqCount;
        term.list = rest;
    }
    resolveList(sheet, term);
}

// Takes the body apart from the right end inwards. "Skills:Sword@@*Sharp>=2" loses ">=2" first,
// then splits at the first colon, then at "@@": list "Skills", item "Sword", option "Sharp" with
// the first-instance flag, kind kReqItemOption.
void parseItemTerm(CharacterSheet* sheet, ItemRecord* item, bool evaluate, std::string body,
                   RequirementTerm& term) {
    splitComparison(sheet, item, evaluate, body, term);
    term.kind = term.op != kReqNoOperator ? kReqItemValue : kReqItem;
    if (const std::size_t colon = body.find(':'); colon != std::string::npos) {
        const std::string_view owner = std::string_view(body).substr(0, colon);
        term.item = body.substr(colon + 1);
        // A dialog field takes precedence: the owner is read as a list name only when no dialog
        // with that prefix has the field.
        if (!resolveDialogField(sheet, owner, term.item, term)) {
            term.list = std::string(owner);
            resolveList(sheet, term);
        }
    } else {
        term.item = std::move(body);
    }
    const std::size_t at = term.item.find("@@");
    // A trailing "@@" with nothing behind it stays part of the item name. The test also makes
    // front() below valid.
    if (at == std::string::npos || at + 2 >= term.item.size())
        return;
    std::string_view option = std::string_view(term.item).substr(at + 2);
    if (option.front() == '*') {
        term.flags |= kReqFirstInstance;
        option.remove_prefix(1);
    }
    // option is a view into term.item, so it must be copied before the resize cuts that text off.
    term.option = bounded(option, kReqMaxOption);
    term.item.resize(at);
    // Replaces the kind chosen above; whether the option is compared with a value is still told by
    // op.
    term.kind = kReqItemOption;
}

const char* parseTerm(CharacterSheet* sheet, ItemRecord* item, bool evaluate, bool report,
                      const char* text, RequirementTerm& term) {
    // Resets everything, so a caller can pass the same term through a loop without flags or names
    // carrying over.
    term = RequirementTerm();
    const char* start = text;
    // Repeated semicolons collapse here: "a;;b" gives two terms, not an empty one between them.
    while (*start == ';')
        ++start;
    const TermExtent extent = findTermEnd(start);
    term.connector = extent.connector;
    std::string_view body = extent.raw;
    // Tested on the raw text, so an escaped "\!" begins a name instead of negating the term.
    if (!body.empty() && body.front() == '!') {
        term.flags |= kReqNegated;
        body.remove_prefix(1);
    }
    if ((body.empty() && extent.connector == kReqEnd) || body.starts_with("::"))
        return syntaxError(text, report);
    // The message is taken off before escapes are removed, while an escaped colon can still be
    // told from a bare one, and before comparisons are looked for, so a '<' in a message is not
    // read as an operator.
    if (const std::size_t at = findMessageStart(body); at != std::string_view::npos) {
        term.message = bounded(removeEscapes(body.substr(at + 2)), kReqMaxMessage);
        body = body.substr(0, at);
    }
    std::string plain = removeEscapes(body);
    // The limit applies to the body without its escapes and message; unlike the bounded parts, a
    // longer body is refused, not cut.
    if (plain.size() > kReqMaxBody)
        return syntaxError(text, report);
    // The raw body decides the form and the plain one supplies the text, so "\$x" is an item named
    // "$x".
    if (!body.empty() && body.front() == '$') {
        term.kind = kReqExpression;
        term.item = plain.substr(1);
    } else if (!body.empty() && body.front() == '#') {
        bool ok = true;
        parseCountTerm(sheet, item, evaluate, plain.substr(1), term, ok);
        if (!ok)
            return syntaxError(text, report);
    } else {
        parseItemTerm(sheet, item, evaluate, std::move(plain), term);
    }
    return extent.rest;
}

} // namespace

// Returns the start of the next term, or null after showing the syntax error.
const char* parseRequirementTerm(CharacterSheet* sheet, ItemRecord* item, const char* text,
                                 RequirementTerm& term, RequirementValues values) {
    return parseTerm(sheet, item, values == RequirementValues::evaluate, true, text, term);
}

// For indexing many texts: needs no item, evaluates nothing and shows no message, so null is the
// sole sign of an error.
const char* parseRequirementTermNames(CharacterSheet* sheet, const char* text,
                                      RequirementTerm& term) {
    return parseTerm(sheet, nullptr, false, false, text, term);
}

// Reads the first term's item name straight from the text, without building a term; the result is
// a view into that text. ";!Sword|Shield" gives "Sword". An empty result does not mean the text is
// wrong, only that this shortcut does not apply.
std::string_view plainItemTermName(std::string_view text) {
    // A long check asks this of every item: one look at a table per character.
    enum : uint8_t { kOrdinary, kEndsTerm, kSpoilsName };
    // The table is built at compile time and shares isSeparator with the parser, so both end a
    // term at the same characters.
    static constexpr std::array<uint8_t, 256> kRoles = [] {
        std::array<uint8_t, 256> roles{};
        for (int c = 0; c < 256; ++c)
            if (isSeparator(static_cast<char>(c)))
                roles[static_cast<std::size_t>(c)] = kEndsTerm;
        for (const unsigned char c : std::string_view("\\:<>=@"))
            roles[c] = kSpoilsName;
        return roles;
    }();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ';')
        ++start;
    if (start < text.size() && text[start] == '!')
        ++start;
    std::size_t end = start;
    for (; end < text.size(); ++end) {
        const uint8_t role = kRoles[static_cast<unsigned char>(text[end])];
        if (role == kEndsTerm)
            break;
        // Gives up on any character that might need the parser, even a single '@' that it would
        // accept in a name.
        if (role == kSpoilsName)
            return {};
    }
    const std::string_view term = text.substr(start, end - start);
    // Expressions and counts name no item, and a term over kReqMaxBody would be refused by the
    // parser.
    if (term.empty() || term.size() > kReqMaxBody || term.front() == '$' || term.front() == '#')
        return {};
    return term;
}

// The index relies on the operator constants running without gaps from kReqLess to kReqGreater in
// the order of the texts; changing their order changes what is written.
const char* requirementOperatorText(int32_t op) {
    static const char* const texts[] = {"<", "<=", "=", ">=", ">"};
    if (op < kReqLess || op > kReqGreater) {
        showMessage("error in formatPrereq");
        return "??";
    }
    return texts[op - kReqLess];
}

namespace {

// The term as written, before escaping; false after a message.
bool writeTermText(const RequirementTerm& term, std::string& out) {
    std::string comparison;
    if (term.op != kReqNoOperator)
        comparison.append(requirementOperatorText(term.op)).append(term.valueText);
    std::string listPrefix;
    if (!term.list.empty())
        listPrefix.append(term.list).append(1, ':');
    // Cleared before the kinds are told apart, so a failure does not leave an earlier term's text
    // behind.
    out.clear();
    switch (term.kind) {
    case kReqExpression:
        out.append(1, '$').append(term.item);
        return true;
    case kReqItem:
        out.append(listPrefix).append(term.item);
        return true;
    case kReqItemValue:
        out.append(listPrefix).append(term.item).append(comparison);
        return true;
    case kReqCount:
    case kReqCategories:
        // An item may go without a list, but the '#' forms may not. Count 2, categories 3, list
        // "Skills" and ">=1" are written as "#2,3,Skills>=1", the form parseCountTerm reads.
        if (term.list.empty()) {
            showMessage("List name missing");
            return false;
        }
        out.append(1, '#').append(std::to_string(term.count)).append(1, ',');
        if (term.kind == kReqCategories)
            out.append(std::to_string(term.categories)).append(1, ',');
        out.append(term.list).append(comparison);
        return true;
    case kReqCategoryCount:
        if (term.list.empty() || term.category.empty()) {
            showMessage("Category or list name missing");
            return false;
        }
        out.append(1, '#').append(std::to_string(term.count)).append(1, ',').append(term.list);
        out.append(1, ':').append(term.category).append(comparison);
        return true;
    case kReqItemOption:
        out.append(listPrefix).append(term.item).append("@@");
        if (term.flags & kReqFirstInstance)
            out.append(1, '*');
        out.append(term.option).append(comparison);
        return true;
    default:
        showMessage("Internal Error in formatPrereq");
        return false;
    }
}

// The colon is not among them, so the "::" placed before the message stays a bare marker that the
// parser can find.
bool needsEscape(char c) {
    return c == '!' || c == ';' || c == '|' || c == '~' || c == '\\';
}

} // namespace

// Neither the '!' of a negated term nor its connector is written. Returns 0 with out untouched
// when the term cannot be written; text cut to fit still gives 1.
int formatPrereq(const RequirementTerm& term, std::string& out, std::size_t capacity) {
    std::string work;
    if (!writeTermText(term, work))
        return 0;
    if (!term.message.empty())
        work.append("::").append(term.message);
    // Limits the text before escaping; the min keeps resize from padding a shorter one with zeros.
    work.resize(std::min(work.size(), kReqFormatSize - 1));
    out.clear();
    // capacity includes a terminating zero, so 8 allows 7 characters, and 0 or 1 gives an empty
    // text.
    const std::size_t room = capacity > 0 ? capacity - 1 : 0;
    for (char c : work) {
        const std::size_t width = needsEscape(c) ? 2 : 1;
        // An escaped character goes in whole or not at all, so the cut never leaves a lone
        // backslash. For "ab;c", room for 4 gives "ab\;" and room for 3 gives "ab".
        if (out.size() + width > room)
            break;
        if (width == 2)
            out += '\\';
        out += c;
    }
    return 1;
}
