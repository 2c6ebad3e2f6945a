#pragma once
// Running scripts: the one program-wide run (one script at a time) and the
// entry that runs a script text on one sheet.

#include "sheet/character_sheet.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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

// Runs the conversion script (a file of the source directory) from the old
// sheet into the new one; with inPlace both are one sheet from the start.
// The script's variable "isOnNew" holds newSheetValue. identical, when
// given, receives the script's "identical" variable (1 when it has none).
// With reportUnconverted the old items no statement converted are added to
// the new sheet's first list and counted in a message. 1, or 0 (its message
// shown).
int runConversionScript(CharacterSheet& source, CharacterSheet& destination,
                        const std::string& scriptName, bool reportUnconverted, int* identical,
                        int newSheetValue, bool inPlace = false);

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
