/*
 * Runs the property dialog of one item of a sheet dialog and applies the result. editDlgItem
 * chooses a template by the item's kind and fills the global session, which the handlers read
 * because the dialog procedure gets no other link to the item. onInit shows the item's values; OK
 * leads to saveDlgFields, which checks the input first, then changes the item, and recreates its
 * control last. One set of handlers serves all templates, so fields a template may lack are looked
 * up with GetDlgItem before they are taken.
 */
#include "sheetwindows/ui/dialog_item_properties.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/ui/color_chooser.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/dialog_item_edits.h"
#include "dialogs/dlg_item_font.h"
#include "dialogs/font_description.h"
#include "dialogs/font_list_edit.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/font_list_dialog.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "resources/item_dialog_ids.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/list_info.h"
#include "sheetwindows/ui/combo_values_list.h"
#include "sheetwindows/ui/dialog_design_commands.h"
#include "sheetwindows/ui/dialog_design_mode.h"
#include "sheetwindows/ui/item_picture_fields.h"
#include "sheetwindows/ui/list_item_fields.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kMaxItemText = 4999;
constexpr int kMaxItemName = 63;

// Ties an item kind to its dialog template and to the help context shown by the Help button.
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

// Null for a kind without a template; editDlgItem then reports it and opens nothing.
const ItemTemplate* templateOf(int kind) {
    for (const ItemTemplate& each : kTemplates)
        if (each.kind == kind)
            return &each;
    return nullptr;
}

// One property dialog at a time.
struct PropertySession {
    // The dialog window being designed, not the property dialog; fonts and the recreated control
    // are made for it.
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    SheetDialogRecord* dialog = nullptr;
    DialogItem* item = nullptr;
    // The item's place, handed on to recreateDlgItemControl so that the new control takes the old
    // one's position.
    int index = 0;
    // The edit field's background colour while it is chosen.
    COLORREF backColor = 0;
    // From the first "Edit Font List" until the property dialog closes.
    std::optional<FontListWorkingCopy> fonts;
};

// Filled before the property dialog is created, because onInit already reads it, and reset once
// the dialog has closed. The pointers are borrowed, so sheet, dialog and item must outlive the
// modal run.
PropertySession session;

// The font the item would use: a font of the list, its expression, or the
// dialog font.
std::string currentFontDescription() {
    const DialogItem& item = *session.item;
    int index = item.fontIndex;
    std::string expression = textOrEmpty(item.fontExp);
    std::vector<FontSpec> fonts;
    // Once fonts were edited, the working copy counts instead of the records, so the description
    // shows choices not yet saved.
    if (session.fonts) {
        index = session.fonts->fontIndex;
        expression = session.fonts->fontExp;
        for (const WorkingFont& font : session.fonts->fonts)
            fonts.push_back(font.spec);
    } else {
        for (const DialogFontEntry& entry : session.dialog->fontList)
            fonts.push_back(entry.spec);
    }
    // Font numbers start at 1. With three fonts, 2 picks fonts[1], while 0 or 4 falls through to
    // the expression and then to the dialog font.
    if (index >= 1 && index <= static_cast<int>(fonts.size()))
        return describeFont(fonts[static_cast<std::size_t>(index - 1)]);
    if (!expression.empty())
        return expression;
    return describeFont(session.dialog->font.spec);
}

void showFont(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_ITEMDLG_FONT_DESCRIPTION, currentFontDescription().c_str());
}

// The working copy is made on the first call only, so a second visit goes on from the earlier
// edits. A false result drops the copy: the description returns to the stored font, and OK leaves
// the fonts alone.
void editFonts(HWND dialog) {
    if (!session.fonts)
        session.fonts = makeFontListWorkingCopy(*session.dialog, *session.item);
    if (!editFontList(dialog, *session.fonts, session.dialog->font.spec))
        session.fonts.reset();
    showFont(dialog);
}

