#pragma once
// The list summary dialog: the item counts per category of a list.

#include <windows.h>

struct SheetListRecord;

// Runs the dialog "listSummaryDlg" over the owner for the list.
void showListSummary(HWND owner, SheetListRecord& list);
