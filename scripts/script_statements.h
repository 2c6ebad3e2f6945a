#pragma once
// The statement dispatcher and the statement handlers of the interpreter.
// Each handler takes the position after the statement's first token and
// returns the position after the statement, or null when it failed (its
// message shown).

#include "scripts/script_state.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DataSheetDefine;
struct DialogItem;
struct ItemRecord;
struct SheetListRecord;
struct SubroutineList;

const char* executeStatement(ScriptContext& context, const char* position, int& code);

// The statements of the running text from position to its end, following
// exec: with execTable, an exec'd script gets a fresh table made there; a
// conversion (none) keeps its table. The exec'd script's subroutines go to
// execSubroutines. False when a statement failed.
bool runScriptBody(ScriptContext& context, const char* position,
                   std::unique_ptr<SymbolTable>* execTable, SubroutineList& execSubroutines);

// Runs statements until a token of one of the stop codes is read; code is
// then that token's code and the position is after it.
const char* runStatementsUntil(ScriptContext& context, const char* position,
                               std::initializer_list<int> stops, int& code);

// The statements of a block up to its end word; a missing one is "Missing
// <end word> (<block word> started on line <n>)".
const char* runBlockBody(ScriptContext& context, const char* position, int endCode,
                         const char* blockWord, int startLine);

// The statements of a list, options or switch member after its "~", through
// its "end"; a missing end is reported with the line the member began on.
const char* runMemberBody(ScriptContext& context, const char* position, int memberLine);

// Evaluates an expanded expression with the current item (or the one
// given): 0 with the value set, or -1 with the error left.
int evaluateScriptExpression(ScriptContext& context, const std::string& text, ExprValue& value);
int evaluateScriptExpressionFor(ScriptContext& context, ItemRecord* item, const std::string& text,
                                ExprValue& value);

// Block and control statements.
const char* executeIf(ScriptContext& context, const char* position);
const char* executeFor(ScriptContext& context, const char* position);
const char* executeWhile(ScriptContext& context, const char* position);
const char* executeForeach(ScriptContext& context, const char* position);
const char* executeSwitch(ScriptContext& context, const char* position);
const char* executeReturn(ScriptContext& context, const char* position);
const char* executeInclude(ScriptContext& context, const char* position);
const char* executeExec(ScriptContext& context, const char* position);

// Items and lists: adding, converting, editing, choosing, requirements.
const char* executeAdd(ScriptContext& context, const char* position);
// option or addoption (code) on the last item added.
const char* executeOptionStatement(ScriptContext& context, const char* position, int code);
// option or addoption (code, its keyword read already) and any that follow,
// on the item.
const char* executeOptions(ScriptContext& context, const char* position, ItemRecord& item,
                           int code);
const char* executeExclude(ScriptContext& context, const char* position);
const char* executeCopynotes(ScriptContext& context, const char* position);
const char* executeCopyitem(ScriptContext& context, const char* position);
const char* executeCopyoption(ScriptContext& context, const char* position);
const char* executeList(ScriptContext& context, const char* position);
const char* executeOptionsBlock(ScriptContext& context, const char* position);
const char* executeUnconverted(ScriptContext& context, const char* position);
const char* executeItemBlock(ScriptContext& context, const char* position);
const char* executeSelectitem(ScriptContext& context, const char* position);
const char* executeSet(ScriptContext& context, const char* position);
// opensublist or closesublist (code).
const char* executeSublistToggle(ScriptContext& context, const char* position, int code);
const char* executeDeleteitem(ScriptContext& context, const char* position);
const char* executeSortlist(ScriptContext& context, const char* position);
const char* executeInsertitem(ScriptContext& context, const char* position);
const char* executeGetitem(ScriptContext& context, const char* position);
const char* executeEdititem(ScriptContext& context, const char* position);
const char* executeAddautoitems(ScriptContext& context, const char* position);
const char* executeCheckreq(ScriptContext& context, const char* position);
const char* executeShowreq(ScriptContext& context, const char* position);
const char* executeCheckallreq(ScriptContext& context, const char* position);
const char* executeShowallreq(ScriptContext& context, const char* position);
// Statements that open windows: the file chooser, the die roller, sheet
// windows, the picture library, frame commands and the progress window
// (appendprogress, showprogress, pauseprogress or closeprogress by code).
const char* executeGetfilename(ScriptContext& context, const char* position);
const char* executeDieroller(ScriptContext& context, const char* position);
const char* executeOpenwindow(ScriptContext& context, const char* position);
const char* executePicturelibrary(ScriptContext& context, const char* position);
const char* executeMenucommand(ScriptContext& context, const char* position);
const char* executeProgressStatement(ScriptContext& context, const char* position, int code);
// Destroys the progress window a progress statement showed.
void closeScriptProgress();
// error and fail, warn and warning (code).
const char* executeMessageStatement(ScriptContext& context, const char* position, int code);

// The item after item's own sublist in a walk of the tree under root's
// chain: its next sibling, else its parent's, and so on; none at the end.
ItemRecord* foreachSuccessor(const ItemRecord& item, const ItemRecord* root);
// The item deleteitem, checkreq and showreq work on: in a conversion the
// last item added; on one sheet that, or else the current item.
ItemRecord* scriptItemToActOn();
// Arguments separated by "," up to ";", each expanded, unquoted, trimmed.
const char* readScriptArguments(ScriptContext& context, const char* position,
                                std::vector<std::string>& arguments, const char* missing);
// Passes a ";" that follows, if any.
const char* skipOptionalSemicolon(const char* position);

// Adds an "Unconverted: name-level" item to target for each item of the
// chain (sublists entered) that nothing converted, and marks it converted.
bool addUnconvertedItems(CharacterSheet& destination, SheetListRecord& target, ItemRecord* first);

// Copying parts of the old sheet, notes, data sheets.
const char* executeCopyall(ScriptContext& context, const char* position);
const char* executeCopydefines(ScriptContext& context, const char* position);
const char* executeCopydialog(ScriptContext& context, const char* position);
const char* executeCopylist(ScriptContext& context, const char* position);
const char* executeNotes(ScriptContext& context, const char* position);
const char* executeDatasheet(ScriptContext& context, const char* position);
// purgedatasheet or purgedatasheetitems (code).
const char* executePurgeDatasheet(ScriptContext& context, const char* position, int code);

// Variables, definitions and assignments.
const char* executeVariable(ScriptContext& context, const char* position, int code);
const char* executeArray(ScriptContext& context, const char* position);
const char* executeFunc(ScriptContext& context, const char* position);
const char* executeAssignment(ScriptContext& context, const char* position);
// The assignment read before at the statement's start, as executeAssignment
// would run it; the line is the statement's first.
const char* executeReadAssignment(ScriptContext& context, const ScriptStatementReading& reading);
const char* executeContext(ScriptContext& context, const char* position);

// The script variable (a running call's local first) takes the value; made
// when missing. binding, when given, keeps what the name found for the next
// time. False after the message.
bool assignScriptVariable(ScriptContext& context, const std::string& name, const ExprValue& value,
                          ScriptNameBinding* binding);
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
