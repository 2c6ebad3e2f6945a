/*
 * Copies an item's basic properties into the controls of a property page when the page becomes
 * active, and back when it stops being active. onSetActive fills the fields from item_;
 * onKillActive reads them back, with storeNumbers parsing the numeric ones. Alternative formats
 * take another path: their combo box is filled once in onInitDialog, and the button commands work
 * on the item's own list at once, without waiting for the page switch.
 */
#include "core/host.h"
#include "core/number_text.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "datasheets/item_property_values.h"
#include "datasheets/ui/item_property_pages.h"
#include "expr/expr_errors.h"
#include "items/cost_text.h"
#include "items/ui/alt_format_dialog.h"
#include "items/ui/item_notes_dialog.h"

#include <cstdlib>

namespace {

enum BasicControl : int {
    kName = 101,
    kClass = 102,
    kFormat = 103,
    kSelFormat = 104,
    kVarName = 105,
    kCost = 114,
    kValue = 115,
    kLookupArray = 116,
    kOriginalName = 119,
    kOriginalNameLabel = 121,
    kDialogKind = 125,
    kNotes = 126,
    kRandomPips = 136,
    kAutoId = 139,
    kAutoParent = 140,
    kAlias = 141,
    kDataSheetId = 146,
    kPriority = 148,
    kAltFormats = 149,
    kAddFormat = 150,
    kDeleteFormat = 151,
    kEditFormat = 152,
};

// The entry dialog kinds, in the order of their stored values.
constexpr StringId kDialogKinds[] = {
    IDS_ENTRY_DIALOG_STANDARD,   IDS_ENTRY_DIALOG_NAME_ONLY, IDS_ENTRY_DIALOG_OPTIONS_ONLY,
    IDS_ENTRY_DIALOG_LEVEL_ONLY, IDS_ENTRY_DIALOG_COST_ONLY, IDS_ENTRY_DIALOG_NO_COST,
    IDS_ENTRY_DIALOG_CUSTOM,
};

// The shift and mask that locate each small number packed into the item's flags, used alike for
// showing and storing it.
constexpr ItemFlagBits kRandBits{1, kItemRandShift, kItemRandMask, true};
constexpr ItemFlagBits kPriorityBits{2, kItem2PriorityShift, kItem2PriorityMask};
constexpr ItemFlagBits kDialogBits{1, kItemEditDlgShift, kItemEditDlgMask};

// The text fields the page edits as they stand.
constexpr struct {
    // onSetActive and onKillActive both walk these rows, so a row added here is shown and stored
    // with no other code.
    int control;
    ItemTextField field;
} kTextEdits[] = {
    {kValue, &ItemRecord::levelText},
    {kClass, &ItemExtras::className},
    {kAlias, &ItemExtras::alias},
    {kVarName, &ItemRecord::varName},
    {kFormat, &ItemExtras::format},
    {kSelFormat, &ItemExtras::shortFormat},
    {kLookupArray, &ItemExtras::lookupArray},
};

void setNumber(HWND page, int id, long value) {
    SetDlgItemTextA(page, id, std::to_string(value).c_str());
}

} // namespace

BasicPage::BasicPage(ItemRecord& item, bool dataSheetMode)
    : ItemPropertyPage("Basic", "EditProperties", 237, item), dataSheetMode_(dataSheetMode) {}

BOOL BasicPage::onInitDialog(HWND page) {
    fillAltFormatCombo(GetDlgItem(page, kAltFormats), item_.extras().altFormats, 0);
    return TRUE;
}

