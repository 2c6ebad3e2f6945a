/*
 * Converts a define between its stored text and the header and body, and compiles it into a symbol
 * table. splitDefineText takes the parts out by kind, compileDefine hands them to the matching
 * define function, and setDefineText joins them again. Functions and arrays carry their header
 * inside the text, while other kinds keep name and text apart.
 */
#include "sheet/data_sheet_define.h"

#include "expr/arrays_functions.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"

#include <algorithm>
#include <cctype>

std::string defineKey(const std::string& name) {
    constexpr std::size_t kMaxKey = 255;
    const std::size_t end = name.find_first_of("[(");
    // Without a bracket the search gives npos, the largest size, so the minimum falls back to 255;
    // "hp[3]" gives "hp".
    return name.substr(0, std::min(end, kMaxKey));
}

bool isDefineKindKeyword(int32_t kind) {
    return kind == kKeywordVar || kind == kKeywordFunc || kind == kKeywordArray;
}

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A function's or array's text begins with its header, "name(a, b)" or
// "name[3]", and the body or elements follow; a text without a header gets
// the define's name as its header.
void splitDefinition(const DataSheetDefine& define, char open, char close, std::string& header,
                     std::string& body) {
    const std::string& text = define.text;
    std::size_t position = text.find_first_not_of(" \t");
    if (position == std::string::npos)
        position = text.size();
    std::size_t end = position;
    while (end < text.size() && isNameChar(text[end]))
        ++end;
    // The header ends at the first closing bracket after the name: "f(a, b) a+b" splits into "f(a,
    // b)" and "a+b". The opening bracket must follow the name at once, so "f (a)" counts as a text
    // without a header and becomes the body whole.
    const std::size_t closing = text.find(close, end);
    if (end == position || end >= text.size() || text[end] != open ||
        closing == std::string::npos) {
        header = define.name;
        body = text;
        return;
    }
    header = text.substr(position, closing + 1 - position);
    const std::size_t rest = text.find_first_not_of(" \t", closing + 1);
    body = rest == std::string::npos ? std::string() : text.substr(rest);
}

} // namespace

void splitDefineText(const DataSheetDefine& define, std::string& header, std::string& body) {
    switch (define.kind) {
    case kKeywordFunc:
        splitDefinition(define, '(', ')', header, body);
        return;
    case kKeywordArray:
        splitDefinition(define, '[', ']', header, body);
        return;
    default:
        header = define.name;
        body = define.text;
        return;
    }
}

void setDefineText(DataSheetDefine& define, const std::string& header, const std::string& body) {
    if (define.kind != kKeywordFunc && define.kind != kKeywordArray) {
        define.name = header;
        define.text = body;
        return;
    }
    define.name = defineKey(header);
    // The blank added here is skipped when the text is split again, and so are blanks and tabs at
    // the front of the body.
    define.text = header + " " + body;
}

ExprSymbol* compileDefine(SymbolTable& table, const DataSheetDefine& define) {
    std::string header;
    std::string body;
    splitDefineText(define, header, body);
    switch (define.kind) {
    case kKeywordVar:
        return defineVariable(table, header, body, nullptr, nullptr, nullptr);
    case kKeywordFunc:
        return defineFunction(table, header, body);
    case kKeywordArray:
        return defineArray(table, header, body);
    default:
        return nullptr;
    }
}