// The dialog's fonts replaced by the edited list, made for its window and
// given to every item again.
void applyFontList(const FontListWorkingCopy& fonts, const DialogItem* chosen) {
    CharacterSheet& sheet = *session.sheet;
    SheetDialogRecord& dialog = *session.dialog;
    // The former entries are kept because the controls still draw with their fonts.
    std::vector<DialogFontEntry> former = replaceDialogFontList(dialog, fonts, chosen);
    for (DialogFontEntry& entry : dialog.fontList)
        entry.normalFont = createFontFromSpec(session.window, entry.spec);
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        if (item->window)
            applyDlgItemFont(sheet, dialog, *item);
    // Only now has each item with a window been given its font again. Deleting the former fonts
    // earlier would leave controls holding dead handles.
    for (DialogFontEntry& entry : former)
        deleteFontEntryFonts(entry);
    markSheetModified(&sheet, 1);
}

// The kinds whose plain text field is stored in item.text. Expression items keep their expression
// in that same member, so saveDlgFields must not take the plain field for them.
bool takesText(int kind) {
    return kind == kDlgItemText || kind == kDlgItemCheckbox || kind == kDlgItemGroupBox ||
           kind == kDlgItemButton;
}

constexpr DWORD kScriptEditHelpContext = 196;

struct AlignmentRadio {
    int32_t alignment;
    int radio;
};

constexpr AlignmentRadio kAlignmentRadios[] = {
    {kAlignLeft, IDC_ITEMDLG_LEFT},
    {kAlignRight, IDC_ITEMDLG_RIGHT},
    {kAlignCenter, IDC_ITEMDLG_CENTER},
};

// An alignment outside the table is shown as left.
int radioOfAlignment(int32_t alignment) {
    for (const AlignmentRadio& each : kAlignmentRadios)
        if (each.alignment == alignment)
            return each.radio;
    return IDC_ITEMDLG_LEFT;
}

// None ticked counts as left.
int32_t checkedAlignment(HWND dialog) {
    for (const AlignmentRadio& each : kAlignmentRadios)
        if (IsDlgButtonChecked(dialog, each.radio) == BST_CHECKED)
            return each.alignment;
    return kAlignLeft;
}

// The box's state taken into the item's flag; true when that changed it.
bool takeFlag(HWND dialog, int id, DialogItem& item, DialogItemFlag flag) {
    // Without this test a template lacking the box would read as unticked and clear the flag.
    if (!GetDlgItem(dialog, id))
        return false;
    const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    if (on == item.hasFlag(flag))
        return false;
    // Box and flag are known to differ here, so toggling the bit gives it the box's state.
    item.itemFlags ^= flag;
    return true;
}

// A larger editor for the script field of the property dialog. Its owner's handle comes in as
// lParam and is kept in DWLP_USER. OK copies the text back to the owner's field only; the item
// gets it when the property dialog itself is saved.
INT_PTR CALLBACK scriptEditDlg(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(editor, DWLP_USER, lParam);
        HWND owner = reinterpret_cast<HWND>(lParam);
        SetDlgItemTextA(editor, IDC_ITEMDLG_SCRIPT,
                        dialogItemText(owner, IDC_ITEMDLG_SCRIPT).c_str());
        return TRUE;
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK: {
            HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrA(editor, DWLP_USER));
            SetDlgItemTextA(owner, IDC_ITEMDLG_SCRIPT,
                            dialogItemText(editor, IDC_ITEMDLG_SCRIPT).c_str());
            EndDialog(editor, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(editor, IDCANCEL);
            return TRUE;
        case IDC_HELP_BUTTON:
            showHelpContext(kScriptEditHelpContext);
            return TRUE;
        default:
            break;
        }
    }
    return commonDlgProc(editor, message, wParam, lParam);
}

// The field's text taken into the item's text (an empty one as none); true
// when that changed it. Nothing without the field.
bool takeText(HWND dialog, int id, ItemText& text) {
    if (!GetDlgItem(dialog, id))
        return false;
    const std::string typed = dialogItemText(dialog, id);
    // No text and an empty field compare equal, so an untouched empty field does not count as a
    // change.
    if (typed == textOrEmpty(text))
        return false;
    if (typed.empty())
        text.reset();
    else
        text = typed;
    return true;
}

// The item's texts that its dialog shows in plain fields.
struct TextField {
    int id;
    ItemText DialogItem::*text;
};

