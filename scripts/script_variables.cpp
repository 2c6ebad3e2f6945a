// The statements that create and change variables: var, local, array, func,
// assignments and context.

#include "core/host.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "dialogs/dlg_item_value.h"
#include "expr/arrays_functions.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "itemtree/list_find.h"
#include "keywords/keyword_table.h"
#include "scripts/script_expand.h"
#include "scripts/script_statements.h"
#include "scripts/script_subroutines.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/item_find.h"
#include "valuation/item_values.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The constants named Buffer are sizes passed to the readers and count one place for the NUL, so
// 256 allows 255 characters. Those named Max count characters, which is why kMaxFieldName is
// passed as kMaxFieldName + 1.
constexpr std::size_t kNameBuffer = 256;
constexpr std::size_t kMaxArrayBaseName = 127;
constexpr std::size_t kTargetBuffer = 128;
constexpr std::size_t kAssignmentBuffer = 1024;
constexpr std::size_t kMaxFieldName = 63;
constexpr std::size_t kMaxNumberText = 255;

bool isSymbolStart(char c) {
    // The cast is needed because the <cctype> functions are undefined for negative values, which a
    // char above 127 may have.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isSymbolChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The test for an empty name comes first and makes name[0] and begin() + 1 valid. "_a1" passes;
// "1a", "a.b" and "a b" don't.
bool isPlainName(std::string_view name) {
    return !name.empty() && isSymbolStart(name[0]) &&
           std::all_of(name.begin() + 1, name.end(), isSymbolChar);
}

// A name's part before "[" or "(".
std::string_view baseName(std::string_view name) {
    // With no bracket find_first_of gives npos, and substr then returns the whole name; "hp[3]"
    // gives "hp".
    return name.substr(0, name.find_first_of("[("));
}

// Defines the variable with a formula, or gives an existing one the formula.
bool defineWithFormula(SymbolTable& table, const std::string& name, const std::string& formula) {
    ExprSymbol* symbol = findSymbol(table, name);
    // A placeholder counts as not yet defined, so it goes to defineVariable like an unknown name.
    // So does a symbol of another kind, and whether that works is up to defineVariable.
    // setVariableFormula reports success as 0, hence the comparison.
    if (symbol != nullptr && symbol->kind == kSymbolVariable &&
        !symbol->hasFlag(kSymbolPlaceholder))
        return setVariableFormula(table, symbol, formula) == 0;
    return defineVariable(table, name, formula, nullptr, nullptr, nullptr) != nullptr;
}

// A "[" before the first ";", "=" or "(" makes a var statement an array.
bool declaresArray(const char* position) {
    // The search for "[" may run far into later statements, so its result counts only when it lies
    // before the end found here. "x[3] = 1;" is an array, while in "x = a[1];" the bracket comes
    // after the "=" and doesn't count.
    const char* end = position + std::strcspn(position, ";=(");
    const char* bracket = std::strchr(position, '[');
    return bracket != nullptr && bracket < end;
}

// A new variable starts with the formula "0". The result is null when it can't be defined, which
// callers must test.
ExprSymbol* findOrDefine(SymbolTable& table, const std::string& name) {
    ExprSymbol* symbol = findSymbol(table, name);
    if (symbol == nullptr || symbol->hasFlag(kSymbolPlaceholder))
        symbol = defineVariable(table, name, "0", nullptr, nullptr, nullptr);
    return symbol;
}

// "$$dialog.field": the field's value on the source sheet.
bool isSourceFieldReference(const std::string& expression, std::string& dialog,
                            std::string& field) {
    // Both halves must be plain names, so only a lone reference qualifies. "$$Main.hp" gives
    // "Main" and "hp"; "$$Main.hp + 1" gives the field "hp + 1", fails the test and is evaluated
    // as an ordinary expression.
    if (expression.rfind("$$", 0) != 0)
        return false;
    const std::size_t dot = expression.find('.');
    if (dot == std::string::npos)
        return false;
    dialog = expression.substr(2, dot - 2);
    field = expression.substr(dot + 1);
    return isPlainName(dialog) && isPlainName(field) && dialog.size() <= kMaxFieldName &&
           field.size() <= kMaxFieldName;
}

bool sourceFieldValue(ScriptContext& context, const std::string& dialogName,
                      const std::string& fieldName, ExprValue& value) {
    SheetDialogRecord* dialog = findDialogByName(*context.source, dialogName);
    DialogItem* field = dialog != nullptr ? findDialogField(*dialog, fieldName) : nullptr;
    if (field == nullptr) {
        scriptError("%s.%s is not a dialog field", dialogName.c_str(), fieldName.c_str());
        return false;
    }
    // The value of the field's variable comes first. Without one, or when it can't be read, the
    // field's own state is used: a number for a checkbox, text for the other kinds.
    if (field->variable != nullptr && getVariableValue(field->variable, value) == 0)
        return true;
    if (field->kind == kDlgItemCheckbox)
        value = ExprValue(static_cast<int32_t>(field->checkState));
    else
        value = ExprValue(textOrEmpty(field->text));
    return true;
}

} // namespace

