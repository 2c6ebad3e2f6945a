#pragma once
// The Automatic Items page of the item property sheet: the item's automatic
// items as a list whose entries the directive editor makes and changes.

#include "datasheets/ui/item_property_pages.h"

struct GameSystemRecord;

class AutomaticItemsPage : public ListPage {
  public:
    // The game system (may be none) offers its categories and items to the
    // directive editor.
    AutomaticItemsPage(ItemRecord& item, GameSystemRecord* gameSystem);

  protected:
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    void updateButtons() override;

  private:
    void addEntry();
    void changeEntry();

    GameSystemRecord* gameSystem_; // not owned
};
