#pragma once
// The automatic-item directive editor's model: the kinds of directive it
// knows, which kind an entry is, and taking an entry apart into the fields of
// the kind's panel and building it again from them, with the checks that
// keep a malformed entry out of an item.

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class DirectivePanel {
    none,        // a keyword alone
    argument,    // keyword ":" value
    option,      // keyword ":" name ["[" add-as "]"] ["=" value]
    choose,      // keyword ":" title ["," from ["-" to]] "," entries
    selOptValue, // "?seloptval:" option "=" title "," entries
    setVal,      // "?setval:" prompt "," variable "," entries
    item,        // [category ":"] name ["[" add-as "]"] ["=" value]
    generic,     // any "?" text
};

struct DirectiveKind {
    const char* keyword; // empty for the item and the generic directive
    const char* displayName;
    DirectivePanel panel;
};

// The table in its order, "<item>" last; the generic directive apart.
std::span<const DirectiveKind> directiveKinds();
const DirectiveKind& genericDirective();

// Whether the kind takes the entry: a keyword kind its keyword (without
// case) before ":" or the end; the item an entry not starting with "?"; the
// generic directive any entry starting with "?".
bool directiveMatches(const DirectiveKind& kind, std::string_view text);

// The kinds in the order the editor's sorted list shows them, the generic
// directive last; the first that matches is the entry's kind.
std::vector<const DirectiveKind*> directiveKindsInListOrder();
const DirectiveKind* directiveKindOf(std::string_view text);

// The controls of the panels, by what they hold.
struct DirectiveFields {
    std::string category{}, name{}, addAs{}, value{}, title{}, fromCount{}, toCount{}, option{},
        prompt{}, variable{}, text{};
    std::vector<std::string> entries{};
};

// Takes the entry apart into the fields; what the kind does not read stays,
// so that kinds sharing a panel keep it when an empty entry is loaded.
void loadDirective(const DirectiveKind& kind, std::string_view text, DirectiveFields& fields);

// Builds the entry; false with the message naming what is wrong.
bool buildDirective(const DirectiveKind& kind, const DirectiveFields& fields, std::string& text,
                    std::string& error);

// The entry the list panels' entry controls make for Add and Change: the
// item name with "=" and its value for Choose, the value for Select Option
// Value, the typed entry otherwise (name holds what the panel's 201 edit
// shows, value its 203). false with nothing to add (empty error) or after a
// refusal with its message and caption.
bool directiveListEntry(DirectivePanel panel, const DirectiveFields& fields, std::string& entry,
                        std::string& error, std::string& caption);

// Selecting an entry of the list: the entry controls it fills.
void selectDirectiveListEntry(DirectivePanel panel, std::string_view entry,
                              DirectiveFields& fields);