bool assignScriptVariable(ScriptContext& context, const std::string& name, const ExprValue& value,
                          ScriptNameBinding* binding) {
    // home is the table that holds the symbol, which need not be the context's own.
    // setVariableValue must be given that table, so home is worked out again whenever the symbol
    // changes.
    SymbolTable& table = *context.table;
    SymbolTable* home = &table;
    ExprSymbol* symbol = nullptr;
    if (binding != nullptr) {
        symbol = lookupBoundScriptSymbol(table, name, *binding, home);
    } else {
        symbol = lookupScriptSymbol(table, name);
        home = &scriptSymbolHome(table, symbol);
    }
    // A name not found, or found as a mere placeholder, is defined here, so a script may assign a
    // variable it never declared.
    if (symbol == nullptr || symbol->hasFlag(kSymbolPlaceholder)) {
        symbol = findOrDefine(table, name);
        home = &scriptSymbolHome(table, symbol);
    }
    if (symbol == nullptr) {
        scriptError("Error defining '%s'", name.c_str());
        return false;
    }
    if (setVariableValue(*home, symbol, value) != 0) {
        scriptError("Error setting '%s'", name.c_str());
        return false;
    }
    return true;
}

namespace {

// Finds the list whose variable has this name, ignoring case. The loop is held to the array's size
// as well as to listCount, and lists with no variable name are passed over.
const SheetListRecord* listDefining(CharacterSheet& sheet, std::string_view name) {
    for (int i = 0; i < sheet.listCount && i < kMaxSheetLists; ++i)
        if (!sheet.lists[i].varName.empty() && equalTextNoCase(sheet.lists[i].varName, name))
            return &sheet.lists[i];
    return nullptr;
}

void recordSheetDefine(CharacterSheet& sheet, const std::string& name, const ExprValue& value) {
    // A define holds formula text, so the value is written in a form that can be evaluated again,
    // strings with their quotes.
    std::string text = valueToFormulaText(value);
    if (DataSheetDefine* define = findSheetDefine(sheet, name)) {
        define->scriptAdded = true;
        // An equal value leaves the modified flag alone, so a script that assigns the same value
        // again doesn't mark the sheet as changed.
        if (define->text != text) {
            define->text = std::move(text);
            sheet.flags |= kSheetModified;
        }
        return;
    }
    DataSheetDefine define;
    define.kind = kKeywordVar;
    define.name = name;
    define.text = std::move(text);
    define.scriptAdded = true;
    sheet.defines.push_back(std::move(define));
    sheet.flags |= kSheetModified;
}

bool assignSheetVariable(CharacterSheet& sheet, const std::string& name, const ExprValue& value) {
    // A name that a dialog field or a list of the sheet already defines is refused before anything
    // is touched; otherwise two sources would set one variable.
    if (DialogItem* owner = findDialogVariableOwner(sheet, name)) {
        scriptError("The variable '%s' cannot be assigned because the dialog '%s' already "
                    "defines a variable by that name",
                    name.c_str(), owner->dialog != nullptr ? owner->dialog->name.c_str() : "");
        return false;
    }
    if (const SheetListRecord* list = listDefining(sheet, name)) {
        scriptError("The variable '%s' cannot be assigned because the list '%s' defines it.",
                    name.c_str(), list->name.c_str());
        return false;
    }
    if (!sheet.symbols) {
        scriptError("Error defining '%s' in character sheet.", name.c_str());
        return false;
    }
    ExprSymbol* symbol = findOrDefine(*sheet.symbols, name);
    if (symbol == nullptr) {
        scriptError("Error defining '%s' in character sheet.", name.c_str());
        return false;
    }
    if (setVariableValue(*sheet.symbols, symbol, value) != 0) {
        scriptError("Error setting '%s' in character sheet.", name.c_str());
        return false;
    }
    // Comes last, so that a value that couldn't be set leaves no define behind.
    recordSheetDefine(sheet, name, value);
    return true;
}

// target = expression, the target without ".".
const char* assignVariable(ScriptContext& context, const char* position, const std::string& target,
                           const std::string& expression, ScriptNameBinding* binding) {
    // A leading "$@" sends the value to the destination sheet: "$@hp" assigns "hp" there, while
    // "hp" is looked up from the context's table. The sheet's name must be plain, so array
    // elements and calls are refused.
    const bool toSheet = target.rfind("$@", 0) == 0;
    const std::string name = toSheet ? target.substr(2) : target;
    if (toSheet && !isPlainName(name)) {
        scriptError("Bad command or illegal symbol for assignment");
        return nullptr;
    }
    ExprValue value;
    std::string dialog;
    std::string field;
    // A lone field reference is fetched directly and keeps its type. Other expressions have their
    // "$" references expanded first and are then evaluated.
    if (isSourceFieldReference(expression, dialog, field)) {
        std::string expanded = field;
        if (!expandScriptExpression(context, expanded, kMaxFieldName + 1) ||
            !sourceFieldValue(context, dialog, expanded, value))
            return nullptr;
    } else {
        std::string expanded = expression;
        if (!expandScriptExpression(context, expanded, kAssignmentBuffer) ||
            !evaluateAssignment(context, expanded, value))
            return nullptr;
    }
    const bool ok = toSheet ? assignSheetVariable(*context.destination, name, value)
                            : assignScriptVariable(context, name, value, binding);
    // The position is already after the statement; it is handed back unchanged for success, and
    // null stands for failure.
    return ok ? position : nullptr;
}

// The text a "$$dialog.field" expression copies from the source sheet; false
// after its message, or with assign false for kinds that give nothing.
bool sourceFieldText(ScriptContext& context, const std::string& reference, DialogItem& target,
                     std::string& text, bool& assign) {
    // The caller has checked that the reference starts with "$$", so a dot found lies at index 2
    // or later and dot - 2 can't wrap round.
    const std::size_t dot = reference.find('.');
    if (dot == std::string::npos) {
        scriptError("Colon missing in field reference");
        return false;
    }
    const std::string dialogName = trimWhiteSpace(std::string_view(reference).substr(2, dot - 2));
    std::string fieldName = trimWhiteSpace(std::string_view(reference).substr(dot + 1));
    // The field's name may itself hold "$" references, and it is expanded before the lookup; the
    // dialog's name is used as written.
    if (!expandScriptExpression(context, fieldName, kMaxFieldName + 1))
        return false;
    SheetDialogRecord* dialog = findDialogByName(*context.source, dialogName);
    DialogItem* field = dialog != nullptr ? findDialogField(*dialog, fieldName) : nullptr;
    if (field == nullptr) {
        scriptError("%s.%s is not a dialog field", dialogName.c_str(), fieldName.c_str());
        return false;
    }
    assign = true;
    switch (field->kind) {
    case kDlgItemCheckbox:
        text = std::to_string(field->checkState);
        return true;
    case kDlgItemEditText:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
        text = textOrEmpty(field->text);
        return true;
    case kDlgItemPicture:
        // A picture's text is accepted by a picture field alone; another target ends the statement
        // with a message.
        if (target.kind != kDlgItemPicture) {
            showMessage("Assigned picture to non-picture field (%s)",
                        textOrEmpty(target.name).c_str());
            return false;
        }
        text = textOrEmpty(field->text);
        return true;
    default:
        // The call still succeeds, and the caller then leaves the target as it is and goes on with
        // the script.
        assign = false;
        return true;
    }
}

// dialog.field = expression: the field of the destination sheet's dialog
// takes the value as if it had been entered.
const char* assignDialogField(ScriptContext& context, const char* position, DialogItem& field,
                              const std::string& dialogName, const std::string& fieldName,
                              const std::string& expression) {
    std::string text;
    bool assign = true;
    // Looser than isSourceFieldReference: "$$" at the start and a dot anywhere are enough, so
    // blanks around the names and "$" references in the field's name are accepted here.
    if (expression.rfind("$$", 0) == 0 && expression.find('.') != std::string::npos) {
        if (!sourceFieldText(context, expression, field, text, assign))
            return nullptr;
    } else {
        std::string expanded = expression;
        if (!expandScriptExpression(context, expanded, kAssignmentBuffer))
            return nullptr;
        ExprValue value;
        // An expression that is just the name of a string variable gives that variable's text
        // directly. Numbers, unknown names and longer expressions go through evaluateAssignment.
        const ExprSymbol* named = isPlainName(trimWhiteSpace(expanded))
                                      ? lookupScriptSymbol(*context.table, trimWhiteSpace(expanded))
                                      : nullptr;
        if (named != nullptr && getVariableValue(named, value) == 0 && value.isString())
            text = value.string();
        else if (!evaluateAssignment(context, expanded, value))
            return nullptr;
        else
            formatValueToString(value, text);
        // Longer text is cut to 1023 characters without a message.
        if (text.size() > kAssignmentBuffer - 1)
            text.resize(kAssignmentBuffer - 1);
    }
    // Here 0 means failure, the opposite of setVariableValue.
    if (assign && setDlgItemValue(*context.destination, field, text, true, false, nullptr) == 0) {
        scriptError("Error setting dialog field %s.%s", dialogName.c_str(), fieldName.c_str());
        return nullptr;
    }
    return position;
}

// list.item = expression: the item of a destination-sheet list takes the value.
const char* assignListItem(ScriptContext& context, const char* position, const std::string& left,
                           const std::string& right, const std::string& expression) {
    CharacterSheet& sheet = *context.destination;
    // A dialog field is tried first, so where a dialog and a list share a name, the field wins if
    // the dialog has one called right. Lists are searched only after that.
    SheetDialogRecord* dialog = findDialogByName(sheet, left);
    if (DialogItem* field = dialog != nullptr ? findDialogField(*dialog, right) : nullptr)
        return assignDialogField(context, position, *field, left, right, expression);
    SheetListRecord* list = left.empty() ? nullptr : findListByName(&sheet, left);
    if (list == nullptr) {
        scriptError("%s.%s is not a field in a dialog", left.c_str(), right.c_str());
        return nullptr;
    }
    ItemRecord* item = findItemByName(list->firstItem.get(), right, true);
    if (item == nullptr) {
        scriptError("Cannot find %s in list %s", right.c_str(), left.c_str());
        return nullptr;
    }
    std::string expanded = expression;
    ExprValue value;
    if (!expandScriptExpression(context, expanded, kAssignmentBuffer) ||
        !evaluateAssignment(context, expanded, value))
        return nullptr;
    std::string text;
    formatValueToString(value, text);
    if (text.size() > kAssignmentBuffer - 1)
        text.resize(kAssignmentBuffer - 1);
    ScriptRunState& state = scriptRunState();
    const int line = state.line;
    int code = 0;
    // Looks ahead at the token after the statement to see whether options for this item follow.
    // The end of the text is a valid result here and not null, so an assignment that ends the
    // script still reaches setItemValue. The look ahead overwrites context.token and the run
    // state's lastToken.
    if (readToken(position, context.token, kScriptBufferSize, code) == nullptr)
        return nullptr;
    if (code == kScriptOption || code == kScriptAddoption)
        return executeOptions(context, position, *item, code);
    // The look ahead may have passed line ends. The position goes back unmoved and the caller
    // reads that token again, so without this those lines would be counted twice.
    state.line = line;
    return setItemValue(sheet, list, *item, text, true, true) ? position : nullptr;
}

} // namespace

