/*
 * Replaces each "$" reference in a script expression by the text it stands for. One left-to-right
 * pass copies plain text, hands each "$" to a switch on the character after it, and appends the
 * result to a scratch string that becomes the text at the end. Item references read the current
 * item and option from the shared run state, so these must be set beforehand, while variable
 * references go through the symbol tables of the context. A second, faster way splits a simple
 * quoted text into parts once and then joins them for each item, and must give the value the full
 * expansion would.
 */
#include "scripts/script_expand.h"

#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "scripts/script_functions.h"
#include "scripts/script_subroutines.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr std::size_t kMaxReferenceName = 64;
constexpr std::size_t kMaxBonusReferenceName = 63;
// Both ways of inserting an item's text cut at this length, so they agree on long names.
constexpr std::size_t kMaxInsertedValue = 999;

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

const char* kNoCurrentItem = "No current item, $l, $o, $n, $v or $c reference found";

// An "@"-name of the sheet or the item, when the expression language knows it.
bool resolveAtName(SymbolTable* table, const std::string& name, ItemRecord* item,
                   ExprValue& value) {
    if (table == nullptr || name.empty() || name[0] != '@')
        return false;
    return evaluateForItem(table, item, nullptr, name, value) == 0;
}

SymbolTable* sheetTable(CharacterSheet* sheet) {
    return sheet != nullptr ? sheet->symbols.get() : nullptr;
}

// The item's cost, level, original name or name; formatted holds a number
// formatted for it.
std::string_view itemProperty(const ItemRecord& item, char which, std::string& formatted) {
    // The result points either into formatted or into the item's own text, so it holds only until
    // one of them changes.
    switch (which) {
    case 'c':
        formatValueToString(ExprValue(item.totalCost), formatted);
        return formatted;
    case 'l':
        formatValueToString(item.value, formatted);
        return formatted;
    case 'o':
        return hasText(item.extras().sourceName) ? *item.extras().sourceName
                                                 : textOrEmpty(item.name);
    default:
        return textOrEmpty(item.name);
    }
}

class ReferenceExpander {
  public:
    ReferenceExpander(ScriptContext& context, std::size_t size)
        : context_(context), size_(size), state_(scriptRunState()) {}

    bool run(const std::string& text, std::string& out) {
        out.clear();
        // Follows the quotes of the script's text only. Inserted text is not scanned again, so a
        // quote within it cannot flip this.
        bool quoted = false;
        for (const char* p = text.c_str(); *p != '\0';) {
            if (*p != '$') {
                if (*p == '"')
                    quoted = !quoted;
                // The run of characters up to the next one that matters.
                const char* end = p + 1;
                // The search starts after p, so a quote opens the next run instead of ending it at
                // once: "a" + $n is copied as "a, then " + , and $n is met outside quotes.
                while (*end != '\0' && *end != '$' && *end != '"')
                    ++end;
                out.append(p, end);
                if (overflowed(out))
                    return false;
                p = end;
                continue;
            }
            p = expandOne(p + 1, out, quoted);
            if (p == nullptr)
                return false;
        }
        return true;
    }

  private:
    // The reference after a "$"; the position after it, or null after an error.
    const char* expandOne(const char* p, std::string& out, bool quoted) {
        // What the reference stands for: a text of the item or its option
        // as it is, or one formatted here.
        std::string formatted;
        std::string_view value;
        ItemRecord* item = state_.currentItem;
        switch (*p) {
        case '\0':
            scriptError("Missing character after $ in expression");
            return nullptr;
        case '#':
            formatted = std::to_string(state_.line);
            value = formatted;
            ++p;
            break;
        case '$':
        case '*':
        case '@':
            p = formatReference(p, item, formatted);
            if (p == nullptr) {
                scriptError("%s", kNoCurrentItem);
                return nullptr;
            }
            value = formatted;
            break;
        case 'c':
        case 'l':
        case 'n':
        case 'o':
        case 'v':
            // "$v" needs an option as well as an item; the other letters need just the item.
            if (item == nullptr || (*p == 'v' && state_.currentOption == nullptr)) {
                scriptError("%s", kNoCurrentItem);
                return nullptr;
            }
            // A current option takes over "$n" and "$v", while "$c", "$l" and "$o" still describe
            // the item.
            if (state_.currentOption != nullptr && (*p == 'n' || *p == 'v'))
                value = textOrEmpty(*p == 'n' ? state_.currentOption->name
                                              : state_.currentOption->value);
            else
                value = itemProperty(*item, *p, formatted);
            ++p;
            break;
        default:
            // An unknown reference stays as written. This keeps "$+" in the text for
            // expandScriptFunctions, which runs after this pass.
            formatted.assign(1, '$');
            formatted += *p;
            return append(out, formatted, false) ? p + 1 : nullptr;
        }
        // The cut comes before quotes are replaced, so the text added may be longer than the
        // limit.
        return append(out, value.substr(0, kMaxInsertedValue), quoted) ? p : nullptr;
    }

