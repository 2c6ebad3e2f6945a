/*
 * Turns an automatic-item entry into the editor's fields and back into text. directiveKindOf
 * classifies an entry, and the panel of the kind it finds then selects the parser in loadDirective
 * and the checks in buildDirective, so keywords that share a panel share both. The separators a
 * loader cuts at (colon, comma, equals sign, brackets) explain most of the characters the builders
 * refuse. directiveListEntry and selectDirectiveListEntry do the same for one entry of a panel's
 * list. Nothing is remembered between calls: the tables are constant and the fields belong to the
 * caller.
 */
#include "datasheets/auto_item_directive.h"

#include "core/text_compare.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Keywords are compared whole and no two are alike, so the order here does not decide which one
// matches. Pointers into this table are handed out and stay valid, because it lives as long as the
// program.
constexpr DirectiveKind kKinds[] = {
    {"?addcat", "Add Category", DirectivePanel::argument},
    {"?adj", "Add Adjustment", DirectivePanel::argument},
    {"?allowdup", "Allow Duplicates", DirectivePanel::none},
    {"?cat", "Source Category", DirectivePanel::argument},
    {"?charge", "Charge", DirectivePanel::none},
    {"?choose", "Choose Items", DirectivePanel::choose},
    {"?cchoose", "Choose Items by Cost", DirectivePanel::choose},
    {"?uchoose", "Choose Unique Items", DirectivePanel::choose},
    {"?checkreq", "Check Requirements", DirectivePanel::none},
    {"?clear", "Clear", DirectivePanel::none},
    {"?clearopt", "Clear Options", DirectivePanel::none},
    {"?close", "Close Sublist", DirectivePanel::none},
    {"?datasheet", "Load Data Sheet", DirectivePanel::argument},
    {"?defitem", "Default Item", DirectivePanel::argument},
    {"?dupopt", "Duplicate Option", DirectivePanel::option},
    {"?else", "Else", DirectivePanel::none},
    {"?endif", "End", DirectivePanel::none},
    {"?if", "If", DirectivePanel::argument},
    {"?itemref", "Item Reference", DirectivePanel::argument},
    {"?list", "Target List", DirectivePanel::argument},
    {"?ncopt", "No Clear Option", DirectivePanel::option},
    {"?nocharge", "No Charge", DirectivePanel::none},
    {"?noreq", "Don't Check Requirements", DirectivePanel::none},
    {"?nrand", "Number of Random Items", DirectivePanel::argument},
    {"?open", "Open Sublist", DirectivePanel::none},
    {"?opt", "Option", DirectivePanel::option},
    {"?qualifier", "Option Qualifier", DirectivePanel::argument},
    {"?rand", "Random Selection", DirectivePanel::none},
    {"?rmopt", "Remove Option", DirectivePanel::argument},
    {"?selexp", "Selection Expression", DirectivePanel::argument},
    {"?seloptval", "Select Option Value", DirectivePanel::selOptValue},
    {"?setval", "Set Value", DirectivePanel::setVal},
    {"?zref", "Zero Item References", DirectivePanel::none},
    {"?zopt", "Zero Options", DirectivePanel::none},
    {"", "<item>", DirectivePanel::item},
};
// Kept out of the table because it takes any entry starting with "?". Sorted in by name, it could
// be reached before the specific kind, so directiveKindsInListOrder adds it after the sort.
constexpr DirectiveKind kGeneric{"", "<Generic Directive>", DirectivePanel::generic};

