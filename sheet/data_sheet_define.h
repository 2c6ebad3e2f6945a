#pragma once
// One definition of a define section (a sheet's or a data sheet's): kept as
// text in the sheet or game system and compiled into its symbol table.

#include <cstdint>
#include <string>

struct ExprSymbol;
struct SymbolTable;

// kind is the keyword id of "var", "func" or "array".
struct DataSheetDefine {
    int32_t kind = 0;
    std::string name;
    std::string text;
    bool scriptAdded = false;
    int32_t dataSheetSerial = 0;
    bool operator==(const DataSheetDefine&) const = default;
};

// The part of a define's name that identifies it: up to the first "[" or
// "(", at most 255 characters.
std::string defineKey(const std::string& name);

// The define as its editor shows it: the header (a variable's name, a
// function's "name(a, b)", an array's "name[3]") and the body (the initial
// value, the function's formula, the array's elements).
void splitDefineText(const DataSheetDefine& define, std::string& header, std::string& body);

// The inverse of splitDefineText: a function or array keeps its bare name
// and carries its header at the front of its text, as sheet files hold it.
void setDefineText(DataSheetDefine& define, const std::string& header, const std::string& body);

// Compiles the definition into the table: a variable (no callback, no item),
// a user function or an array. The symbol, or null with the expression
// language's error set; null without an error for an unknown kind.
ExprSymbol* compileDefine(SymbolTable& table, const DataSheetDefine& define);

// Whether the kind is one of the three define keywords.
bool isDefineKindKeyword(int32_t kind);
