#pragma once
// The report that ends a batch of sheet updates: one line per sheet saying
// what became of it, and a summary of the counts.

#include "files/sheet_update.h"

#include <string>
#include <vector>

struct SheetUpdateReportLine {
    // The sheet as the batch listed it.
    std::string path;
    // The file written (empty when none was).
    std::string writtenPath;
    SheetUpdateOutcome outcome = SheetUpdateOutcome::kFailed;
    // False for a sheet the batch stopped or was cancelled before.
    bool reached = true;
};

// "tamsin.chr: updated", with where it went when that is not the sheet's
// own file.
std::string describeSheetUpdate(const SheetUpdateReportLine& line);

// "2 sheet(s) updated, 1 unchanged, 1 failed."; counts of none are left out.
std::string summarizeSheetUpdates(const std::vector<SheetUpdateReportLine>& lines);
