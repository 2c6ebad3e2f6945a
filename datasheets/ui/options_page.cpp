/*
 * Lets the user add, edit, delete, cut, copy and paste the options in an item's linked chain. A
 * list box row stands for the option at the same position in the chain, so the selected index is
 * what finds, inserts and erases options. Changes go straight into the item, and the list is then
 * rebuilt from the chain, which also refreshes the buttons. Activation sets the window handles and
 * the shared edit context; deactivation resets that context.
 */
#include "datasheets/ui/options_page.h"

#include "sheet/option_record.h"
#include "valuation/option_chain_edit.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_page_edits.h"
#include "valuation/ui/new_option_dialog.h"
#include "valuation/ui/option_chooser.h"
#include "valuation/ui/option_clipboard.h"
#include "valuation/ui/option_edit_dialog.h"

namespace {

enum OptionsControl : int {
    kList = 201,
    kNew = 202,
    kDelete = 203,
    kCut = 204,
    kPaste = 205,
    kCopy = 206,
    kEdit = 207,
    kSelect = 208,
};

void enable(HWND page, int id, bool on) {
    EnableWindow(GetDlgItem(page, id), on);
}

} // namespace

OptionsPage::OptionsPage(ItemRecord& item, CharacterSheet* sheet)
    : ItemPropertyPage("Options", "EditOptionsDlg", 106, item), sheet_(sheet) {}

int OptionsPage::selection() const {
    return static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
}

// Rebuilds the rows in chain order. It returns false as soon as the list box refuses one, before
// selection and buttons are updated.
bool OptionsPage::fillList(int selected) {
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    int count = 0;
    for (const OptionRecord* option = item_.extras().options.get(); option;
         option = option->next.get()) {
        const std::string row = optionsPageRowText(*option);
        if (SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str())) < 0)
            return false;
        ++count;
    }
    // An index past the end falls back to the last row: after erasing index 2 of three options, 2
    // < 2 fails and row 1 is selected. With no options this passes -1, which clears the selection.
    SendMessageA(list_, LB_SETCURSEL, selected < count ? selected : count - 1, 0);
    updateButtons();
    return true;
}

void OptionsPage::updateButtons() {
    const bool any = item_.extras().options != nullptr;
    for (int id : {kDelete, kCut, kCopy, kEdit})
        enable(page_, id, any);
    enable(page_, kPaste, optionsOnClipboard());
}

void OptionsPage::insertOption(std::unique_ptr<OptionRecord> option) {
    fillList(insertOptionAfter(item_, selection(), std::move(option)));
}

void OptionsPage::newOption() {
    OptionEditBuffer buffer;
    // Both dialogs must return 1 before an option is built, so backing out of either leaves the
    // chain unchanged.
    if (runNewOptionDialog(page_, buffer, false) != 1 || editOption(page_, buffer, false) != 1)
        return;
    if (std::unique_ptr<OptionRecord> option = optionFromEditBuffer(buffer))
        insertOption(std::move(option));
}

void OptionsPage::selectOption() {
    const OptionRecord* chosen = nullptr;
    if (runOptionChooser(page_, nullptr, &chosen) != 1 || !chosen)
        return;
    // The chooser hands back a pointer to an existing option, so the item gets its own duplicate.
    if (std::unique_ptr<OptionRecord> copy = duplicateOption(*chosen))
        insertOption(std::move(copy));
}

void OptionsPage::editSelected() {
    const int selected = selection();
    OptionRecord* option = optionAt(item_, selected);
    OptionEditBuffer buffer;
    if (!option || !optionToEditBuffer(*option, buffer) || editOption(page_, buffer, false) != 1)
        return;
    if (replaceOptionFromEditBuffer(*option, buffer))
        fillList(selected);
}

void OptionsPage::deleteSelected() {
    const int selected = selection();
    if (eraseOptionAt(item_, selected))
        fillList(selected);
}

void OptionsPage::copy(bool wholeChain) {
    std::unique_ptr<OptionRecord> chain;
    if (wholeChain)
        chain = copyOptionList(item_.extras().options.get());
    else if (const OptionRecord* option = optionAt(item_, selection()))
        chain = duplicateOption(*option);
    if (chain)
        putOptionsOnClipboard(page_, std::move(chain));
}

void OptionsPage::paste() {
    int at = selection();
    for (const OptionRecord* each = clipboardOptions(); each; each = each->next.get()) {
        std::unique_ptr<OptionRecord> copy = duplicateOption(*each);
        // Copies inserted before a failed duplication stay in the item, and the list is still
        // rebuilt to show them.
        if (!copy)
            break;
        // The returned position is the anchor for the next copy, which keeps the clipboard's
        // order.
        at = insertOptionAfter(item_, at, std::move(copy));
    }
    fillList(at);
}

INT_PTR OptionsPage::onSetActive(HWND page) {
    page_ = page;
    list_ = GetDlgItem(page, kList);
    optionEditContext() = OptionEditContext{&item_, sheet_, -1};
    // A list that could not be filled would not match the chain, so the whole property sheet is
    // cancelled.
    if (!fillList(0))
        PropSheet_PressButton(GetParent(page), PSBTN_CANCEL);
    return 0;
}

INT_PTR OptionsPage::onKillActive(HWND) {
    // The item is a copy that the sheet frees when it closes.
    optionEditContext() = OptionEditContext{};
    return 0;
}

INT_PTR OptionsPage::onCommand(HWND, UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case kList:
        if (HIWORD(wParam) == LBN_DBLCLK)
            editSelected();
        return TRUE;
    case kNew:
        newOption();
        return TRUE;
    case kSelect:
        selectOption();
        return TRUE;
    case kEdit:
        editSelected();
        return TRUE;
    case kDelete:
        deleteSelected();
        return TRUE;
    case kCut:
        copy(false);
        deleteSelected();
        return TRUE;
    case kCopy:
        // GetKeyState is negative while Shift is down, which copies the whole chain instead of the
        // selected option. The list is not rebuilt here, so Paste needs the explicit
        // updateButtons; Cut gets it from its refill.
        copy(GetKeyState(VK_SHIFT) < 0);
        updateButtons();
        return TRUE;
    case kPaste:
        paste();
        return TRUE;
    default:
        return FALSE;
    }
}
