#pragma once
// The status-bar help line of a menu entry.

// The ids one entry of the command table stands for (the Data menu's dialogs
// and lists, script entries, list formats, the window list) share one line:
// the string-table id of that line, the entry's first id. Other commands have
// a line under their own id.
int statusTextIdForMenuItem(int commandId);
