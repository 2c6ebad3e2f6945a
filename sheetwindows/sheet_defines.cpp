/*
 * Creates, changes, pastes, deletes and order-checks a sheet's defines, each an entry in
 * sheet.defines whose symbol is found again in sheet.symbols by name and kind. A save runs its
 * checks first, then updates the symbol table, and calls storeTexts last, so after a failure the
 * define still has its old texts to rebuild from. The order checks compare the references of a
 * symbol with the set of symbols from the defines above it. An array's elements are kept as one
 * comma-joined text, which splitArrayElements takes apart for editing.
 */
#include "sheetwindows/sheet_defines.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "dialogs/dialog_item_edits.h"
#include "dialogs/new_dialog_item.h"
#include "expr/arrays_functions.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

#include <algorithm>
#include <unordered_set>

namespace {

int symbolKindOf(int32_t defineKind) {
    switch (defineKind) {
    case kKeywordFunc:
        return kSymbolFunction;
    case kKeywordArray:
        return kSymbolArray;
    default:
        return kSymbolVariable;
    }
}

// A placeholder entry in the table counts as undefined, so its name is still free for a new
// define.
bool isDefined(const ExprSymbol* symbol) {
    return symbol && !symbol->hasFlag(kSymbolPlaceholder);
}

std::string joinElements(const std::vector<std::string>& elements) {
    std::string joined;
    for (const std::string& element : elements) {
        if (!joined.empty())
            joined += ',';
        joined += element;
    }
    return joined;
}

// Stores the texts, marks the sheet and reports success.
int storeTexts(CharacterSheet& sheet, DataSheetDefine& define, const std::string& header,
               const std::string& body) {
    setDefineText(define, header, body);
    markSheetModified(&sheet, 1);
    return 1;
}

void cannotDefine(const std::string& name, const std::string& text) {
    showMessage("Can't define %s with value %s", name.c_str(), text.c_str());
}

// The name is the whole header: for f(x,y), base receives f and parameters receives x and y. The
// refusals down to the name clash come before the old symbol is deleted.
int saveFunction(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                 const std::string& text, const std::string& oldHeader,
                 const std::string& oldBody) {
    SymbolTable& table = *sheet.symbols;
    std::string base;
    std::vector<std::string> parameters;
    if (!parseFunctionHeader(name, base, parameters, kMaxFunctionParameters)) {
        showExprError(name.c_str());
        return 0;
    }
    ExprSymbol* old = defineSymbol(sheet, define);
    // Going from f(x) to f(x,y) compares 1 with 2 and asks; any answer but Yes drops the edit. A
    // define without a symbol has no count to compare.
    if (old && old->parameterCount != static_cast<int>(parameters.size()) &&
        showMessageId(kMessageQuestion | kMessageYesNo, IDS_ARGUMENT_COUNT_CHANGED) != kAnswerYes)
        return 0;
    ExprCode code;
    bool constant = false;
    // A trial compile whose code is thrown away; defineFunction works from the text again. It must
    // come before deleteSymbol, so that a bad formula is refused while the old function still
    // stands.
    if (compileExpression(&table, text, code, parameters, constant) < 0) {
        showExprError(text.c_str());
        return 0;
    }
    // A change of letter case alone passes the exact comparison in saveDefinition and ends here:
    // new texts, same symbol.
    if (!define.name.empty() && equalTextNoCase(name, oldHeader) && equalTextNoCase(text, oldBody))
        return storeTexts(sheet, define, name, text);
    ExprSymbol* existing = findOwnSymbol(table, base);
    if (isDefined(existing) && existing != old) {
        showMessage("Function %s is already defined.", base.c_str());
        return 0;
    }
    // The old symbol goes first because the new one may have the same name. From here on old is
    // only a yes-or-no test and must not be dereferenced.
    if (old)
        deleteSymbol(table, old);
    if (!defineFunction(table, name, text)) {
        cannotDefine(name, text);
        if (old) // the define keeps its old text: give it back its symbol
            compileDefine(table, define);
        return 0;
    }
    return storeTexts(sheet, define, name, text);
}

// The text is evaluated and the value dropped; only success counts. A rename makes the new
// variable before it removes the old one, the reverse of saveFunction.
int saveVariable(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                 const std::string& text) {
    SymbolTable& table = *sheet.symbols;
    ExprValue value;
    if (parseExp(&table, text, value) < 0) {
        showExprError(text.c_str());
        return 0;
    }
    // The current value stays until Set or until the sheet is read again.
    if (!define.name.empty() && equalTextNoCase(name, define.name))
        return storeTexts(sheet, define, name, text);
    if (!isLegalItemName(name)) {
        showMessage("Illegal name: '%s'", name.c_str());
        return 0;
    }
    if (isDefined(findOwnSymbol(table, name))) {
        showMessage("Variable %s is already defined.", name.c_str());
        return 0;
    }
    // The new name is free and differs from the old one here, so both symbols can exist side by
    // side. If defineVariable fails, the old variable is still in place and needs no restoring.
    ExprSymbol* old = defineSymbol(sheet, define);
    if (!defineVariable(table, name, text, nullptr, nullptr, nullptr)) {
        cannotDefine(name, text);
        return 0;
    }
    if (old)
        deleteSymbol(table, old);
    return storeTexts(sheet, define, name, text);
}

void reportForwardReference(const DataSheetDefine& define, const std::string& used, bool ask,
                            int& answer) {
    const std::string name = listedDefineName(define);
    answer =
        showMessageId(kMessageInformation | (ask ? kMessageOkCancel : kMessageOk),
                      IDS_DEFINE_USED_BEFORE_DEFINED, name.c_str(), used.c_str(), used.c_str());
}

// Reports the functions and arrays that the define uses and that are not
// among the earlier ones; 2 when the user cancels a report, else 1.
int reportUseBeforeDefinition(const CharacterSheet& sheet, const DataSheetDefine& define,
                              const std::unordered_set<const ExprSymbol*>& earlier, bool ask) {
    const ExprSymbol* symbol = defineSymbol(sheet, define);
    if (!symbol)
        return 1;
    ExprSymbol* used = nullptr;
    // A negative position ends the walk. Reported symbols are not remembered, so one that turns up
    // twice is reported twice.
    for (long at = nextSymbolReference(symbol, 0, used); at >= 0;
         at = nextSymbolReference(symbol, at, used)) {
        if (!used || (used->kind != kSymbolFunction && used->kind != kSymbolArray) ||
            earlier.contains(used))
            continue;
        int answer = kAnswerOk;
        reportForwardReference(define, std::string(used->name), ask, answer);
        if (ask && answer == kAnswerCancel)
            return kAnswerCancel;
    }
    return 1;
}

} // namespace

