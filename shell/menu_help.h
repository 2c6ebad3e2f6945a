#pragma once
// The status-bar help line of a menu entry.

// Menu entries that stand for one of many (the Data menu's dialogs and
// lists, script entries, list formats, the window list) share one line: the
// string-table id of that line. Other commands have a line under their own id.
int statusTextIdForMenuItem(int commandId);
