/*
 * Shows a modal list of the items that listItemChoices returns and hands back the one picked.
 * runGetListItemDialog finds the list by name, runs the dialog and writes the caller's item only
 * after a pick. Each row carries its ItemRecord pointer as item data, so items with equal names
 * stay distinct. The two result codes serve both as the dialog's end codes and as the function's
 * return values.
 */
#include "valuation/ui/get_list_item_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "core/ui/list_box.h"
#include "core/ui/window_ops.h"
#include "itemtree/list_find.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/list_item_choices.h"

#include <memory>
#include <string>

namespace {

constexpr int kItemChosen = 1;
constexpr int kNoItem = 2;

class GetListItemDialog : public DialogBase {
  public:
    GetListItemDialog(HWND owner, SheetListRecord& list, std::string_view category)
        : DialogBase("GetListItem", owner, 0), list_(list), category_(category) {}

    ItemRecord* chosen() const { return chosen_; }

  protected:
    BOOL onInitDialog() override {
        items_ = std::make_unique<ListBoxWrapper>(getItem(IDC_GETITEM_LIST));
        for (ItemRecord* item : listItemChoices(list_, category_))
            items_->addItem(textOrEmpty(item->name), reinterpret_cast<LPARAM>(item));
        // With no rows there is nothing to select, and updateOk then leaves OK disabled.
        items_->setCurSel(0);
        fillWindowTextPlaceholder(window_, list_.name);
        centerDialog();
        updateOk();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDC_GETITEM_LIST) {
            // A double-click takes the row at once, as OK does.
            if (HIWORD(wParam) == LBN_SELCHANGE)
                updateOk();
            else if (HIWORD(wParam) == LBN_DBLCLK)
                takeSelection();
            return TRUE;
        }
        if (id == IDOK) {
            takeSelection();
            return TRUE;
        }
        if (id == IDCANCEL) {
            end(kNoItem);
            return TRUE;
        }
        return DialogBase::onCommand(id, wParam, lParam);
    }

    void onDestroy() override { items_.reset(); }

  private:
    void updateOk() { EnableWindow(getItem(IDOK), items_->getCurSel() >= 0); }

    // Double-clicks come here without passing the OK button, so the selection is checked again
    // before row data is read as a pointer.
    void takeSelection() {
        if (items_->getCurSel() < 0)
            return;
        chosen_ = reinterpret_cast<ItemRecord*>(items_->getSelectedData());
        end(kItemChosen);
    }

    // Held by reference, so the list has to outlive the dialog; the category is copied.
    SheetListRecord& list_;
    std::string category_;
    ItemRecord* chosen_ = nullptr; // not owned: the list's
    std::unique_ptr<ListBoxWrapper> items_;
};

} // namespace

int runGetListItemDialog(HWND owner, CharacterSheet& sheet, std::string_view listName,
                         std::string_view category, ItemRecord*& item) {
    SheetListRecord* list = findListByName(&sheet, listName);
    if (!list) {
        // The "%s" needs a terminated string, which a string_view does not promise.
        const std::string name(listName);
        showMessageCaption(owner, "Cannot Get Item", kMessageExclamation,
                           "There is no list named '%s'. Item cannot be obtained.", name.c_str());
        return kNoItem;
    }
    GetListItemDialog dialog(owner, *list, category);
    if (dialog.doModal() != kItemChosen)
        return kNoItem;
    item = dialog.chosen();
    return kItemChosen;
}
