#pragma once
// Control ids of the edit variable's property dialog beyond the ones every
// item dialog shares.

#define IDC_ITEMDLG_FORCE_CONST 104
#define IDC_ITEMDLG_DEFAULT 105
#define IDC_ITEMDLG_CHECK_EXP 113
#define IDC_ITEMDLG_CHECK_MSG 114
#define IDC_ITEMDLG_FORMULA 125
#define IDC_ITEMDLG_FORMAT 126