    // A "$$", "$*" or "$@" reference: a variable of the script, the source
    // sheet or the destination sheet.
    const char* formatReference(const char* p, ItemRecord* item, std::string& text) {
        switch (*p) {
        case '$':
            return formatVariableReference(context_.table, p + 1, text, item, true);
        case '*':
            return formatVariableReference(sheetTable(context_.source), p + 1, text, item);
        default:
            // "$@" names are evaluated for the item last added, not for the current item as with
            // "$$" and "$*".
            return formatVariableReference(sheetTable(context_.destination), p + 1, text,
                                           state_.lastItemAdded);
        }
    }

    // Inside a quoted string an inserted double quote would close it early.
    bool append(std::string& out, std::string_view text, bool quoted) {
        // Each double quote becomes two single quotes: 5" nail goes in as 5'' nail.
        if (!quoted || text.find('"') == std::string_view::npos) {
            out += text;
        } else {
            for (char c : text) {
                if (c == '"')
                    out += "''";
                else
                    out += c;
            }
        }
        return !overflowed(out);
    }

    bool overflowed(const std::string& out) const {
        if (out.size() < size_ - 1)
            return false;
        scriptError("Expression overflow");
        return true;
    }

    ScriptContext& context_;
    std::size_t size_;
    ScriptRunState& state_;
};

} // namespace

// The length is checked after the whole run is read and counts a leading "@". No name at all is no
// error: name is empty and position comes back unmoved.
const char* readIdentifier(const char* position, std::string& name, std::size_t maximum) {
    name.clear();
    if (*position == '@')
        name += *position++;
    while (isIdentifierChar(*position))
        name += *position++;
    return name.size() > maximum ? nullptr : position;
}

// With a value of 14 and a bonus of 2, the plain name gives 14, "~" gives 12 and "&" gives 2.
const char* formatVariableReference(SymbolTable* table, const char* position, std::string& text,
                                    ItemRecord* item, bool localsFirst) {
    const bool withoutBonus = *position == '~';
    const bool bonusOnly = *position == '&';
    if (withoutBonus || bonusOnly)
        ++position;
    std::string name;
    position =
        readIdentifier(position, name, bonusOnly ? kMaxBonusReferenceName : kMaxReferenceName);
    if (position == nullptr)
        return nullptr;
    ExprValue value;
    // An "@" name that evaluates is finished here, so "~" and "&" have no effect on it; one that
    // fails is still looked up as a symbol.
    if (resolveAtName(table, name, item, value)) {
        formatValueToString(value, text);
        return position;
    }
    const ExprSymbol* symbol = table == nullptr ? nullptr
                               : localsFirst    ? lookupScriptSymbol(*table, name)
                                                : findSymbol(*table, name);
    if (symbol == nullptr) {
        text.assign(1, '0'); // not = "0": GCC 12 warns falsely (-Wrestrict)
        return position;
    }
    double bonus = 0.0;
    getSymbolBonus(symbol, bonus);
    if (bonusOnly) {
        value = ExprValue(bonus);
    } else if (getVariableValue(symbol, value) != 0) {
        value = ExprValue();
    } else {
        // Only numbers count as zero, so a text "0" stays as it is. A value of 0 with a bonus of 2
        // reads as 2.
        const bool zero =
            (value.isInteger() && value.integer() == 0) || (value.isReal() && value.real() == 0.0);
        if (zero) {
            value = ExprValue(bonus);
        } else if (withoutBonus && bonus != 0.0) {
            // real() needs a real value, so an integer is converted before the bonus comes off.
            forceDouble(value);
            value = ExprValue(value.real() - bonus);
        }
    }
    formatValueToString(value, text);
    return position;
}

