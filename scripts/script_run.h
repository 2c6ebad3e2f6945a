#pragma once
// Running scripts: the one program-wide run (one script at a time) and the
// entry that runs a script text on one sheet.

#include <string_view>

struct CharacterSheet;
struct ItemRecord;

// Runs a script text on the sheet, in the sheet's own script context, with
// item (or none) as the current item. line, when given, holds the line the
// text starts on and receives the line the run stopped at. cancelled, when
// given, receives the script's "canceled" variable (1 when the run failed).
// 1 success, 0 failure (the script has shown its message).
int execScript(CharacterSheet& sheet, ItemRecord* item, std::string_view scriptName,
               std::string_view text, int* line, bool* cancelled);

// True while a script runs.
bool isScriptRunning();

// Level warnings while sheets are read; conversion and updating turn them off.
extern bool levelWarningsEnabled; // on by default
