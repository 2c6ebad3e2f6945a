#pragma once
// Game-system help descriptions: ".gsi" files in the source directory that
// name the help file of a game system, and the decisions built on them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GameSystemHelp {
    std::string helpFile;
    std::string gameSystem;
};

using GameSystemHelpList = std::vector<std::unique_ptr<GameSystemHelp>>;

// The names of the directory's ".gsi" files, in name order.
std::vector<std::string> findGameSystemHelpFiles(const std::string& directory);

// The description in an ini file, or null when it lacks either name.
std::unique_ptr<GameSystemHelp> readGameSystemHelp(const std::string& path);

// 1 when the source directory holds at least one ".gsi" file (usable or
// not), else 0; every usable description is appended.
int loadGameSystemHelpList(GameSystemHelpList& list);

// The help file the first description of the game system names; without
// one, the game system's name without its blanks, plus ".hlp".
std::string gameSystemPreferencesHelpFile(const GameSystemHelpList& list,
                                          std::string_view gameSystem);
