#pragma once
// The state of one automatic-items run, shared by the files that carry it
// out: directives, entry resolution, pending options and ?choose.

#include "items/auto_item_text.h"
#include "sheet/item_record.h"

#include <memory>
#include <string>
#include <vector>

struct AddingChainEntry;
struct CharacterSheet;
class ItemListBox;
struct SheetListRecord;

// An option that every item added later gets (?opt, ?dupopt, ?ncopt,
// ?seloptval).
struct PendingOption {
    std::string name;  // in the game system's option tree
    std::string label; // the name it gets on the item
    std::string value;
    std::string qualifier;
    bool duplicate = false;      // ?dupopt: never merged
    bool keep = false;           // ?ncopt: survives ?clearopt
    bool chosenByDialog = false; // ?seloptval: the value is not evaluated
};

struct AutoItemRun {
    AutoItemRun(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                ItemRecord& parent, ItemRecord* insertionParent, const AddingChainEntry* chain,
                bool& cancelled)
        : sheet(sheet), list(list), listBox(listBox), parent(parent),
          insertionParent(insertionParent), chain(chain), cancelled(cancelled) {}

    CharacterSheet& sheet;
    SheetListRecord* list;         // the parent's list
    ItemListBox* listBox;          // its list box, or none
    ItemRecord& parent;            // whose text runs
    ItemRecord* insertionParent;   // the sublist the parent's items go into, or none
    const AddingChainEntry* chain; // with the parent's frame on top
    bool& cancelled;

    std::vector<PendingOption> options;
    int currentOption = -1;
    std::vector<std::unique_ptr<OptionRecord>> itemRefOptions;
    SheetListRecord* targetList = nullptr; // ?list
    ItemListBox* targetListBox = nullptr;
    std::string sourceCategory; // ?cat
    bool charge = false;
    bool active = true;
    bool branchTaken = false;
    bool insideIf = false;
    bool random = false;
    int randomCount = 0;
    std::string adjustments;
    std::string categories;
    std::string selectionExpression;
    std::string defaultItem;
    int inserted = 0;
    std::vector<ItemRecord*> openSublists;
    ItemRecord* lastAdded = nullptr;
    bool useDefault = false;
    bool allowDuplicate = false;
    bool checkRequirements = false;
    bool noRequirements = false;
};

// The list later items go to: the ?list list, else the parent's.
SheetListRecord* targetListOf(const AutoItemRun& run);
// The name of the category entries are looked up in: the ?cat category, else
// the parent's origin category, else the list's.
std::string sourceCategoryName(const AutoItemRun& run);
// The data-sheet item of that name in the category: by name (the parent's
// data-sheet id first), by source name, then by either.
ItemRecord* findCategoryItem(const AutoItemRun& run, ItemRecord* first, const std::string& name);

// Runs one directive: 1, or 0 when the run fails.
int runAutoItemDirective(AutoItemRun& run, const AutoItemStep& step);

// The item to add for an item entry (level given or not): a new copy, or
// none when an existing item was reused or nothing is to be added. 1, or 0
// after a message.
int resolveAutoItemEntry(AutoItemRun& run, const std::string& entry,
                         std::unique_ptr<ItemRecord>& item);
// Marks, fills and links one item. 1, or 0 after a message.
int addAutomaticItem(AutoItemRun& run, std::unique_ptr<ItemRecord> item);

// The pending options applied to the item (an existing item keeps an option
// whose value is already higher). 1, or 0 after a message.
int applyPendingOptions(AutoItemRun& run, ItemRecord& item, bool existingItem);
// Every item-reference option of the run put on the item.
void mergeItemRefOptions(const AutoItemRun& run, ItemRecord& item);
// ?opt, ?dupopt and ?ncopt.
void addPendingOption(AutoItemRun& run, const std::string& text, bool duplicate, bool keep);
// ?itemref. 1, or 0 after a message or a cancelled question.
int addItemRefOption(AutoItemRun& run, const std::string& text);
// ?seloptval. 1, or 0 when cancelled or after a message.
int selectPendingOptionValue(AutoItemRun& run, const std::string& argument);

// ?choose, ?uchoose (unique) and ?cchoose (unique, with costs). 1, or 0.
int runChooseDirective(AutoItemRun& run, const std::string& argument, bool unique, bool showCost);
// The total cost the data-sheet item would have in a list at the level:
// a copy is priced without joining a list and dropped again. 1, or 0.
int itemCostForChoice(CharacterSheet& sheet, const ItemRecord& item, const std::string& level,
                      double& cost);
// ?setval. 1, or 0.
int runSetValueDirective(AutoItemRun& run, const std::string& argument);

// Tells the user that the automatic items of the item being added (the
// chain's first) stop at the item named, for the reason given; the add then
// fails, so one add says it once.
void reportAutoItemCut(const AddingChainEntry* chain, const std::string& at, const char* reason);

// Appends text to the field, ';' between the old and the new text.
void appendSeparatedText(ItemText& field, const std::string& text);
void appendSeparatedText(std::string& field, const std::string& text);
