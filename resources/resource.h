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

// Menu commands the shell handles; the string-table entry of each id is its
// status-bar help line.
#define IDM_EXIT 1045
#define IDM_CLOSE 1048
#define IDM_HELP_CONTENTS 1290
#define IDM_HELP 1292
#define IDM_GAME_SYSTEM_INFO 1293
#define IDM_NAME_FINDER 1300
#define IDM_SHOW_SHORTCUTS 1312
#define IDM_BUTTON_BAR 1313
#define IDM_STATUS_BAR 1314
#define IDM_PICTURE_LIBRARY 1315
#define IDM_CASCADE 1570
#define IDM_ARRANGE_ICONS 1572
#define IDM_CLOSE_ALL 1573
