#pragma once
// Game-system preferences: named parameters a game system declares in its
// ".pref" files, with their values kept in the settings store under
// "ConfigParams\<game system>".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CharacterSheet;

struct GameSystemParam {
    std::string name;
    std::string prompt;
    int type = 0; // the script dialog control kind: checkbox 9, prompt 107, number 79, ...
    std::string defaultValue;
    std::string currentValue;
    std::vector<std::string> values; // the choices of the list types
};

// Names that could not be a settings key (see core/setting_names.h) name
// no preference: they are neither read nor stored.

// The value of the named preference, or none.
std::optional<std::string> getGameSystemParam(CharacterSheet& sheet, std::string_view name);

// Stores the named preference; the settings store's result, 0 without a game
// system or for a refused name.
int setGameSystemParam(CharacterSheet& sheet, std::string_view name, std::string_view value);

// Reads every ".pref" file of the directory afresh.
void loadGameSystemPreferences(const std::string& directory);

// Appends the parameters of one ".pref" file text to the game system's;
// their values come from the settings, else their defaults.
void readGameSystemParams(std::string_view gameSystem, const std::string& prefText);

// The parameters of the game system, in file order.
const std::vector<GameSystemParam>& gameSystemParams(std::string_view gameSystem);

// Changes the current value of the game system's parameter of that name
// (the settings are written by saveGameSystemPreferences).
void setCurrentParamValue(std::string_view gameSystem, std::string_view name, std::string value);

// Writes every current value of the game system to the settings.
void saveGameSystemPreferences(std::string_view gameSystem);
