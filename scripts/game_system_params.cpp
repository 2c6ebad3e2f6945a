/*
 * Keeps the parameters that game systems declare in ".pref" files in one map, keyed by game system
 * without regard to case, and mirrors their values in the settings store.
 * loadGameSystemPreferences rebuilds the map, parsing each file and taking current values from the
 * settings. Lookups for a sheet try the declared parameters first and the settings after them.
 * Edits through setCurrentParamValue stay in memory until saveGameSystemPreferences, while
 * setGameSystemParam writes at once. The measurement system is handled apart, as a program-wide
 * preference.
 */
#include "scripts/game_system_params.h"

#include "core/preferences.h"
#include "core/resource_strings.h"
#include "core/setting_names.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace {

constexpr std::size_t kSettingValueBuffer = 256;
constexpr std::size_t kMaxGameSystemParamName = 23;
// Names come from formulas and scripts and become settings keys.
constexpr std::size_t kMaxParamKey = 64;

using ParamMap =
    std::unordered_map<std::string, std::vector<GameSystemParam>, TextNoCaseHash, TextNoCaseEqual>;

// The program-wide measurement system: 0 metric, 1 English.
int storeProgramMeasure(long measure) {
    // The value in memory changes first and stays changed even if the write fails; the result
    // speaks only for the write.
    preferences().measure = measure;
    const std::string mainSection = findResourceString(IDS_MAIN_SECTION).value_or(std::string());
    SettingsBatch settings;
    return writeSettingInt(settings, mainSection, "Measure", measure);
}

ParamMap& paramMap() {
    static ParamMap map;
    return map;
}

std::string settingsSection(std::string_view gameSystem) {
    return "ConfigParams\\" + std::string(gameSystem);
}

std::string gameSystemOf(const CharacterSheet& sheet) {
    // The linked game system's name takes precedence over the name stored in the sheet. The result
    // can be empty, which callers treat as having no game system.
    return sheet.gameSystem != nullptr ? sheet.gameSystem->name : sheet.gameSystemName;
}

// The pointer leads into the system's vector, so it must not be kept across readGameSystemParams,
// which may grow that vector, or loadGameSystemPreferences, which clears the map.
GameSystemParam* findParam(std::string_view gameSystem, std::string_view name) {
    auto found = paramMap().find(gameSystem);
    if (found == paramMap().end())
        return nullptr;
    for (GameSystemParam& param : found->second)
        if (equalTextNoCase(param.name, name))
            return &param;
    return nullptr;
}

int paramType(std::string_view type) {
    static const std::pair<const char*, int> kTypes[] = {
        {"checkbox", kScriptCheckbox}, {"prompt", kScriptText},       {"number", kScriptNumber},
        {"edittext", kScriptEdittext}, {"dropdown", kScriptDropdown}, {"listbox", kScriptListbox},
        {"treelist", kScriptTreelist}};
    for (const auto& [word, code] : kTypes)
        if (equalTextNoCase(type, word))
            return code;
    // Zero marks an unknown type word; readGameSystemParams drops such a section.
    return 0;
}

bool isListType(int type) {
    return type == kScriptDropdown || type == kScriptListbox || type == kScriptTreelist;
}

// An ini text: sections in file order, keys without regard to case.
struct IniSection {
    std::string name;
    // The comparator is a plain function pointer, so it has to be supplied here; a
    // default-constructed map would hold a null one and fail on its first comparison.
    std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> keys{
        [](const std::string& a, const std::string& b) { return compareTextNoCase(a, b) < 0; }};
    std::string value(const char* key, std::size_t maximum) const {
        auto found = keys.find(key);
        if (found == keys.end())
            return {};
        // Longer values are cut to maximum characters without notice; a missing key gives the same
        // empty text as an empty value.
        return found->second.substr(0, maximum);
    }
};

// Lines before the first section and lines without '=' are ignored. Sections that share a name
// stay separate entries, and findSection returns the first.
std::vector<IniSection> parseIni(const std::string& text) {
    std::vector<IniSection> sections;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmed = trimWhiteSpace(line);
        if (trimmed.empty() || trimmed[0] == ';')
            continue;
        if (trimmed[0] == '[') {
            const std::size_t close = trimmed.find(']');
            IniSection section;
            // For "[Dice]" close is 5, so 4 characters are taken from position 1. Without a ']'
            // the rest of the line is the name.
            section.name = trimWhiteSpace(
                trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sections.push_back(std::move(section));
            continue;
        }
        const std::size_t equals = trimmed.find('=');
        if (sections.empty() || equals == std::string::npos)
            continue;
        std::string value = trimWhiteSpace(std::string_view(trimmed).substr(equals + 1));
        // Quotes go only as a matching pair, and after the trimming, so blanks inside them
        // survive. The size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // emplace does not overwrite, so the first of several equal keys in a section counts.
        sections.back().keys.emplace(trimWhiteSpace(std::string_view(trimmed).substr(0, equals)),
                                     value);
    }
    return sections;
}

const IniSection* findSection(const std::vector<IniSection>& sections, std::string_view name) {
    for (const IniSection& section : sections)
        if (equalTextNoCase(section.name, name))
            return &section;
    return nullptr;
}

std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are dropped and blanks are kept: "Low;; High" gives "Low" and " High".
        if (end > start)
            values.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return values;
}

