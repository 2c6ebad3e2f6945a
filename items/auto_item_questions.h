#pragma once
// The questions an automatic-items run asks the user: which items to take
// (?choose), an option value (?seloptval), an item to reference (?itemref)
// and a value for a variable (?setval). They are asked through the host: the
// program's asks them in dialogs, a test's answers from a script. What the dialogs
// show and accept is decided here, so that it is the same in both.

#include <functional>
#include <string>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Dialog results.
constexpr int kQuestionOk = 1;
constexpr int kQuestionCancel = 2;

struct ChooseItemsRequest {
    std::string title;
    int minimum = 0; // both 0: any number
    int maximum = 0;
    bool showCost = false;
    std::vector<std::string> names; // display names, one per candidate
    std::vector<double> costs;      // one per candidate
    std::vector<bool> chosen;       // filled on OK
};

struct OptionValueRequest {
    std::string title;
    std::vector<std::string> entries;
};

struct ItemReferenceRequest {
    std::string title;
    std::vector<ItemRecord*> candidates; // not owned
};

struct ValueRequest {
    std::string prompt;
    std::vector<std::string> values;
    // Takes the chosen value; false (after a message) keeps the dialog open.
    std::function<bool(const std::string&)> accept;
};

class AutoItemQuestions {
  public:
    virtual ~AutoItemQuestions() = default;
    // Each returns kQuestionOk or kQuestionCancel.
    virtual int chooseItems(ChooseItemsRequest& request) = 0;
    virtual int selectOptionValue(const OptionValueRequest& request, std::string& value) = 0;
    virtual int pickItemReference(const ItemReferenceRequest& request, ItemRecord*& chosen) = 0;
    virtual int chooseValue(const ValueRequest& request) = 0;
};

// The host's questions; when it asks none, an internal error is reported and
// the question counts as cancelled (null).
AutoItemQuestions* autoItemQuestions();

// ChooseItems: the prompt by the counts, whether OK starts enabled, whether a
// selection of that many lines may be taken, the counts line, and whether
// the list takes one line only.
std::string chooseItemsPrompt(int minimum, int maximum);
bool chooseItemsOkAtStart(int minimum, int maximum);
bool chooseItemsSelectionAcceptable(int minimum, int maximum, int selected);
std::string chooseItemsCounts(int selected, int total, bool showCost, double cost);
bool chooseItemsSingleSelection(int minimum, int maximum);
// Minimum and maximum lowered to the number of candidates.
void clampChooseCounts(int candidates, int& minimum, int& maximum);
// "name" or "name [cost]".
std::string chooseItemsLine(const std::string& name, bool showCost, double cost);

// SelOptVal: the title and entries of a choices text "title,entry,*category
// [:filter],...". False after "Cannot Find Data" for an unknown category.
bool optionValueEntries(const CharacterSheet& sheet, const std::string& choices,
                        OptionValueRequest& request);

// GetItemRef: the items of the list (walking into sublists) that are not
// "see", have a variable name and belong to the category.
std::vector<ItemRecord*> itemReferenceCandidates(SheetListRecord& list,
                                                 const std::string& category);

// SetValue: sets the sheet variable (defined with "0" when absent) to the
// text as a string. False after "Selected text too long." or "Unable to
// define variable %s".
bool setChosenValue(CharacterSheet& sheet, const std::string& variable, const std::string& text);
