/*
 * Runs the modal dialog that edits a working copy of a font list and the choice of which font an
 * item uses. editFontList puts pointers to the copy and the dialog font in a session on its stack,
 * and onInit stores that session's address in the dialog window, from where the handlers fetch it.
 * List edits go into the copy at once and showFonts then rebuilds the list box from it. The radio
 * choice and the expression stay in the controls until confirm reads them. Cancel does not undo
 * edits already made in the copy, so the caller has to heed the result.
 */
#include "dialogs/ui/font_list_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/font_description.h"
#include "dialogs/font_list_edit.h"
#include "dialogs/ui/font_chooser.h"
#include "resources/item_dialog_ids.h"
#include "resources/resource.h"

#include <string>

namespace {

constexpr DWORD kFontListHelpContext = 195;
// Longest caption, in characters, that the default radio button gets; onInit cuts off what is
// longer.
constexpr std::size_t kMaxDefaultCaption = 61;

// Owns neither object. Both belong to the caller of editFontList and must outlive the dialog.
struct FontListSession {
    FontListWorkingCopy* copy;
    const FontSpec* dialogFont;
};

// Valid only once onInit has stored the pointer; before that the slot is null and this would
// dereference it.
FontListSession& sessionOf(HWND dialog) {
    return *reinterpret_cast<FontListSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND fontsList(HWND dialog) {
    return GetDlgItem(dialog, IDC_FONTLIST_FONTS);
}

// LB_GETCURSEL answers LB_ERR, which is -1, when no line is selected, so callers test for a
// negative number.
int selectedLine(HWND dialog) {
    return static_cast<int>(SendMessageA(fontsList(dialog), LB_GETCURSEL, 0, 0));
}

// The default font is also the answer when neither of the other two buttons is checked.
FontChoice checkedChoice(HWND dialog) {
    if (IsDlgButtonChecked(dialog, IDC_FONTLIST_INDEX) == BST_CHECKED)
        return FontChoice::index;
    if (IsDlgButtonChecked(dialog, IDC_FONTLIST_EXPRESSION) == BST_CHECKED)
        return FontChoice::expression;
    return FontChoice::defaultFont;
}

// Line n of the list stands for copy.fonts[n], so the fonts are added in order and the list box
// must not sort them. A selected value of -1 leaves no line selected.
void showFonts(HWND dialog, const FontListWorkingCopy& copy, int selected) {
    HWND list = fontsList(dialog);
    // Redrawing is off while the list is refilled, which avoids flicker; afterwards it has to be
    // turned on again and the list invalidated, or the old lines would stay on screen.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const WorkingFont& font : copy.fonts)
        SendMessageA(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(describeFont(font.spec).c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The fields follow the radio; the buttons what the selection allows.
void syncFields(HWND dialog) {
    const FontChoice choice = checkedChoice(dialog);
    const int selected = selectedLine(dialog);
    const int count = static_cast<int>(sessionOf(dialog).copy->fonts.size());
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_EXPRESSION_TEXT),
                 choice == FontChoice::expression);
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_NUMBER), choice == FontChoice::index);
    const std::string number = choice == FontChoice::index && selected >= 0
                                   ? std::to_string(selected + 1)
                                   : std::string("--");
    SetDlgItemTextA(dialog, IDC_FONTLIST_NUMBER, number.c_str());
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_CHANGE), count > 0);
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_DELETE), count > 0);
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_UP), selected > 0);
    EnableWindow(GetDlgItem(dialog, IDC_FONTLIST_DOWN), selected >= 0 && selected < count - 1);
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    // Must come first, since sessionOf and everything below read this slot.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    FontListSession& session = sessionOf(dialog);
    FontListWorkingCopy& copy = *session.copy;
    // The button's own text from the dialog template is extended with the font's description in
    // parentheses; a long description can lose its end, the closing parenthesis included.
    std::string caption = dialogItemText(dialog, IDC_FONTLIST_DEFAULT) + " (" +
                          describeFont(*session.dialogFont) + ")";
    if (caption.size() > kMaxDefaultCaption)
        caption.resize(kMaxDefaultCaption);
    SetDlgItemTextA(dialog, IDC_FONTLIST_DEFAULT, caption.c_str());
    // An index above zero wins over an expression, and an expression over the default font.
    copy.openingChoice = copy.fontIndex > 0      ? FontChoice::index
                         : !copy.fontExp.empty() ? FontChoice::expression
                                                 : FontChoice::defaultFont;
    const int radio = copy.openingChoice == FontChoice::index        ? IDC_FONTLIST_INDEX
                      : copy.openingChoice == FontChoice::expression ? IDC_FONTLIST_EXPRESSION
                                                                     : IDC_FONTLIST_DEFAULT;
    // Clears every button whose id lies between the two limits, so the three radio ids must lie
    // within that range.
    CheckRadioButton(dialog, IDC_FONTLIST_DEFAULT, IDC_FONTLIST_INDEX, radio);
    SetDlgItemTextA(dialog, IDC_FONTLIST_EXPRESSION_TEXT, copy.fontExp.c_str());
    showFonts(dialog, copy, copy.fontIndex - 1);
    syncFields(dialog);
    return TRUE;
}