bool readFileText(const std::filesystem::path& path, std::string& text) {
    // Binary mode does no line-end conversion, so a carriage return before a newline stays in the
    // text and reaches the trimming in parseIni.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

} // namespace

std::optional<std::string> getGameSystemParam(CharacterSheet& sheet, std::string_view name) {
    if (!isValidSettingName(name, kMaxParamKey))
        return std::nullopt;
    // The answer is the inverse of the stored measure: 0, metric, reads as "1". It comes before
    // the game system check, so it works for a sheet without one.
    if (equalTextNoCase(name, "UseMetric"))
        return std::string(preferences().measure == 0 ? "1" : "0");
    const std::string gameSystem = gameSystemOf(sheet);
    if (gameSystem.empty())
        return std::nullopt;
    // A declared parameter returns its value even when empty, whereas an empty setting further
    // down counts as no value.
    if (const GameSystemParam* param = findParam(gameSystem, name))
        return param->currentValue;
    // These two names have a value only when the game system declares them; the settings are not
    // consulted for them.
    if (equalTextNoCase(name, "PrintInheritedOptions") || equalTextNoCase(name, "UseAliases"))
        return std::nullopt;
    SettingsBatch settings;
    std::string value =
        readSetting(settings, settingsSection(gameSystem), name, "", kSettingValueBuffer);
    if (value.empty())
        return std::nullopt;
    return value;
}

int setGameSystemParam(CharacterSheet& sheet, std::string_view name, std::string_view value) {
    if (!isValidSettingName(name, kMaxParamKey))
        return 0;
    if (equalTextNoCase(name, "UseMetric"))
        return storeProgramMeasure(std::atol(std::string(value).c_str()) != 0 ? 0 : 1);
    const std::string gameSystem = gameSystemOf(sheet);
    if (gameSystem.empty())
        return 0;
    // An undeclared name has no entry to update but is still written below, where
    // getGameSystemParam finds it through the settings.
    if (GameSystemParam* param = findParam(gameSystem, name))
        param->currentValue = std::string(value);
    SettingsBatch settings;
    // The copy supplies the terminating NUL that a string_view need not have; it lives until the
    // call returns.
    return writeSetting(settings, settingsSection(gameSystem), name, std::string(value).c_str());
}

void readGameSystemParams(std::string_view gameSystem, const std::string& prefText) {
    // Creates the system's entry even if no section qualifies. Parameters are appended, so reading
    // the same text twice lists them twice, and findParam then sees only the first of each.
    std::vector<GameSystemParam>& params = paramMap()[std::string(gameSystem)];
    SettingsBatch settings;
    for (const IniSection& section : parseIni(prefText)) {
        if (equalTextNoCase(section.name, "Configuration"))
            continue;
        GameSystemParam param;
        param.type = paramType(section.value("Type", kSettingValueBuffer));
        param.prompt = section.value("Prompt", 511);
        // A section needs both a known type and a prompt to become a parameter.
        if (param.type == 0 || param.prompt.empty())
            continue;
        param.name = section.name;
        param.defaultValue = section.value("DefaultValue", kSettingValueBuffer - 1);
        if (isListType(param.type))
            param.values = splitValues(section.value("Values", 1023));
        // A stored setting wins over the declared default, which is handed over as the fallback.
        param.currentValue = readSetting(settings, settingsSection(gameSystem), param.name,
                                         param.defaultValue, kSettingValueBuffer);
        params.push_back(std::move(param));
    }
}

void loadGameSystemPreferences(const std::string& directory) {
    // Ends every reference obtained from gameSystemParams and every pointer from findParam.
    paramMap().clear();
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception, leaving no parameters loaded.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error) ||
            !equalTextNoCase(entry.path().extension().string(), ".pref"))
            continue;
        // Set before the file is read, so the calls below run with this file's name in the shared
        // script state.
        scriptRunState().scriptName = entry.path().filename().string();
        std::string text;
        if (!readFileText(entry.path(), text))
            continue;
        const std::vector<IniSection> sections = parseIni(text);
        const IniSection* configuration = findSection(sections, "Configuration");
        // The name is cut to 23 characters, and the cut name is what gets registered and used as
        // map key. A file without one is skipped.
        const std::string gameSystem =
            configuration != nullptr ? configuration->value("GameSystem", kMaxGameSystemParamName)
                                     : std::string();
        if (gameSystem.empty())
            continue;
        findOrAddGameSystem(gameSystem, gameSystemList);
        registerGameSystem(gameSystem);
        readGameSystemParams(gameSystem, text);
    }
}

const std::vector<GameSystemParam>& gameSystemParams(std::string_view gameSystem) {
    // An unknown system gets this shared empty list, so asking for one does not add it to the map.
    static const std::vector<GameSystemParam> none;
    auto found = paramMap().find(gameSystem);
    return found != paramMap().end() ? found->second : none;
}

void setCurrentParamValue(std::string_view gameSystem, std::string_view name, std::string value) {
    // An undeclared name is ignored, as there is no entry to hold its value.
    if (GameSystemParam* param = findParam(gameSystem, name))
        param->currentValue = std::move(value);
}

void saveGameSystemPreferences(std::string_view gameSystem) {
    SettingsBatch settings;
    // Writes declared parameters only, all through one SettingsBatch.
    for (const GameSystemParam& param : gameSystemParams(gameSystem))
        writeSetting(settings, settingsSection(gameSystem), param.name, param.currentValue.c_str());
}
