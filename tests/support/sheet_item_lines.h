#pragma once
// A sheet's items as lines, so that a test can compare two sheets: each item
// with what a user sets on it (depth, name, level, cost, notes and options),
// list names left out.

#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> sheetItemLines(CharacterSheet& sheet) {
    std::vector<std::string> lines;
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        walkItemTree(list.firstItem.get(), [&](ItemRecord& item) {
            std::ostringstream line;
            line << item.depth << " " << textOrEmpty(item.name) << " "
                 << textOrEmpty(item.levelText) << " " << item.cost << " "
                 << textOrEmpty(item.notes);
            for (const OptionRecord* option = item.extras().options.get(); option;
                 option = option->next.get())
                line << " [" << textOrEmpty(option->name) << "=" << textOrEmpty(option->value)
                     << "]";
            lines.push_back(line.str());
            return WalkStep::kOn;
        });
    });
    return lines;
}