// Size must be at least 1, because size - 1 would wrap round for 0.
int expandScriptExpression(ScriptContext& context, std::string& text, std::size_t size) {
    if (text.find('$') == std::string::npos) {
        // Text without references is cut silently, with size 100 to 99 characters, whereas an
        // expansion that grows too long is a script error.
        if (text.size() > size - 1)
            text.resize(size - 1);
        return 1;
    }
    std::string scratch;
    // Expanding into scratch leaves the caller's text unchanged when a reference fails.
    if (!ReferenceExpander(context, size).run(text, scratch))
        return 0;
    // A loop expands an item's name into its text on every pass; few texts
    // call a function.
    if (scratch.find("$+") == std::string::npos) {
        text.swap(scratch);
        return 1;
    }
    return expandScriptFunctions(context, scratch, text, size);
}

namespace {

// The longest text between quotes that the text's own way takes as a plain
// constant (1024 characters with its quotes); a longer one goes its way.
constexpr std::size_t kLongestMadeText = 1022;

// Whether the text's own way reads the character otherwise than as itself.
bool isSpecial(char c) {
    return c == '\0' || c == '\\' || c == '"' || c == '\'' || c == '$';
}

bool isPlain(std::string_view text) {
    return std::none_of(text.begin(), text.end(), isSpecial);
}

// "$v" is left out because it needs a current option, and value() declines whenever there is one.
bool isItemInsert(char c) {
    return c == 'n' || c == 'o' || c == 'c' || c == 'l';
}

} // namespace

// "seen $n!" in quotes becomes the part "seen " with insert n and the part "!" with none, and
// textSize_ is 6. After false the parts may be incomplete, so value() is meant for a read that
// succeeded.
bool ScriptItemInserts::read(const std::string& expression) {
    parts_.clear();
    textSize_ = 0;
    // The size check comes first since a lone quote would pass as both front and back.
    if (expression.size() < 2 || expression.front() != '"' || expression.back() != '"')
        return false;
    const std::string_view inner = std::string_view(expression).substr(1, expression.size() - 2);
    Part part;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '$') {
            // A quote here means more than one constant, as in "a" + "b", which also starts and
            // ends with a quote.
            if (isSpecial(c))
                return false;
            part.text += c;
            continue;
        }
        if (i + 1 == inner.size() || !isItemInsert(inner[i + 1]))
            return false;
        part.insert = inner[++i];
        textSize_ += part.text.size();
        parts_.push_back(std::move(part));
        // The moved-from part is reset so that its insert letter does not carry over to the next
        // one.
        part = Part();
    }
    textSize_ += part.text.size();
    // The tail is stored even when empty, so the list ends with a part that has no insert.
    parts_.push_back(std::move(part));
    return true;
}

// Sets value only on success; after false the caller still has to expand and evaluate the
// expression.
bool ScriptItemInserts::value(const ScriptRunState& state, ExprValue& value) const {
    const ItemRecord* item = state.currentItem;
    if (item == nullptr || state.currentOption != nullptr)
        return false;
    std::string text;
    // Room for the parts and an item's name, as a rule.
    text.reserve(textSize_ + 32);
    std::string formatted;
    for (const Part& part : parts_) {
        text += part.text;
        if (part.insert == 0)
            continue;
        const std::string_view inserted =
            itemProperty(*item, part.insert, formatted).substr(0, kMaxInsertedValue);
        // Checked after the cut, so a special character beyond the limit does not matter. Within
        // it, a quote or "$" could make the expanded text read differently from a plain join.
        if (!isPlain(inserted))
            return false;
        text += inserted;
    }
    if (text.size() > kLongestMadeText)
        return false;
    value = ExprValue(std::move(text));
    return true;
}

// An estimate from text lengths; spare capacity in the strings and the vector is not counted.
std::size_t ScriptItemInserts::bytes() const {
    std::size_t total = sizeof *this;
    for (const Part& part : parts_)
        total += sizeof part + part.text.size();
    return total;
}