std::string_view skipLeadingBlanks(std::string_view text) {
    // The cast matters: std::isspace is undefined for a negative char, which a byte above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// Blanks inside the text stay. A text of blanks alone is used up by the first loop, which is why
// the second tests for empty again.
std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The part after the first ":", or none.
bool afterColon(std::string_view text, std::string_view& rest) {
    const std::size_t colon = text.find(':');
    // Without a colon rest is left as the caller set it; loadOption relies on that to fall back to
    // the whole text.
    if (colon == std::string_view::npos)
        return false;
    // Later colons belong to the rest: "?cat:a:b" gives "a:b".
    rest = text.substr(colon + 1);
    return true;
}

// Returns at least one field, even for an empty text, so callers may read the first without a
// check. Empty fields are kept: "a,,b" gives three and "a," gives two.
std::vector<std::string> splitAtCommas(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last field comma is npos, and the huge length that results is cut by substr to
        // what is left.
        fields.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

bool hasAny(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// True only when the whole text is a decimal number: "12" passes, "12a" and an empty text do not.
// value is written either way, so callers must look at the result before using it.
bool isCount(const std::string& text, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    value = static_cast<int>(number);
    return !text.empty() && end && *end == '\0';
}

// Each entry brings its own comma in front, so the text must already hold the part before the
// list. Entries are not escaped; directiveListEntry refuses commas in them for this reason.
void appendEntries(std::string& text, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        text += "," + entry;
}

// An empty text changes nothing, which keeps the fields when the user moves between kinds that
// share this panel. "?opt:Size[Big]=3" gives name "Size", addAs "Big" and value "3".
void loadOption(std::string_view text, DirectiveFields& fields) {
    if (text.empty())
        return;
    std::string_view rest = text;
    afterColon(text, rest);
    std::string body(rest);
    const std::size_t equals = body.find('=');
    const std::size_t open = body.find('[');
    const std::size_t close = open == std::string::npos ? open : body.find(']', open);
    fields.addAs.clear();
    // Brackets count only when they open before the first "=". In "Size=a[1]" they are part of the
    // value and stay there. With no "=" at all, equals is npos and any opening bracket comes
    // before it.
    if (open != std::string::npos && close != std::string::npos && open < equals) {
        fields.addAs = body.substr(open + 1, close - open - 1);
        body.erase(open, close - open + 1);
    }
    // Searched again because erasing the brackets moved the "=", and because the one found earlier
    // may have been inside them.
    const std::size_t cut = body.find('=');
    fields.name = body.substr(0, cut);
    fields.value = cut == std::string::npos ? std::string() : body.substr(cut + 1);
}

// Unlike loadOption this overwrites its four fields even for an empty text.
// "Weapons:Sword[Blade]=5" gives category "Weapons", name "Sword", addAs "Blade" and value "5".
void loadItem(std::string_view text, DirectiveFields& fields) {
    std::string body(text);
    const std::size_t equals = body.find('=');
    fields.value = equals == std::string::npos ? std::string() : body.substr(equals + 1);
    // The value comes off first, so brackets and colons in it are not taken for an add-as name or
    // a category.
    body = body.substr(0, equals);
    fields.addAs.clear();
    const std::size_t open = body.find('[');
    const std::size_t close = open == std::string::npos ? open : body.find(']', open);
    if (open != std::string::npos && close != std::string::npos) {
        fields.addAs = body.substr(open + 1, close - open - 1);
        body.erase(open, close - open + 1);
    }
    // Looked for after the brackets are gone, so a colon inside the add-as name does not split off
    // a category.
    const std::size_t colon = body.find(':');
    fields.category = colon == std::string::npos ? std::string() : body.substr(0, colon);
    fields.name = colon == std::string::npos ? body : body.substr(colon + 1);
}

// Title and counts are cleared at once, but the entries are replaced only when the text has a
// title and at least one more field. "?choose:Pick,1-2,Sword,Axe" gives title "Pick", counts "1"
// and "2", and two entries.
void loadChoose(std::string_view text, DirectiveFields& fields) {
    fields.title.clear();
    fields.fromCount.clear();
    fields.toCount.clear();
    std::string_view rest;
    if (!afterColon(text, rest))
        return;
    std::vector<std::string> parts = splitAtCommas(rest);
    if (parts.size() < 2)
        return;
    fields.title = parts[0];
    std::size_t next = 1;
    // The counts are optional, so the second field is taken for them only when it starts with a
    // digit; otherwise it is already the first entry and next stays 1.
    if (!parts[1].empty() && std::isdigit(static_cast<unsigned char>(parts[1][0]))) {
        const std::size_t dash = parts[1].find('-');
        fields.fromCount = trimmed(parts[1].substr(0, dash));
        if (dash != std::string::npos)
            fields.toCount = trimmed(parts[1].substr(dash + 1));
        next = 2;
    }
    fields.entries.assign(parts.begin() + static_cast<std::ptrdiff_t>(next), parts.end());
}

// The entries are replaced only when both ":" and "=" are found; before that only option and title
// are cleared. "?seloptval:Color=Pick one,Red,Blue" gives option "Color", title "Pick one" and
// entries "Red" and "Blue".
void loadSelOptValue(std::string_view text, DirectiveFields& fields) {
    std::string_view rest;
    if (!afterColon(text, rest)) {
        fields.option.clear();
        fields.title.clear();
        return;
    }
    const std::size_t equals = rest.find('=');
    fields.option = trimmed(rest.substr(0, equals));
    if (equals == std::string_view::npos) {
        fields.title.clear();
        return;
    }
    std::vector<std::string> parts = splitAtCommas(rest.substr(equals + 1));
    fields.title = parts[0];
    fields.entries.assign(parts.begin() + 1, parts.end());
}

void loadSetVal(std::string_view text, DirectiveFields& fields) {
    std::string_view rest;
    if (!afterColon(text, rest))
        return;
    std::vector<std::string> parts = splitAtCommas(rest);
    fields.prompt = parts[0];
    fields.variable = parts.size() > 1 ? parts[1] : std::string();
    // The minimum keeps the start inside the vector when the variable is missing: with one part it
    // begins at 1, which is the end, and the entries become empty.
    fields.entries.assign(parts.begin() + std::min<std::ptrdiff_t>(2, parts.size()), parts.end());
}

// The error must be empty on entry, which buildDirective sees to, since any text in it is taken as
// a refusal here. The checks form one chain, so the first that fails gives the message, and text
// is written only after all have passed.
bool buildChoose(const DirectiveKind& kind, const DirectiveFields& fields, std::string& text,
                 std::string& error) {
    const std::string title = trimmed(fields.title);
    const std::string from = trimmed(fields.fromCount);
    const std::string to = trimmed(fields.toCount);
    int fromValue = 0;
    int toValue = 0;
    // A from count that is not a number is treated as blank, and the to count then counts as blank
    // too, because a range needs its start.
    const bool hasFrom = isCount(from, fromValue);
    const bool hasTo = hasFrom && isCount(to, toValue);
    if (title.empty())
        error = "Title must be present in ?choose.";
    else if (hasAny(title, ",") || hasAny(from, ",") || hasAny(to, ","))
        error = "The characters , and ; may not be used.";
    else if (hasTo && fromValue < 0)
        error = "Count must be blank or greater than zero";
    else if (hasTo && fromValue > toValue)
        error = "The from count must not be greater than the to count.";
    else if (hasFrom && !hasTo && fromValue < 1)
        error = "Count must be blank or greater than zero";
    else if (fields.entries.empty())
        error = "At least one item value must be present.";
    else {
        // With 2 entries, "2-3" fails the first test as 2 is less than 3, a lone "3" fails the
        // second, and "0-3" reaches the third, which names only the maximum.
        const int size = static_cast<int>(fields.entries.size());
        if (hasTo && fromValue >= 1 && toValue >= 1 && (size < fromValue || size < toValue))
            error = "There must be at least as many items available as the minimum (" +
                    std::to_string(fromValue) + ") and maximum (" + std::to_string(toValue) +
                    ") item counts.";
        else if (hasFrom && !hasTo && size < fromValue)
            error = "There must be at least as many items available as the minimum (" +
                    std::to_string(fromValue) + ") item count.";
        else if (hasTo && toValue >= 1 && size < toValue)
            error = "There must be at least as many items available as the maximum (" +
                    std::to_string(toValue) + ") item count.";
    }
    if (!error.empty())
        return false;
    // Built from the trimmed title and counts, in the order loadChoose reads them: title, counts
    // if any, then entries.
    text = std::string(kind.keyword) + ":" + title;
    if (hasFrom)
        text += "," + from + (hasTo ? "-" + to : std::string());
    appendEntries(text, fields.entries);
    return true;
}

// An empty name is bad as well, so the name[0] after it is read only when there is one.
bool isBadVariable(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return true;
    return hasAny(name, " \t,;+-=)(*&^%$#!~':/?.><\\|[]{}`@\"");
}

} // namespace

std::span<const DirectiveKind> directiveKinds() {
    return kKinds;
}

const DirectiveKind& genericDirective() {
    return kGeneric;
}

bool directiveMatches(const DirectiveKind& kind, std::string_view text) {
    // Leading blanks do not change the kind: "  ?opt:a" is still an option, and a text of blanks
    // alone goes to the item.
    const std::string_view start = skipLeadingBlanks(text);
    switch (kind.panel) {
    case DirectivePanel::item:
        return start.empty() || start.front() != '?';
    case DirectivePanel::generic:
        return !start.empty() && start.front() == '?';
    default: {
        // Without a colon find gives npos and the whole text is the head. The trim lets "?opt :a"
        // match, while "?optional" does not match "?opt".
        const std::string_view head = start.substr(0, start.find(':'));
        return equalTextNoCase(trimmed(head), kind.keyword);
    }
    }
}

std::vector<const DirectiveKind*> directiveKindsInListOrder() {
    std::vector<const DirectiveKind*> kinds;
    for (const DirectiveKind& kind : kKinds)
        kinds.push_back(&kind);
    // Sorts pointers, so the table keeps its own order, which directiveKinds shows.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const DirectiveKind* a, const DirectiveKind* b) {
                         return compareTextNoCase(a->displayName, b->displayName) < 0;
                     });
    kinds.push_back(&kGeneric);
    return kinds;
}