int setResultVariable(SymbolTable& table, std::string_view name, int value) {
    // No name means that no result is wanted, which counts as success. The function returns 1 for
    // success and 0 after an error message.
    if (name.empty())
        return 1;
    const std::string text(name);
    ExprSymbol* symbol = findOrDefine(table, text);
    if (symbol == nullptr) {
        scriptError("Error defining '%s'", text.c_str());
        return 0;
    }
    if (setVariableValue(table, symbol, ExprValue(static_cast<int32_t>(value))) != 0) {
        scriptError("Error setting '%s'", text.c_str());
        return 0;
    }
    return 1;
}

int evaluateAssignment(ScriptContext& context, const std::string& text, ExprValue& value) {
    // What stands before the first "(" must be a subroutine's name as a whole: for "f(3)" that is
    // "f", for "2*f(3)" it is "2*f". Without such a subroutine the text is evaluated as an
    // expression.
    const std::size_t paren = text.find('(');
    if (paren != std::string::npos && isSubroutineDefined(std::string_view(text).substr(0, paren)))
        return callSubroutineText(context, text, value) ? 1 : 0;
    // evaluateScriptExpression gives 0 for success, while this function gives 1, so callers test
    // it with "!".
    if (evaluateScriptExpression(context, text, value) != 0) {
        scriptError("Error in assignment expression (may be missing semicolon): %s", text.c_str());
        return 0;
    }
    return 1;
}

