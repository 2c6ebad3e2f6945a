/*
 * Carries values between a script's variables and the controls of its dialog, and works out what a
 * button means and where a row of buttons goes. For showing, variables become texts, check marks
 * and list entries; for closing, each control's reading is stored back and the result variable is
 * set. Names are resolved through liveSymbol when the dialog has a symbol table; without one, a
 * control's extra text takes the variable's place as both source and destination. The functions
 * keep no state between calls: what lasts is in the dialog, its controls and the table passed in.
 */
#include "scripts/script_dialog.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_trim.h"
#include "expr/arrays_functions.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "scripts/script_state.h"
#include "scripts/script_subroutines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Limits single texts in storeScriptControlValue; the texts of a multiple selection are not cut.
constexpr std::size_t kMaxFieldText = 511;

std::string formatted(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return text;
}

// A placeholder symbol counts as missing, so reading such a name fails and setScriptVariable goes
// on to define it.
ExprSymbol* liveSymbol(SymbolTable& table, const std::string& name) {
    ExprSymbol* symbol = lookupScriptSymbol(table, name);
    return symbol != nullptr && !symbol->hasFlag(kSymbolPlaceholder) ? symbol : nullptr;
}

bool isListKind(int kind) {
    return kind == kScriptCombobox || kind == kScriptDropdown || kind == kScriptEditcombo ||
           kind == kScriptListbox || kind == kScriptMatchlist || kind == kScriptTreelist;
}

// Fills the array with the texts, in order.
bool replaceArrayTexts(SymbolTable& table, ExprSymbol& array,
                       const std::vector<std::string>& texts) {
    // The old elements are released before the new ones are allocated, so a failed allocation does
    // not bring the former contents back. An empty list skips the allocation and leaves the array
    // empty.
    freeArrayElements(&array);
    if (!texts.empty() && !allocArrayElements(&array, texts.size()))
        return false;
    for (std::size_t i = 0; i < texts.size(); ++i)
        setArrayElement(&array, static_cast<long>(i), ExprValue(texts[i]));
    recomputeDependants(table, &array);
    return true;
}

} // namespace

bool getScriptVariableValue(SymbolTable& table, const std::string& name, ExprValue& value) {
    const ExprSymbol* symbol = liveSymbol(table, name);
    return symbol != nullptr && symbol->kind == kSymbolVariable &&
           getVariableValue(symbol, value) == 0;
}

int setScriptVariable(SymbolTable& table, const std::string& name, const ExprValue& value) {
    ExprSymbol* symbol = liveSymbol(table, name);
    // The third argument is an expression, here the two quote characters of an empty string; the
    // real value is set just below, by the same path as for an existing variable.
    if (symbol == nullptr)
        symbol = defineVariable(table, name, "\"\"", nullptr, nullptr, nullptr);
    if (symbol == nullptr) {
        scriptError("Error defining '%s'", name.c_str());
        return 0;
    }
    // The lookup may have found a local of a running call, so the value is set through the table
    // the symbol belongs to, which need not be the one passed in.
    if (setVariableValue(scriptSymbolHome(table, symbol), symbol, value) != 0) {
        scriptError("Error setting '%s'", name.c_str());
        return 0;
    }
    return 1;
}

int setScriptVariableInt(SymbolTable& table, const std::string& name, int32_t value) {
    return setScriptVariable(table, name, ExprValue(value));
}

ExprSymbol* scriptArrayNamed(SymbolTable& table, const std::string& name) {
    ExprSymbol* symbol = liveSymbol(table, name);
    if (symbol == nullptr)
        return nullptr;
    if (symbol->kind == kSymbolArray)
        return symbol;
    // For a variable holding a reference, the result is the array itself, so changes made through
    // it reach that array and not just this variable.
    if (symbol->kind == kSymbolVariable && symbol->value.kind() == kExprArray)
        return symbol->value.array();
    return nullptr;
}

