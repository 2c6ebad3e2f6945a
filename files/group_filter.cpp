/*
 * Runs one filter over a list of sheets and gathers the output, either as one joined text or as a
 * file beside each sheet. filterGroup loads the filter once, orders the sheets, then passes them
 * one by one to filterSheet, which runs the filter into a shared FilterOutput and tells the loop
 * whether to count, skip or stop. The sections are joined after the loop, and they and the filter
 * are then freed. filterGroupToOwnFiles goes through filterGroup too, with one sheet at a time.
 */
#include "files/group_filter.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "files/sheet_header.h"
#include "filters/filter_choice.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/sheet_release.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// A filter that names no game system fits every sheet, and a sheet without a game system fits
// every filter. A true result therefore does not mean that sheet.gameSystem is set, and
// filterSheet tests it again before using it.
bool sameGameSystem(const CharacterSheet& sheet, const FilterFile& filter) {
    if (filter.gameSystem.empty() || !sheet.gameSystem)
        return true;
    return equalTextNoCase(sheet.gameSystem->name, filter.gameSystem);
}

// Asks whether the group goes on after a sheet that gave no output; only Yes
// does.
bool continueAfter(const char* caption, const std::string& text) {
    // The text holds a path, so it goes in as the argument of "%s": a percent sign in a file name
    // would otherwise be read as a format directive.
    return showMessageCaption(
               nullptr, caption, kMessageYesNoCancel | kMessageExclamation, "%s",
               (text + "\r\nDo you wish to continue processing other files?").c_str()) ==
           kAnswerYes;
}

bool continueAfterMismatch(const std::string& path, const FilterFile& filter,
                           const GroupFilterRun& run) {
    if (run.printingQuestions)
        return continueAfter("Game System Mismatch",
                             "The file " + path +
                                 " does not use the same game system as the filter (" +
                                 filter.gameSystem + ").");
    return continueAfter("Incompatible File",
                         "The file " + path + " is incompatible with the selected filter.");
}

// Only Filtered counts as processed. Skipped and Stop both put the sheet among the skipped ones,
// and Stop also ends the loop in filterGroup.
enum class SheetResult { Filtered, Skipped, Stop };

// Runs the filter on one sheet into the shared output.
SheetResult filterSheet(const std::string& path, FilterFile& filter, const GroupFilterRun& run,
                        std::size_t processed, bool& variablesSet, FilterOutput& output) {
    std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
    if (!sheet)
        return SheetResult::Skipped;
    SheetResult result = SheetResult::Filtered;
    if (!sameGameSystem(*sheet, filter)) {
        result =
            continueAfterMismatch(path, filter, run) ? SheetResult::Skipped : SheetResult::Stop;
    } else {
        // The flag belongs to filterGroup, so these variables are set once a run, at the first
        // sheet that passes the game system test, even if the filter then fails on that sheet.
        if (!variablesSet) {
            setFilterFileVariables(*sheet, run.outputFileName ? &*run.outputFileName : nullptr);
            variablesSet = true;
        }
        // "currentFile" holds how many sheets gave output before this one.
        if (sheet->gameSystem)
            setCurrentFileNumber(*sheet->gameSystem, processed);
        if (runFilterIntoSections(sheet.get(), filter, output, run.dropFormatting) != 1)
            result =
                continueAfter("Errors Occurred", "Errors occurred while processing " + path + ".")
                    ? SheetResult::Skipped
                    : SheetResult::Stop;
        if (sheet->gameSystem)
            setCurrentFileNumber(*sheet->gameSystem, 0);
    }
    // Mismatches and failed runs come through here as well, because the branches above only set
    // result. A return from inside them would leave the sheet's data unfreed.
    freeCharacterSheetData(*sheet);
    return result;
}

} // namespace

bool sortGroupSheets(std::vector<std::string>& paths, const FilterFile& filter,
                     const std::function<bool()>& cancelled) {
    if (filter.sortExpression.empty() || paths.size() < 2)
        return true;
    struct Entry {
        std::string path;
        ExprValue value;
    };
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    for (std::string& path : paths) {
        if (cancelled && cancelled())
            return false;
        // The path is copied, not moved: a cancel or a failed expression returns from the middle
        // of this loop, and paths must still be whole then.
        Entry entry{path, ExprValue()};
        // An unreadable sheet sorts as 0; the run reports it.
        if (std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path)) {
            const int result = parseExp(sheet->symbols.get(), filter.sortExpression, entry.value);
            freeCharacterSheetData(*sheet);
            if (result < 0) {
                showExprError(filter.sortExpression.c_str());
                // True although nothing was sorted: false means a cancel, while here the callers
                // go on in the order they had.
                return true;
            }
        }
        entries.push_back(std::move(entry));
    }
    const bool descending = filter.sortOrder != 0;
    // Descending swaps the operands, so equal values still compare as "not less" both ways, which
    // stable_sort needs to keep their order. Values 2, 5, 5 come out as the first 5, the second 5,
    // then 2.
    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        return descending ? compareValues(b.value, a.value) < 0
                          : compareValues(a.value, b.value) < 0;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        paths[i] = std::move(entries[i].path);
    return true;
}

namespace {

bool sortByFilter(std::vector<std::string>& paths, const FilterFile& filter,
                  const std::function<bool()>& cancelled, const std::function<void()>& sorting) {
    if (filter.sortExpression.empty())
        return true;
    // This comes before sortGroupSheets looks at the number of sheets, so a list of one sheet or
    // none is announced too.
    if (sorting)
        sorting();
    return sortGroupSheets(paths, filter, cancelled);
}

} // namespace

