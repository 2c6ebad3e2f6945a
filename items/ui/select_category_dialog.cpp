/*
 * Runs a modal pick list of a game system's categories and hands the choice back through a
 * reference parameter. Each list line carries the address of its category as item data, so the
 * selected line leads straight back to the record. The dialog ends with 1 only after chosen_ is
 * set, and the caller's category stays untouched on every other way out.
 */
#include "items/ui/select_category_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "core/ui/list_box.h"
#include "items/add_item_command.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"

#include <memory>

namespace {

constexpr int kSelectCategoryHelpContext = 116;

class SelectCategoryDialog : public DialogBase {
  public:
    SelectCategoryDialog(HWND owner, GameSystemRecord& gameSystem)
        : DialogBase("SelectCategory", owner, kSelectCategoryHelpContext), gameSystem_(gameSystem) {
    }

    DataSheetCategory* chosen() const { return chosen_; }

  protected:
    BOOL onInitDialog() override {
        list_ = std::make_unique<ListBoxWrapper>(getItem(IDC_SELCAT_LIST));
        // The loop variable must be a reference: its address goes into the list and is later
        // returned to the caller, so a copy would leave a dangling pointer.
        for (DataSheetCategory& category : gameSystem_.categories) {
            if (category.firstItem)
                list_->addItem(category.name, reinterpret_cast<LPARAM>(&category));
        }
        list_->setCurSel(0);
        centerDialog();
        SetFocus(list_->getWindowHandle());
        // FALSE tells Windows that the focus has been set here; TRUE would move it to the dialog's
        // default control.
        return FALSE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        // The notification code is in the high word of wParam, so a mere selection change in the
        // list does not close the dialog.
        const bool doubleClick = id == IDC_SELCAT_LIST && HIWORD(wParam) == LBN_DBLCLK;
        if (id == IDOK || doubleClick) {
            takeSelection();
            return TRUE;
        }
        if (id == IDCANCEL) {
            end(0);
            return TRUE;
        }
        return DialogBase::onCommand(id, wParam, lParam);
    }

    void onDestroy() override { list_.reset(); }

  private:
    // Nothing happens without a selected line.
    void takeSelection() {
        if (list_->getCurSel() < 0)
            return;
        chosen_ = reinterpret_cast<DataSheetCategory*>(list_->getSelectedData());
        end(1);
    }

    GameSystemRecord& gameSystem_;
    DataSheetCategory* chosen_ = nullptr; // not owned: the game system's
    std::unique_ptr<ListBoxWrapper> list_;
};

} // namespace

int runSelectCategoryDialog(HWND owner, GameSystemRecord& gameSystem,
                            DataSheetCategory*& category) {
    if (!gameSystemOffersItems(gameSystem)) {
        showMessage("No lists defined in data sheet.");
        return 0;
    }
    SelectCategoryDialog dialog(owner, gameSystem);
    if (dialog.doModal() != 1)
        return 0;
    category = dialog.chosen();
    return 1;
}