bool expandDialogEntries(const ScriptDialog& dialog, const ScriptControl& control,
                         std::vector<std::string>& texts) {
    texts.clear();
    for (const ScriptControlEntry& entry : control.entries) {
        if (texts.size() >= kMaxScriptControlEntries)
            break;
        // Only a "$$" at the very start marks a name: "a$$b" is an ordinary text. Without a table
        // even "$$name" is listed as written.
        if (entry.text.rfind("$$", 0) != 0 || dialog.table == nullptr) {
            texts.push_back(entry.text);
            continue;
        }
        const std::string name = entry.text.substr(2);
        // Arrays are tried first because a variable may hold an array reference, which must spread
        // into its elements. The entries "None" and "$$names", with three elements in names, give
        // four texts. Past the limit, further elements are dropped without an error.
        if (ExprSymbol* array = scriptArrayNamed(*dialog.table, name)) {
            for (const ExprValue& element : array->elements) {
                if (texts.size() >= kMaxScriptControlEntries)
                    break;
                texts.push_back(formatted(element));
            }
            continue;
        }
        ExprValue value;
        if (!getScriptVariableValue(*dialog.table, name, value)) {
            scriptError("The variable named %s is not defined but is referenced in a list.",
                        name.c_str());
            return false;
        }
        texts.push_back(formatted(value));
    }
    return true;
}

std::string initialControlText(const ScriptDialog& dialog, const ScriptControl& control) {
    if (dialog.table == nullptr)
        return control.extra;
    ExprValue value;
    if (!getScriptVariableValue(*dialog.table, control.variable, value))
        return {};
    return formatted(value);
}

bool initialControlChecked(const ScriptDialog& dialog, const ScriptControl& control) {
    if (dialog.table == nullptr)
        return std::atoi(control.extra.c_str()) != 0;
    ExprValue value;
    if (!getScriptVariableValue(*dialog.table, control.variable, value))
        return false;
    // A string counts as checked when it is not empty, so the string "0" is checked while the
    // integer 0 is not. A real is truncated first: 0.7 becomes 0 and leaves the box unchecked.
    if (value.isString())
        return !value.string().empty();
    if (value.isReal())
        return static_cast<long>(value.real()) != 0;
    return value.isInteger() && value.integer() != 0;
}

std::vector<std::string> initialSelectedTexts(const ScriptDialog& dialog,
                                              const ScriptControl& control) {
    std::vector<std::string> texts;
    ExprSymbol* array =
        dialog.table != nullptr ? scriptArrayNamed(*dialog.table, control.variable) : nullptr;
    // Elements that are not strings are skipped, not converted to text.
    if (array != nullptr)
        for (const ExprValue& element : array->elements)
            if (element.isString())
                texts.push_back(element.string());
    return texts;
}

bool scriptButtonValue(const ScriptDialog& dialog, const ScriptControl& control, ExprValue& value) {
    if (dialog.table == nullptr) {
        // Without a table there is nothing to evaluate, so the text is used directly: "1" becomes
        // the integer 1, which scriptButtonRole takes for OK, and "Help" stays a string.
        value = isNumericString(control.extra.c_str())
                    ? ExprValue(static_cast<int32_t>(std::atol(control.extra.c_str())))
                    : ExprValue(control.extra);
        return true;
    }
    return parseExp(dialog.table, control.extra, value) == 0;
}

ScriptButtonRole scriptButtonRole(const ScriptDialog& dialog, const ScriptControl& control) {
    ExprValue value;
    // An expression that fails does not stop the dialog here; the button is treated as an ordinary
    // value button.
    if (!scriptButtonValue(dialog, control, value))
        return ScriptButtonRole::value;
    if (value.isInteger() && value.integer() == 0)
        return ScriptButtonRole::cancel;
    if (value.isInteger() && value.integer() == 1)
        return ScriptButtonRole::ok;
    if (value.isString() && value.string() == "Help")
        return ScriptButtonRole::help;
    return ScriptButtonRole::value;
}

