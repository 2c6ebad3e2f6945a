#pragma once
// The script menus of a game system in the sheet windows' menus, and the
// accelerator table of the keys they declare.

#include "scripts/script_menus.h"

#include <windows.h>

#include <string_view>

// Inserts one script-menu entry at the position: a plain item titled as the
// entry for a file without a menu of its own, else the items and submenus
// its menu declares.
void insertScriptMenuItem(HMENU menu, UINT position, const ScriptMenuEntry& entry);

// Appends a separator and every script menu of the game system, when it
// has any.
void appendScriptMenus(HMENU menu, std::string_view gameSystem);

// The keys of the game system's script menus as an accelerator table, or
// null when it declares none. The table stays valid until the next call.
HACCEL scriptMenuAcceleratorTable(std::string_view gameSystem);