// onInit and saveDlgFields both walk this table, so a row added here is shown and saved alike.
constexpr TextField kTextFields[] = {
    {IDC_ITEMDLG_SCRIPT, &DialogItem::script},
    {IDC_ITEMDLG_CHECK_EXP, &DialogItem::checkExp},
    {IDC_ITEMDLG_CHECK_MSG, &DialogItem::checkMsg},
    {IDC_ITEMDLG_FORMULA, &DialogItem::inputFormula},
    {IDC_ITEMDLG_FORMAT, &DialogItem::displayFormat},
    {IDC_ITEMDLG_DEFAULT, &DialogItem::defaultText},
};

constexpr int kMaxDefaultText = 255;

bool isCheckField(int id) {
    return id == IDC_ITEMDLG_CHECK_EXP || id == IDC_ITEMDLG_CHECK_MSG;
}

void syncBackColorButton(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_ITEMDLG_SET_BACK_COLOR),
                 IsDlgButtonChecked(dialog, IDC_ITEMDLG_BACK_COLOR) == BST_CHECKED);
}

void chooseBackColor(HWND dialog) {
    // The choice goes to the session, not the item, so cancelling the property dialog leaves the
    // item's colour as it was.
    COLORREF colour = session.backColor;
    if (pickColor(dialog, colour))
        session.backColor = colour;
}

// The box and the colour chosen; true when either changed the item.
bool takeBackColor(HWND dialog, DialogItem& item) {
    if (!GetDlgItem(dialog, IDC_ITEMDLG_BACK_COLOR))
        return false;
    const bool on = IsDlgButtonChecked(dialog, IDC_ITEMDLG_BACK_COLOR) == BST_CHECKED;
    // An unticked box on an item without the flag is no change, even if a colour was picked
    // meanwhile. With box and flag both on, only a different colour counts. Clearing the flag
    // below keeps the stored colour.
    if (on == item.hasFlag(kDlgItemBackColor) && (!on || session.backColor == item.backColor))
        return false;
    if (on) {
        item.itemFlags |= kDlgItemBackColor;
        item.backColor = session.backColor;
    } else {
        item.itemFlags &= ~kDlgItemBackColor;
    }
    return true;
}

// Fills the fields of whichever template is open. Calls for a control the template lacks simply
// fail, so most lines need no test. The text limits restrict typing only, not the text set here.
INT_PTR onInit(HWND dialog) {
    const DialogItem& item = *session.item;
    showItemPictureFields(dialog, item);
    CheckDlgButton(dialog, IDC_ITEMDLG_BACK_COLOR,
                   item.hasFlag(kDlgItemBackColor) ? BST_CHECKED : BST_UNCHECKED);
    syncBackColorButton(dialog);
    for (const TextField& field : kTextFields)
        SetDlgItemTextA(dialog, field.id, textOrEmpty(item.*field.text).c_str());
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_DEFAULT, EM_LIMITTEXT, kMaxDefaultText, 0);
    CheckDlgButton(dialog, IDC_ITEMDLG_FORCE_CONST,
                   item.hasFlag(kDlgItemForceConst) ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_EXPRESSION, EM_LIMITTEXT, kMaxItemText, 0);
    SetDlgItemTextA(dialog, IDC_ITEMDLG_EXPRESSION, textOrEmpty(item.text).c_str());
    // Ticks one button and unticks the others in the id range from left to center, so the id of
    // the right button must lie between those two.
    CheckRadioButton(dialog, IDC_ITEMDLG_LEFT, IDC_ITEMDLG_CENTER,
                     radioOfAlignment(item.alignment));
    CheckDlgButton(dialog, IDC_ITEMDLG_TRANSPARENT,
                   item.hasFlag(kDlgItemTransparent) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ITEMDLG_NO_BORDER,
                   item.hasFlag(kDlgItemNoBorder) ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_TEXT, EM_LIMITTEXT, kMaxItemText, 0);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_NAME, EM_LIMITTEXT, kMaxItemName, 0);
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_LIST_NAME, EM_LIMITTEXT, kListNameSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_ITEMDLG_TEXT, textOrEmpty(item.text).c_str());
    SetDlgItemTextA(dialog, IDC_ITEMDLG_NAME, textOrEmpty(item.name).c_str());
    if (item.list)
        SetDlgItemTextA(dialog, IDC_ITEMDLG_LIST_NAME, item.list->name.c_str());
    if (item.list)
        showListItemFields(dialog, *session.sheet, *item.list);
    CheckDlgButton(dialog, IDC_ITEMDLG_SORT,
                   item.hasFlag(kDlgItemSorted) ? BST_CHECKED : BST_UNCHECKED);
    if (GetDlgItem(dialog, IDC_ITEMDLG_VALUES) && !fillComboValueList(dialog, item))
        showMessage("Error setting combo box values");
    showFont(dialog);
    return TRUE;
}

