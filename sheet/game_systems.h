#pragma once
// Game systems: one record for every game system the program meets, holding
// what belongs to the game system as a whole (its symbol table, its loaded
// data sheets, the categories of its master item lists), and the list of the
// names met, remembered in the settings section "GameSystems".

#include "expr/symbol_table.h"
#include "sheet/data_sheet_category.h"
#include "sheet/data_sheet_define.h"
#include "sheet/loaded_data_sheet.h"
#include "sheet/option_record.h"

#include "core/text_compare.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Names are cut to this many characters.
constexpr std::size_t kMaxGameSystemName = 23;

// A "strings" definition of a data sheet; names compare with case.
struct StringDefinition {
    std::string name;
    std::string value;
    int32_t dataSheetSerial = 0;
};

struct GameSystemRecord {
    std::string name;
    int index = -1;
    LoadedDataSheetList loadedDataSheets;
    DataSheetCategoryList categories;
    std::unique_ptr<SymbolTable> symbolTable;
    // The level of the first sheet or data sheet read for it; -1 unset.
    int32_t level = -1;
    // The definitions of its loaded data sheets, each tagged with its serial.
    std::vector<DataSheetDefine> defines;
    // The option definitions of its data sheets: groups and options sorted
    // by name without case.
    std::unique_ptr<OptionTreeNode> optionDefinitions;
    std::vector<StringDefinition> stringDefinitions;
    // Whether a data sheet of it has shown its copyright delay in this run.
    bool copyrightDelayShown = false;
    // The selection rules without category, made on first use.
    OwnedRuleStateMap rules{nullptr, nullptr};
    // "DefaultValues" entries of rule files ("rule key=value") whose rule no
    // file has defined yet.
    std::vector<std::string> pendingRuleDefaults;
};

// Newest first. Records keep their addresses while the list changes, and a
// name is found without regard to case at once, however many there are.
class GameSystemList {
  public:
    using Records = std::deque<std::unique_ptr<GameSystemRecord>>;

    Records::iterator begin() { return records_.begin(); }
    Records::iterator end() { return records_.end(); }
    Records::const_iterator begin() const { return records_.begin(); }
    Records::const_iterator end() const { return records_.end(); }
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    std::unique_ptr<GameSystemRecord>& front() { return records_.front(); }
    std::unique_ptr<GameSystemRecord>& back() { return records_.back(); }
    void clear();

    // The record of that name (as records keep it: cut), or null.
    GameSystemRecord* find(std::string_view name) const;
    // Puts the record, named already, at the head.
    GameSystemRecord& addFirst(std::unique_ptr<GameSystemRecord> record);

    // How many keys of the "GameSystems" settings registerGameSystem has
    // read into this list; it reads on from there.
    int settingsKeysRead = 0;

  private:
    Records records_;
    std::unordered_map<std::string, GameSystemRecord*, TextNoCaseHash, TextNoCaseEqual> byName_;
};

// Every game system met in this run.
extern GameSystemList gameSystemList;

// Stands for the absence of a game system: no name, no symbol table, no data
// sheets, no categories; never in a list.
GameSystemRecord& emptyGameSystem();

// The record of that name (without regard to case), created at the head of
// the list when absent; the empty record for an empty name; null when the
// record or its symbol table cannot be made.
GameSystemRecord* findOrAddGameSystem(std::string_view name, GameSystemList& list);

// Gives the record its symbol table; returns it, or null when it cannot be made.
SymbolTable* initGameSystemRecord(GameSystemRecord& record, std::string_view name);

// Remembers the name in the settings, and makes sure the list holds a record
// for every name remembered there. A name that may not go into the settings
// is refused with a message. The settings are read once per list, and on
// from there when a new name is written: names another instance of the
// program stored meanwhile are met then.
void registerGameSystem(std::string_view name);

// The first category whose name is the given one without regard to case
// (exact), or begins with it (not exact); null when none.
DataSheetCategory* findGameSystemCategory(GameSystemRecord& record, std::string_view name,
                                          bool exact);
