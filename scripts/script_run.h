#pragma once
// Running scripts: the one program-wide run (one script at a time) and the
// entry that runs a script text on one sheet.

#include "sheet/character_sheet.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

struct ItemRecord;
struct SymbolTable;

// Runs a script text on the sheet, in the sheet's own script context, with
// item (or none) as the current item. line, when given, holds the line the
// text starts on and receives the line the run stopped at. cancelled, when
// given, receives the script's "canceled" variable (1 when the run failed).
// 1 success, 0 failure (the script has shown its message).
int execScript(CharacterSheet& sheet, ItemRecord* item, std::string_view scriptName,
               std::string_view text, int* line, bool* cancelled);

// Runs a menu script: text from start, its first line startLine, on the
// sheet. The variables and subroutines are the caller's, kept between its
// scripts: each slot is made (owned by the sheet) when empty and handed back
// with what the run defined. 1 success, 0 failure (its message shown).
int runMenuScript(CharacterSheet& sheet, std::string_view scriptName, std::string_view text,
                  std::size_t start, int startLine, OwnedSubroutineList& subroutines,
                  std::unique_ptr<SymbolTable>& scriptContext);

// What commits the edit field that has the focus in the active sheet
// dialog, so that a menu or conversion script sees what the user typed.
// Installed by the window layer; none natively.
void setFocusedFieldCommitter(std::function<void()> commit);

// True while a script runs.
bool isScriptRunning();

// Level warnings while sheets are read; conversion and updating turn them off.
extern bool levelWarningsEnabled; // on by default
