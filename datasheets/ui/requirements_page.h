#pragma once
// The Requirements page of the item property sheet: the item's requirement
// as one line per term with OR and THEN lines between them, written back
// when the page is left. Terms move between pages through the clipboard
// format "VornPrereq".

#include "datasheets/requirement_page_lines.h"
#include "datasheets/ui/item_property_pages.h"
#include "datasheets/ui/requirement_editor_dialog.h"

#include <vector>

class RequirementsPage : public ItemPropertyPage {
  public:
    // The context's item is set to the page's.
    RequirementsPage(ItemRecord& item, RequirementEditorContext context);

  protected:
    INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onSetActive(HWND page) override;
    INT_PTR onKillActive(HWND page) override;

  private:
    void showLines(int selected);
    void updateButtons();
    int selection() const;
    void insertLine(RequirementPageLine line);
    void deleteSelected();
    void copySelected();
    void paste();
    void newTerm();
    void editSelected();

    RequirementEditorContext context_;
    HWND page_ = nullptr;
    HWND list_ = nullptr;
    std::vector<RequirementPageLine> lines_;
};
