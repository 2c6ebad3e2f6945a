/*
 * Writes option descriptions into list box rows and reads the selection back for the buttons and
 * the commands. Rows follow the order of the option chain and hold plain pointers into it, so a
 * row must be removed or rewritten when its option goes. updateOptions rewrites the whole list by
 * calling updateOptionRow for each option in turn. Single- and multiple-selection lists answer to
 * different messages, so the selection code asks allowsSeveral first.
 */
#include "core/host.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_clipboard.h"
#include "valuation/ui/option_list_box.h"

#include <vector>

namespace {

std::string rowText(ItemRecord& item, const OptionRecord& option, const std::string& valueText) {
    std::string text;
    // When no description can be made, the row falls back to name and value, such as "Range: 5".
    if (!describeOptionWithCost(item, option, valueText, text, false))
        text = textOrEmpty(option.name) + ": " + valueText;
    return text;
}

void enableButton(HWND dialog, int id, bool on) {
    // A dialog may lack some of the buttons; those are passed over.
    if (HWND button = GetDlgItem(dialog, id))
        EnableWindow(button, on);
}

bool allowsSeveral(HWND listBox) {
    return (GetWindowLongA(listBox, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

} // namespace

int fillOptionListBox(HWND listBox, ItemRecord& item, OptionRecord* options) {
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    for (OptionRecord* option = options; option; option = option->next.get()) {
        // An unknown kind stops the filling, and the rows already added stay.
        if (!isOptionKind(option->kind)) {
            showMessage("Internal Error");
            return 0;
        }
        const std::string text = rowText(item, *option, textOrEmpty(option->value));
        const auto row =
            SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The index that LB_ADDSTRING returned is used, so the pointer lands on the row just
        // added.
        SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(option));
    }
    return 1;
}

void updateOptionRow(HWND listBox, ItemRecord& item, OptionRecord& option, int row,
                     const std::string& valueText) {
    const std::string text = rowText(item, option, valueText);
    // A list box has no message to change a row's text, so the row is deleted and inserted again.
    // That loses its selection and item data and can move the caret and the scroll position, so
    // these are saved first and put back. Redrawing is off meanwhile to avoid flicker.
    SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
    const auto top = SendMessageA(listBox, LB_GETTOPINDEX, 0, 0);
    const auto caret = SendMessageA(listBox, LB_GETCARETINDEX, 0, 0);
    const bool several = allowsSeveral(listBox);
    const bool selected = several
                              ? SendMessageA(listBox, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0
                              : SendMessageA(listBox, LB_GETCURSEL, 0, 0) == row;
    SendMessageA(listBox, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    SendMessageA(listBox, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&option));
    if (several) {
        SendMessageA(listBox, LB_SETSEL, selected, row);
        // The caret is restored after the selection, so that setting the selection cannot leave it
        // on another row.
        SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
    } else if (selected) {
        SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    SendMessageA(listBox, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not repaint what changed meanwhile, so the list is invalidated.
    InvalidateRect(listBox, nullptr, TRUE);
}

void updateOptions(HWND listBox) {
    ItemRecord* item = optionEditContext().item;
    if (!item)
        return;
    // row advances together with the chain, which is right only while the list has one row per
    // option in the same order.
    int row = 0;
    for (OptionRecord* option = item->extras().options.get(); option;
         option = option->next.get(), ++row) {
        if (!isOptionKind(option->kind)) {
            showMessage("Missing case (%d) in updateOptions", option->kind);
            return;
        }
        updateOptionRow(listBox, *item, *option, row, textOrEmpty(option->value));
    }
}

void updateOptionButtons(HWND listBox, const OptionRecord* /*options*/) {
    HWND dialog = GetParent(listBox);
    const auto selected =
        static_cast<int>(allowsSeveral(listBox) ? SendMessageA(listBox, LB_GETSELCOUNT, 0, 0)
                                                : (SendMessageA(listBox, LB_GETCURSEL, 0, 0) >= 0));
    enableButton(dialog, IDC_OPTLIST_NEW, true);
    enableButton(dialog, IDC_OPTLIST_PASTE, optionsOnClipboard());
    enableButton(dialog, IDC_OPTLIST_EDIT, selected == 1);
    for (int id : {IDC_OPTLIST_DELETE, IDC_OPTLIST_CUT, IDC_OPTLIST_COPY})
        enableButton(dialog, id, selected > 0);
}

int currentOptionRow(HWND listBox) {
    if (!allowsSeveral(listBox))
        return static_cast<int>(SendMessageA(listBox, LB_GETCURSEL, 0, 0));
    const auto count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    const auto selected = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0);
    // A single selected row wins over the caret: with row 2 selected and the caret on 5 the result
    // is 2. A buffer of one int is enough here.
    if (selected == 1) {
        int row = -1;
        SendMessageA(listBox, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&row));
        return row;
    }
    // An empty list must give -1, whatever caret index it reports.
    if (count <= 0)
        return -1;
    return static_cast<int>(SendMessageA(listBox, LB_GETCARETINDEX, 0, 0));
}