bool sortGroupByFilter(std::vector<std::string>& paths, const std::string& filterPath,
                       const std::function<bool()>& cancelled,
                       const std::function<void()>& sorting) {
    FilterFile filter;
    if (loadFilterFile(nullptr, filterPath, filter, true) != 1)
        return true;
    // The result is kept until the filter is freed, so that a cancel frees it as well.
    const bool sorted = sortByFilter(paths, filter, cancelled, sorting);
    freeFilterFile(filter);
    return sorted;
}

GroupFilterOutcome filterGroup(const GroupFilterRun& run) {
    GroupFilterOutcome outcome;
    FilterFile filter;
    if (loadFilterFile(nullptr, run.filterPath, filter, true) != 1)
        return outcome;
    std::vector<std::string> paths = run.sheetPaths;
    if (!sortByFilter(paths, filter, run.cancelled, run.sorting)) {
        outcome.cancelled = true;
        // With no paths left the loop below does nothing, and a cancel while sorting still reaches
        // the joining and freeing at the end.
        paths.clear();
    }
    FilterOutput output;
    bool variablesSet = false;
    for (const std::string& path : paths) {
        if (run.cancelled && run.cancelled()) {
            outcome.cancelled = true;
            break;
        }
        if (run.processing)
            run.processing(path);
        // outcome.processed is also the sheet's "currentFile": when the first sheet is filtered
        // and the second skipped, the third sees 1, not 2.
        const SheetResult result =
            filterSheet(path, filter, run, outcome.processed, variablesSet, output);
        if (result == SheetResult::Filtered) {
            ++outcome.processed;
            continue;
        }
        outcome.skipped.push_back(path);
        if (result == SheetResult::Stop) {
            outcome.stopped = true;
            break;
        }
    }
    outcome.text = joinOutputSections(output);
    freeOutputSections(output);
    freeFilterFile(filter);
    // Counted against the list as it was given, since paths may have been cleared. Five sheets
    // with a stop at the third leave two processed and show the note; an empty list compares 0
    // with 0 and shows none.
    if (!outcome.cancelled && outcome.processed < run.sheetPaths.size())
        showMessageCaption(nullptr, "Note", kMessageInformation,
                           "Some character sheets were not processed.");
    return outcome;
}

std::string ownOutputPath(const std::string& sheetPath, const std::string& extension) {
    std::string target = sheetPath;
    const std::size_t nameStart = target.size() - fileNamePart(target).size();
    const std::size_t dot = target.find_last_of('.');
    // A dot before the name belongs to a folder. In "C:\v1.2\Bob" the last dot is at 5 and the
    // name starts at 8, so nothing is cut and "txt" gives "C:\v1.2\Bob.txt".
    if (dot != std::string::npos && dot >= nameStart)
        target.resize(dot);
    return target + "." + extension;
}

bool filterGroupToOwnFiles(const GroupFilterRun& run, const std::string& extension) {
    for (const std::string& path : run.sheetPaths) {
        const std::string target = ownOutputPath(path, extension);
        // Tested as each sheet's turn comes, so files already written for earlier sheets stay when
        // a later one is refused.
        if (equalTextNoCase(target, path)) {
            showMessage("Filtered file (%s) would overwrite original. Use a different extension.",
                        target.c_str());
            return false;
        }
        // Each sheet gets a whole filterGroup run: the filter is loaded anew, and "currentFile" is
        // 0 for every sheet.
        GroupFilterRun one = run;
        one.sheetPaths = {path};
        const GroupFilterOutcome outcome = filterGroup(one);
        // No text means that the filter could not be loaded, which ends the group. A sheet that
        // was merely skipped has text but processed 0, so no file is written for it.
        if (outcome.cancelled || outcome.stopped || !outcome.text)
            return false;
        // A file that cannot be written was reported; the next sheet's may be.
        if (outcome.processed > 0)
            replaceFileSafely(target,
                              [&](FileWriter& writer) { return writer.write(*outcome.text); });
    }
    return true;
}

bool writeGroupOutputFile(const std::string& path, const std::string& text, bool append) {
    if (!append)
        return replaceFileSafely(path, [&](FileWriter& writer) { return writer.write(text); });
    // Binary mode keeps the text's line ends as they are, and "a" creates the file when there is
    // none.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "ab"),
                                                         std::fclose);
    if (!file) {
        showMessageCaption(nullptr, "Error", kMessageExclamation,
                           "Error creating filter output file %s", path.c_str());
        return false;
    }
    // A short write often shows only when the buffer goes to the disk.
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // release() gives up ownership so that the file is closed once, here, where the result can be
    // tested. After a short write fclose is not reached and the unique_ptr closes the file.
    if (!written || std::fclose(file.release()) != 0) {
        showMessageCaption(nullptr, "Error", kMessageExclamation, "%s",
                           "An error occurred writing the filtered file.");
        return false;
    }
    return true;
}

void reloadWrittenDataSheet(const std::string& path) {
    const std::string name(fileNamePart(path));
    const auto endsWith = [&name](std::string_view end) {
        // The name must be longer than the ending, so a file called just ".cds" does not count.
        return name.size() > end.size() &&
               equalTextNoCase(std::string_view(name).substr(name.size() - end.size()), end);
    };
    // Trailing separators are dropped from both folders before they are compared, so "C:\Data\"
    // and "C:\Data" match.
    const auto folderOf = [](std::string_view folder) {
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.remove_suffix(1);
        return folder;
    };
    const std::string_view folder =
        folderOf(std::string_view(path).substr(0, path.size() - name.size()));
    if ((endsWith(".cds") || endsWith(".mds")) &&
        equalTextNoCase(folder, folderOf(shellDirectories().source)) &&
        findLoadedDataSheet(name, nullptr))
        loadDataSheetFile(path, name);
}
