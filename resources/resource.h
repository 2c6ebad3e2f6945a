#pragma once
// Resource ids shared by vell.rc and the window code.

// String-table entries the window code loads by id.
#define IDS_EXPRESSION_ERROR 15
#define IDS_INTERNAL_ERROR 28
#define IDS_INSUFFICIENT_MEMORY 33
#define IDS_WINDOW_TITLE 45
#define IDS_HELP_FILE 46
#define IDS_MAIN_SECTION 48
#define IDS_DEFAULT_STATUS 59

// Controls shared by many dialogs.
#define IDC_HELP_BUTTON 99

// ShowMessageDlg, the message dialog.
#define IDC_MESSAGE_TEXT 100
#define IDC_MESSAGE_ICON 101
