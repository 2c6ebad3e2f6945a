/*
 * Edits the settings of a sheet's dialogs and the order of its data menu through two modal boxes.
 * The settings box works on a copy, which changeDialogInfo writes to the record only after OK;
 * addDialog and editDialogInfo then use the returned change flags to commit a new record or to
 * refresh an open window. The data-menu box instead changes the sheet at once with each command
 * and refills its list box from dataMenu, so a line number there serves as an index into dataMenu.
 * The menu itself is rebuilt when that box closes.
 */
#include "sheetwindows/ui/dialog_info_dialog.h"

#include "core/host.h"
#include "core/ui/color_chooser.h"
#include "core/ui/dialog_base.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "dialogs/font_description.h"
#include "dialogs/ui/dialog_window_build.h"
#include "dialogs/ui/font_chooser.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/dialog_editor_ids.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/data_menu_editing.h"
#include "sheetwindows/dialog_info.h"
#include "sheetwindows/list_info.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_lists.h"

#include <string>

namespace {

constexpr int kDialogInfoHelpContext = 140;
constexpr int kDataMenuHelpContext = 155;
constexpr const char* kSeparatorLine = "------";

// Pairs a control with the DialogInfo text it edits. The pointer to member lets one loop fill the
// controls and another read them back, so both cover the same rows.
struct InfoField {
    int id;
    ItemText DialogInfo::*field;
};

constexpr InfoField kInfoFields[] = {
    {IDC_DLGINFO_CHECK_EXP, &DialogInfo::checkExp},
    {IDC_DLGINFO_CHECK_MSG, &DialogInfo::checkMsg},
    {IDC_DLGINFO_DEF_CHECK_EXP, &DialogInfo::defCheckExp},
    {IDC_DLGINFO_DEF_CHECK_MSG, &DialogInfo::defCheckMsg},
    {IDC_DLGINFO_KEYWORD, &DialogInfo::help},
    {IDC_DLGINFO_SKIN, &DialogInfo::skinFile},
};

// Reads the record once, in the constructor, and does not write to it. Font and colour choices go
// into info_ as they are made, the text fields only at OK, so cancelling needs no undo.
class ChangeDialogInfoDialog : public DialogBase {
  public:
    ChangeDialogInfoDialog(HWND owner, const SheetDialogRecord& dialog)
        : DialogBase("changeDlgInfo", owner, kDialogInfoHelpContext), before_(dialogInfoOf(dialog)),
          info_(before_) {}

    DialogInfo& info() { return info_; }
    int changes() const { return changes_; }