// Some kind is always found: the item takes what does not start with "?", and the generic
// directive, tried last, takes what does. The list is built and sorted anew on each call.
const DirectiveKind* directiveKindOf(std::string_view text) {
    for (const DirectiveKind* kind : directiveKindsInListOrder())
        if (directiveMatches(*kind, text))
            return kind;
    return nullptr;
}

// Does not check that the text belongs to the kind; callers pair it with directiveKindOf or choose
// the kind themselves. Fields of other panels are not touched.
void loadDirective(const DirectiveKind& kind, std::string_view text, DirectiveFields& fields) {
    std::string_view rest;
    switch (kind.panel) {
    case DirectivePanel::none:
        break;
    case DirectivePanel::argument:
        // The value is taken as it stands, blanks included. With no colon the old value stays.
        if (afterColon(text, rest))
            fields.value = std::string(rest);
        break;
    case DirectivePanel::option:
        loadOption(text, fields);
        break;
    case DirectivePanel::item:
        loadItem(text, fields);
        break;
    case DirectivePanel::generic:
        fields.text = std::string(text);
        break;
    case DirectivePanel::choose:
        loadChoose(text, fields);
        break;
    case DirectivePanel::selOptValue:
        loadSelOptValue(text, fields);
        break;
    case DirectivePanel::setVal:
        loadSetVal(text, fields);
        break;
    }
}

