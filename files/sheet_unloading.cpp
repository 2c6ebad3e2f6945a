/*
 * Clears the way for changing a sheet file whose items are also in the data-sheet registry, asking
 * the user before unloading them.
 */
#include "files/sheet_unloading.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "datasheets/data_sheet_registry.h"
#include "sheet/game_systems.h"

bool unloadSheetLoadedAsDataSheet(std::string_view path, const std::string& shownName,
                                  const char* verb) {
    const std::string name(fileNamePart(path));
    // The lookup goes by file name alone, so a path without one cannot match.
    if (name.empty())
        return true;
    GameSystemRecord* gameSystem = nullptr;
    const LoadedDataSheet* loaded = findLoadedDataSheet(name, &gameSystem);
    if (!loaded || !gameSystem)
        return true;
    const int answer = showMessageCaption(
        nullptr, "Unload Items", kMessageYesNoCancel | kMessageQuestion,
        "The character sheet %s is loaded as a data sheet. To %s it, all items in it must be "
        "first unloaded. Do you wish to unload the items?",
        shownName.c_str(), verb);
    if (answer != kAnswerYes)
        return false;
    // Copied first, since loaded points into the registry that the unloading changes.
    const std::string fileName = loaded->fileName;
    unloadDataSheet(gameSystem->name, fileName);
    return true;
}
