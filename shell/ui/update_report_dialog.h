#pragma once
// The report that ends Update Character Sheets: what became of each sheet.

#include "files/sheet_update_report.h"

#include <windows.h>

#include <vector>

void showSheetUpdateReport(HWND owner, const std::vector<SheetUpdateReportLine>& lines);