std::string valueToFormulaText(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    // Anything but a string is written without quotes, cut to 255 characters.
    if (!value.isString()) {
        if (text.size() > kMaxNumberText)
            text.resize(kMaxNumberText);
        return text;
    }
    // Picks a quote that the text doesn't contain, since the text gets no escapes. A plain word
    // takes double quotes; say "hi" takes single ones. With both kinds inside, as in 5'6", the
    // double quotes turn into single ones and the result is "5'6'", so that text doesn't come back
    // exactly.
    const bool doubleQuotes = text.find('"') != std::string::npos;
    if (!doubleQuotes)
        return '"' + text + '"';
    if (text.find('\'') == std::string::npos)
        return '\'' + text + '\'';
    std::replace(text.begin(), text.end(), '"', '\'');
    return '"' + text + '"';
}

DataSheetDefine* findSheetDefine(CharacterSheet& sheet, std::string_view name) {
    // Both names are compared up to their bracket and without regard to case, so "HP[2]" finds a
    // define named "hp[10]". The first match is returned.
    const std::string_view wanted = baseName(name);
    for (DataSheetDefine& define : sheet.defines)
        if (equalTextNoCase(baseName(define.name), wanted))
            return &define;
    return nullptr;
}

DialogItem* findDialogVariableOwner(CharacterSheet& sheet, std::string_view name) {
    // Fields of these kinds own the variable named after them. A field of another kind, such as a
    // picture or plain edit text, may share its name with a script's variable without blocking it.
    static constexpr int32_t kOwningKinds[] = {kDlgItemList,    kDlgItemFormula,  kDlgItemCheckbox,
                                               kDlgItemEditVar, kDlgItemComboBox, kDlgItemButton,
                                               kDlgItemDispBm};
    // Held to the array's size as well as to the count. The dialogs are walked in order and the
    // first matching field is the one returned.
    for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i)
        for (DialogItem* item = sheet.dialogs[i].firstItem.get(); item != nullptr;
             item = item->next.get())
            if (std::find(std::begin(kOwningKinds), std::end(kOwningKinds), item->kind) !=
                    std::end(kOwningKinds) &&
                equalTextNoCase(textOrEmpty(item->name), name))
                return item;
    return nullptr;
}

