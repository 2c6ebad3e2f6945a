#pragma once
// Control ids of the dialog information and data-menu dialogs.

// changeDlgInfo, the Modify Dialog Information dialog.
#define IDC_DLGINFO_FONT 101
#define IDC_DLGINFO_CHANGE_FONT 103
#define IDC_DLGINFO_NAME 104
#define IDC_DLGINFO_MENU_CHAR 107
#define IDC_DLGINFO_CHECK_EXP 110
#define IDC_DLGINFO_CHECK_MSG 111
#define IDC_DLGINFO_DEF_CHECK_EXP 112
#define IDC_DLGINFO_DEF_CHECK_MSG 113
#define IDC_DLGINFO_KEYWORD 118
#define IDC_DLGINFO_SKIN 120
// EDITDATAMENU, the Modify Data Menu dialog.
#define IDC_DATAMENU_LIST 100
#define IDC_DATAMENU_NEW_DIALOG 101
#define IDC_DATAMENU_NEW_LIST 102
#define IDC_DATAMENU_DELETE 103
#define IDC_DATAMENU_SEPARATOR 104
#define IDC_DATAMENU_UP 105
#define IDC_DATAMENU_DOWN 106
#define IDC_DATAMENU_EDIT 107
