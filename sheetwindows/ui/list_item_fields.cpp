/*
 * Moves a list's own properties into the controls of a property dialog and back. The dialog is
 * filled once, then the entered item count is checked, and then the fields are taken into the
 * list. The check should come before the taking, because the latter passes over a malformed count
 * without a message. The dialog's controls hold the values in between, so nothing is kept here.
 */
#include "sheetwindows/ui/list_item_fields.h"

#include "core/host.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/ui/dialog_controls.h"
#include "dialogs/ui/category_combo.h"
#include "resources/item_dialog_ids.h"
#include "sheet/sheet_list_record.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

// The longest category and prompt the dialog takes.
constexpr int kMaxShortText = 31;

// The position in this table is the number the list stores for its entry dialog, so the order must
// not change.
constexpr StringId kEntryDialogNames[] = {
    IDS_ENTRY_DIALOG_STANDARD,   IDS_ENTRY_DIALOG_NAME_ONLY, IDS_ENTRY_DIALOG_OPTIONS_ONLY,
    IDS_ENTRY_DIALOG_LEVEL_ONLY, IDS_ENTRY_DIALOG_COST_ONLY, IDS_ENTRY_DIALOG_NO_COST,
    IDS_ENTRY_DIALOG_CUSTOM,
};

// Ties a control to a text member of the list; the same table serves showing and taking.
struct ShortField {
    int id;
    std::string SheetListRecord::*text;
};

constexpr ShortField kShortFields[] = {
    {IDC_ITEMDLG_CATEGORY, &SheetListRecord::category},
    {IDC_ITEMDLG_LEVEL_PROMPT, &SheetListRecord::levelPrompt},
    {IDC_ITEMDLG_COST_PROMPT, &SheetListRecord::costPrompt},
};

// For texts that can be absent from the list. An absent text shows as an empty control, and an
// emptied control makes the text absent again.
struct OptionalField {
    int id;
    ItemText SheetListRecord::*text;
};

constexpr OptionalField kOptionalFields[] = {
    {IDC_ITEMDLG_ITEM_FORMAT, &SheetListRecord::format},
    {IDC_ITEMDLG_CHECK_EXP, &SheetListRecord::checkExp},
    {IDC_ITEMDLG_CHECK_MSG, &SheetListRecord::checkMsg},
    {IDC_ITEMDLG_DEF_CHECK_MSG, &SheetListRecord::defCheckMsg},
};

// An unsigned number the list's 16-bit count holds; nothing otherwise.
std::optional<int16_t> maxItemsOf(const std::string& text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12" gives 12, while "12a" stops early, "-5" and " 7" do
    // not start with a digit, and 40000 exceeds the 16-bit limit. The empty text is refused too.
    if (text.empty() || error != std::errc() || stop != end || value > 32767)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace

void showListItemFields(HWND dialog, const CharacterSheet& sheet, const SheetListRecord& list) {
    fillCategoryCombo(sheet, GetDlgItem(dialog, IDC_ITEMDLG_CATEGORY));
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_CATEGORY, CB_LIMITTEXT, kMaxShortText, 0);
    for (const ShortField& field : kShortFields) {
        // The category is a combo box and had its limit set above with the combo box message.
        if (field.id != IDC_ITEMDLG_CATEGORY)
            SendDlgItemMessageA(dialog, field.id, EM_LIMITTEXT, kMaxShortText, 0);
        SetDlgItemTextA(dialog, field.id, (list.*field.text).c_str());
    }
    for (const OptionalField& field : kOptionalFields)
        SetDlgItemTextA(dialog, field.id, textOrEmpty(list.*field.text).c_str());
    SetDlgItemTextA(dialog, IDC_ITEMDLG_MAX_ITEMS,
                    std::to_string(static_cast<uint16_t>(list.maxItems)).c_str());
    HWND entryDialogs = GetDlgItem(dialog, IDC_ITEMDLG_ENTRY_DIALOG);
    for (StringId nameId : kEntryDialogNames) {
        std::string name;
        if (loadStringToString(nameId, name))
            SendMessageA(entryDialogs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // The list's number is used directly as the position, which relies on the names having been
    // added in table order.
    SendMessageA(entryDialogs, CB_SETCURSEL, static_cast<WPARAM>(list.editDlg()), 0);
}

bool listItemFieldsAcceptable(HWND dialog) {
    // Tests whether there is a number, not its value, so 0 is accepted.
    if (maxItemsOf(dialogItemText(dialog, IDC_ITEMDLG_MAX_ITEMS)))
        return true;
    showMessage("Max items value is improperly formed");
    return false;
}

// Each field is compared before it is written, so the result is true only if at least one value
// really differs.
bool takeListItemFields(HWND dialog, SheetListRecord& list) {
    bool changed = false;
    for (const ShortField& field : kShortFields) {
        std::string typed = dialogItemText(dialog, field.id);
        // The control's limit restrains typing but not text set by the program, so the length is
        // enforced again here.
        typed.resize(std::min<std::size_t>(typed.size(), kMaxShortText));
        if (typed != list.*field.text) {
            list.*field.text = std::move(typed);
            changed = true;
        }
    }
    for (const OptionalField& field : kOptionalFields) {
        const std::string typed = dialogItemText(dialog, field.id);
        // Absent and empty count as equal, so an untouched empty field is no change.
        if (typed == textOrEmpty(list.*field.text))
            continue;
        if (typed.empty())
            (list.*field.text).reset();
        else
            list.*field.text = typed;
        changed = true;
    }
    // A malformed number leaves the stored count as it was.
    if (const std::optional<int16_t> most =
            maxItemsOf(dialogItemText(dialog, IDC_ITEMDLG_MAX_ITEMS));
        most && *most != list.maxItems) {
        list.maxItems = *most;
        changed = true;
    }
    const LRESULT kind = SendDlgItemMessageA(dialog, IDC_ITEMDLG_ENTRY_DIALOG, CB_GETCURSEL, 0, 0);
    // A negative position means that nothing is chosen; the list then keeps its entry dialog.
    if (kind >= 0 && kind != list.editDlg()) {
        list.setEditDlg(static_cast<int>(kind));
        changed = true;
    }
    return changed;
}
