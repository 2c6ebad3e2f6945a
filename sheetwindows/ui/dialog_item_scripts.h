#pragma once
// The scripts of dialog items run after the user changes the item, one at a
// time, from posted messages: never inside the commit that asked for them.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;

// Lets the post queue post to real windows.
void installDialogScriptPosting();

// Queues the item's script to run from the window's message queue.
void postDlgItemScript(HWND window, DialogItem& item);

// Runs the item's script now, unless it is already running.
void runDlgItemScript(CharacterSheet& sheet, DialogItem& item);
