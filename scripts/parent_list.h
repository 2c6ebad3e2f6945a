#pragma once
// The list a sublist belongs to.

struct ItemRecord;
struct SheetListRecord;

// The list holding the sublist, found through its parents; none (after a
// message) when there is none.
SheetListRecord* findParentListWindow(ItemRecord& sublist);
