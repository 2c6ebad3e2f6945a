#pragma once
// Control ids of the edit variable's and the list box's property dialogs
// beyond the ones every item dialog shares.

#define IDC_ITEMDLG_FORCE_CONST 104
#define IDC_ITEMDLG_DEFAULT 105
#define IDC_ITEMDLG_CHECK_EXP 113
#define IDC_ITEMDLG_CHECK_MSG 114
#define IDC_ITEMDLG_FORMULA 125
#define IDC_ITEMDLG_FORMAT 126

// The list box's property dialog.
#define IDC_ITEMDLG_CATEGORY 100
#define IDC_ITEMDLG_MAX_ITEMS 116
#define IDC_ITEMDLG_DEF_CHECK_MSG 120
#define IDC_ITEMDLG_LEVEL_PROMPT 121
#define IDC_ITEMDLG_COST_PROMPT 122
#define IDC_ITEMDLG_ITEM_FORMAT 123
#define IDC_ITEMDLG_ENTRY_DIALOG 124
