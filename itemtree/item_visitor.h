#pragma once
// Walks over every record of a sheet: the sheet's lists in order, then the
// list of every "list" item of every sheet dialog, each depth first.

#include <functional>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

class ItemVisitor {
  public:
    explicit ItemVisitor(CharacterSheet& sheet) : sheet(sheet) {}
    virtual ~ItemVisitor() = default;
    // False ends the walk.
    virtual bool visit(ItemRecord& record) = 0;

    CharacterSheet& sheet;
};

// True when every visit returned true.
bool visitAllSheetItems(ItemVisitor& visitor);
// A sublist is visited before its children.
bool visitItemChain(ItemVisitor& visitor, ItemRecord* first);

// Every list of the sheet in walk order: the sheet's lists, then the list of
// every "list" item of every dialog.
void forEachSheetList(CharacterSheet& sheet, const std::function<void(SheetListRecord&)>& f);
