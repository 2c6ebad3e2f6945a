/*
 * Turns the outcomes of a batch into text. Both functions sort a line into a column through
 * columnOf, and the column picks the word, so the single lines and the summary agree.
 */
#include "files/sheet_update_report.h"

#include "core/file_paths.h"

#include <array>
#include <cstddef>

namespace {

// The order is that of the counts in the summary, and kWords must follow it; kColumns stays last
// because it is their number.
enum Column : std::size_t { kUpdated, kUnchanged, kPassedOver, kFailed, kNotReached, kColumns };

constexpr std::array<const char*, kColumns> kWords = {"updated", "unchanged", "not overwritten",
                                                      "failed", "not updated"};

Column columnOf(const SheetUpdateReportLine& line) {
    // Checked first, because an unreached line may still hold the default outcome, kFailed.
    if (!line.reached)
        return kNotReached;
    switch (line.outcome) {
    case SheetUpdateOutcome::kUpdated:
        return kUpdated;
    case SheetUpdateOutcome::kUnchanged:
        return kUnchanged;
    case SheetUpdateOutcome::kPassedOver:
        return kPassedOver;
    case SheetUpdateOutcome::kFailed:
        break;
    }
    return kFailed;
}

} // namespace

std::string describeSheetUpdate(const SheetUpdateReportLine& line) {
    std::string text = std::string(fileNamePart(line.path)) + ": " + kWords[columnOf(line)];
    if (!line.writtenPath.empty() && line.writtenPath != line.path)
        text += " (written to " + line.writtenPath + ")";
    return text;
}

std::string summarizeSheetUpdates(const std::vector<SheetUpdateReportLine>& lines) {
    std::array<int, kColumns> counts{};
    for (const SheetUpdateReportLine& line : lines)
        ++counts[columnOf(line)];
    std::string text;
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (counts[column] == 0)
            continue;
        // The first count shown carries the noun: 3 unchanged and 2 unreached give "3 sheet(s)
        // unchanged, 2 not updated."
        text += text.empty() ? std::to_string(counts[column]) + " sheet(s) "
                             : ", " + std::to_string(counts[column]) + " ";
        text += kWords[column];
    }
    return text.empty() ? "No sheets were updated." : text + ".";
}
