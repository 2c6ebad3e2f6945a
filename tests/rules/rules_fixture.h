/*
 * Keeps a character sheet in memory, with a symbol table, one list and a game system, and fills it
 * by appending records to linked chains. An append walks the next pointers to the empty unique_ptr
 * at the end and puts the new record there, so chain order is call order and the caller gets a
 * reference to a record that the chain owns. The symbol table, the lists and their items point
 * back into the fixture, so it must stay where it was built while they are in use.
 */
#pragma once
// A sheet with a symbol table and one list, for tests that price and resolve
// options of items.

#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <memory>
#include <string>

class RulesSheet {
  public:
    RulesSheet() {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.listCount = 1;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Gear";
    }

    // Appends an item to the list.
    ItemRecord& addItem(const std::string& name, const std::string& varName = {}) {
        ItemRecord& item = addItemTo(*list, name);
        if (!varName.empty())
            item.varName = varName;
        return item;
    }

    // A further list of the sheet.
    SheetListRecord& addList(const std::string& name) {
        // listCount starts at 1 for Gear, so the first call takes lists[1] and leaves the count at
        // 2.
        SheetListRecord& added = sheet.lists[static_cast<std::size_t>(sheet.listCount++)];
        added.sheet = &sheet;
        added.name = name;
        return added;
    }

    static ItemRecord& addItemTo(SheetListRecord& target, const std::string& name) {
        // slot points at the owning pointer, not at a record, so an empty chain needs no case of
        // its own: slot is then still firstItem.
        std::unique_ptr<ItemRecord>* slot = &target.firstItem;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& item = **slot;
        item.name = name;
        item.sheet = target.sheet;
        item.list = &target;
        return item;
    }

    // A master item of the game system's category, made on first use.
    ItemRecord& addMaster(const std::string& category, const std::string& name) {
        sheet.gameSystem = &gameSystem;
        DataSheetCategory* found = findGameSystemCategory(gameSystem, category, true);
        if (!found)
            found = &gameSystem.categories.emplace_back(DataSheetCategory{category});
        std::unique_ptr<ItemRecord>* slot = &found->firstItem;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        (*slot)->name = name;
        return **slot;
    }

    // Declared before sheet, so it is destroyed after the sheet that may point to it.
    GameSystemRecord gameSystem;
    CharacterSheet sheet;
    SheetListRecord* list;
};

// Appends an option to the item's chain.
inline OptionRecord& addOption(ItemRecord& item, int kind, const std::string& value,
                               const char* expression = nullptr, const char* name = "Opt") {
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::make_unique<OptionRecord>();
    OptionRecord& option = **slot;
    option.kind = kind;
    option.name = name;
    option.value = value;
    // A null expression leaves the field as the new record has it.
    if (expression)
        option.expression = expression;
    return option;
}