const char* executeVariable(ScriptContext& context, const char* position, int code) {
    if (code == kScriptLocal && !isInSubroutine()) {
        scriptError("Local definitions may not appear outside subroutines.");
        return nullptr;
    }
    // Decided by looking ahead before anything is read, so executeArray starts from the same
    // position with no lines counted yet.
    if (declaresArray(position))
        return executeArray(context, position);
    SymbolTable& table = *context.table;
    // Inside a subroutine var behaves like local: both end up in defineLocal.
    const bool local = isInSubroutine();
    // Each pass takes one name. "a, b, c = 5;" defines a and b as 0, then c as 5. When a later
    // name fails, the earlier ones stay defined.
    for (;;) {
        std::string name;
        char found = 0;
        position = scanToDelimiter(position, name, kNameBuffer, "=,;", &found);
        if (position == nullptr || !expandScriptExpression(context, name, kNameBuffer))
            return nullptr;
        if (found == '=') {
            std::string formula;
            // The formula runs to the ";" and may contain commas, as in "a = max(1, 2);". That is
            // why a name with a value is the last of its statement.
            position = scanToDelimiter(position, formula, kScriptBufferSize, ";");
            if (position == nullptr || !expandScriptExpression(context, formula, kScriptBufferSize))
                return nullptr;
            if (local)
                return defineLocal(context, trimWhiteSpace(name), formula) ? position : nullptr;
            if (!defineWithFormula(table, name, formula)) {
                scriptError("Error defining %s", name.c_str());
                return nullptr;
            }
            return position;
        }
        if (local) {
            if (!defineLocal(context, trimWhiteSpace(name), "0"))
                return nullptr;
        } else if (!defineWithFormula(table, name, "0")) {
            scriptError("Unable to define %s (%s)", name.c_str(), exprErrorText().c_str());
            return nullptr;
        }
        if (found == ';')
            return position;
    }
}

