#pragma once
// What a script run leaves for a test to read: its variables as text and the
// messages it showed.

#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "tests/support/message_recorder.h"

#include <string>
#include <vector>

enum class ScriptStringStyle { plain, quoted };

// The variable of the table as text: "<none>" without one, an array as
// "[a,b]", a string in quotes when asked (to tell "1" from 1).
inline std::string scriptVariableText(const SymbolTable* table, const char* name,
                                      ScriptStringStyle strings = ScriptStringStyle::plain) {
    const ExprSymbol* symbol = table ? findSymbol(*table, name) : nullptr;
    if (symbol == nullptr)
        return "<none>";
    std::string text;
    if (symbol->kind == kSymbolArray) {
        for (const ExprValue& element : symbol->elements) {
            std::string piece;
            formatValueToString(element, piece);
            text += (text.empty() ? "" : ",") + piece;
        }
        return "[" + text + "]";
    }
    ExprValue value;
    getVariableValue(symbol, value);
    formatValueToString(value, text);
    return strings == ScriptStringStyle::quoted && value.isString() ? "\"" + text + "\"" : text;
}

// The texts of the messages shown, without the location lines that script
// errors end with.
inline std::vector<std::string> scriptMessageTexts(const MessageRecorder& messages) {
    std::vector<std::string> result;
    for (std::string text : messages.texts()) {
        const std::size_t location = text.find("\r\n\r\nFile: ");
        if (location != std::string::npos)
            text.erase(location);
        result.push_back(text);
    }
    return result;
}
