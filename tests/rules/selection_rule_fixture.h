#pragma once
// A sheet of a game system with a category of master items to offer, for
// the tests of selection rules. Category "Skills":
//   Sword (Combat, data sheet CORE, source name Blade), sword (a duplicate),
//   Bow (Combat;Ranged, EXTR), sublist Magic { Fireball (Spell, CORE),
//   sublist Deep { Curse (Spell) } }, Healing (Craft).
// The sheet's list "Gear" holds Rope; its variable Strength is 12.

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "tests/rules/rules_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

class SelectionRuleTest : public ::testing::Test {
  protected:
    SelectionRuleTest() {
        gameSystem().name = "Emberfall";
        sheet.sheet.gameSystem = &gameSystem();
        sheet.addItem("Rope");
        defineVariable(*sheet.sheet.symbols, "Strength", "12", nullptr, nullptr, nullptr);
        ItemRecord* last = nullptr;
        add(last, nullptr, "Sword", "Combat", "CORE").editExtras().sourceName = "Blade";
        add(last, nullptr, "sword", "Combat", "CORE");
        add(last, nullptr, "Bow", "Combat;Ranged", "EXTR");
        ItemRecord& magic = add(last, nullptr, "Magic", "", "");
        magic.kind = kItemKindSublist;
        ItemRecord* inMagic = nullptr;
        add(inMagic, &magic, "Fireball", "Spell", "CORE");
        ItemRecord& deep = add(inMagic, &magic, "Deep", "", "");
        deep.kind = kItemKindSublist;
        ItemRecord* inDeep = nullptr;
        add(inDeep, &deep, "Curse", "Spell", "CORE");
        add(last, nullptr, "Healing", "Craft", "");
    }
    void SetUp() override {
        previous_ = &setSettingsBackend(backend);
        settingsStore().useRegistry();
    }
    void TearDown() override { setSettingsBackend(*previous_); }

    GameSystemRecord& gameSystem() { return sheet.gameSystem; }
    DataSheetCategory& skills() { return sheet.gameSystem.categories.front(); }

    // Appends a record to the chain that ends at last (a new chain of the
    // category or of parent when last is null).
    ItemRecord& add(ItemRecord*& last, ItemRecord* parent, const std::string& name,
                    const std::string& category, const std::string& dataSheetId) {
        auto record = std::make_unique<ItemRecord>();
        record->name = name;
        if (!category.empty())
            record->category = category;
        record->dataSheetId = dataSheetId;
        record->parent = parent;
        ItemRecord* raw = record.get();
        if (last)
            last->next = std::move(record);
        else if (parent)
            parent->firstChild = std::move(record);
        else
            addCategoryChain(std::move(record));
        last = raw;
        named_.emplace(name, raw);
        return *raw;
    }

    // A rule of the kind in the map of its category (none: the game
    // system's own), not yet switched on; named "Rule<n>" unless named.
    SelectionRule& addRule(const char* type, const std::string& value,
                           const std::string& category = {}, std::string name = {}) {
        if (name.empty())
            name = uniqueName();
        auto rule =
            createSelectionRule(gameSystem(), type, ruleSettingsSection("Emberfall", category),
                                category, name, value, name + " rule");
        SelectionRule& added = *rule;
        if (!findCategoryRuleMap(gameSystem(), category).insert(std::move(rule)))
            std::abort(); // a test gave two rules one name
        return added;
    }

    std::string uniqueName() { return "Rule" + std::to_string(++rulesNamed_); }

    ItemRecord& record(const std::string& name) { return *named_.at(name); }

    // The rule's test for the record, the record before it in its chain
    // given as the chain has it.
    bool allows(SelectionRule& rule, const std::string& name) {
        ItemRecord& tested = record(name);
        return rule.test(sheet.sheet, tested, previousOf(tested));
    }

    ItemRecord* previousOf(ItemRecord& record) {
        ItemRecord* first =
            record.parent ? record.parent->firstChild.get() : skills().firstItem.get();
        ItemRecord* previous = nullptr;
        for (ItemRecord* at = first; at && at != &record; at = at->next.get())
            previous = at;
        return previous;
    }

    MemorySettingsBackend backend;
    RulesSheet sheet;

  private:
    void addCategoryChain(std::unique_ptr<ItemRecord> first) {
        if (sheet.gameSystem.categories.empty())
            sheet.gameSystem.categories.emplace_back().name = "Skills";
        skills().firstItem = std::move(first);
    }
    std::map<std::string, ItemRecord*> named_;
    int rulesNamed_ = 0;
    SettingsBackend* previous_ = nullptr;
};
