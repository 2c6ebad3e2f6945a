#pragma once
// The item commands of a list window: cut, copy and paste through the
// program's clipboard, moving an item up or down through the tree of items
// and sublists, and deleting items with the items they added to other lists.

#include "items/item_transfer_set.h"

#include <functional>
#include <memory>
#include <vector>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// The list a command works on, and the list box that shows it.
struct ListCommandTarget {
    CharacterSheet& sheet;
    SheetListRecord& list;
    ItemListBox* listBox;
    void* owner = nullptr; // the window the command came from; not owned
};

// The list of that name (as list names are matched) and the list box that
// shows it, none when no window shows it. Null after "Cannot find list
// window: %s".
SheetListRecord* findListWindowByName(CharacterSheet& sheet, const std::string& name,
                                      ItemListBox*& listBox);

enum class AssociatedItemsCommand { cut, copy, remove };

// Whether the items that the set's items added to other lists go along:
// kAnswerYes, kAnswerNo or kAnswerCancel from the question, kAnswerNo
// without one when there are none.
int askAboutAssociatedItems(const void* owner, AssociatedItemsCommand command,
                            const ItemTransferSet& set);

// Takes the set's items out of their lists and puts them on the clipboard.
// The clipboard is secured first: when it cannot be opened nothing is cut.
// A cut that stops half way holds what it took out. 1 or 0.
int cutListItems(const ListCommandTarget& target, std::unique_ptr<ItemTransferSet> set,
                 bool withAssociated);

// Puts copies of the set's items on the clipboard. 1 or 0.
int copyListItems(const ListCommandTarget& target, std::unique_ptr<ItemTransferSet> set,
                  bool withAssociated);

// Asked for a pasted record whose requirements are not met; true goes on.
using RequirementsQuestion = std::function<bool(ItemRecord& item)>;

// Pastes copies of what the clipboard holds after the list box's current
// line, associated items at the end of their lists, and selects the pasted
// lines. The line of the last pasted record, or -1.
int pasteListItems(const ListCommandTarget& target, const RequirementsQuestion& requirements);

// Moves the record on the current line one place down (direction 1) or up
// (-1), into an open sublist next to it or out of the sublist it ends.
void moveListItem(const ListCommandTarget& target, ItemRecord& item, int direction);

// Deletes the selected records (asking whether the items they added to
// other lists go too) as one undoable change. 1 when something was deleted.
int deleteListItemsWithAssociated(const ListCommandTarget& target,
                                  const std::vector<int>& selectedLines);