// On a refusal text keeps what it held, as each case assigns it only after its checks.
bool buildDirective(const DirectiveKind& kind, const DirectiveFields& fields, std::string& text,
                    std::string& error) {
    error.clear();
    switch (kind.panel) {
    case DirectivePanel::none:
        text = kind.keyword;
        return true;
    case DirectivePanel::argument:
        if (fields.value.empty()) {
            error = std::string(kind.displayName) + " requires a value.";
            return false;
        }
        text = std::string(kind.keyword) + ":" + fields.value;
        return true;
    case DirectivePanel::option:
        // loadOption would cut the name at any of these characters. The value is not checked for
        // "=", because only the first one splits: "A=b=c" reads back as "A" and "b=c".
        if (fields.name.empty())
            error = "Option name must be present";
        else if (hasAny(fields.name, "=[]"))
            error = "Option name may not contain the '=', '[' or ']' characters.";
        if (!error.empty())
            return false;
        text = std::string(kind.keyword) + ":" + fields.name;
        if (!fields.addAs.empty())
            text += "[" + fields.addAs + "]";
        if (!fields.value.empty())
            text += "=" + fields.value;
        return true;
    case DirectivePanel::item:
        // Category and name are joined with ":" only when there is a category, so a plain item
        // gets no leading colon.
        if (fields.name.empty())
            error = "The item name must have a value.";
        else if (hasAny(fields.name, "[]=") || hasAny(fields.category, "[]=") ||
                 hasAny(fields.value, "=") || hasAny(fields.addAs, "]="))
            error = "The characters [, ] and = may not be present in the automatic item name.";
        if (!error.empty())
            return false;
        text = fields.category.empty() ? fields.name : fields.category + ":" + fields.name;
        if (!fields.addAs.empty())
            text += "[" + fields.addAs + "]";
        if (!fields.value.empty())
            text += "=" + fields.value;
        return true;
    case DirectivePanel::generic:
        // The size test comes first, so front is not called on an empty text. The shortest text
        // accepted has three characters, such as "?ab".
        if (fields.text.size() <= 2 || fields.text.front() != '?') {
            error = "Generic automatic item directives must start with ? and be longer than two "
                    "characters.";
            return false;
        }
        text = fields.text;
        return true;
    case DirectivePanel::choose:
        return buildChoose(kind, fields, text, error);
    case DirectivePanel::selOptValue:
        // The option and title are tested and written without trimming, though loadSelOptValue
        // trims both when reading.
        if (fields.option.empty())
            error = "Option must be present in ?seloptval.";
        else if (fields.title.empty())
            error = "Title must be present in ?seloptval.";
        else if (hasAny(fields.title, ",") || hasAny(fields.option, ","))
            error = "The characters , and ; may not be used.";
        else if (fields.entries.empty())
            error = "At least one item value must be present.";
        if (!error.empty())
            return false;
        text = "?seloptval:" + fields.option + "=" + fields.title;
        appendEntries(text, fields.entries);
        return true;
    case DirectivePanel::setVal: {
        // Trimmed before the tests, so a prompt or variable of blanks alone is refused as missing.
        const std::string prompt = trimmed(fields.prompt);
        const std::string variable = trimmed(fields.variable);
        if (prompt.empty() || variable.empty())
            error = "The prompt and variable name must be set.";
        else if (hasAny(prompt, ",") || isBadVariable(variable))
            error = "The prompt and variable name may not contain , and ;. The variable name may "
                    "contain only letters, numbers and _, and may not start with a number.";
        else if (fields.entries.empty())
            error = "There must be at least one entry present in the list.";
        if (!error.empty())
            return false;
        text = "?setval:" + prompt + "," + variable;
        appendEntries(text, fields.entries);
        return true;
    }
    }
    return false;
}

