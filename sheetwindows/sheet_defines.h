#pragma once
// Editing a sheet's defines: the variables, functions and arrays its template
// declares outside the dialogs. The list of defines and the sheet's symbol
// table are kept in step; every refusal shows one message and leaves both as
// they were.

#include "sheet/data_sheet_define.h"

#include <cstddef>
#include <string>
#include <vector>

struct CharacterSheet;
struct ExprSymbol;

// Limits of the editors and of pasted text.
constexpr std::size_t kMaxDefineName = 256;
constexpr std::size_t kMaxDefineFormula = 5000;
constexpr std::size_t kMaxPastedDefine = 5000;
constexpr std::size_t kMaxArrayElementPaste = 255;

// The define's symbol in the sheet's table; null when defining it failed.
ExprSymbol* defineSymbol(const CharacterSheet& sheet, const DataSheetDefine& define);

// The name as the defines list shows it: a variable's name, a function's
// header, an array's name with its element count in brackets.
std::string listedDefineName(const DataSheetDefine& define);
// The initial value, the function's formula or the array's elements.
std::string defineDefinition(const DataSheetDefine& define);

// The clipboard form of a define: its listed name, "=" and its definition.
std::string defineClipboardText(const DataSheetDefine& define);

// Every function and array that the define at the position uses must be
// defined earlier in the list; each one that is not is reported. With ask
// the report offers Cancel: 2 when the user stops there, else 1.
int checkDefineOrder(const CharacterSheet& sheet, std::size_t position, bool ask);
// checkDefineOrder with asking over the whole list, in one pass: 2 when
// the user stops at a report, else 1.
int checkDefinesOrder(const CharacterSheet& sheet);

// Stores a variable's or function's new name and definition in the define
// and the table. 1 when stored (or nothing changed), 0 after a message.
int saveDefinition(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                   const std::string& text);
// The same for an array of the given element texts.
int saveArrayDefinition(CharacterSheet& sheet, DataSheetDefine& define, const std::string& name,
                        const std::vector<std::string>& elements);

// Puts the define into the list at the position (clamped to the end).
std::size_t insertDefine(CharacterSheet& sheet, std::size_t position, DataSheetDefine define);

// Whether other symbols read the define's symbol.
bool defineHasDependants(const CharacterSheet& sheet, std::size_t position);
// Takes the define out of the list and its symbol out of the table.
void deleteDefine(CharacterSheet& sheet, std::size_t position);

// Makes a define from clipboard text "name=definition" and inserts it at the
// position. Its place in the list, or -1 after a message with nothing
// changed. A definition that does not compile is reported and the define is
// inserted all the same, without a symbol.
int pasteDefine(CharacterSheet& sheet, const std::string& text, std::size_t position);

// An array's element texts, split at the commas outside quotes.
std::vector<std::string> splitArrayElements(const std::string& body);

// Adds (after the selected element, at the top with none) or changes (the
// selected one) an array element. The index of the new element, or -1 after
// "Value is not valid constant.".
int addArrayElement(std::vector<std::string>& elements, int selected, const std::string& text);
int changeArrayElement(std::vector<std::string>& elements, int selected, const std::string& text);