  protected:
    BOOL onInitDialog() override {
        SendMessageA(getItem(IDC_DLGINFO_NAME), EM_LIMITTEXT, kDialogNameSize - 1, 0);
        SendMessageA(getItem(IDC_DLGINFO_MENU_CHAR), EM_LIMITTEXT, 1, 0);
        setItemText(IDC_DLGINFO_NAME, info_.name);
        setItemText(IDC_DLGINFO_MENU_CHAR, info_.menuChar);
        for (const InfoField& field : kInfoFields)
            setItemText(field.id, textOrEmpty(info_.*field.field));
        showFont();
        setCheck(IDC_DLGINFO_USE_BACK_COLOR, info_.useBackColor ? BST_CHECKED : BST_UNCHECKED);
        enableSetColour();
        centerDialog();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        switch (id) {
        case IDOK:
            getItemText(IDC_DLGINFO_NAME, info_.name);
            getItemText(IDC_DLGINFO_MENU_CHAR, info_.menuChar);
            for (const InfoField& field : kInfoFields) {
                std::string text;
                getItemText(field.id, text);
                info_.*field.field = optionalText(std::move(text));
            }
            // Compared only after the text fields have been read into info_; any earlier, what the
            // user typed would be missing from the flags.
            changes_ = dialogInfoChanges(before_, info_);
            end(IDOK);
            return TRUE;
        case IDC_DLGINFO_CHANGE_FONT:
            if (chooseFontSpec(getWindow(), info_.font))
                showFont();
            return TRUE;
        case IDC_DLGINFO_BROWSE_SKIN:
            // The skin name is not put into info_ here: the skin field is read at OK with the
            // other texts.
            browseSkinFile(getWindow(), IDC_DLGINFO_SKIN);
            return TRUE;
        case IDC_DLGINFO_USE_BACK_COLOR:
            useBackColourClicked();
            return TRUE;
        case IDC_DLGINFO_SET_COLOR:
            pickBackColour();
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    void showFont() { setItemText(IDC_DLGINFO_FONT, describeFont(info_.font)); }

    void enableSetColour() { EnableWindow(getItem(IDC_DLGINFO_SET_COLOR), info_.useBackColor); }

    // Ticking the box asks for the colour at once.
    void useBackColourClicked() {
        // If the colour choice that follows is cancelled, the box stays ticked and the former
        // colour is used.
        info_.useBackColor = getCheck(IDC_DLGINFO_USE_BACK_COLOR) == BST_CHECKED;
        enableSetColour();
        if (info_.useBackColor)
            pickBackColour();
    }

    void pickBackColour() {
        COLORREF colour = info_.backColor;
        if (pickColor(getWindow(), colour))
            info_.backColor = colour;
    }

    // Must stay declared before info_, which the constructor initialises from it; members are
    // initialised in the order of declaration.
    DialogInfo before_;
    DialogInfo info_;
    int changes_ = kDialogInfoCancelled;
};

// The dialog's changes, or kDialogInfoCancelled; confirmed changes are in
// the record.
int changeDialogInfo(HWND owner, SheetDialogRecord& dialog) {
    ChangeDialogInfoDialog box(owner, dialog);
    if (box.doModal() != IDOK)
        return kDialogInfoCancelled;
    // Moving info_ out is fine at this point because the flags returned below were already
    // computed at OK.
    applyDialogInfo(dialog, std::move(box.info()));
    return box.changes();
}

// The text that stands for an entry in the list box. The kind decides whether the index points
// into lists or dialogs; for a separator the index is not looked at.
std::string entryLine(const CharacterSheet& sheet, const DataMenuEntry& entry) {
    switch (entry.kind) {
    case kDataMenuList:
        return sheet.lists[static_cast<std::size_t>(entry.index)].name;
    case kDataMenuDialog:
        return sheet.dialogs[static_cast<std::size_t>(entry.index)].name;
    default:
        return kSeparatorLine;
    }
}

// Each command works directly on the sheet, then refill shows the result. There is no copy to
// discard, so nothing done here is taken back when the box closes.
class EditDataMenuDialog : public DialogBase {
  public:
    EditDataMenuDialog(HWND owner, CharacterSheet& sheet)
        : DialogBase("EDITDATAMENU", owner, kDataMenuHelpContext), sheet_(sheet) {}

  protected:
    BOOL onInitDialog() override {
        refill(0);
        centerDialog();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        // Read before any command runs, because the commands refill the list box and that moves
        // the selection. It is -1 when no line is selected, which the helpers below allow for.
        const int selected = selection();
        switch (id) {
        case IDOK:
        // Cancel ends the box just as OK does, since the changes are already in the sheet.
        case IDCANCEL:
            end(1);
            return TRUE;
        case IDC_DATAMENU_NEW_DIALOG:
            // A negative index means no dialog was added, and the data menu then stays as it is.
            if (int index = addDialog(getWindow(), sheet_); index >= 0)
                insertAfter(selected, {kDataMenuDialog, static_cast<int16_t>(index)});
            return TRUE;
        case IDC_DATAMENU_NEW_LIST:
            if (int index = addList(getWindow(), sheet_); index >= 0)
                insertAfter(selected, {kDataMenuList, static_cast<int16_t>(index)});
            return TRUE;
        case IDC_DATAMENU_SEPARATOR:
            // The limit is tested here as well as in updateDataMenuButtons, which only greys the
            // button.
            if (dataMenuSeparatorCount(sheet_) >= kMaxDataMenuSeparators) {
                showMessage("Can't add separator");
                return TRUE;
            }
            insertAfter(selected, {kDataMenuSeparator, 0});
            return TRUE;
        case IDC_DATAMENU_DELETE:
            deleteEntry(selected);
            return TRUE;
        case IDC_DATAMENU_UP:
        case IDC_DATAMENU_DOWN:
            swapEntries(selected, id == IDC_DATAMENU_UP ? selected - 1 : selected + 1);
            return TRUE;
        case IDC_DATAMENU_EDIT:
            editEntry(selected);
            return TRUE;
        case IDC_DATAMENU_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                editEntry(selected);
            else if (HIWORD(wParam) == LBN_SELCHANGE)
                updateDataMenuButtons();
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    int selection() const {
        return static_cast<int>(SendMessageA(getItem(IDC_DATAMENU_LIST), LB_GETCURSEL, 0, 0));
    }

    int entryCount() const { return static_cast<int>(sheet_.dataMenu.size()); }

    void refill(int select) {
        HWND list = getItem(IDC_DATAMENU_LIST);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const DataMenuEntry& entry : sheet_.dataMenu)
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(entryLine(sheet_, entry).c_str()));
        if (entryCount() > 0)
            SendMessageA(list, LB_SETCURSEL,
                         static_cast<WPARAM>(std::min(select, entryCount() - 1)), 0);
        updateDataMenuButtons();
    }

    void insertAfter(int selected, DataMenuEntry entry) {
        const int place = insertDataMenuEntry(sheet_, selected + 1, entry);
        if (place >= 0) {
            markSheetModified(&sheet_, 1);
            refill(place);
        }
    }

    // Refuses while the list or dialog has an open window, asks before deleting either, and
    // removes a separator without asking. The record goes first and its menu entry after it, and
    // only a Yes gets that far.
    void deleteEntry(int selected) {
        if (selected < 0 || selected >= entryCount())
            return;
        // A copy, so whatever the deletion does to dataMenu cannot alter the kind and index used
        // here.
        const DataMenuEntry entry = sheet_.dataMenu[static_cast<std::size_t>(selected)];
        if (entry.kind == kDataMenuList) {
            if (listWindowOf(sheet_, static_cast<std::size_t>(entry.index))) {
                showMessage("Can't delete open list.");
                return;
            }
        } else if (entry.kind == kDataMenuDialog) {
            if (sheet_.dialogs[static_cast<std::size_t>(entry.index)].window) {
                showMessage("Can't delete open dialog");
                return;
            }
        }
        if (entry.kind != kDataMenuSeparator) {
            const std::string name = entryLine(sheet_, entry);
            if (showMessageCaption(getWindow(), "Veltrane", kMessageQuestion | kMessageYesNoCancel,
                                   "Do you really want to delete '%s'?",
                                   name.c_str()) != kAnswerYes)
                return;
            if (entry.kind == kDataMenuList)
                freeListRecord(sheet_, entry.index);
            else
                deleteDialog(sheet_, entry.index);
        }
        removeDataMenuEntry(sheet_, selected);
        markSheetModified(&sheet_, 1);
        refill(selected);
    }

    void swapEntries(int from, int to) {
        if (from < 0 || to < 0 || from >= entryCount() || to >= entryCount())
            return;
        std::swap(sheet_.dataMenu[static_cast<std::size_t>(from)],
                  sheet_.dataMenu[static_cast<std::size_t>(to)]);
        markSheetModified(&sheet_, 1);
        // Selecting the new place lets repeated clicks carry the same entry further.
        refill(to);
    }

    void editEntry(int selected) {
        if (selected < 0 || selected >= entryCount())
            return;
        const DataMenuEntry entry = sheet_.dataMenu[static_cast<std::size_t>(selected)];
        if (entry.kind == kDataMenuList)
            editListInfo(getWindow(), sheet_, sheet_.lists[static_cast<std::size_t>(entry.index)]);
        else if (entry.kind == kDataMenuDialog)
            editDialogInfo(getWindow(), sheet_, entry.index);
        // The name may have changed, so the lines are built again. A double-click on a separator
        // also ends here, with nothing edited.
        refill(selected);
    }

    // Must run after every change of the selection or the menu. Delete follows the same
    // open-window rule as deleteEntry, and the buttons for new entries follow the sheet's limits,
    // whatever is selected.
    void updateDataMenuButtons() {
        const int selected = selection();
        const bool valid = selected >= 0 && selected < entryCount();
        DataMenuEntry entry{};
        if (valid)
            entry = sheet_.dataMenu[static_cast<std::size_t>(selected)];
        bool open = false;
        if (valid && entry.kind == kDataMenuList)
            open = listWindowOf(sheet_, static_cast<std::size_t>(entry.index)) != nullptr;
        else if (valid && entry.kind == kDataMenuDialog)
            open = sheet_.dialogs[static_cast<std::size_t>(entry.index)].window != nullptr;
        EnableWindow(getItem(IDC_DATAMENU_DELETE), valid && !open);
        EnableWindow(getItem(IDC_DATAMENU_EDIT), valid && entry.kind != kDataMenuSeparator);
        EnableWindow(getItem(IDC_DATAMENU_NEW_DIALOG), sheet_.dialogCount < kMaxSheetDialogs);
        EnableWindow(getItem(IDC_DATAMENU_NEW_LIST), sheet_.listCount < kMaxSheetLists);
        EnableWindow(getItem(IDC_DATAMENU_SEPARATOR),
                     dataMenuSeparatorCount(sheet_) < kMaxDataMenuSeparators);
        EnableWindow(getItem(IDC_DATAMENU_UP), valid && selected > 0);
        // On the last of four lines, 3 + 1 < 4 fails and Down is greyed.
        EnableWindow(getItem(IDC_DATAMENU_DOWN), valid && selected + 1 < entryCount());
    }

    CharacterSheet& sheet_;
};

} // namespace

int addDialog(HWND owner, CharacterSheet& sheet) {
    SheetDialogRecord* dialog = prepareNewDialog(sheet);
    if (!dialog)
        return -1;
    // Only cancelling abandons the new dialog; OK with nothing changed still commits it. The
    // prepared record is reset on cancelling so that no half-filled values stay in the sheet.
    if (changeDialogInfo(owner, *dialog) == kDialogInfoCancelled) {
        *dialog = SheetDialogRecord();
        return -1;
    }
    return commitNewDialog(sheet);
}

void editDialogInfo(HWND owner, CharacterSheet& sheet, int dialogIndex) {
    SheetDialogRecord& dialog = sheet.dialogs[static_cast<std::size_t>(dialogIndex)];
    const int changes = changeDialogInfo(owner, dialog);
    // Cancelling must be ruled out before the bit tests below, which would otherwise read its
    // value as change flags.
    if (changes == kDialogInfoCancelled || changes == 0)
        return;
    if (changes & (kDialogNameChanged | kDialogMenuCharChanged))
        rebuildDataMenu(sheet, sheetMenu());
    // Null while the dialog is closed; then only the record, the menu and the modified mark are
    // concerned. With an open window, a changed name and font mean a new menu, a new title and a
    // new font, while the look is left alone.
    HWND window = static_cast<HWND>(dialog.window);
    if (window && (changes & kDialogNameChanged))
        SendMessageA(window, kMsgRefreshTitle, 0, 0);
    if (window && (changes & kDialogFontChanged))
        applyDialogFont(sheet, window, dialog);
    if (window && (changes & kDialogLookChanged))
        applyDialogLook(sheet, window, dialog);
    markSheetModified(&sheet, 1);
}

void editDataMenu(HWND owner, CharacterSheet& sheet) {
    EditDataMenuDialog box(owner, sheet);
    box.doModal();
    // Done once after the box closes, whatever its result, since any command in it may have
    // changed entries, names or order.
    rebuildDataMenu(sheet, sheetMenu());
}
