#pragma once
// SelectItem: the items of a data-sheet category as a tree of sublists or an
// alphabetical list, filtered by a display category and the selection rules.
// Modal, it returns one item; the selection window (selection_window.h) is
// its modeless form that adds each chosen item to a sheet list.

#include "core/ui/dialog_base.h"
#include "valuation/item_list_lines.h"

#include <windows.h>

#include <memory>
#include <string>

struct CharacterSheet;
struct DataSheetCategory;
struct GameSystemRecord;
class ItemListBoxWindow;
struct ItemRecord;
struct RuleSet;
struct SheetListRecord;

struct SelectItemRequest {
    HWND owner = nullptr;
    GameSystemRecord* gameSystem = nullptr;
    CharacterSheet* sheet = nullptr; // none: no rules, requirements or target list
    DataSheetCategory* category = nullptr;
    SheetListRecord* targetList = nullptr;
    std::string displayCategory; // empty: "(All)"
    bool centre = false;
    std::string title; // empty: the template's caption with the category's name
};

// Runs the dialog modally: 1 with the chosen data-sheet item, else 2 (also
// after the message that there is no game system or no category).
int runSelectItemDialog(const SelectItemRequest& request, ItemRecord*& item);

// Runs it over the sheet's game-system category of that name (exact, else
// the first that begins with it), with the title when one is given; true
// with the chosen item's name.
bool chooseCategoryItem(HWND owner, CharacterSheet& sheet, const std::string& category,
                        const std::string& title, std::string& name);

class SelectItemDialog : public DialogBase {
  public:
    SelectItemDialog(const SelectItemRequest& request, bool modal);
    ~SelectItemDialog() override;

    ItemRecord* chosenItem() const { return chosen_; }
    // Sets "&Check Req." of the open dialog.
    void showCheckRequirements(bool on);

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    void onDestroy() override;
    void onDrawItem(const DRAWITEMSTRUCT& item) override;

    // Cancel and Close: the modal form ends with 2.
    virtual void close();
    // The modal form ends with the record; the selection window adds it.
    virtual void onItemChosen(ItemRecord& record);

    const SelectItemRequest& request() const { return request_; }
    DataSheetCategory& category() const { return *request_.category; }
    ItemListBoxWindow& lines() const { return *lines_; }
    bool modal() const { return modal_; }

  private:
    friend class SelectionListBox;

    ItemOfferTest activeRules() const;
    void fillCategoryCombo();
    void fillList();
    void refill();
    void updateButtons();
    void takeRecord(int id);
    ItemRecord* resolveReference(ItemRecord& record);
    void showReferencedSublist(const ItemRecord& record);
    void toggleSublist(ItemRecord& sublist);
    void pickRandom();
    void showInfo();
    void find(bool next);
    void editRules();
    void chooseDisplayCategory();
    void showAlphabetically(bool on);
    void showContextMenu(POINT screen);

    SelectItemRequest request_;
    bool modal_;
    ItemListBoxWindow* lines_ = nullptr; // the list box's subclass owns it
    std::unique_ptr<RuleSet> ruleSet_;
    ItemRecord* chosen_ = nullptr; // a record of the category; not owned
    std::string typeAhead_;
};
