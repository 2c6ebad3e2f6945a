#pragma once
// Script subroutines: "sub" defines one (keeping its own copy of the body, so
// that it can be called after the defining text is gone), "call name(...)",
// "name(...)" and an assignment call it. Parameters and locals live in a
// table of their own for the length of a call; expressions compiled inside
// the call see them through the script table's name resolver.

#include "scripts/script_state.h"
#include "sheet/character_sheet.h"

#include <string>
#include <string_view>

struct ExprSymbol;

// The list "sub" adds to and calls search; none outside a run.
SubroutineList* getSubroutineList();
// Makes the list current; the previous one.
SubroutineList* setSubroutineList(SubroutineList* list);
// The sheet's own list, made on first use.
SubroutineList& sheetSubroutines(CharacterSheet& sheet);
// A new empty list.
OwnedSubroutineList newSubroutineList();
// Frees every subroutine of the list.
void freeSubroutines(SubroutineList& list);
// Whether a subroutine of that name is in the current list.
bool isSubroutineDefined(std::string_view name);

// Whether a call is running.
bool isInSubroutine();
// The running call's parameters and locals; none outside a call.
SymbolTable* currentLocals();
// The same with the id that tells that table from any made before it.
ScriptLocalsIdentity currentLocalsIdentity();
// The symbol in the running call's locals, else in the table.
ExprSymbol* lookupScriptSymbol(SymbolTable& table, const std::string& name);
// The table that holds a symbol lookupScriptSymbol found: the running
// call's locals or the table.
SymbolTable& scriptSymbolHome(SymbolTable& table, const ExprSymbol* symbol);
// lookupScriptSymbol, its home to home, by the binding while it stands; the
// binding is renewed otherwise.
ExprSymbol* lookupBoundScriptSymbol(SymbolTable& table, const std::string& name,
                                    ScriptNameBinding& binding, SymbolTable*& home);
// The local (variable or, with "[", array) of the running call. 1 or 0.
int defineLocal(ScriptContext& context, const std::string& name, const std::string& initial);

// "sub" at position (after the keyword).
const char* executeSub(ScriptContext& context, const char* position);
// A call at position: the subroutine's name, its arguments, an optional ";".
// The call's value goes to result when given.
const char* callSubroutine(ScriptContext& context, const char* position, ExprValue* result);
// A call that is the whole of a text (an assignment's expression), its
// value to result; what reading it found is kept for the run, so that the
// same text is not read again. 1, or 0 after the message.
bool callSubroutineText(ScriptContext& context, const std::string& text, ExprValue& result);
