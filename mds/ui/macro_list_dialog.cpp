// MacroList: builds the value of a list type from offered and typed values,
// joined by the type's terminator.

#include "core/ui/dialog_controls.h"
#include "core/ui/list_box.h"
#include "core/ui/window_ops.h"
#include "items/ui/select_item_dialog.h"
#include "macros/macro_arg_types.h"
#include "mds/macro_arg_choices.h"
#include "mds/macro_list_rules.h"
#include "mds/ui/auto_complete_edit.h"
#include "mds/ui/macro_arg_dialog.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"

#include <memory>

namespace {

constexpr int kListHelpContext = 244;
constexpr int kListWithoutValuesHelpContext = 245;
constexpr int kListOfOfferedOnlyHelpContext = 246;

// Moves the control's top edge to top, keeping its bottom.
void moveControlTop(HWND control, int top) {
    RECT rect = getWindowRectInParent(control);
    // The height absorbs the move: a control from 100 to 180 given top 60 then spans 60 to 180.
    MoveWindow(control, rect.left, top, rect.right - rect.left, rect.bottom - top, TRUE);
}

// A negative distance moves the control up. Its size stays as it was.
void moveControlBy(HWND control, int down) {
    RECT rect = getWindowRectInParent(control);
    SetWindowPos(control, nullptr, rect.left, rect.top + down, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class MacroListDialog : public MacroArgDialog {
  public:
    MacroListDialog(HWND parent, ListArgType& type, std::string& value)
        : MacroArgDialog("MacroList", parent, type), listType_(type), value_(value) {}

  protected:
    BOOL onInitDialog() override {
        showTitleAndPrompt();
        selected_ = std::make_unique<ListBoxWrapper>(window_, IDC_MACROLIST_SELECTED, 0);
        offered_ = std::make_unique<ListBoxWrapper>(window_, IDC_MACROLIST_OFFERED, 0);
        // The selected list must be filled before fillOffered runs, because that reads it to find
        // which values are already taken.
        for (const std::string& value : splitListValue(value_, listType_.terminator))
            selected_->addString(value);
        selected_->setCurSel(0);
        HWND field = getItem(IDC_MACROLIST_VALUE);
        completer_ = &subclassWindow<AutoCompleteEdit>(field, offered_->getWindowHandle());
        HWND focus = field;
        // Without offered values their list is hidden and the selected list grows into its space.
        if (listType_.values.empty()) {
            showDlgItem(window_, IDC_MACROLIST_OFFERED, false);
            moveUpInto(IDC_MACROLIST_SELECTED, IDC_MACROLIST_OFFERED, IDC_MACROLIST_SELECTED_LABEL);
        } else {
            fillOffered();
            // When only offered values may be used, the field and its helpers are hidden and the
            // offered list stretches up to where the field began. The hidden field still exists,
            // so its position can be read.
            if (!listAllowsTyping(listType_)) {
                showDlgItem(window_, IDC_MACROLIST_VALUE, false);
                showDlgItem(window_, IDC_MACROLIST_VALUE_LABEL, false);
                showDlgItem(window_, IDC_MACROLIST_PICK, false);
                moveControlTop(offered_->getWindowHandle(), getWindowRectInParent(field).top);
                focus = offered_->getWindowHandle();
            }
            offered_->setCurSel(0);
        }
        // The pick button needs a category to choose from. Without one the field takes over its
        // space.
        if (listAllowsTyping(listType_) && listType_.chooseCategory.empty())
            widenFieldOverPickButton();
        SetFocus(focus);
        centerDialog();
        // FALSE keeps the focus set above instead of the dialog's first control.
        return FALSE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        int notification = HIWORD(wParam);
        switch (id) {
        case IDOK:
            // Only the selected list counts, in its current order. Text left in the field without
            // Add is not part of the result.
            value_ =
                joinListValues(listBoxTexts(selected_->getWindowHandle()), listType_.terminator);
            end(IDOK);
            return TRUE;
        case IDC_MACROLIST_ADD:
            add();
            return TRUE;
        case IDC_MACROLIST_DELETE:
            deleteSelected();
            return TRUE;
        case IDC_MACROLIST_CHANGE:
            change();
            return TRUE;
        case IDC_MACROLIST_UP:
            moveSelected(-1);
            return TRUE;
        case IDC_MACROLIST_DOWN:
            moveSelected(1);
            return TRUE;
        case IDC_MACROLIST_PICK:
            pickItem();
            return TRUE;
        case IDC_MACROLIST_SELECTED:
            // Copying the entry into the field lets the user alter it there and put it back with
            // Change.
            if (notification == LBN_SELCHANGE)
                copyToField(*selected_);
            return TRUE;
        case IDC_MACROLIST_OFFERED:
            onOfferedNotification(notification);
            return TRUE;
        case IDC_MACROLIST_VALUE:
            if (notification == EN_CHANGE && completer_) {
                // While the user types, Enter means Add. Once the value is added the default
                // returns to OK, so a second Enter ends the dialog.
                makeDefault(IDC_MACROLIST_ADD);
                completer_->complete();
            }
            return TRUE;
        default:
            return MacroArgDialog::onCommand(id, wParam, lParam);
        }
    }

    void onDestroy() override {
        completer_ = nullptr;
        selected_.reset();
        offered_.reset();
    }

    int helpContext() const override {
        // Typing is tested first: a type that forbids it gets its own topic whether or not it has
        // values.
        if (!listAllowsTyping(listType_))
            return kListOfOfferedOnlyHelpContext;
        return listType_.values.empty() ? kListWithoutValuesHelpContext : kListHelpContext;
    }

  private:
    // When this holds, a value is in one of the two lists at a time: taking it removes it from the
    // offered ones and deleting it returns it.
    bool removesTakenValues() const { return !listType_.duplicates && !listType_.values.empty(); }

    void fillOffered() {
        // The full order is kept, taken values included, so that a value deleted later can go back
        // to its original place.
        offerOrder_ = offeredArgValues(listType_, listType_.context, window_);
        std::vector<std::string> selected = listBoxTexts(selected_->getWindowHandle());
        for (const std::string& value :
             valuesStillOffered(offerOrder_, selected, listType_.duplicates))
            offered_->addString(value);
    }

    // The control takes the place of the hidden one above it, its label
    // moving along.
    void moveUpInto(int id, int hiddenId, int labelId) {
        HWND control = getItem(id);
        int top = getWindowRectInParent(getItem(hiddenId)).top;
        // The label moves first, because its distance is measured from the control's old top. With
        // the control at 120 and the hidden one at 40, the label moves by -80 and the control then
        // grows upwards by 80.
        moveControlBy(getItem(labelId), top - getWindowRectInParent(control).top);
        moveControlTop(control, top);
    }

    void widenFieldOverPickButton() {
        showDlgItem(window_, IDC_MACROLIST_PICK, false);
        HWND field = getItem(IDC_MACROLIST_VALUE);
        RECT rect = getWindowRectInParent(field);
        // The offered list supplies the right edge even when hidden, since a hidden window keeps
        // its rectangle.
        int right = getWindowRectInParent(offered_->getWindowHandle()).right;
        MoveWindow(field, rect.left, rect.top, right - rect.left, rect.bottom - rect.top, TRUE);
    }

    void copyToField(const ListBoxWrapper& list) {
        std::string text;
        // Without typing the field is hidden, so there is nothing to copy into.
        if (listAllowsTyping(listType_) && list.getText(list.getCurSel(), text) >= 0)
            completer_->setText(text);
    }

    void onOfferedNotification(int notification) {
        if (notification == LBN_SELCHANGE) {
            copyToField(*offered_);
            makeDefault(IDC_MACROLIST_ADD);
        } else if (notification == LBN_DBLCLK) {
            std::string text;
            if (offered_->getText(offered_->getCurSel(), text) < 0)
                return;
            // The value goes right after the selected entry: with entry 2 selected it becomes
            // entry 3. With no selection the index is -1, so it goes to the top.
            selected_->insertString(selected_->getCurSel() + 1, text);
            if (removesTakenValues())
                offered_->deleteSelected();
            makeDefault(IDOK);
        }
    }

    // Adds the field's text or, when typing is not allowed, the entry selected in the offered
    // list.
    void add() {
        if (!listAllowsTyping(listType_)) {
            addOfferedSelection();
            return;
        }
        std::string text;
        getItemText(IDC_MACROLIST_VALUE, text);
        // Empty text is ignored without a message; other text must pass acceptListValue, which is
        // given the values already selected.
        if (text.empty() ||
            !acceptListValue(listType_, text, listBoxTexts(selected_->getWindowHandle()), window_))
            return;
        selected_->insertString(selected_->getCurSel() + 1, text);
        if (!listType_.duplicates) {
            // A typed value may also be one of the offered ones. It is then taken from there, just
            // as if it had been picked.
            int offeredIndex = findListBoxString(offered_->getWindowHandle(), text);
            if (offeredIndex >= 0)
                offered_->deleteItem(offeredIndex);
        }
        // The whole field is selected so that the next value typed replaces this one.
        SendDlgItemMessageA(window_, IDC_MACROLIST_VALUE, EM_SETSEL, 0, -1);
        makeDefault(IDOK);
    }

    void addOfferedSelection() {
        std::string text;
        if (offered_->getText(offered_->getCurSel(), text) < 0)
            return;
        // This adds through addString and ignores the selected list's current entry, where typed
        // and double-clicked values go in after it.
        selected_->addString(text);
        if (!listType_.duplicates)
            offered_->deleteSelected();
        makeDefault(IDOK);
    }

    void deleteSelected() {
        std::string text;
        if (selected_->getText(selected_->getCurSel(), text) < 0)
            return;
        selected_->deleteSelected();
        // A value still in the offered list is not put back a second time.
        if (!removesTakenValues() || findListBoxString(offered_->getWindowHandle(), text) >= 0)
            return;
        std::size_t position =
            returnedValuePosition(offerOrder_, listBoxTexts(offered_->getWindowHandle()), text);
        int kept = offered_->getCurSel();
        offered_->insertString(static_cast<int>(position), text);
        // An entry inserted at or above the selected one pushes it down, so the index follows:
        // with position 2, a selection of 3 becomes 4, while 1 and -1 stay.
        offered_->setCurSel(kept >= static_cast<int>(position) ? kept + 1 : kept);
    }

    void change() {
        int index = selected_->getCurSel();
        if (!listAllowsTyping(listType_) || index < 0)
            return;
        std::string text;
        getItemText(IDC_MACROLIST_VALUE, text);
        // A list box has no message for changing an entry's text, so the entry is removed and a
        // new one put at the same index.
        selected_->deleteItem(index);
        selected_->insertString(index, text);
    }

    void moveSelected(int step) {
        int index = selected_->getCurSel();
        int target = index + step;
        // Moving the first entry up or the last one down does nothing, nor does a move without a
        // selection.
        if (index < 0 || target < 0 || target >= selected_->getCount())
            return;
        std::string text;
        selected_->getText(index, text);
        selected_->deleteItem(index);
        selected_->insertString(target, text);
    }

    void pickItem() {
        MacroArgContext* context = listType_.context;
        GameSystemRecord* gameSystem = context ? context->gameSystem() : nullptr;
        DataSheetCategory* category =
            gameSystem ? findGameSystemCategory(*gameSystem, listType_.chooseCategory, true)
                       : nullptr;
        // Picking needs a context, its game system and a category found there; if one is missing
        // the button does nothing.
        if (!category)
            return;
        SelectItemRequest request;
        request.owner = window_;
        request.gameSystem = gameSystem;
        request.category = category;
        request.displayCategory = listType_.chooseFilter;
        ItemRecord* item = nullptr;
        // The name replaces the selected part of the field. It joins the list only when Add is
        // used.
        if (runSelectItemDialog(request, item) == 1 && item)
            completer_->replaceSelection(textOrEmpty(item->name));
    }

    ListArgType& listType_;
    std::string& value_; // written on OK
    std::unique_ptr<ListBoxWrapper> selected_;
    std::unique_ptr<ListBoxWrapper> offered_;
    std::vector<std::string> offerOrder_;   // every value offered at the start, in order
    AutoCompleteEdit* completer_ = nullptr; // the field owns it
};

} // namespace

int runMacroListDialog(HWND parent, ListArgType& type, std::string& value) {
    MacroListDialog dialog(parent, type, value);
    return dialog.doModal() == IDOK ? 1 : 0;
}
