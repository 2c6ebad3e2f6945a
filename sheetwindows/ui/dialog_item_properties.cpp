#include "sheetwindows/ui/dialog_item_properties.h"

#include "core/messages.h"
#include "core/text_compare.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/dialog_item_edits.h"
#include "dialogs/font_description.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/font_chooser.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/list_info.h"
#include "sheetwindows/ui/dialog_design_commands.h"
#include "sheetwindows/ui/dialog_design_mode.h"

#include <optional>
#include <string>

namespace {

constexpr int kMaxItemText = 4999;
constexpr int kMaxItemName = 63;

struct ItemTemplate {
    int kind;
    const char* name;
    DWORD helpContext;
};

constexpr ItemTemplate kTemplates[] = {
    {kDlgItemList, "listBoxItemDlg", 171},        {kDlgItemFormula, "formulaItemDlg", 169},
    {kDlgItemText, "textItemDlg", 167},           {kDlgItemCheckbox, "checkBoxItemDlg", 168},
    {kDlgItemEditText, "editTextItemDlg", 164},   {kDlgItemGroupBox, "groupBoxItemDlg", 166},
    {kDlgItemEditVar, "editVarItemDlg", 162},     {kDlgItemComboBox, "comboBoxItemDlg", 163},
    {kDlgItemPicture, "editPictureItemDlg", 165}, {kDlgItemButton, "buttonItemDlg", 193},
    {kDlgItemDispBm, "bitmapItemDlg", 194},
};

const ItemTemplate* templateOf(int kind) {
    for (const ItemTemplate& each : kTemplates)
        if (each.kind == kind)
            return &each;
    return nullptr;
}

// One property dialog at a time.
struct PropertySession {
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    SheetDialogRecord* dialog = nullptr;
    DialogItem* item = nullptr;
    int index = 0;
    std::optional<FontSpec> chosenFont;
};

PropertySession session;

std::string fieldText(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthA(field);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(field, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

const FontSpec& currentFont() {
    if (session.chosenFont)
        return *session.chosenFont;
    DialogItem& item = *session.item;
    const int index = item.fontIndex;
    if (index >= 1 && index <= session.dialog->fontCount())
        return session.dialog->fontList[static_cast<std::size_t>(index - 1)].spec;
    return session.dialog->font.spec;
}

void showFont(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_ITEMDLG_FONT_DESCRIPTION, describeFont(currentFont()).c_str());
}

bool takesText(int kind) {
    return kind == kDlgItemText || kind == kDlgItemCheckbox || kind == kDlgItemGroupBox ||
           kind == kDlgItemButton;
}

INT_PTR onInit(HWND dialog) {
    const DialogItem& item = *session.item;
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_TEXT, EM_LIMITTEXT, kMaxItemText, 0);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_NAME, EM_LIMITTEXT, kMaxItemName, 0);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_LIST_NAME, EM_LIMITTEXT, kListNameSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_ITEMDLG_TEXT, textOrEmpty(item.text).c_str());
    SetDlgItemTextA(dialog, IDC_ITEMDLG_NAME, textOrEmpty(item.name).c_str());
    if (item.list)
        SetDlgItemTextA(dialog, IDC_ITEMDLG_LIST_NAME, item.list->name.c_str());
    showFont(dialog);
    return TRUE;
}

bool listNameConflicts(const std::string& name) {
    const SheetListRecord& list = *session.item->list;
    if (equalTextNoCase(name, list.name))
        return false;
    const SheetListRecord* other = findOtherListNamed(*session.sheet, name, list);
    if (!other)
        return false;
    showMessageCaption(nullptr, "Name Already Used", kMessageExclamation,
                       "The list name %s conflicts with the list named %s.", name.c_str(),
                       other->name.c_str());
    return true;
}

// 1 when the dialog may close: nothing changed, or the change was applied.
int saveDlgFields(HWND dialog) {
    CharacterSheet& sheet = *session.sheet;
    DialogItem& item = *session.item;
    bool changed = false;
    const bool hasList = GetDlgItem(dialog, IDC_ITEMDLG_LIST_NAME) && item.list;
    std::string listName;
    if (hasList) {
        listName = fieldText(dialog, IDC_ITEMDLG_LIST_NAME);
        if (listNameConflicts(listName))
            return 0;
    }
    if (GetDlgItem(dialog, IDC_ITEMDLG_NAME)) {
        const std::string name = fieldText(dialog, IDC_ITEMDLG_NAME);
        if (name != textOrEmpty(item.name)) {
            if (!renameDlgItemVariable(sheet, item, name))
                return 0;
            changed = true;
        }
    }
    if (hasList && listName != item.list->name) {
        item.list->name = listName;
        changed = true;
    }
    if (takesText(item.kind)) {
        const std::string text = fieldText(dialog, IDC_ITEMDLG_TEXT);
        if (text != textOrEmpty(item.text)) {
            item.text = text;
            changed = true;
        }
    }
    if (session.chosenFont) {
        const int index = dialogFontIndex(*session.dialog, *session.chosenFont);
        DialogFontEntry& entry = session.dialog->fontList[static_cast<std::size_t>(index - 1)];
        if (!entry.normalFont)
            entry.normalFont = createFontFromSpec(session.window, entry.spec);
        if (index != item.fontIndex || hasText(item.fontExp)) {
            item.fontIndex = static_cast<int16_t>(index);
            item.fontExp.reset();
            changed = true;
        }
    }
    if (!changed)
        return 1;
    recreateDlgItemControl(session.window, sheet, *session.dialog, item, session.index);
    markSheetModified(&sheet, 1);
    return 1;
}

INT_PTR onCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK:
        if (saveDlgFields(dialog))
            EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_ITEMDLG_FONTS: {
        FontSpec font = currentFont();
        if (chooseFontSpec(dialog, font)) {
            session.chosenFont = font;
            showFont(dialog);
        }
        return TRUE;
    }
    case IDC_HELP_BUTTON:
        if (const ItemTemplate* chosen = templateOf(session.item->kind))
            showHelpContext(chosen->helpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK editDlgItemDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return onInit(dialog);
    if (message == WM_COMMAND && onCommand(dialog, LOWORD(wParam)))
        return TRUE;
    return commonDlgProc(dialog, message, wParam, lParam);
}

int editDlgItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int index,
                DialogItem& item) {
    const ItemTemplate* chosen = templateOf(item.kind);
    if (!chosen) {
        showMessage("Missing case in editDlgItem");
        return 0;
    }
    session = PropertySession{window, &sheet, &dialog, &item, index, std::nullopt};
    const INT_PTR result = runModalDialog(window, chosen->name, editDlgItemDialog, 0);
    session = PropertySession{};
    InvalidateRect(window, nullptr, TRUE);
    return result == 1 ? 1 : 0;
}
