/*
 * Edits a list's properties on a private copy and hands them over only on OK. Opening fills the
 * controls from the copy; the font and format buttons change the copy at once, while text and the
 * entry dialog choice are read back when OK is pressed. The name is then checked against the
 * sheet's other lists, the changes are worked out and the copy is moved into the list. A name
 * conflict keeps the dialog open with the input intact.
 */
#include "sheetwindows/ui/list_info_dialog.h"

#include "core/host.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/ui/dialog_base.h"
#include "dialogs/font_description.h"
#include "dialogs/ui/category_combo.h"
#include "dialogs/ui/font_chooser.h"
#include "items/ui/alt_format_dialog.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/list_info.h"

#include <string>
#include <utility>

namespace {

constexpr int kListInfoHelpContext = 139;
// The entry dialogs' names, in the order of their numbers.
constexpr StringId kEntryDialogNames[] = {
    IDS_ENTRY_DIALOG_STANDARD,   IDS_ENTRY_DIALOG_NAME_ONLY, IDS_ENTRY_DIALOG_OPTIONS_ONLY,
    IDS_ENTRY_DIALOG_LEVEL_ONLY, IDS_ENTRY_DIALOG_COST_ONLY, IDS_ENTRY_DIALOG_NO_COST,
    IDS_ENTRY_DIALOG_CUSTOM,
};

// Ties a control to a text member of ListInfo, so that one table drives both the filling and the
// reading of the controls.
struct TextField {
    int id;
    std::string ListInfo::*field;
    int size; // capacity, terminator included
};

// Like TextField, but for texts that may be absent; the conversion to and from plain control text
// happens where the table is walked.
struct OptionalField {
    int id;
    ItemText ListInfo::*field;
};

constexpr TextField kTextFields[] = {
    {IDC_LISTINFO_NAME, &ListInfo::name, kListNameSize},
    {IDC_LISTINFO_VARIABLE, &ListInfo::varName, kListNameSize},
    {IDC_LISTINFO_CATEGORY, &ListInfo::category, kListNameSize},
    {IDC_LISTINFO_MENU_CHAR, &ListInfo::menuChar, kListMenuCharSize},
    {IDC_LISTINFO_LEVEL_PROMPT, &ListInfo::levelPrompt, kListNameSize},
    {IDC_LISTINFO_COST_PROMPT, &ListInfo::costPrompt, kListNameSize},
    {IDC_LISTINFO_TOTAL_PROMPT, &ListInfo::totalPrompt, kListPromptSize},
};

constexpr OptionalField kOptionalFields[] = {
    {IDC_LISTINFO_FORMAT, &ListInfo::format},
    {IDC_LISTINFO_KEYWORD, &ListInfo::help},
    {IDC_LISTINFO_HEADER, &ListInfo::header},
    {IDC_LISTINFO_CHECK_EXP, &ListInfo::checkExp},
    {IDC_LISTINFO_CHECK_MSG, &ListInfo::checkMsg},
    {IDC_LISTINFO_DEF_CHECK_MSG, &ListInfo::defCheckMsg},
    {IDC_LISTINFO_CHANGE_EXP, &ListInfo::changeExp},
};

// The list stays untouched until accept succeeds, so leaving the dialog any other way needs no
// undoing.
class ChangeListInfoDialog : public DialogBase {
  public:
    ChangeListInfoDialog(HWND owner, CharacterSheet& sheet, SheetListRecord& list)
        : DialogBase("changeListInfo", owner, kListInfoHelpContext), sheet_(sheet), list_(list),
          info_(listInfoOf(list)) {}

    int changes() const { return changes_; }

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void fillEntryDialogs();
    void showFont() { setItemText(IDC_LISTINFO_FONT, describeFont(info_.font)); }
    void readControls();
    bool nameIsFree();
    void accept();