int storeScriptControlValue(ScriptDialog& dialog, ScriptControl& control,
                            const ScriptControlReading& reading) {
    const int kind = control.kind;
    // These kinds have nothing to store, and 1 reports success.
    if (kind == kScriptButton || kind == kScriptKeyword || kind == kScriptMatchbox ||
        kind == kScriptMatchlist || kind == kScriptText)
        return 1;
    const bool listSelection = kind == kScriptDropdown || kind == kScriptListbox ||
                               kind == kScriptTreelist || kind == kScriptCombobox;
    // With no entry selected, the variable keeps its old value. A multiple selection must pass,
    // since its choice is in selectedTexts and an empty one has to clear the array. An editcombo
    // is not in this group, so its text is stored whatever the selection.
    if (listSelection && reading.selected < 0 && !control.hasFlag(kScriptControlMultiSelect))
        return 1;
    std::string text = reading.text.substr(0, kMaxFieldText);
    if (dialog.table == nullptr) {
        char number[16];
        if (kind == kScriptCheckbox || kind == kScriptCombobox) {
            std::snprintf(number, sizeof number, "%d",
                          kind == kScriptCheckbox ? (reading.checked ? 1 : 0) : reading.value);
            control.extra = number;
        } else {
            control.extra = text;
        }
        return 1;
    }
    SymbolTable& table = *dialog.table;
    switch (kind) {
    case kScriptCheckbox:
        return setScriptVariableInt(table, control.variable, reading.checked ? 1 : 0);
    case kScriptCombobox:
        return setScriptVariableInt(table, control.variable, reading.value);
    case kScriptNumber: {
        // A blank field means 0 and never reaches the expression parser.
        if (trimWhiteSpace(text).empty())
            return setScriptVariableInt(table, control.variable, 0);
        ExprValue value;
        if (parseExp(&table, text, value) != 0) {
            showMessage("Illegal numerical value: %s", text.c_str());
            return 0;
        }
        return setScriptVariable(table, control.variable, value);
    }
    case kScriptListbox:
        if (control.hasFlag(kScriptControlMultiSelect)) {
            ExprSymbol* array = scriptArrayNamed(table, control.variable);
            // The array is looked up again by name; if it is gone, nothing is stored and the
            // control still succeeds.
            if (array != nullptr && !replaceArrayTexts(table, *array, reading.selectedTexts)) {
                showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
                return 0;
            }
            return 1;
        }
        return setScriptVariable(table, control.variable, ExprValue(text));
    case kScriptEdittext:
    case kScriptEditcombo:
    case kScriptDropdown:
    case kScriptTreelist:
        return setScriptVariable(table, control.variable, ExprValue(text));
    default:
        showMessage("Missing case in setValues");
        return 1;
    }
}

int setDialogResult(ScriptDialog& dialog, const ExprValue& value) {
    if (dialog.table == nullptr || dialog.resultVariable.empty())
        return 1;
    return setScriptVariable(*dialog.table, dialog.resultVariable, value);
}

// Changes widths in place as well as filling xs, so the caller must size the buttons from the
// returned widths. With widths 40, 60, 50 across 300, all become 60, the gap is (300 - 16 - 180 -
// 4) / 2 = 50, and the positions are 8, 118 and 228.
void layoutButtonRun(std::vector<int>& widths, int width, std::vector<int>& xs) {
    const int count = static_cast<int>(widths.size());
    xs.assign(widths.size(), 8);
    if (count == 0)
        return;
    const int widest = *std::max_element(widths.begin(), widths.end());
    // Equal widths are used only if the buttons fit with 4 between neighbours: in the example
    // above, 3 * 64 - 4 = 188 is less than 300.
    if (count * (widest + 4) - 4 < width)
        std::fill(widths.begin(), widths.end(), widest);
    int total = 0;
    for (int w : widths)
        total += w;
    // One button must leave here, because the gap below divides by count - 1.
    if (count == 1) {
        xs[0] = (width - widths[0]) / 2 + 8;
        return;
    }
    const int gap = (width - 16 - total - 4) / (count - 1);
    int x = 8;
    for (int i = 0; i < count; ++i) {
        xs[i] = x;
        x += widths[i] + gap;
    }
}

bool isScriptListControl(int kind) {
    return isListKind(kind);
}
