#pragma once
// The Options page of the item property sheet: a plain list of the item's
// options, made, chosen from the master option tree, edited in the full
// option editor, deleted and moved through the clipboard. It changes the
// item's option chain in place.

#include "datasheets/ui/item_property_pages.h"

struct CharacterSheet;

class OptionsPage : public ItemPropertyPage {
  public:
    // sheet: the character sheet the item is edited for, or none for a data
    // sheet's item.
    OptionsPage(ItemRecord& item, CharacterSheet* sheet);

  protected:
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onSetActive(HWND page) override;
    INT_PTR onKillActive(HWND page) override;

  private:
    bool fillList(int selected);
    void updateButtons();
    int selection() const;
    void insertOption(std::unique_ptr<OptionRecord> option);
    void newOption();
    void selectOption();
    void editSelected();
    void deleteSelected();
    void copy(bool wholeChain);
    void paste();

    CharacterSheet* sheet_;
    HWND page_ = nullptr;
    HWND list_ = nullptr;
};
