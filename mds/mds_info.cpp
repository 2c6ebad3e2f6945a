/*
 * Carries the settings of a macro data sheet, all but its nodes, out to an editable copy and back.
 * Applying the copy rebuilds the macro processor, looks up the game system and loads the needed
 * data sheets. The helpers search the copy's lists by name without case and judge the name of a
 * define.
 */
#include "mds/mds_info.h"

#include "core/text_compare.h"
#include "datasheets/used_data_sheets.h"
#include "mds/mds_document.h"
#include "sheet/game_systems.h"

#include <cctype>

MacroDataSheetInfo macroDataSheetInfoOf(const MacroDataSheet& document) {
    MacroDataSheetInfo info;
    info.gameSystemName = document.gameSystemName;
    info.title = document.title;
    info.copyright = document.copyright;
    info.level = document.level;
    info.helpFile = document.helpFile;
    info.logo = document.logo;
    info.includeNames = document.includeNames;
    info.defines = document.macroDefines;
    info.dataFileNames = document.dataFileNames;
    info.localMacroText = document.localMacroText;
    return info;
}

void applyMacroDataSheetInfo(MacroDataSheet& document, const MacroDataSheetInfo& info) {
    // These two go in before the rebuild, which makes the processor from the document's include
    // files and local macros; set later, calls would resolve against the old ones.
    document.includeNames = info.includeNames;
    document.localMacroText = info.localMacroText;
    rebuildMacroProcessor(document);
    document.title = info.title;
    document.copyright = info.copyright;
    document.gameSystemName = info.gameSystemName;
    // An empty name means no game system, so none is added to the list under it.
    document.gameSystem = info.gameSystemName.empty()
                              ? nullptr
                              : findOrAddGameSystem(info.gameSystemName, gameSystemList);
    document.level = info.level;
    document.helpFile = info.helpFile;
    document.logo = info.logo;
    document.macroDefines = info.defines;
    document.dataFileNames = info.dataFileNames;
    document.modified = true;
    for (const std::string& name : document.dataFileNames)
        loadDataSheetByName(nullptr, name, false);
}

int findEntry(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equalTextNoCase(names[i], name))
            return static_cast<int>(i);
    return -1;
}

std::optional<RefusedName> checkDefineName(std::string_view name) {
    // The cast matters: a char may be negative, and isalpha and isdigit are undefined for negative
    // values other than EOF.
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // Tested first because front() needs a character. "a1" passes, "1a" is refused for its first
    // character and "a_b" for the underscore.
    if (name.empty())
        return RefusedName{"The name for a define must not be empty.", "Name Must Be Present"};
    if (!letter(name.front()))
        return RefusedName{"Define names must start with a letter.", "Character Not Allowed"};
    for (const char c : name)
        if (!letter(c) && !digit(c))
            return RefusedName{"Only letters and numbers are allowed in define names.",
                               "Character Not Allowed"};
    return std::nullopt;
}

int findDefine(const std::vector<MdsDefine>& defines, std::string_view name) {
    for (std::size_t i = 0; i < defines.size(); ++i)
        if (equalTextNoCase(defines[i].name, name))
            return static_cast<int>(i);
    return -1;
}
