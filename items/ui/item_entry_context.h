#pragma once
// The item an entry dialog (or the script that stands in for one) is
// editing, for the dialog and for the editors it opens. One at a time; a
// nested edit saves the outer one and puts it back.

#include <windows.h>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

struct ItemEditContext {
    ItemListBox* listBox = nullptr; // not owned; none outside a list window
    SheetListRecord* list = nullptr;
    int line = -1;
    CharacterSheet* sheet = nullptr;
    ItemRecord* item = nullptr;
    HWND dialog = nullptr;
    bool centre = false;   // centre the dialog over the frame
    bool modified = false; // the dialog changed something
};

ItemEditContext& itemEditContext();

// Makes the context current for its lifetime.
class ItemEditContextScope {
  public:
    explicit ItemEditContextScope(const ItemEditContext& context);
    ~ItemEditContextScope();
    ItemEditContextScope(const ItemEditContextScope&) = delete;
    ItemEditContextScope& operator=(const ItemEditContextScope&) = delete;

  private:
    ItemEditContext previous_;
};
