#pragma once
// Search and Change: finds the items of a list whose fields match a search
// text and changes the field found (or the item's options), one find at a
// time or all at once. The settings live for the whole run of the program so
// that the dialog opens as it was left; a SearchRun holds one search's
// position in a list.

#include "core/string_ids.h"
#include "items/search_fields.h"
#include "items/search_text.h"
#include "sheet/option_record.h"

#include <memory>
#include <string>

struct CharacterSheet;
struct ItemRecord;
struct RegexpProgram;
struct SheetListRecord;

// The actions, by the ids of their radio buttons.
enum SearchAction : int {
    kSearchReplace = 109,
    kSearchAdd = 110,
    kSearchSet = 111,
    kSearchDelete = 112,
};

constexpr std::size_t kMaxSearchText = 255;

struct SearchSettings {
    std::string searchText;
    std::string newValue;
    int searchRow = kSearchAllFields;
    // IDS_SAME_FIELD_LABEL, IDS_OPTION_TARGET_LABEL or the label id of a field.
    StringId targetLabel = IDS_SAME_FIELD_LABEL;
    int action = kSearchReplace;
    bool matchAnything = false;
    bool currentListOnly = false;
    bool ignoreCase = true;
    bool regularExpression = false;
    // What the Option target adds or sets; made with New, Edit or Select.
    std::unique_ptr<OptionRecord> heldOption;
};

// The program's one set of settings; the held option goes with it at exit.
SearchSettings& searchSettings();

class SearchRun {
  public:
    SearchRun(CharacterSheet& sheet, SheetListRecord& list, SearchSettings& settings);
    // A data sheet's tree of categories, from its first one: its items are
    // definitions, so a change sets their texts without pricing or binding
    // them.
    SearchRun(CharacterSheet& dataSheet, ItemRecord* firstCategory, SearchSettings& settings);
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // Starts at the item of the list's current line (or its first record when
    // no line is current): a sublist gives the next item in search order, and
    // so does any line with afterLine (Search Again). False when the list
    // holds no item to search.
    bool start(ItemRecord* lineItem, bool afterLine);

    // Compiles the regular expression when the settings ask for one; false
    // after its error was reported.
    bool preparePattern();

    // The next match after the current one, wrapping round to where the
    // search started: 1 found, 0 none, -1 when the pattern failed on a field
    // (a regular expression too complex for it, reported): the search stops
    // there. Without a find the position is back at the start.
    int findNext();

    // Changes the current find as the settings' action and target say. 1 when
    // changed; 0 after a message (a pattern that failed on the field's text
    // too), the item as it was.
    int changeFound();

    // Changes the current find and every later one up to where the search
    // started or the pattern failed; the number of changes. No find remains.
    int changeAll();

    // The current find; the item is null without one.
    ItemRecord* foundItem() const { return found_ ? item_ : nullptr; }
    int foundRow() const { return found_ ? row_ : 0; }
    OptionRecord* foundOption() const { return found_ ? option_ : nullptr; }

  private:
    ItemRecord* listFirst() const;
    bool allFields() const { return settings_.searchRow == kSearchAllFields; }
    ItemRecord* successorOf(ItemRecord* item) const;
    void enterItem();
    bool searchItem();
    bool searchAllFields();
    bool searchOneField();
    bool tryField(int row, OptionRecord* option);

    int targetRow() const;
    bool wholeFieldChanges() const;
    int changeField(int row);
    int changeLevelOrCost(int row, const std::string& text);
    int changeDefinitionLevelOrCost(int row, const std::string& text);
    void setFieldText(int row, const std::string& text);
    int changeOptions();
    int addHeldOption(bool onOption);
    int setHeldOption(bool onOption);
    int deleteOptions(bool onOption);
    template <typename Change, typename TakeBack>
    int changeWithEffectsWithdrawn(Change&& change, TakeBack&& takeBack);

    CharacterSheet& sheet_;
    SheetListRecord* list_ = nullptr;     // none in a data sheet; not owned
    ItemRecord* firstCategory_ = nullptr; // of a data sheet; not owned
    SearchSettings& settings_;
    SearchPattern pattern_;
    std::unique_ptr<RegexpProgram> regexp_;

    ItemRecord* start_ = nullptr; // not owned, nor are the other records
    ItemRecord* item_ = nullptr;
    ItemRecord* nextItem_ = nullptr;
    bool entered_ = false; // nextItem_ and the rows below belong to item_
    bool found_ = false;
    bool patternFailed_ = false; // the search stops: no field is tried
    int row_ = 0;
    OptionRecord* option_ = nullptr;
    int nextRow_ = kFieldName;
    bool optionsBegun_ = false;
    bool oneFieldTried_ = false;
    OptionRecord* nextOption_ = nullptr;
};