// The kind must match too: a function define whose name is held by a variable gets null, not the
// other symbol. Fetch the pointer again after a save or delete, which may have removed the symbol.
ExprSymbol* defineSymbol(const CharacterSheet& sheet, const DataSheetDefine& define) {
    if (!sheet.symbols)
        return nullptr;
    ExprSymbol* symbol = findOwnSymbol(*sheet.symbols, defineKey(define.name));
    if (!isDefined(symbol) || symbol->kind != symbolKindOf(define.kind))
        return nullptr;
    return symbol;
}

std::string listedDefineName(const DataSheetDefine& define) {
    std::string header;
    std::string body;
    splitDefineText(define, header, body);
    return header;
}

std::string defineDefinition(const DataSheetDefine& define) {
    std::string header;
    std::string body;
    splitDefineText(define, header, body);
    return body;
}

// The result, such as f(x)=x+1, is what pasteDefine takes back. A further = in the body does no
// harm, because pasting splits at the first one.
std::string defineClipboardText(const DataSheetDefine& define) {
    std::string header;
    std::string body;
    splitDefineText(define, header, body);
    return header + "=" + body;
}

// A position past the end counts as in order. The set is rebuilt from the top on each call,
// whereas checkDefinesOrder grows a single set as it goes.
int checkDefineOrder(const CharacterSheet& sheet, std::size_t position, bool ask) {
    if (position >= sheet.defines.size())
        return 1;
    std::unordered_set<const ExprSymbol*> earlier;
    for (std::size_t i = 0; i < position; ++i)
        earlier.insert(defineSymbol(sheet, sheet.defines[i]));
    return reportUseBeforeDefinition(sheet, sheet.defines[position], earlier, ask);
}

int checkDefinesOrder(const CharacterSheet& sheet) {
    std::unordered_set<const ExprSymbol*> earlier;
    for (const DataSheetDefine& define : sheet.defines) {
        // The check comes before the define's own symbol joins the set, so the set holds just the
        // defines above it.
        if (reportUseBeforeDefinition(sheet, define, earlier, true) == kAnswerCancel)
            return kAnswerCancel;
        earlier.insert(defineSymbol(sheet, define));
    }
    return 1;
}

int saveDefinition(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                   const std::string& text) {
    std::string oldHeader;
    std::string oldBody;
    splitDefineText(define, oldHeader, oldBody);
    // An unchanged define succeeds without marking the sheet modified. An empty name means the
    // define has not been stored yet, so it is saved regardless.
    if (!define.name.empty() && name == oldHeader && text == oldBody)
        return 1;
    if (!sheet.symbols)
        return 0;
    if (define.kind == kKeywordFunc)
        return saveFunction(sheet, define, name, text, oldHeader, oldBody);
    return saveVariable(sheet, define, name, text);
}

// The element count is part of the header: Loot with three elements becomes Loot[3], so adding one
// changes the header even though the name stays.
int saveArrayDefinition(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                        const std::vector<std::string>& elements) {
    const std::string header = name + "[" + std::to_string(elements.size()) + "]";
    const std::string joined = joinElements(elements);
    if (!define.name.empty() && header == listedDefineName(define) &&
        joined == defineDefinition(define))
        return 1;
    if (!sheet.symbols)
        return 0;
    SymbolTable& table = *sheet.symbols;
    ExprSymbol* old = defineSymbol(sheet, define);
    ExprSymbol* existing = findOwnSymbol(table, name);
    if (isDefined(existing) && existing != old) {
        showMessage("Array %s is already defined.", name.c_str());
        return 0;
    }
    // Deleted before defineArray because the array may keep its name. Restoring it after a failure
    // relies on storeTexts not having run yet.
    if (old)
        deleteSymbol(table, old);
    if (!defineArray(table, header, joined)) {
        showExprError(joined.c_str());
        if (old) // the define keeps its old elements: give it back its symbol
            compileDefine(table, define);
        return 0;
    }
    return storeTexts(sheet, define, header, joined);
}

