#include "shell/ui/filter_chooser.h"

#include "core/resource_strings.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "files/file_catalogue.h"
#include "filters/filter_choice.h"
#include "filters/ui/filter_name_dialog.h"
#include "sheet/character_sheet.h"

#include <optional>
#include <string>

namespace {

// The file catalogue's kind of text filters.
constexpr int kFilterFileKind = 7;

std::optional<std::string> askForCopyFilter(CharacterSheet& sheet, const std::string& proposal) {
    FileTypeCatalogue& catalogue = fileTypeCatalogue();
    catalogue.rescan(shellDirectories().source, "*.flt", kFilterFileKind);
    FilterNameChoice choice;
    loadStringToString(IDS_USE_COPY_FILTER, choice.caption);
    if (const std::size_t at = choice.caption.find("%s"); at != std::string::npos)
        choice.caption.replace(at, 2, sheet.title);
    choice.captionId = static_cast<int>(IDS_USE_COPY_FILTER);
    choice.gameSystem = sheet.gameSystemName;
    for (const CatalogueEntry* entry :
         catalogue.entriesOfKind(kFilterFileKind, std::string_view(sheet.gameSystemName)))
        choice.entries.push_back({entry->fileName, entry->info.description.value_or("")});
    choice.proposal = proposal;
    if (runAskForFilterDialog(static_cast<HWND>(sheet.sheetWindow), choice) != IDOK)
        return std::nullopt;
    return choice.chosen;
}

} // namespace

void installFilterChooser() {
    FilterChooser chooser;
    chooser.askForFilter = askForCopyFilter;
    setFilterChooser(std::move(chooser));
}
