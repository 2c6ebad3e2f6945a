/*
 * Collects the ".gsi" files of a directory, reads each as an ini file, and picks a game system's
 * help file from the descriptions. loadGameSystemHelpList runs the first two steps on the source
 * directory and fills a list the caller owns. gameSystemPreferencesHelpFile then takes the first
 * match in that list, so file name order decides between two descriptions of one game system.
 */
#include "shell/game_system_help.h"

#include "core/file_system.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"

#include <algorithm>

namespace {

constexpr std::size_t kValueBuffer = 256;
constexpr std::string_view kExtension = ".gsi";

bool isGameSystemHelpFileName(std::string_view name) {
    // A name must be longer than the extension, so a file called just ".gsi" is not taken, and the
    // start of substr cannot fall below zero.
    return name.size() > kExtension.size() &&
           equalTextNoCase(name.substr(name.size() - kExtension.size()), kExtension);
}

} // namespace

std::vector<std::string> findGameSystemHelpFiles(const std::string& directory) {
    std::vector<std::string> names;
    for (const DirectoryFile& file : fileSystem().listFiles(directory))
        if (isGameSystemHelpFileName(file.name))
            names.push_back(file.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    return names;
}

std::unique_ptr<GameSystemHelp> readGameSystemHelp(const std::string& path) {
    auto help = std::make_unique<GameSystemHelp>();
    help->gameSystem =
        settingsStore().readIni(path, "Configuration", "GameSystem", "", kValueBuffer);
    help->helpFile = settingsStore().readIni(path, "Help", "File", "", kValueBuffer);
    if (help->gameSystem.empty() || help->helpFile.empty())
        return nullptr;
    return help;
}

int loadGameSystemHelpList(GameSystemHelpList& list) {
    const std::string& directory = shellDirectories().source;
    const std::vector<std::string> names = findGameSystemHelpFiles(directory);
    // Descriptions are appended to what the list holds, so loading into the same list twice
    // doubles them.
    for (const std::string& name : names)
        if (auto help = readGameSystemHelp(joinPath(directory, name)))
            list.push_back(std::move(help));
    return names.empty() ? 0 : 1;
}

std::string gameSystemPreferencesHelpFile(const GameSystemHelpList& list,
                                          std::string_view gameSystem) {
    for (const auto& help : list)
        if (equalTextNoCase(help->gameSystem, gameSystem))
            return help->helpFile;
    std::string name;
    // Only blanks go: "Old Dark Keep" becomes "OldDarkKeep.hlp".
    for (char c : gameSystem)
        if (c != ' ')
            name += c;
    return name + ".hlp";
}