std::size_t insertDefine(CharacterSheet& sheet, std::size_t position, DataSheetDefine define) {
    position = std::min(position, sheet.defines.size());
    sheet.defines.insert(sheet.defines.begin() + static_cast<std::ptrdiff_t>(position),
                         std::move(define));
    return position;
}

bool defineHasDependants(const CharacterSheet& sheet, std::size_t position) {
    if (position >= sheet.defines.size())
        return false;
    const ExprSymbol* symbol = defineSymbol(sheet, sheet.defines[position]);
    return symbol && !symbol->dependants.empty();
}

void deleteDefine(CharacterSheet& sheet, std::size_t position) {
    if (position >= sheet.defines.size())
        return;
    // The lookup needs the define's name and kind, so it must come before the erase. A define
    // without a symbol is just taken off the list.
    if (ExprSymbol* symbol = defineSymbol(sheet, sheet.defines[position]))
        deleteSymbol(*sheet.symbols, symbol);
    sheet.defines.erase(sheet.defines.begin() + static_cast<std::ptrdiff_t>(position));
    markSheetModified(&sheet, 1);
}

int pasteDefine(CharacterSheet& sheet, const std::string& text, std::size_t position) {
    if (text.size() > kMaxPastedDefine) {
        showMessage("Text on clipboard too large to paste into defines");
        return -1;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        showMessage("Variable/function/array name must be followed by '=' and definition.");
        return -1;
    }
    const std::string namePart = trimWhiteSpace(std::string_view(text).substr(0, equals));
    const std::string body = trimWhiteSpace(std::string_view(text).substr(equals + 1));
    // With kMaxDefineName at 256, the longest name part that passes has 254 characters, including
    // any brackets and parameters.
    if (namePart.size() >= kMaxDefineName - 1) {
        showMessage("Name too long");
        return -1;
    }
    if (!sheet.symbols)
        return -1;
    SymbolTable& table = *sheet.symbols;
    DataSheetDefine define;
    // For Loot[3]=1,2,3 the bracket is at 4, base is Loot and the kind is array; if
    // uniqueVariableName answers Loot2, the header becomes Loot2[3]. Without a bracket open is
    // npos, and substr takes the whole name part.
    const std::size_t open = namePart.find_first_of("[(");
    const std::string base = trimWhiteSpace(std::string_view(namePart).substr(0, open));
    const std::string unique = uniqueVariableName(table, base);
    std::string header = unique;
    if (open == std::string::npos) {
        define.kind = kKeywordVar;
    } else {
        define.kind = namePart[open] == '[' ? kKeywordArray : kKeywordFunc;
        header += namePart.substr(open);
    }
    setDefineText(define, header, body);
    if (!compileDefine(table, define))
        showExprError(body.c_str());
    const std::size_t place = insertDefine(sheet, position, std::move(define));
    markSheetModified(&sheet, 1);
    return static_cast<int>(place);
}

// Quotes stay in the element and shield its commas: 1,"a,b",2 gives 1, "a,b" and 2. A quote is
// closed only by the character that opened it, and an unclosed one runs to the end.
std::vector<std::string> splitArrayElements(const std::string& body) {
    std::vector<std::string> elements;
    std::string current;
    char quote = 0;
    for (char c : body) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            elements.push_back(trimWhiteSpace(current));
            current.clear();
            continue;
        }
        current += c;
    }
    const std::string last = trimWhiteSpace(current);
    // An empty text after the last comma still counts, so "1," gives two elements, while a blank
    // body gives none.
    if (!last.empty() || !elements.empty())
        elements.push_back(last);
    return elements;
}

namespace {

bool acceptElement(const std::string& text) {
    if (isConstantText(text))
        return true;
    showMessage("Value is not valid constant.");
    return false;
}

} // namespace

int addArrayElement(std::vector<std::string>& elements, int selected, const std::string& text) {
    if (!acceptElement(text))
        return -1;
    // With three elements, selected 0 inserts at 1 and selected 2 at 3, the end; larger indexes
    // are clamped there.
    const std::size_t place =
        selected < 0 ? 0 : std::min(static_cast<std::size_t>(selected) + 1, elements.size());
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(place), text);
    return static_cast<int>(place);
}

int changeArrayElement(std::vector<std::string>& elements, int selected, const std::string& text) {
    // The range is tested first, so an index outside the list returns -1 without a message.
    if (selected < 0 || static_cast<std::size_t>(selected) >= elements.size() ||
        !acceptElement(text))
        return -1;
    elements[static_cast<std::size_t>(selected)] = text;
    return selected;
}