void addFont(HWND dialog) {
    FontSpec font;
    if (!chooseFontSpec(dialog, font))
        return;
    FontListWorkingCopy& copy = *sessionOf(dialog).copy;
    // insertWorkingFont gets the present line, and its result is the line selected after the
    // rebuild.
    showFonts(dialog, copy, insertWorkingFont(copy, selectedLine(dialog), font));
}

void changeFont(HWND dialog) {
    FontListWorkingCopy& copy = *sessionOf(dialog).copy;
    const int selected = selectedLine(dialog);
    // The Change button is enabled whenever the list has fonts, even with no line selected, so the
    // line is checked here.
    if (selected < 0 || selected >= static_cast<int>(copy.fonts.size()))
        return;
    // The chooser works on a duplicate, so that a cancelled dialog leaves the entry alone and an
    // unchanged choice does not set listChanged.
    FontSpec font = copy.fonts[static_cast<std::size_t>(selected)].spec;
    if (!chooseFontSpec(dialog, font) ||
        font == copy.fonts[static_cast<std::size_t>(selected)].spec)
        return;
    copy.fonts[static_cast<std::size_t>(selected)].spec = font;
    copy.listChanged = true;
    showFonts(dialog, copy, selected);
}

void confirm(HWND dialog) {
    FontListWorkingCopy& copy = *sessionOf(dialog).copy;
    if (!takeFontChoice(copy, checkedChoice(dialog),
                        dialogItemText(dialog, IDC_FONTLIST_EXPRESSION_TEXT), selectedLine(dialog)))
        showMessageCaption(nullptr, "No Font Selected", kMessageExclamation,
                           "The font information cannot be saved. No font is selected.");
    EndDialog(dialog, IDOK);
}

bool onCommand(HWND dialog, int id, int notification) {
    // Controls can send notifications while the dialog is being created, before onInit has stored
    // the session; these are left unhandled.
    if (!GetWindowLongPtrA(dialog, DWLP_USER))
        return false;
    FontListWorkingCopy& copy = *sessionOf(dialog).copy;
    switch (id) {
    case IDC_FONTLIST_DEFAULT:
    case IDC_FONTLIST_EXPRESSION:
    case IDC_FONTLIST_INDEX:
        syncFields(dialog);
        return true;
    case IDC_FONTLIST_FONTS:
        // A double click changes the font; this and other list notifications then refresh the
        // buttons for the current line.
        if (notification == LBN_DBLCLK)
            changeFont(dialog);
        syncFields(dialog);
        return true;
    case IDC_FONTLIST_ADD:
        addFont(dialog);
        break;
    case IDC_FONTLIST_CHANGE:
        changeFont(dialog);
        break;
    case IDC_FONTLIST_DELETE:
        showFonts(dialog, copy, removeWorkingFont(copy, selectedLine(dialog)));
        break;
    case IDC_FONTLIST_UP:
    case IDC_FONTLIST_DOWN:
        showFonts(dialog, copy,
                  moveWorkingFont(copy, selectedLine(dialog), id == IDC_FONTLIST_UP ? -1 : 1));
        break;
    case IDOK:
        confirm(dialog);
        return true;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return true;
    case IDC_HELP_BUTTON:
        showHelpContext(kFontListHelpContext);
        return true;
    default:
        return false;
    }
    // Commands that leave the switch by break may have rebuilt the list. Setting the selection by
    // message sends no LBN_SELCHANGE, so the fields have to be refreshed here.
    syncFields(dialog);
    return true;
}

INT_PTR CALLBACK fontListEditDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return onInit(dialog, lParam);
    if (message == WM_COMMAND && onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return commonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

bool editFontList(HWND owner, FontListWorkingCopy& copy, const FontSpec& dialogFont) {
    // The session can live on the stack because the modal call returns only after the dialog has
    // ended.
    FontListSession session{&copy, &dialogFont};
    return runModalDialog(owner, "FontListEdit", fontListEditDlg,
                          reinterpret_cast<LPARAM>(&session)) == IDOK;
}