const char* executeArray(ScriptContext& context, const char* position) {
    std::string header;
    char found = 0;
    position = scanToDelimiter(position, header, kNameBuffer, "=;", &found);
    if (position == nullptr || !expandScriptExpression(context, header, kNameBuffer))
        return nullptr;
    std::string elements;
    if (found == '=') {
        position = scanToDelimiter(position, elements, kScriptBufferSize, ";");
        if (position == nullptr || !expandScriptExpression(context, elements, kScriptBufferSize))
            return nullptr;
    }
    // A local array is passed on with its brackets, and with empty elements when none were given.
    // The checks below concern the context's table and don't apply to it.
    if (isInSubroutine())
        return defineLocal(context, trimWhiteSpace(header), elements) ? position : nullptr;
    // Only the part before "[" names the symbol: "hp[3]" is looked up as "hp". With no bracket the
    // whole header is used.
    std::string base = trimWhiteSpace(std::string_view(header).substr(0, header.find('[')));
    if (base.size() > kMaxArrayBaseName)
        base.resize(kMaxArrayBaseName);
    SymbolTable& table = *context.table;
    const ExprSymbol* existing = findSymbol(table, base);
    if (existing != nullptr && !existing->hasFlag(kSymbolPlaceholder)) {
        // Declaring an array again succeeds and changes nothing: its elements keep their values,
        // and any given here are read and dropped. A script run twice thus doesn't reset its
        // arrays.
        if (existing->kind == kSymbolArray)
            return position;
        scriptError("Redefined %s as an array", base.c_str());
        scriptError("Error defining %s", header.c_str());
        return nullptr;
    }
    // Elements not given are 0; the language wants at least one.
    if (defineArray(table, header, elements.empty() ? "0" : elements) == nullptr) {
        scriptError("Error defining %s", header.c_str());
        return nullptr;
    }
    return position;
}

