#pragma once
// What the windows of a sheet show of its items and lists. The sheet's
// windows implement it and hang it on the sheet; a sheet read without windows
// has none, and the item code then has nothing to redraw.

class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

class SheetView {
  public:
    virtual ~SheetView() = default;
    // The record's line in the list box that shows it, if any.
    virtual void redrawItemLine(ItemRecord& item) = 0;
    // The total strip at the bottom of the list's window, if it is open.
    virtual void invalidateListFooter(SheetListRecord& list) = 0;
    // The list box that shows the list (its window's, or its dialog field's),
    // none when no window shows it. With open, a closed window is opened
    // first and the window is brought up.
    virtual ItemListBox* listBoxOfList(SheetListRecord& /*list*/, bool /*open*/) { return nullptr; }
};
