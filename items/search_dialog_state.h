#pragma once
// Which controls of the Search and Change dialog are enabled for the
// settings, and what its option line and find lines show.

#include <string>

class ItemListBox;
struct ItemRecord;
struct OptionRecord;
struct SearchSettings;
class SearchRun;

struct SearchControlStates {
    bool searchText = true; // the search text and its label
    bool ignoreCase = true;
    bool target = true;         // the target combo and its label
    bool newValue = true;       // New Value and its label
    bool optionButtons = false; // Select, New and the "Option:" label
    bool editOption = false;
};

SearchControlStates searchControlStates(const SearchSettings& settings);

// Whether New Value shows the held option rather than the typed value.
bool searchTargetIsOption(const SearchSettings& settings);

// The held option on one line (at most 127 characters).
std::string searchOptionSummary(const OptionRecord& option);

// The item, field label and field text of the current find; "(None found)"
// and two empty texts without one.
struct SearchFindLines {
    std::string item;
    std::string field;
    std::string text;
};
SearchFindLines searchFindLines(const SearchRun* run);

// Opens the sublists that hold the find in the list box, outermost first,
// and selects its line when it has one there.
void selectSearchFind(ItemListBox& listBox, const ItemRecord& item);