const char* executeFunc(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    std::string header;
    char found = 0;
    // The delimiter tells the two forms apart: "f(x) = x*2;" gives the header "f(x)" and the body
    // "x*2", while "{" starts a procedure. Neither header nor body has "$" references expanded
    // here.
    position = scanToDelimiter(position, header, kNameBuffer, "={", &found);
    if (position == nullptr) {
        scriptError("Error defining %s", "(unknown)");
        return nullptr;
    }
    std::string body;
    if (found == '=') {
        position = scanToDelimiter(position, body, kScriptBufferSize, ";");
        if (position == nullptr)
            return nullptr;
    } else {
        // A procedure body runs from its "{" to the next "}".
        const char* close = std::strchr(position, '}');
        if (close == nullptr) {
            scriptError("Premature end of script");
            return nullptr;
        }
        // Both braces are put back around the body, so defineFunction can tell a procedure from a
        // formula.
        body = "{" + std::string(position, close) + "}";
        // strchr passes line ends unseen by the readers, so they are counted here; without this,
        // later messages would give a line too low.
        state.line += static_cast<int>(std::count(position, close, '\n'));
        position = close + 1;
    }
    if (defineFunction(*context.table, header, body) == nullptr) {
        scriptError("Error defining %s", header.empty() ? "(unknown)" : header.c_str());
        return nullptr;
    }
    return position;
}

namespace {

// The target (expanded and trimmed) takes the expression's value; position
// is after the statement. binding, when given, keeps what a variable's name
// found for the next time.
const char* assignTarget(ScriptContext& context, const char* position, const std::string& target,
                         const std::string& expression, ScriptNameBinding* binding) {
    // The first dot splits the target, so in "a.b.c" the item is "b.c". The binding isn't passed
    // on for a dotted target, which names no single variable.
    const std::size_t dot = target.find('.');
    if (dot == std::string::npos)
        return assignVariable(context, position, target, expression, binding);
    return assignListItem(context, position,
                          trimWhiteSpace(std::string_view(target).substr(0, dot)),
                          trimWhiteSpace(std::string_view(target).substr(dot + 1)), expression);
}

bool targetExpands(const std::string& target) {
    // "$@" at the start marks a sheet variable and is no reference, so "$@hp" isn't expanded.
    // "hp$x" is.
    return target.rfind("$@", 0) != 0 && target.find('$') != std::string::npos;
}

} // namespace

