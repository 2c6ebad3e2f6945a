#pragma once
// The character-sheet record: a sheet or template as it is held in memory,
// with its lists, dialogs, definitions and window placement. Readers, item
// behaviour and windows build on it; it knows none of them.

#include "sheet/data_sheet_define.h"
#include "sheet/dialog_records.h"
#include "sheet/formula_layers.h"
#include "sheet/item_text.h"
#include "sheet/sheet_list_record.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GameSystemRecord;
class SheetView;
struct SubroutineList;
struct SymbolTable;
struct UndoStack;

// The subroutines the sheet's scripts defined; the scripts library makes and
// frees them.
using OwnedSubroutineList = std::unique_ptr<SubroutineList, void (*)(SubroutineList*)>;

constexpr int kMaxSheetLists = 12;
constexpr int kMaxSheetDialogs = 12;
constexpr int kMaxDataMenuEntries = 30;

// Capacities of the sheet's fixed text fields, terminator included.
constexpr int kGameSystemNameSize = 24;
constexpr int kPathFieldSize = 260;
constexpr int kCreatedSize = 32;

enum SheetKind : int32_t {
    kSheetCharacter = 1,
    kSheetTemplate = 2,
    kSheetDataSheet = 6,
};

enum SheetFlag : uint32_t {
    kSheetModified = 0x1,
    kSheetUntitled = 0x2,
    kSheetRunChargen = 0x8,
    kSheetNotesOpen = 0x10,
    kSheetDetailsOpen = 0x20,
    kSheetFreeing = 0x40,
};

enum SheetLoadFlag : uint32_t {
    kSheetConstCost = 0x2,
    kSheetLoaded = 0x4,
    kSheetEndedEarly = 0x8, // the file ended before its closing "end"
};

enum DataMenuKind : int16_t {
    kDataMenuList = 1,
    kDataMenuDialog = 2,
    kDataMenuSeparator = 3,
};

struct DataMenuEntry {
    int16_t kind = 0;
    int16_t index = 0;
    bool operator==(const DataMenuEntry&) const = default;
};

struct SheetWindowRect {
    int16_t x = -1;
    int16_t y = -1;
    int16_t width = -1;
    int16_t height = -1;
    bool operator==(const SheetWindowRect&) const = default;
};

// "NIIF" while a sheet record is live: window code checks it before it
// trusts a sheet pointer taken from a window.
constexpr uint32_t kLiveSheetTag = 0x4649494E;

struct CharacterSheet {
    CharacterSheet();
    ~CharacterSheet();
    CharacterSheet(const CharacterSheet&) = delete;
    CharacterSheet& operator=(const CharacterSheet&) = delete;

    uint32_t tag = kLiveSheetTag;
    uint32_t flags = 0;
    int32_t kind = kSheetCharacter;
    int32_t level = 0;
    std::unique_ptr<UndoStack> undoStack; // made on the first recorded change
    std::string title;
    ItemText copyright;
    ItemText totalCostFormula;
    std::string path;
    std::string gameSystemName;
    GameSystemRecord* gameSystem = nullptr; // not owned; in gameSystemList
    int32_t loadSerial = 0;
    // Not owned: the windows' state, which the sheet window frees with the
    // sheet; none without windows.
    SheetView* view = nullptr;
    std::string sheetType;
    std::string filterFile;
    std::string printTemplateFile;
    std::string templateFile;
    std::string helpFile;
    std::string logoFile; // data sheets: the file name of the logo picture
    std::string chargenScript;
    std::string chargenTemplate;
    int32_t maxAttempts = 0;
    std::vector<std::string> usedDataSheets;
    std::unique_ptr<SymbolTable> symbols;
    std::vector<DataSheetDefine> defines;
    ItemText scriptFile;
    std::unique_ptr<SymbolTable> scriptSymbols;
    OwnedSubroutineList subroutines{nullptr, nullptr};
    std::unique_ptr<AdjustmentLedger> adjustmentLedger;
    uint32_t loadFlags = 0;
    int32_t rounding = 0;
    std::optional<std::string> notesText;
    std::optional<std::string> detailsText;
    std::string created;
    int32_t listCount = 0;
    std::array<SheetListRecord, kMaxSheetLists> lists;
    int32_t dialogCount = 0;
    std::array<SheetDialogRecord, kMaxSheetDialogs> dialogs;
    uint16_t filePixelsPerInchX = 0;
    uint16_t filePixelsPerInchY = 0;
    std::vector<DataMenuEntry> dataMenu; // at most 30 entries
    SheetWindowRect notesRect;
    SheetWindowRect detailsRect;
    int32_t detailsSelStart = 0;
    int32_t detailsSelEnd = 0;
    ItemText description;
    int32_t autoId = 0;
    std::optional<std::vector<std::string>> associatedFiles;
    ItemText shortcuts;
    ItemText ruleSet;
};

// The item or sublist with that automatic id in every list of the sheet,
// then in the lists of the sheet's dialogs; null when none has it.
ItemRecord* findItemByAutoId(CharacterSheet& sheet, int32_t id);

// The default data-menu order: every dialog, a separator, every list.
void buildDefaultDataMenu(CharacterSheet& sheet);