bool listNameConflicts(const std::string& name) {
    const SheetListRecord& list = *session.item->list;
    // A name that differs from the list's own only in case is accepted: "Spells" may become
    // "SPELLS". saveDlgFields later compares exactly and so stores the new spelling.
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
        listName = dialogItemText(dialog, IDC_ITEMDLG_LIST_NAME);
        if (listNameConflicts(listName) || !listItemFieldsAcceptable(dialog))
            return 0;
    }
    // An expression must evaluate before anything is changed.
    std::optional<std::string> expression;
    if (GetDlgItem(dialog, IDC_ITEMDLG_EXPRESSION)) {
        std::string typed = dialogItemText(dialog, IDC_ITEMDLG_EXPRESSION);
        if (typed != textOrEmpty(item.text)) {
            ExprValue value;
            // A trial evaluation: the value is thrown away and only a negative result matters.
            if (parseExp(sheet.symbols.get(), typed, value) < 0) {
                showExprError(typed.c_str());
                return 0;
            }
            expression = std::move(typed);
        }
    }
    if (GetDlgItem(dialog, IDC_ITEMDLG_DEFAULT)) {
        const std::string typed = dialogItemText(dialog, IDC_ITEMDLG_DEFAULT);
        ExprValue value;
        // An empty default is allowed and means none, so it is not evaluated.
        if (!typed.empty() && parseExp(sheet.symbols.get(), typed, value) < 0) {
            showMessage("Default value is illegal");
            return 0;
        }
    }
    std::optional<std::string> definition;
    if (GetDlgItem(dialog, IDC_ITEMDLG_VALUES)) {
        definition = buildComboDefinition(comboValueListLines(dialog));
        if (!definition) {
            showMessage("Combo box must have at least one value");
            return 0;
        }
        // An unchanged definition is dropped, because applying it would set the selection back to
        // the first entry.
        if (*definition == textOrEmpty(item.comboEntries))
            definition.reset();
    }
    if (GetDlgItem(dialog, IDC_ITEMDLG_NAME)) {
        const std::string name = dialogItemText(dialog, IDC_ITEMDLG_NAME);
        if (name != textOrEmpty(item.name)) {
            // Comes after the checks above because it is the first step that changes anything; a
            // refusal can still return without marking the sheet.
            if (!renameDlgItemVariable(sheet, item, name))
                return 0;
            changed = true;
        }
    }
    bool recreate = changed;
    // A failure past the rename keeps what was done so far.
    auto stopHere = [&] {
        if (changed)
            markSheetModified(&sheet, 1);
        return 0;
    };
    if (expression) {
        // The variable takes the formula before item.text does, so after a failure the item still
        // shows its former expression.
        if (item.variable && setVariableFormula(*sheet.symbols, item.variable, *expression) < 0) {
            const std::string error = exprErrorText();
            showMessageCaption(nullptr, "Expression Error", kMessageExclamation,
                               "Error setting expression to %s: %s", expression->c_str(),
                               error.c_str());
            return stopHere();
        }
        item.text = *expression;
        changed = recreate = true;
    }
    if (definition) {
        // The box starts again at its first entry, and the variable with it.
        const std::string first = getComboEntryValue(*definition, 0).value_or("0");
        if (item.variable && setVariableFormula(*sheet.symbols, item.variable, first) < 0) {
            showMessage("Error setting expression");
            return stopHere();
        }
        item.comboEntries = *definition;
        item.selectedEntry = 0;
        changed = recreate = true;
    }
    // The single | is deliberate: each call also stores its field, and || would skip the remaining
    // ones after the first change.
    if (takeFlag(dialog, IDC_ITEMDLG_TRANSPARENT, item, kDlgItemTransparent) |
        takeFlag(dialog, IDC_ITEMDLG_SORT, item, kDlgItemSorted) |
        takeFlag(dialog, IDC_ITEMDLG_NO_BORDER, item, kDlgItemNoBorder) |
        takeBackColor(dialog, item) | takeItemPictureFields(dialog, item))
        changed = recreate = true;
    // Without the radio buttons checkedAlignment would report left and overwrite the item's
    // alignment.
    if (GetDlgItem(dialog, IDC_ITEMDLG_LEFT)) {
        const int32_t alignment = checkedAlignment(dialog);
        if (alignment != item.alignment) {
            item.alignment = alignment;
            changed = recreate = true;
        }
    }
    // A list's checks are its list's.
    for (const TextField& field : kTextFields)
        if (!(hasList && isCheckField(field.id)) && takeText(dialog, field.id, item.*field.text))
            changed = true;
    if (hasList && takeListItemFields(dialog, *item.list))
        changed = true;
    if (takeFlag(dialog, IDC_ITEMDLG_FORCE_CONST, item, kDlgItemForceConst))
        changed = true;
    if (item.kind == kDlgItemEditVar)
        updateDefaultValueFont(item);
    if (hasList && listName != item.list->name) {
        item.list->name = listName;
        changed = true;
    }
    if (takesText(item.kind)) {
        const std::string text = dialogItemText(dialog, IDC_ITEMDLG_TEXT);
        if (text != textOrEmpty(item.text)) {
            item.text = text;
            changed = recreate = true;
        }
    }
    // Present only if the font list was edited. The item's own choice and the dialog's list are
    // tracked apart: a new choice alone recreates this item's control, while a changed list goes
    // to all the dialog's items through applyFontList.
    if (session.fonts) {
        const FontListWorkingCopy& fonts = *session.fonts;
        if (fonts.choiceChanged) {
            item.fontIndex = static_cast<int16_t>(fonts.fontIndex);
            if (fonts.fontExp.empty())
                item.fontExp.reset();
            else
                item.fontExp = fonts.fontExp;
            changed = recreate = true;
        }
        if (fonts.listChanged) {
            applyFontList(fonts, fonts.choiceChanged ? &item : nullptr);
            changed = true;
        }
    }
    if (!changed)
        return 1;
    // Done once, after all fields are stored, so several changes cost one new control and it is
    // built from the final values.
    if (recreate)
        recreateDlgItemControl(session.window, sheet, *session.dialog, item, session.index);
    markSheetModified(&sheet, 1);
    return 1;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    // The combo and picture handlers get each command first; one they take does not reach the
    // switch.
    if (comboValueCommand(dialog, id, notification) || itemPictureCommand(dialog, id, notification))
        return TRUE;
    switch (id) {
    case IDC_ITEMDLG_BACK_COLOR:
        syncBackColorButton(dialog);
        // Ticking the box opens the colour choice at once. onInit does not trigger this, since
        // CheckDlgButton sends no click notification.
        if (IsDlgButtonChecked(dialog, IDC_ITEMDLG_BACK_COLOR) == BST_CHECKED)
            chooseBackColor(dialog);
        return TRUE;
    case IDC_ITEMDLG_SET_BACK_COLOR:
        chooseBackColor(dialog);
        return TRUE;
    case IDOK:
        // A failed save leaves the dialog open with the typed input, so the user can correct it.
        if (saveDlgFields(dialog))
            EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_ITEMDLG_FONTS:
        editFonts(dialog);
        return TRUE;
    case IDC_ITEMDLG_EDIT_SCRIPT:
        runModalDialog(dialog, "scriptEdit", scriptEditDlg, reinterpret_cast<LPARAM>(dialog));
        return TRUE;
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
    // Commands that onCommand does not handle go on to commonDlgProc, like the other messages.
    if (message == WM_COMMAND && onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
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
    // The chosen background starts as the item's own, so ticking the box without picking another
    // colour keeps it. The font copy starts empty.
    session = PropertySession{window, &sheet, &dialog, &item, index, item.backColor, std::nullopt};
    const INT_PTR result = runModalDialog(window, chosen->name, editDlgItemDialog, 0);
    // Drops the borrowed pointers and any font working copy, so nothing carries over to the next
    // item.
    session = PropertySession{};
    InvalidateRect(window, nullptr, TRUE);
    // Only the 1 from a successful OK counts; cancelling or any other result gives 0.
    return result == 1 ? 1 : 0;
}
