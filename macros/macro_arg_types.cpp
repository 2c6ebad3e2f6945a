// The argument-type classes, their value lists and the questions of their
// dialogs, asked through the host.

#include "macros/macro_arg_types.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/tokenizer.h"
#include "macros/macro_internal.h"

namespace {

// The host's answer; 0 with an internal error when the host cannot ask.
int answerOrInternalError(std::optional<int> answer) {
    // No host at all and a host that gives no answer both arrive here as an empty optional.
    if (!answer) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Macroarg", __LINE__);
        return 0;
    }
    return *answer;
}

// The host is handed only the parent, the type and the value, so the type has to carry these two
// pointers to the dialog. They must be set before the host is asked.
void storeAskContext(MacroArgType& type, MacroArgContext* context,
                     MacroHelpProvider* helpProvider) {
    type.context = context;
    type.helpProvider = helpProvider;
}

} // namespace

MacroArgType::MacroArgType(std::string name, std::string title, std::string prompt)
    : name(std::move(name)), title(std::move(title)), prompt(std::move(prompt)) {}

MacroArgType::~MacroArgType() = default;

// All that is left of the directive, up to the closing parenthesis, is the value list. Without the
// parenthesis nothing is parsed and the 0 ends the reading.
int ChooseArgType::parseDefinition(MacroProcessor& processor) {
    std::string list;
    int delimiter = 0;
    if (!readStringArgument(processor, list, ")", delimiter)) {
        showMacroError(processor, "Missing ) in definition of %s argtype.", name.c_str());
        return 0;
    }
    parseValueList(*this, list);
    return 1;
}

int ChooseArgType::askValue(const void* parent, std::string& value, MacroArgContext* context,
                            MacroHelpProvider* helpProvider) {
    storeAskContext(*this, context, helpProvider);
    Host* host = currentHost();
    return answerOrInternalError(host ? host->askMacroChoice(parent, *this, value) : std::nullopt);
}

// A damaged list definition is reported but does not end the reading.
int ListArgType::parseDefinition(MacroProcessor& processor) {
    // The terminator comes first and may be followed by a comma and a value list. A ")" straight
    // after it is a complete definition without values. An Except thrown here does not leave the
    // method, and a terminator already read is kept.
    try {
        int delimiter = 0;
        if (!readStringArgument(processor, terminator, ",)", delimiter))
            throw Except("Missing , or ) after terminator for $$argtype(%s", name.c_str());
        if (delimiter == ')')
            return 1;
        std::string list;
        if (!readStringArgument(processor, list, ")", delimiter))
            throw Except("Missing ) after value list for $$argtype(%s)", name.c_str());
        parseValueList(*this, list);
    } catch (const Except& error) {
        showMacroError(processor, "%s", error.text.c_str());
    }
    return 1;
}

int ListArgType::askValue(const void* parent, std::string& value, MacroArgContext* context,
                          MacroHelpProvider* helpProvider) {
    storeAskContext(*this, context, helpProvider);
    Host* host = currentHost();
    return answerOrInternalError(host ? host->askMacroListValue(parent, *this, value)
                                      : std::nullopt);
}

// Goes through the types in the order they were defined, so the earlier of two with the same name
// is found. The processor's list shares ownership of the result; the caller must not delete it.
MacroArgType* findArgType(MacroProcessor& processor, std::string_view name) {
    for (const auto& type : processor.argTypes)
        if (equalTextNoCase(type->name, name))
            return type.get();
    return nullptr;
}

ValueListEntry splitValueListEntry(std::string_view entry) {
    ValueListEntry parts;
    std::size_t first = entry.find(':');
    // Without a colon, first is npos and substr takes the whole entry as the word.
    parts.word = trimWhiteSpace(entry.substr(0, first));
    if (first == std::string_view::npos)
        return parts;
    parts.hasColon = true;
    // A colon at the very end is fine: "?list:" leaves an empty rest, so the category is empty
    // while hasColon is true.
    std::string_view rest = entry.substr(first + 1);
    std::size_t second = rest.find(':');
    parts.category = trimWhiteSpace(rest.substr(0, second));
    // Later colons stay in the filter: "a:b:c:d" gives "a", "b" and "c:d".
    if (second != std::string_view::npos)
        parts.filter = trimWhiteSpace(rest.substr(second + 1));
    return parts;
}

// Adds to what the type already holds: values are appended, and a later ?choose, ?checkexp or
// ?checkmsg replaces an earlier one. The list "Red | Blue | *" gives the values "Red" and "Blue"
// and sets allowOther.
void parseValueList(MacroArgType& type, std::string_view text) {
    Tokenizer tokenizer(text, "|", '\\');
    std::string token;
    while (tokenizer.next(token)) {
        std::string entry = trimWhiteSpace(token);
        if (entry.empty())
            continue;
        if (entry == "*") {
            type.allowOther = true;
            continue;
        }
        ValueListEntry parts = splitValueListEntry(entry);
        // A picked value need not be among the listed ones, so ?choose sets allowOther just as "*"
        // does; the two check entries leave it alone.
        if (equalTextNoCase(parts.word, "?choose")) {
            type.chooseCategory = parts.category;
            type.chooseFilter = parts.filter;
            type.allowOther = true;
        } else if (equalTextNoCase(parts.word, "?checkexp")) {
            type.checkExpression = parts.category;
        } else if (equalTextNoCase(parts.word, "?checkmsg")) {
            type.checkMessage = parts.category;
        } else {
            // The entry is kept whole, not as its parts. "?list:Skills:Combat" therefore stands in
            // values with its colons and can be split again with splitValueListEntry.
            type.values.push_back(std::move(entry));
        }
    }
}
