/*
 * Lets the user pick filters and print templates for a character sheet from the files the
 * catalogue lists for the sheet's game system. Both ways in rescan the source directory, fill a
 * choice structure, run a dialog over the sheet's window and use the result only when it ends with
 * IDOK. makeFilterChooser hands the two functions out together as a FilterChooser.
 */
#include "shell/ui/filter_chooser.h"

#include "core/file_paths.h"
#include "core/resource_strings.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "dialogs/ui/sheet_window_state.h"
#include "files/file_catalogue.h"
#include "filters/filter_choice.h"
#include "filters/filter_probe.h"
#include "filters/ui/filter_name_dialog.h"
#include "filters/ui/get_filters_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The file catalogue's kinds of text filters and print templates.
constexpr int kFilterFileKind = 7;
constexpr int kPrintTemplateKind = 3;

// The rescan has to come before the query, so that entriesOfKind answers from the directory's
// present files. The names are copied out, so the result does not depend on the catalogue's
// entries afterwards.
std::vector<std::string> catalogueNames(const CharacterSheet& sheet, std::string_view pattern,
                                        int kind) {
    FileTypeCatalogue& catalogue = fileTypeCatalogue();
    catalogue.rescan(shellDirectories().source, pattern, kind);
    std::vector<std::string> names;
    for (const CatalogueEntry* entry :
         catalogue.entriesOfKind(kind, std::string_view(sheet.gameSystemName)))
        names.push_back(entry->fileName);
    return names;
}

// The dialog works on a copy seeded with the sheet's present choices. Any result but IDOK returns
// before the sheet is written; IDOK stores both names and marks the sheet modified, even when
// neither name changed.
bool setCopyPrintFilters(CharacterSheet& sheet) {
    CopyPrintFilters filters;
    filters.printTemplates = catalogueNames(sheet, "*.prt", kPrintTemplateKind);
    filters.copyFilters = catalogueNames(sheet, "*.flt", kFilterFileKind);
    filters.printTemplate = sheet.printTemplateFile;
    filters.copyFilter = sheet.filterFile;
    if (runGetFiltersDialog(sheetWindowOf(sheet), filters) != IDOK)
        return false;
    sheet.printTemplateFile = filters.printTemplate;
    sheet.filterFile = filters.copyFilter;
    markSheetModified(&sheet, 1);
    return true;
}

// The chooser's caption for the use, with "%s" for the sheet's title.
std::string captionFormatOf(FilterUse use) {
    switch (use) {
    case FilterUse::save:
        return "Save %s Through Filter";
    case FilterUse::print:
        return "Print %s Through Filter";
    case FilterUse::printTemplate:
    case FilterUse::copy:
        break;
    }
    std::string format;
    loadStringToString(use == FilterUse::copy ? IDS_USE_COPY_FILTER : IDS_USE_PRINT_TEMPLATE,
                       format);
    return format;
}

// Returns the chosen file name, or nullopt when the dialog ends with anything but IDOK. Only a
// request for a print template lists "*.prt" files and offers a blank sheet.
std::optional<std::string> askForFilter(CharacterSheet& sheet, const std::string& proposal,
                                        const FilterRequest& request) {
    const bool templates = request.use == FilterUse::printTemplate;
    const int kind = templates ? kPrintTemplateKind : kFilterFileKind;
    FileTypeCatalogue& catalogue = fileTypeCatalogue();
    catalogue.rescan(shellDirectories().source, templates ? "*.prt" : "*.flt", kind);
    FilterNameChoice choice;
    choice.offerBlankSheet = templates;
    choice.caption = captionFormatOf(request.use);
    // Only the first "%s" is replaced, as plain text, so percent signs in a sheet's title stay as
    // they are.
    if (const std::size_t at = choice.caption.find("%s"); at != std::string::npos)
        choice.caption.replace(at, 2, sheet.title);
    // Each use remembers its own last choice.
    choice.kind = static_cast<int>(request.use) + 1;
    choice.gameSystem = sheet.gameSystemName;
    std::vector<FilterCandidate> candidates;
    for (const CatalogueEntry* entry :
         catalogue.entriesOfKind(kind, std::string_view(sheet.gameSystemName))) {
        choice.entries.push_back({entry->fileName, entry->info.description.value_or("")});
        // Files are probed only when the request names an output extension; without one,
        // proposedFilter gets an empty candidate list.
        if (!request.outputExtension.empty())
            candidates.push_back(
                {entry->fileName,
                 probeFilterExtension(joinFilePath(shellDirectories().source, entry->fileName))});
    }
    choice.proposal = proposedFilter(candidates, request.outputExtension, proposal);
    if (runAskForFilterDialog(sheetWindowOf(sheet), choice) != IDOK)
        return std::nullopt;
    return choice.chosen;
}

} // namespace

FilterChooser makeFilterChooser() {
    return {askForFilter, setCopyPrintFilters};
}
