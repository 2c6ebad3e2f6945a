#pragma once
// Sorting records: a sheet list's sibling chain by the user's choice of key
// (the list window's Sort command and scripts), and a data sheet's
// catalogue folder by the folder's own sort mode, dropping duplicate names
// by precedence on the way.

#include <cstddef>
#include <memory>
#include <vector>

struct CategoryIndex;
struct CharacterSheet;
class ItemListBox;
struct ItemRecord;

// The sort keys; the ids of the Sort dialog's radio buttons.
enum SortType : int {
    kSortByName = 101,
    kSortByClass = 102,
    kSortByCost = 103,
    kSortByLevel = 104,
    kSortByCategory = 105,
};

enum SublistPosition : int {
    kSublistsIntersperse = 0,
    kSublistsFirst = 1,
    kSublistsLast = 2,
};

// The program-wide settings of the section "Sort".
struct SortSettings {
    int type = kSortByName;
    bool reverse = false;   // "ReverseOrder"
    bool recursive = false; // "Recursive"
    int sublistPosition = kSublistsIntersperse;
};

// Unknown stored keys or positions read as the defaults.
SortSettings readSortSettings();
void writeSortSettings(const SortSettings& settings);

// Sorts the chain in place and renumbers it; with "recursive" the children of
// every sublist too, at every depth. With a list box the chain's lines are
// rebuilt in the new order (open sublists of the chain are closed first) and
// the first line is selected. Marks the sheet modified. Leaves the chain as
// it was after "Insufficient memory.".
void sortItemList(CharacterSheet& sheet, ItemListBox* listBox, std::unique_ptr<ItemRecord>& chain,
                  int type, bool reverse, int sublistPosition, bool recursive);

// What the list window's Sort command sorts once the dialog is confirmed:
// the chain of the record on the current line. 1, or 0 without one.
int sortListAtCurrentLine(CharacterSheet& sheet, ItemListBox& listBox,
                          const SortSettings& settings);

// Negative, 0 or positive; by the settings' type, reverse flag and sublist
// position.
int compareItemsForSort(const ItemRecord& a, const ItemRecord& b, const SortSettings& settings);

// The catalogue sort mode: 0 name, 1 cost, 2 class, 3 category, 4 items
// without a cost formula first (by cost), then those with one (by name).
enum CatalogueSortMode : int {
    kCatalogueByName = 0,
    kCatalogueByCost = 1,
    kCatalogueByClass = 2,
    kCatalogueByCategory = 3,
    kCatalogueConstantCostFirst = 4,
};

// Negative, 0 or positive by the catalogue sort mode given.
int compareCatalogueItems(const ItemRecord& a, const ItemRecord& b, int mode);

// Sorts a catalogue chain by mode and then every folder inside it (except
// "addwholelist" ones) by the folder's own mode. With dropDuplicates in name
// order, of records with the same name only those of the highest priority
// stay; the others leave the index (when given) and are released with their
// children.
void sortSublistRemovingDuplicates(std::unique_ptr<ItemRecord>& chain, int mode,
                                   bool dropDuplicates, CategoryIndex* index);

// For each run of equal names in records[first, last), marks in dropped
// (indexed as records) those below the run's highest priority.
void markLowerPriorityDuplicates(const std::vector<ItemRecord*>& records, std::size_t first,
                                 std::size_t last, std::vector<char>& dropped);

// Takes the record out of the index, and a folder's contents with it.
void removeItemTreeFromIndex(CategoryIndex& index, const ItemRecord& record);
