// Expressions of $$if, $$elseif and $$exp: macro arguments and defines are
// string operands named by their bare names.

#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/interpreter.h"
#include "expr/propagation.h"
#include "macros/macro_internal.h"

#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A data sheet calls a macro thousands of times with few distinct values, and
// compiling each condition anew was most of the expansion's time. An
// expression whose code holds only constants and operators once its names
// are resolved gives the same value for the same text and the same values of
// those names, so that value is kept. Code that calls a built-in or reads a
// symbol may give another value each time and is always run.
class PureExpressionResults {
  public:
    // The names the text's code asked for, when it was found pure.
    const std::vector<std::string>* namesOf(const std::string& text) const {
        auto found = names_.find(text);
        return found == names_.end() ? nullptr : &found->second;
    }
    const ExprValue* find(const std::string& key) const {
        auto found = values_.find(key);
        return found == values_.end() ? nullptr : &found->second;
    }
    void remember(const std::string& text, std::vector<std::string> names, std::string key,
                  const ExprValue& value) {
        const bool small = value.kind() == kExprString ? value.string().size() <= kLongestKey
                                                       : value.kind() != kExprArray;
        if (key.size() > kLongestKey || !small)
            return;
        if (values_.size() >= kMostEntries) {
            values_.clear();
            names_.clear();
        }
        try {
            names_.emplace(text, std::move(names));
            values_.emplace(std::move(key), value);
        } catch (const std::bad_alloc&) {
            // Only the next evaluation's speed is lost.
        }
    }

  private:
    static constexpr std::size_t kLongestKey = 1024;
    static constexpr std::size_t kMostEntries = 1024;
    std::unordered_map<std::string, std::vector<std::string>> names_;
    std::unordered_map<std::string, ExprValue> values_;
};

PureExpressionResults& pureResults() {
    // Expressions run on the window thread only; an emulated thread-local
    // with a destructor broke exception unwinding in the Windows build.
    static PureExpressionResults results;
    return results;
}

// The text and each value with its length, so that no two differ alike.
void appendToKey(std::string& key, std::string_view value) {
    key += '\0';
    key += std::to_string(value.size());
    key += ':';
    key += value;
}

// Empty when a name is no longer known: then the code would differ.
bool keyFromCurrentValues(const MacroProcessor& processor, const std::string& text,
                          const std::vector<std::string>& names, std::string& key) {
    key = text;
    for (const std::string& name : names) {
        MacroValue found;
        if (!lookupMacroValue(processor, name, found))
            return false;
        appendToKey(key, found.value_or(""));
    }
    return true;
}

bool holdsOnlyConstants(ExprCode code) {
    if (code.decoded().reachesOut())
        return false;
    ExprSymbol probe;
    probe.code = std::move(code);
    ExprSymbol* referenced = nullptr;
    return nextSymbolReference(&probe, 0, referenced) < 0 && referenced == nullptr;
}

} // namespace

bool evaluateMacroExpression(MacroProcessor& processor, const std::string& text, ExprValue& value) {
    PureExpressionResults& results = pureResults();
    if (const std::vector<std::string>* names = results.namesOf(text)) {
        std::string key;
        if (keyFromCurrentValues(processor, text, *names, key)) {
            if (const ExprValue* known = results.find(key)) {
                value = *known;
                setExprError(kExprOk);
                return true;
            }
        }
    }

    static std::unique_ptr<SymbolTable> scratchTable = createSymbolTable();
    std::vector<std::string> asked;
    std::string key = text;
    NameResolver previous = setNameResolver(
        *scratchTable, [&processor, &asked, &key](const std::string& name, ExprValue& result) {
            MacroValue found;
            if (!lookupMacroValue(processor, name, found))
                return false;
            asked.push_back(name);
            appendToKey(key, found.value_or(""));
            result = ExprValue(found.value_or(""));
            return true;
        });
    ExprCode code;
    bool constant = false;
    bool succeeded = compileExpression(scratchTable.get(), text, code, {}, constant) >= 0;
    if (succeeded) {
        value = ExprValue();
        succeeded = runExprCode(*scratchTable, "Expression", code, value, nullptr, 0, nullptr) >= 0;
    }
    setNameResolver(*scratchTable, std::move(previous));
    if (!succeeded)
        return false;
    // A name that was not known compiled to a symbol: then the code is not
    // pure, and nothing is kept.
    if (holdsOnlyConstants(std::move(code)))
        results.remember(text, std::move(asked), std::move(key), value);
    return true;
}