INT_PTR BasicPage::onCommand(HWND page, UINT, WPARAM wParam, LPARAM) {
    HWND combo = GetDlgItem(page, kAltFormats);
    bool changed = false;
    switch (LOWORD(wParam)) {
    case kNotes:
        editItemCopyNotes(page, item_);
        return TRUE;
    case kAddFormat:
        addAltFormat(item_.editExtras().altFormats, page, combo, changed);
        return TRUE;
    case kDeleteFormat:
        deleteAltFormat(item_.editExtras().altFormats, combo, changed);
        return TRUE;
    case kEditFormat:
        editAltFormat(item_.editExtras().altFormats, page, combo, changed);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR BasicPage::onSetActive(HWND page) {
    SetDlgItemTextA(page, kName, item_.name.value_or("").c_str());
    SetDlgItemTextA(page, kCost, formatNumber(item_.cost).c_str());
    for (const auto& edit : kTextEdits)
        SetDlgItemTextA(page, edit.control, edit.field.of(item_).value_or("").c_str());
    SetDlgItemTextA(page, kOriginalName, item_.extras().sourceName.value_or("").c_str());
    // A data sheet's items are the originals: they have no name to go back to.
    EnableWindow(GetDlgItem(page, kOriginalName), !dataSheetMode_);
    EnableWindow(GetDlgItem(page, kOriginalNameLabel), !dataSheetMode_);
    setNumber(page, kRandomPips, itemFlagBits(item_, kRandBits));
    setNumber(page, kAutoId, item_.extras().autoId);
    setNumber(page, kAutoParent, item_.extras().autoParent);
    setNumber(page, kPriority, itemFlagBits(item_, kPriorityBits));
    // The limit binds what the user enters, not text set by the program, so onKillActive cuts the
    // text to the same length again.
    SendDlgItemMessageA(page, kDataSheetId, EM_LIMITTEXT, kMaxDataSheetId, 0);
    SetDlgItemTextA(page, kDataSheetId, std::string(item_.dataSheetId).c_str());
    HWND dialogKinds = GetDlgItem(page, kDialogKind);
    // The page can become active many times; without the reset the kinds would be listed again
    // each time.
    SendMessageA(dialogKinds, CB_RESETCONTENT, 0, 0);
    for (StringId id : kDialogKinds)
        SendMessageA(dialogKinds, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(loadStringCopy(id).value_or("").c_str()));
    // The stored value serves as the list index, so 2 selects the third entry. A value past the
    // end selects nothing.
    SendMessageA(dialogKinds, CB_SETCURSEL, itemFlagBits(item_, kDialogBits), 0);
    return 0;
}

// A rejected cost or pips text brings a message and keeps the old value, but the fields after it
// are still stored.
void BasicPage::storeNumbers(HWND page) {
    double cost = item_.cost;
    const std::string costText = controlText(page, kCost).substr(0, 29);
    if (evaluateCostText(costText, cost))
        item_.cost = cost;
    else
        showExprError(costText.c_str());

    if (const std::optional<int> pips = parseRandomPips(controlText(page, kRandomPips)))
        setItemFlagBits(item_, kRandBits, *pips);
    else
        showMessageCaption(page, "Bad Rand Pips Value", kMessageExclamation, "%s",
                           "The Rand Pips value must be in the range -1 to 255");

    // atoi gives 0 for text that does not start with a number, so clearing either field stores 0.
    item_.editExtras().autoId = std::atoi(controlText(page, kAutoId).c_str());
    item_.editExtras().autoParent = std::atoi(controlText(page, kAutoParent).c_str());
    // Only the low four bits are kept: 15 stays 15, 16 becomes 0 and 18 becomes 2. Empty text
    // gives 0.
    setItemFlagBits(
        item_, kPriorityBits,
        static_cast<int>(std::strtoul(controlText(page, kPriority).c_str(), nullptr, 10) & 0xF));
    // Comes after the cost step so that the total takes the new cost, or the kept one when the
    // text was rejected.
    item_.totalCost = item_.cost;
    // The result is negative when nothing is selected; the stored kind is then left alone.
    const LRESULT dialogKind = SendDlgItemMessageA(page, kDialogKind, CB_GETCURSEL, 0, 0);
    if (dialogKind >= 0)
        setItemFlagBits(item_, kDialogBits, static_cast<int>(dialogKind));
}

INT_PTR BasicPage::onKillActive(HWND page) {
    storeNumbers(page);
    // In data sheet mode the field is disabled, so the stored source name is left as it is.
    if (!dataSheetMode_)
        storeText(page, kOriginalName, item_.editExtras().sourceName);
    // A name is never absent, only empty.
    item_.name = controlText(page, kName);
    for (const auto& edit : kTextEdits)
        storeText(page, edit.control, edit.field.editOf(item_));
    item_.dataSheetId = controlText(page, kDataSheetId).substr(0, kMaxDataSheetId);
    return 0;
}
