/*
 * Picks the help file for an item and the keyword to look up in it, trying the most specific
 * keyword first and asking the user when the index holds neither.
 */
#include "items/item_help_keyword.h"

#include "core/host.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"

std::string itemHelpFile(const GameSystemRecord* gameSystem, const CharacterSheet* sheet,
                         const ItemRecord& item) {
    // A data sheet with the item's serial but no help file is passed over, which leaves the
    // sheet's own file as the answer.
    if (gameSystem)
        for (const LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
            if (loaded.serial == static_cast<uint32_t>(item.dataSheetSerial) &&
                !loaded.helpFile.empty())
                return loaded.helpFile;
    return sheet ? sheet->helpFile : std::string();
}

bool showItemInfo(const void* owner, std::string_view helpFile, std::string_view category,
                  std::string_view item, const HelpKeywordLookup& index, std::string& keyword) {
    if (helpFile.empty())
        return false;
    keyword = std::string(category) + ": " + std::string(item);
    // An empty index function must be caught here, as calling it would throw.
    if (!index || index(keyword))
        return true;
    if (index(std::string(item))) {
        keyword = item;
        return true;
    }
    const std::string question =
        "There is no information available in the help file for \"" + std::string(item) +
        ".\" Items with no application-specific information may not have entries in the help "
        "file.\r\n\r\nTo search the help file index anyway, click OK. Otherwise click Cancel.";
    // On OK the keyword is still the long form, "category: item".
    return runMessageDialog(owner, question, "No Information Available", kMessageOkCancel) ==
           kAnswerOk;
}
