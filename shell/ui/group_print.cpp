/*
 * Prints a list of sheets through one shared print job, and separately prints filter output that
 * has already been joined into one text. For a group, the game system of the named template or
 * filter is found once, then each sheet is opened, compared with it, printed and released in turn.
 * The job is ended after the loop, whichever way the loop was left.
 */
#include "shell/ui/group_print.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "files/sheet_header.h"
#include "filters/filter_loader.h"
#include "printing/print_template_probe.h"
#include "printing/ui/filter_print.h"
#include "printing/ui/print_job.h"
#include "printing/ui/print_preview.h"
#include "printing/ui/sheet_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/sheet_release.h"

#include <fstream>
#include <memory>

namespace {

constexpr std::size_t kTemplateHeadBytes = 512;

// The game system the named template or filter is for; empty when it names
// none or cannot be read (the print then says what is wrong).
std::string gameSystemOf(const GroupPrintRun& run) {
    if (run.name.empty())
        return {};
    const std::string path = joinPath(shellDirectories().source, run.name);
    // A print template is recognised from its first 512 bytes alone, whereas a filter has to be
    // loaded in full.
    if (run.command == IDM_PRINT) {
        std::ifstream file(path, std::ios::binary);
        std::string head(kTemplateHeadBytes, '\0');
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Cut to what was really read: a 200-byte file gives a 200-byte head, and a file that did
        // not open gives an empty one.
        head.resize(static_cast<std::size_t>(file.gcount()));
        PrintTemplateHead found;
        return probePrintTemplateFile(head, found) ? found.gameSystem : std::string();
    }
    FilterFile filter;
    std::string gameSystem;
    if (loadFilterFile(nullptr, path, filter, true) == 1)
        gameSystem = filter.gameSystem;
    // Released on both paths, after the game system has been copied out.
    freeFilterFile(filter);
    return gameSystem;
}

// Yes goes on with the other sheets.
bool continueAfterIncompatible(HWND owner, const GroupPrintRun& run, const std::string& path) {
    const char* what = run.command == IDM_PRINT ? "print template" : "filter";
    return showMessageCaption(owner, "Incompatible File", kMessageYesNoCancel | kMessageExclamation,
                              "The file %s is incompatible with the selected %s.\r\nDo you wish "
                              "to continue processing other files?",
                              path.c_str(), what) == kAnswerYes;
}

} // namespace

std::vector<std::string> printSheetGroup(HWND owner, const GroupPrintRun& run) {
    const std::string gameSystem = gameSystemOf(run);
    PrintJob job(owner);
    job.nameDocument(run.documentName);
    SharedPrint shared;
    // Every sheet prints through this same job, which must outlive the loop.
    shared.job = &job;
    shared.name = run.name;
    std::vector<std::string> printed;
    for (const std::string& path : run.paths) {
        if (run.cancelled && run.cancelled())
            break;
        if (run.processing)
            run.processing(path);
        std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
        if (!sheet)
            continue;
        // A sheet is refused only when both game systems are known and differ, ignoring case; if
        // either is unknown it is printed.
        const bool compatible = gameSystem.empty() || !sheet->gameSystem ||
                                equalTextNoCase(sheet->gameSystem->name, gameSystem);
        int done = 0;
        if (compatible)
            done = runPrintCommand(owner, *sheet, run.command, &shared);
        // Done before any question is asked or the loop is left, so each opened sheet is released
        // exactly once.
        freeCharacterSheetData(*sheet);
        if (!compatible) {
            if (!continueAfterIncompatible(owner, run, path))
                break;
            // With sheets A, B and C where only B is incompatible, Yes returns A and C, and any
            // other answer returns just A.
            continue;
        }
        if (done != 1)
            break;
        printed.push_back(path);
    }
    // Reported only if something was printed and the user did not cancel. A non-empty printed list
    // also guarantees that paths.front() exists.
    if (!job.endJob() && !printed.empty() && !job.cancelled()) {
        const std::string name = run.documentName.empty()
                                     ? std::string(fileNamePart(run.paths.front()))
                                     : run.documentName;
        showMessage("Could not print %s", name.c_str());
    }
    return printed;
}

void printJoinedFilterOutput(HWND owner, const std::string& filterName, const std::string& text,
                             bool preview) {
    FilterFile filter;
    if (loadFilterFile(nullptr, joinPath(shellDirectories().source, filterName), filter, true) ==
        1) {
        const std::string title = filterName + " filter output";
        // Without preview the text goes straight to the printer; with it, only the preview's Print
        // answer leads there.
        if (!preview || previewFilterText(owner, filter, text) == IDC_PREVIEW_PRINT)
            printFilterText(owner, title, filter, text);
    }
    freeFilterFile(filter);
}