    CharacterSheet& sheet_;
    SheetListRecord& list_;
    ListInfo info_;
    // Handed to the functions that add, delete and edit formats, then to listInfoChanges as a
    // separate input beside the two sets of information.
    bool formatsEdited_ = false;
    // Holds the cancelled value until accept has compared the old and new information.
    int changes_ = kListInfoCancelled;
};

BOOL ChangeListInfoDialog::onInitDialog() {
    fillCategoryCombo(sheet_, getItem(IDC_LISTINFO_CATEGORY));
    for (const TextField& text : kTextFields) {
        // The category control is a combo box, which has its own message for the length limit.
        const UINT limit = text.id == IDC_LISTINFO_CATEGORY ? CB_LIMITTEXT : EM_LIMITTEXT;
        // The table's sizes count the terminator, the control's limit does not: a size of 32 would
        // allow 31 characters.
        SendMessageA(getItem(text.id), limit, static_cast<WPARAM>(text.size - 1), 0);
        setItemText(text.id, info_.*text.field);
    }
    for (const OptionalField& text : kOptionalFields)
        setItemText(text.id, textOrEmpty(info_.*text.field));
    showFont();
    fillEntryDialogs();
    fillAltFormatCombo(getItem(IDC_LISTINFO_ALT_FORMATS), info_.altFormats, list_.altFormat);
    centerDialog();
    return TRUE;
}

void ChangeListInfoDialog::fillEntryDialogs() {
    HWND combo = getItem(IDC_LISTINFO_ENTRY_DIALOG);
    for (StringId nameId : kEntryDialogNames) {
        std::string name;
        if (loadStringToString(nameId, name))
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // The dialog number doubles as the position in the combo box, so the entries must stand in the
    // order of kEntryDialogNames.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(info_.editDlg), 0);
}

// OK does not close the dialog by itself; accept decides that. The format functions get the combo
// box along with the copy, so both can be kept in step.
BOOL ChangeListInfoDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    HWND formats = getItem(IDC_LISTINFO_ALT_FORMATS);
    switch (id) {
    case IDOK:
        accept();
        return TRUE;
    case IDC_LISTINFO_CHANGE_FONT:
        if (chooseFontSpec(window_, info_.font))
            showFont();
        return TRUE;
    case IDC_LISTINFO_ADD_FORMAT:
        addAltFormat(info_.altFormats, window_, formats, formatsEdited_);
        return TRUE;
    case IDC_LISTINFO_DELETE_FORMAT:
        deleteAltFormat(info_.altFormats, formats, formatsEdited_);
        return TRUE;
    case IDC_LISTINFO_EDIT_FORMAT:
        editAltFormat(info_.altFormats, window_, formats, formatsEdited_);
        return TRUE;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
}

// Brings the copy up to date with the typed text. The font and the alternate formats are not read
// here, because their buttons have already changed the copy.
void ChangeListInfoDialog::readControls() {
    for (const TextField& text : kTextFields)
        getItemText(text.id, info_.*text.field);
    for (const OptionalField& text : kOptionalFields) {
        std::string entered;
        getItemText(text.id, entered);
        info_.*text.field = optionalText(std::move(entered));
    }
    const LRESULT kind = SendMessageA(getItem(IDC_LISTINFO_ENTRY_DIALOG), CB_GETCURSEL, 0, 0);
    // With nothing chosen the message gives -1, and the earlier number stays.
    if (kind >= 0)
        info_.editDlg = static_cast<int>(kind);
}

// Two lists of a sheet may not share a name: formulas find lists by it.
bool ChangeListInfoDialog::nameIsFree() {
    // The list's own name is let through first, which also permits changing only its case, such as
    // "Gear" to "gear".
    if (equalTextNoCase(info_.name, list_.name))
        return true;
    const SheetListRecord* other = findOtherListNamed(sheet_, info_.name, list_);
    if (!other)
        return true;
    // The other list's name is shown as well, since it may differ from the typed one in case.
    showMessageCaption(window_, "Name Already Used", kMessageExclamation,
                       "The list name %s conflicts with the list named %s.", info_.name.c_str(),
                       other->name.c_str());
    return false;
}

void ChangeListInfoDialog::accept() {
    readControls();
    if (!nameIsFree())
        return;
    // Compared before applyListInfo, which alters the list and takes the contents of the copy;
    // afterwards there would be nothing left to compare.
    changes_ = listInfoChanges(listInfoOf(list_), info_, formatsEdited_);
    // Without changes the list is not written at all, yet the dialog still ends with OK and
    // reports 0.
    if (changes_ != 0)
        applyListInfo(list_, std::move(info_));
    end(IDOK);
}

} // namespace

int changeListInfoDlg(HWND owner, CharacterSheet& sheet, SheetListRecord& list) {
    ChangeListInfoDialog dialog(owner, sheet, list);
    // Only a dialog ended with OK has a meaningful set of change bits.
    if (dialog.doModal() != IDOK)
        return kListInfoCancelled;
    return dialog.changes();
}