const char* executeAssignment(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    // The place and line where the statement begins are needed at the end: the reading is kept
    // under this position, and its lines are counted from here.
    const char* start = position;
    const int32_t startLine = state.line;
    ScriptStatementReading reading;
    std::string target;
    char found = 0;
    position = scanToDelimiter(position, target, kTargetBuffer, "=;", &found);
    if (position == nullptr)
        return nullptr;
    // ";" is among the delimiters so that a statement without "=" stops at its own end and is
    // reported, where the scan would otherwise run on into the next one.
    if (found != '=') {
        scriptError("Illegal command or '=' expected for assignment");
        return nullptr;
    }
    reading.expandTarget = targetExpands(target);
    // Taken before the expression is read, so a later pass can report an error in the target on
    // the same line as this one.
    reading.targetLines = state.line - startLine;
    if (reading.expandTarget) {
        // A target with "$" references is kept raw, because its expansion may differ on the next
        // pass. One without them is kept trimmed and ready for use.
        reading.target = target;
        if (!expandScriptExpression(context, target, kTargetBuffer))
            return nullptr;
    }
    target = trimWhiteSpace(target);
    if (!reading.expandTarget)
        reading.target = target;
    std::string expression;
    position = scanToDelimiter(position, expression, kAssignmentBuffer, ";");
    if (position == nullptr)
        return nullptr;
    if (expression.empty()) {
        scriptError("Expression missing for assignment");
        return nullptr;
    }
    // The end of the statement is tested by its last character. When the ";" is the last character
    // of the text, position equals the text's end, which covers() doesn't include.
    if (state.textMemo.covers(start) && state.textMemo.covers(position - 1)) {
        reading.expression = expression;
        reading.after = state.textMemo.offsetOf(position);
        reading.lines = state.line - startLine;
        // Kept before the value is worked out: what was read holds whether or not the assignment
        // succeeds. The move empties reading, so the code below uses the local target and
        // expression.
        state.textMemo.keepStatement(ScriptReader::assignment, start, std::move(reading));
    }
    return assignTarget(context, position, target, expression, nullptr);
}

const char* executeReadAssignment(ScriptContext& context, const ScriptStatementReading& reading) {
    ScriptRunState& state = scriptRunState();
    // Repeats executeAssignment from a kept reading. The text it was read from must be the current
    // one, because reading.after is an offset into it, and state.line must stand where the
    // statement begins.
    const int32_t startLine = state.line;
    const char* after = state.textMemo.at(reading.after);
    if (!reading.expandTarget) {
        state.line = startLine + reading.lines;
        // The binding is used only for a fixed target. An expanded target may name another
        // variable on each pass, so it is looked up afresh.
        return assignTarget(context, after, reading.target, reading.expression, &reading.binding);
    }
    state.line = startLine + reading.targetLines;
    std::string target = reading.target;
    if (!expandScriptExpression(context, target, kTargetBuffer))
        return nullptr;
    state.line = startLine + reading.lines;
    return assignTarget(context, after, trimWhiteSpace(target), reading.expression, nullptr);
}

const char* executeContext(ScriptContext& context, const char* position) {
    ScriptRunState& state = scriptRunState();
    // Saved before the indicator is read, while lastToken is still the one read before this call;
    // runBlockBody gets it as the line where the block starts.
    const int contextLine = state.lastToken.line;
    std::string indicator;
    position = readParenExpression(position, indicator, kNameBuffer);
    if (position == nullptr || !expandScriptExpression(context, indicator, kNameBuffer))
        return nullptr;
    indicator = trimWhiteSpace(indicator);
    CharacterSheet* sheet = nullptr;
    if (equalTextNoCase(indicator, "source") || equalTextNoCase(indicator, "src"))
        sheet = context.source;
    else if (equalTextNoCase(indicator, "destination") || equalTextNoCase(indicator, "dest"))
        sheet = context.destination;
    // An unknown word and a sheet the context doesn't have end up here alike, with the same
    // message.
    if (sheet == nullptr) {
        scriptError("context() requires source or destination indicator");
        return nullptr;
    }
    if (!sheet->symbols) {
        scriptError("Can't create script context");
        return nullptr;
    }
    // The block runs in a context of its own, whose table is the chosen sheet's symbols, so its
    // variables are looked up from there. Source and destination stay as they were, and the outer
    // context's table isn't changed. The table is borrowed, so the sheet must keep its symbols
    // until the block ends.
    ScriptContext inner;
    inner.table = sheet->symbols.get();
    inner.source = context.source;
    inner.destination = context.destination;
    return runBlockBody(inner, position, kScriptEndcontext, "context", contextLine);
}
