/*
 * Rewrites a formula's text until its references are replaced by values, ready for compiling.
 * Backquote passes repeat until one finds nothing; then comes, if asked for, a single pass over
 * the fields, and the paste marks go last. Item data comes through the resolver, and "$"
 * references are evaluated in the symbol table of the item's sheet. Options that refer to
 * themselves are stopped by bounds on the passes, on the size of the text and on a nesting depth
 * shared by the whole program.
 */
#include "expr/formula_references.h"

#include "core/host.h"
#include "core/setting_names.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"

namespace {

// How many expansions are in progress, one inside another; NestingScope lowers it again on every
// way out.
int nestingDepth = 0;

class NestingScope {
  public:
    NestingScope() { ++nestingDepth; }
    ~NestingScope() { --nestingDepth; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

// Returns 0, the failure result of expandFormulaReferences, so that it can be returned directly.
int refuseSelfReference(const std::string& text) {
    showMessage("The references in '%s' do not come to an end: an option refers to itself.",
                text.c_str());
    return 0;
}

class Expansion {
  public:
    // The second context is kept in two forms: with the item as fallback for "!" references, and
    // as given, null included, for evaluateForItem.
    Expansion(FormulaReferenceResolver& resolver, ItemRecord* item, ItemRecord* secondContext,
              bool parenthesize)
        : resolver_(resolver), item_(item), secondContext_(secondContext ? secondContext : item),
          givenSecond_(secondContext), parenthesize_(parenthesize) {}

    // 1 when the pass found a reference, 0 when none, -1 on failure, -2
    // when the text grew beyond its bound.
    int backquotePass(std::string& text);
    bool fieldPass(std::string& text);

  private:
    bool expressionValue(const std::string& expression, std::string& value);

    FormulaReferenceResolver& resolver_;
    ItemRecord* item_;
    ItemRecord* secondContext_;
    ItemRecord* givenSecond_;
    bool parenthesize_;
};

bool Expansion::expressionValue(const std::string& expression, std::string& value) {
    SymbolTable* table = resolver_.sheetTable(item_);
    if (!table) {
        value = "0";
        return true;
    }
    ExprValue result;
    if (evaluateForItem(table, item_, givenSecond_, expression, result) < 0) {
        showExprError(expression.c_str());
        return false;
    }
    formatValueToString(result, value);
    return true;
}

// The result is gathered in a copy that replaces the text only at the end, so a failing pass
// leaves the text as it found it. Values put in are not scanned here; references inside them wait
// for the next pass.
int Expansion::backquotePass(std::string& text) {
    std::string copy;
    copy.reserve(text.size());
    bool found = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '`') {
            copy += text[i++];
            continue;
        }
        found = true;
        ++i;
        // The marks are recognised in the order "!", "~", "$"; each flag adds 1 to the position
        // when its mark is there and 0 otherwise.
        bool second = i < text.size() && text[i] == '!';
        i += second;
        bool bare = i < text.size() && text[i] == '~';
        i += bare;
        bool expression = i < text.size() && text[i] == '$';
        i += expression;
        std::size_t end = text.find('`', i);
        if (end == std::string::npos)
            return -1;
        std::string reference = text.substr(i, end - i);
        i = end + 1;

        std::string value;
        if (expression) {
            if (!expressionValue(reference, value))
                return -1;
        } else {
            switch (resolver_.findOptionValue(second ? secondContext_ : item_, reference, value)) {
            case OptionReference::kNotFound:
                value = "0";
                break;
            case OptionReference::kExpression:
                bare = true;
                break;
            case OptionReference::kFailed:
                return -1;
            case OptionReference::kValue:
                break;
            }
        }
        // Parentheses keep the value together among its neighbours: with the value "1+2", "`a`*3"
        // becomes "(1+2)*3" rather than "1+2*3".
        if (parenthesize_ && !bare && needsParentheses(value))
            copy += "(" + value + ")";
        else
            copy += value;
        // Growth can get out of hand long before the pass limit. If option a has the value
        // "`a``a`", put in without parentheses, the text "`a`" is 3 * 2^n characters long after n
        // passes and exceeds the bound of 262144 during the 17th.
        if (copy.size() > kMaxExpandedText)
            return -2;
    }
    text = std::move(copy);
    return found ? 1 : 0;
}

bool Expansion::fieldPass(std::string& text) {
    std::string copy;
    copy.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Quoted text is copied untouched, so an "@" inside it starts no field. A quote that is
        // not closed fails the pass.
        if (c == '"' || c == '\'') {
            std::size_t end = text.find(c, i + 1);
            if (end == std::string::npos)
                return false;
            copy.append(text, i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (c != '@') {
            copy += c;
            ++i;
            continue;
        }
        std::size_t start = i + 1;
        bool second = start < text.size() && text[start] == '!';
        if (start < text.size() && (text[start] == '!' || text[start] == '*'))
            ++start;
        std::size_t end = text.find('@', start);
        // An "@" without a partner is no reference: the rest of the text is kept as it stands.
        if (end == std::string::npos) {
            copy.append(text, i, std::string::npos);
            break;
        }
        std::string value;
        if (!resolver_.findFieldText(second ? secondContext_ : item_,
                                     text.substr(start, end - start), value))
            return false;
        copy += value.empty() ? "0" : value;
        i = end + 1;
    }
    text = std::move(copy);
    return true;
}

// Compacts in place, which works because out cannot overtake i: "a##b" becomes "ab". Quotes are
// not looked at, so marks inside them go too.
void removeTokenPasteMarks(std::string& text) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "##") == 0) {
            i += 2;
            continue;
        }
        text[out++] = text[i++];
    }
    text.resize(out);
}

} // namespace

int expandFormulaReferences(FormulaReferenceResolver& resolver, ItemRecord* item, std::string& text,
                            ItemRecord* secondContext, bool parenthesize, bool expandFields) {
    // Expression options are computed by expanding their own text, so an
    // option that names itself would nest without end.
    if (nestingDepth >= kMaxReferenceNesting)
        return refuseSelfReference(text);
    NestingScope scope;
    // Kept for the message, since the passes overwrite the text.
    const std::string original = text;
    Expansion expansion(resolver, item, secondContext, parenthesize);
    for (int pass = 0;; ++pass) {
        // At most 100 passes run, and the last of them must find no reference. This stops an
        // option whose value is just its own reference, which repeats without growing.
        if (pass == kMaxReferencePasses)
            return refuseSelfReference(original);
        int status = expansion.backquotePass(text);
        if (status == -2)
            return refuseSelfReference(original);
        if (status < 0)
            return 0;
        if (status == 0)
            break;
    }
    // Fields follow the backquotes so that an "@field@" brought in by an option's value is
    // expanded as well.
    if (expandFields && !expansion.fieldPass(text))
        return 0;
    removeTokenPasteMarks(text);
    return 1;
}

// "12" needs none, while "1.5" and "-3" do because of the point and the sign; an empty text needs
// none.
bool needsParentheses(const std::string& text) {
    for (char c : text)
        if (!isLocaleAlphaNumeric(c) && c != '_' && c != ' ')
            return true;
    return false;
}
