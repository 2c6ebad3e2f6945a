#pragma once
// The statement dispatcher and the statement handlers of the interpreter.
// Each handler takes the position after the statement's first token and
// returns the position after the statement, or null when it failed (its
// message shown).

#include "scripts/script_state.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

struct DataSheetDefine;
struct DialogItem;

const char* executeStatement(ScriptContext& context, const char* position, int& code);

// Runs statements until a token of one of the stop codes is read; code is
// then that token's code and the position is after it.
const char* runStatementsUntil(ScriptContext& context, const char* position,
                               std::initializer_list<int> stops, int& code);

// Evaluates an expanded expression with the current item.
int evaluateScriptExpression(ScriptContext& context, const std::string& text, ExprValue& value);

// Block and control statements.
const char* executeIf(ScriptContext& context, const char* position);
const char* executeFor(ScriptContext& context, const char* position);
const char* executeWhile(ScriptContext& context, const char* position);
const char* executeForeach(ScriptContext& context, const char* position);
const char* executeSwitch(ScriptContext& context, const char* position);
const char* executeReturn(ScriptContext& context, const char* position);
const char* executeInclude(ScriptContext& context, const char* position);
const char* executeExec(ScriptContext& context, const char* position);

// Variables, definitions and assignments.
const char* executeVariable(ScriptContext& context, const char* position, int code);
const char* executeArray(ScriptContext& context, const char* position);
const char* executeFunc(ScriptContext& context, const char* position);
const char* executeAssignment(ScriptContext& context, const char* position);
const char* executeContext(ScriptContext& context, const char* position);

// Stores an integer result in a script variable; an empty name does nothing.
int setResultVariable(SymbolTable& table, std::string_view name, int value);
// The value of an assignment's expression (expanded already). 1 or 0.
int evaluateAssignment(ScriptContext& context, const std::string& text, ExprValue& value);
// The value as a formula text that gives it back.
std::string valueToFormulaText(const ExprValue& value);
// The sheet definition of that name (compared up to "[" or "("), or none.
DataSheetDefine* findSheetDefine(CharacterSheet& sheet, std::string_view name);
// The dialog item that owns a variable of that name, or none.
DialogItem* findDialogVariableOwner(CharacterSheet& sheet, std::string_view name);
