#pragma once
// Adding an item chosen in a selection dialog (or a new sublist) to a sheet
// list at the list box's current line: its automatic items, its entry
// dialog and its script, all undone when the user cancels.

#include <functional>
#include <memory>
#include <string>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// What the add command records for an add.
struct AddItemRequest {
    int currentLine = -1;
    CharacterSheet* sheet = nullptr; // not owned
    SheetListRecord* list = nullptr; // not owned
    const void* owner = nullptr;     // the window of the list; not owned
    ItemListBox* listBox = nullptr;  // not owned
    std::string selection;           // the display-category text
};

// The steps that open windows or run scripts: each returns 1, or 0 when it
// failed, and sets cancelled when the user cancelled.
using ItemEntryStep = std::function<int(ItemRecord& item, bool& cancelled)>;

struct AddSelectedSteps {
    ItemEntryStep editEntry; // the item's entry dialog
    ItemEntryStep runScript; // the item's script, when it has one
};

// Links the item, runs its automatic items and its entry dialog, then (not
// cancelled) its script; a cancelled add removes the item and its automatic
// items and leaves the sheet's modified flag as it was. 1, or 0 on failure.
int addSelectedItem(AddItemRequest& request, std::unique_ptr<ItemRecord> item, bool& cancelled,
                    const AddSelectedSteps& steps);
