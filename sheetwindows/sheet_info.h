#pragma once
// The information of a character sheet that Character Sheet Info edits: its
// game system, type, level, template and texts, its calculation settings,
// the data sheets it uses and its auxiliary files. The pages edit a working
// copy; OK copies it back.

#include "sheet/item_text.h"

#include <cstdint>
#include <string>
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;

struct SheetInfo {
    std::string gameSystemName;
    GameSystemRecord* gameSystem = nullptr; // not owned; goes with the name
    int32_t level = 0;
    int32_t maxAttempts = 0;
    std::string helpFile;
    std::string sheetType;
    std::string templateFile;
    std::string chargenTemplate;
    std::string chargenScript;
    bool constantCosts = false;
    int32_t rounding = 0;
    bool runOnNew = false;
    ItemText totalCostFormula;
    ItemText description;
    ItemText copyright;
    ItemText scriptFile;
    ItemText shortcuts;
    std::vector<std::string> usedDataSheets;
};

constexpr int32_t kDefaultMaxAttempts = 200;
constexpr std::size_t kMaxSheetTypeLength = 23;
constexpr std::size_t kMaxInfoFileLength = 258;

SheetInfo sheetInfoOf(const CharacterSheet& sheet);

// Copies the information into the sheet; true when any of it differed.
bool copySheetInfo(CharacterSheet& sheet, const SheetInfo& info);

// The Basic page as typed.
struct BasicPageFields {
    std::string gameSystem;
    std::string sheetType;
    std::string level;
    std::string templateFile;
    std::string description;
    std::string copyright;
};

// Checks the page and stores it in the information; false after a message
// (the page stays).
bool storeBasicPage(SheetInfo& info, const BasicPageFields& fields);

struct CalculationsPageFields {
    int32_t rounding = 0;
    std::string totalCostFormula;
    bool constantCosts = false;
    std::string maxAttempts;
};

// What Max. Attempts shows: the sheet's, or the default when it has none.
int32_t shownMaxAttempts(const SheetInfo& info);
bool storeCalculationsPage(SheetInfo& info, const CalculationsPageFields& fields);

struct AuxiliaryPageFields {
    std::string helpFile;
    std::string loadScript;
    std::string shortcutFile;
    std::string chargenTemplate;
    std::string chargenScript;
    bool runOnNew = false;
};

void storeAuxiliaryPage(SheetInfo& info, const AuxiliaryPageFields& fields);

// The files of the source directory with one of the extensions (".cds"),
// without regard to case, sorted by name.
std::vector<std::string> sourceFilesWithExtensions(const std::vector<std::string>& extensions);

// Whether the data sheet of that file name may be used by a sheet of the
// information's game system: its file names that system, and it is loaded
// (it is loaded into the registry now when it is not). False after a message.
bool admitDataSheet(const SheetInfo& info, const std::string& fileName);