// Set aside from the error, the caption is filled on every call, so it means something only when
// error is not empty. The entry is left alone on false.
bool directiveListEntry(DirectivePanel panel, const DirectiveFields& fields, std::string& entry,
                        std::string& error, std::string& caption) {
    error.clear();
    caption = "Character Not Allowed";
    switch (panel) {
    case DirectivePanel::choose:
        // The "=" is refused in the name but allowed in the value, since selectDirectiveListEntry
        // cuts at the first one: "a=b=c" comes back as name "a" and value "b=c".
        if (hasAny(fields.name, ",=")) {
            error = "The characters =, ; and , are not allowed in an item name.";
        } else if (hasAny(fields.value, ",")) {
            error = "The characters ; and , are not allowed in item values.";
            caption = "Characters Not Allowed";
        }
        // An empty name returns false with no message, so the caller can tell nothing to add from
        // a refusal.
        if (!error.empty() || fields.name.empty())
            return false;
        entry = fields.value.empty() ? fields.name : fields.name + "=" + fields.value;
        return true;
    case DirectivePanel::selOptValue:
        if (hasAny(fields.value, ",="))
            error = "The characters =, ; and , are not allowed in an item name.";
        if (!error.empty() || fields.value.empty())
            return false;
        entry = fields.value;
        return true;
    default:
        if (hasAny(fields.name, ","))
            error = "The characters ; and , are not allowed in list entries.";
        if (!error.empty() || fields.name.empty())
            return false;
        entry = fields.name;
        return true;
    }
}

void selectDirectiveListEntry(DirectivePanel panel, std::string_view entry,
                              DirectiveFields& fields) {
    switch (panel) {
    case DirectivePanel::choose: {
        // An entry without "=" is all name, and the value is emptied so that one from an earlier
        // selection does not remain.
        const std::size_t equals = entry.find('=');
        fields.name = std::string(entry.substr(0, equals));
        fields.value = equals == std::string_view::npos ? std::string()
                                                        : std::string(entry.substr(equals + 1));
        break;
    }
    case DirectivePanel::selOptValue:
        fields.value = std::string(entry);
        break;
    default:
        fields.name = std::string(entry);
        break;
    }
}
