#pragma once
// Resource ids shared by vell.rc and the window code.

// String-table entries the window code loads by id.
#define IDS_EXPRESSION_ERROR 15
#define IDS_INTERNAL_ERROR 28
#define IDS_INSUFFICIENT_MEMORY 33
#define IDS_WINDOW_TITLE 45
#define IDS_HELP_FILE 46
#define IDS_SETTINGS_FILE 47
#define IDS_MAIN_SECTION 48
#define IDS_DEFAULT_STATUS 59

// Controls shared by many dialogs.
#define IDC_HELP_BUTTON 99

// ShowMessageDlg, the message dialog.
#define IDC_MESSAGE_TEXT 100
#define IDC_MESSAGE_ICON 101

// sortDlg, the Sort dialog: the type radios' ids are the sort keys.
#define IDC_SORT_NAME 101
#define IDC_SORT_CLASS 102
#define IDC_SORT_COST 103
#define IDC_SORT_LEVEL 104
#define IDC_SORT_CATEGORY 105
#define IDC_SORT_REVERSE 106
#define IDC_SORT_INTERSPERSE 107
#define IDC_SORT_BEGINNING 108
#define IDC_SORT_END 109
#define IDC_SORT_RECURSIVE 110

// EditAltFormat, the alternate-format dialog.
#define IDC_ALTFORMAT_NAME 101
#define IDC_ALTFORMAT_HEADER 102
#define IDC_ALTFORMAT_FORMAT 103

// Menu and accelerator commands, from the command table.
#ifdef RC_INVOKED
// windres resolves only #define'd names: the build makes them from the table (command_ids.in).
#include "resources/command_ids.h"
#else
#define VELL_COMMAND(name, id, count, window, status) constexpr int name = id;
#include "resources/commands.def"
#undef VELL_COMMAND
#endif
