/*
 * Runs the small modal dialogs that ask for one value of a template object: polygon shape, grid
 * cells, a size, a font face, a picture or a colour. In the dialogs built here, the init handler
 * stores the caller's pointer in DWLP_USER and fills the fields, and the command handler reads
 * them back, refusing bad input with the dialog still open. Results reach the caller's variables
 * only on success, so a cancel leaves them as they were. The functions return 1 when a value was
 * taken and 0 otherwise.
 */
#include "printing/ui/designer_value_dialogs.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/ui/color_chooser.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "printing/designer_values.h"
#include "resources/resource.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr DWORD kPolygonHelpContext = 259;
constexpr DWORD kGridLinesHelpContext = 181;
constexpr DWORD kFontFaceHelpContext = 183;
constexpr DWORD kSizeValueHelpContext = 160;
constexpr const char* kIncorrectValue = "Incorrect Value";

// Control numbers need to be unique only within one dialog, so 101 is the angle, the cells across
// or the size value, depending on which dialog is open.
enum ValueControl {
    kSidesField = 100,
    kAngleField = 101,
    kAcrossField = 101,
    kDownField = 102,
    kValueField = 101,
    kFaceCombo = 100,
};

// Nothing checks the type: State must be the type whose address was passed to runModalDialog for
// this dialog.
template <typename State>
State& stateOf(HWND dialog) {
    return *reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Refused: the message, and the field takes the focus with its text selected.
void refuseField(HWND dialog, int field, const char* caption, const char* text) {
    showMessageCaption(dialog, caption, kMessageOk | kMessageExclamation, "%s", text);
    HWND control = GetDlgItem(dialog, field);
    SetFocus(control);
    // The range 0 to -1 selects the whole text, so typing replaces the refused value.
    SendMessageA(control, EM_SETSEL, 0, -1);
}

// The common end of the command handlers, called once they have dealt with OK themselves. FALSE
// reports any other command as not handled.
INT_PTR endOnCancelOrHelp(HWND dialog, int id, DWORD helpContext) {
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id == IDC_HELP_BUTTON) {
        showHelpContext(helpContext);
        return TRUE;
    }
    return FALSE;
}

// Points straight at the caller's two variables, so onPolygonCommand must write them only when it
// accepts the input.
struct PolygonState {
    int16_t* sides;
    int16_t* angle;
};

INT_PTR onPolygonInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PolygonState& state = *reinterpret_cast<PolygonState*>(lParam);
    SetDlgItemInt(dialog, kSidesField, static_cast<UINT>(*state.sides), TRUE);
    // TRUE makes the number signed: an angle of -45 widens to 4294967251 as a UINT and is still
    // shown as -45.
    SetDlgItemInt(dialog, kAngleField, static_cast<UINT>(*state.angle), TRUE);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onPolygonCommand(HWND dialog, int id, int) {
    if (id != IDOK)
        return endOnCancelOrHelp(dialog, id, kPolygonHelpContext);
    int16_t sides = 0;
    int16_t angle = 0;
    if (!readPolygonSides(dialogItemText(dialog, kSidesField), sides)) {
        refuseField(dialog, kSidesField, kIncorrectValue,
                    "The number of sides specified for the polygon is not correct.\r\n\r\n"
                    "There must be at least three sides.");
        return TRUE;
    }
    if (!readPolygonAngle(dialogItemText(dialog, kAngleField), angle)) {
        refuseField(dialog, kAngleField, kIncorrectValue,
                    "The angle of rotation specified for the polygon is not correct.");
        return TRUE;
    }
    // Both values are stored together after both have passed, so a good side count beside a
    // refused angle changes neither.
    const PolygonState& state = stateOf<PolygonState>(dialog);
    *state.sides = sides;
    *state.angle = angle;
    EndDialog(dialog, IDOK);
    return TRUE;
}

INT_PTR onGridInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ObjectAttributes& attributes = *reinterpret_cast<ObjectAttributes*>(lParam);
    SetDlgItemInt(dialog, kAcrossField, static_cast<UINT>(cellsAcross(attributes)), FALSE);
    SetDlgItemInt(dialog, kDownField, static_cast<UINT>(cellsDown(attributes)), FALSE);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onGridCommand(HWND dialog, int id, int) {
    if (id != IDOK)
        return endOnCancelOrHelp(dialog, id, kGridLinesHelpContext);
    int across = 0;
    int down = 0;
    if (!readCellCount(dialogItemText(dialog, kAcrossField), across)) {
        refuseField(dialog, kAcrossField, "Cell Lines",
                    "Horizontal cell count must be less than 100");
        return TRUE;
    }
    if (!readCellCount(dialogItemText(dialog, kDownField), down)) {
        refuseField(dialog, kDownField, "Cell Lines", "Vertical cell count must be less than 100");
        return TRUE;
    }
    // This changes the copy held by gridLinesDlg, which hands it to the caller after IDOK.
    setCells(stateOf<ObjectAttributes>(dialog), across, down);
    EndDialog(dialog, IDOK);
    return TRUE;
}

struct SizeState {
    double initial;
    double minimum;
    double maximum;
    double result;
};

INT_PTR onSizeInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const SizeState& state = *reinterpret_cast<SizeState*>(lParam);
    SetDlgItemTextA(dialog, kValueField, formatNumber(state.initial).c_str());
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onSizeCommand(HWND dialog, int id, int) {
    if (id != IDOK)
        return endOnCancelOrHelp(dialog, id, kSizeValueHelpContext);
    SizeState& state = stateOf<SizeState>(dialog);
    // The bounds come from askSizeValue's caller, and the refusal message below prints the same
    // two numbers, so the text always matches the test.
    if (!readValueInRange(dialogItemText(dialog, kValueField), state.minimum, state.maximum,
                          state.result)) {
        char text[128];
        std::snprintf(text, sizeof text, "The value must be in the range %f to %f", state.minimum,
                      state.maximum);
        refuseField(dialog, kValueField, "Error", text);
        return TRUE;
    }
    EndDialog(dialog, IDOK);
    return TRUE;
}

// A listed face keeps its character set and pitch and family in its data.
int CALLBACK addFontFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    HWND combo = reinterpret_cast<HWND>(lParam);
    // Skips the faces starting with '@', which Windows lists for vertical writing, and names
    // already in the combo box. The enumeration reports a face once for each character set it
    // supports, so the first one reported is the one kept.
    if (font->lfFaceName[0] == '@' ||
        SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(font->lfFaceName)) != CB_ERR)
        return 1;
    const LRESULT at =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    // Packs the character set above the low byte: set 2 with pitch and family 18 gives 2 * 256 +
    // 18 = 530, which storeFace splits back into 2 and 18.
    if (at >= 0)
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                     static_cast<LPARAM>(font->lfCharSet << 8 | font->lfPitchAndFamily));
    // A nonzero result keeps the enumeration going; 0 would stop it at this face.
    return 1;
}

INT_PTR onFontInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const TextStyle& style = *reinterpret_cast<TextStyle*>(lParam);
    HWND combo = GetDlgItem(dialog, kFaceCombo);
    HDC screen = GetDC(dialog);
    LOGFONTA wanted{};
    // DEFAULT_CHARSET with an empty face name asks for every face in every character set.
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &wanted, addFontFace, reinterpret_cast<LPARAM>(combo), 0);
    ReleaseDC(dialog, screen);
    SendMessageA(combo, CB_LIMITTEXT, kFaceNameSize, 0);
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(style.faceName));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // A face that is not installed gives CB_ERR above, which leaves no row selected. Setting the
    // text afterwards still shows its name, so OK without a change keeps it.
    SetWindowTextA(combo, style.faceName);
    centerWindow(dialog);
    return TRUE;
}

void storeFace(HWND dialog) {
    TextStyle& style = stateOf<TextStyle>(dialog);
    HWND combo = GetDlgItem(dialog, kFaceCombo);
    const std::string face = dialogItemText(dialog, kFaceCombo);
    // Cut to one character less than kFaceNameSize, which leaves room for the terminating zero.
    setFaceName(style, face.substr(0, kFaceNameSize - 1).c_str());
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(face.c_str()));
    // A typed name that is not in the list has no stored data, so the style keeps its previous
    // character set and pitch and family.
    if (at != CB_ERR) {
        const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        style.charSet = static_cast<uint8_t>(data >> 8);
        style.pitchAndFamily = static_cast<uint8_t>(data);
    }
    EndDialog(dialog, IDOK);
}

INT_PTR onFontCommand(HWND dialog, int id, int notification) {
    // A double click on a listed face counts as OK. Combo boxes send CBN_DBLCLK only in the simple
    // style, where the list is always visible.
    if (id == IDOK || (id == kFaceCombo && notification == CBN_DBLCLK)) {
        storeFace(dialog);
        return TRUE;
    }
    return endOnCancelOrHelp(dialog, id, kFontFaceHelpContext);
}

} // namespace

int polygonInfoDialog(HWND owner, int16_t& sides, int16_t& angle) {
    PolygonState state{&sides, &angle};
    return runModalDialog(owner, "PolygonInfo", routedDlgProc<onPolygonInit, onPolygonCommand>,
                          reinterpret_cast<LPARAM>(&state)) == IDOK
               ? 1
               : 0;
}

int gridLinesDlg(HWND owner, ObjectAttributes& attributes) {
    // The dialog works on a copy, and the caller's attributes are replaced only after OK.
    ObjectAttributes edited = attributes;
    if (runModalDialog(owner, "GridLinesDlg", routedDlgProc<onGridInit, onGridCommand>,
                       reinterpret_cast<LPARAM>(&edited)) != IDOK)
        return 0;
    attributes = edited;
    return 1;
}

// The named dialog template must have its edit field under kValueField, since every size dialog
// shares the same two handlers.
int askSizeValue(HWND owner, const char* templateName, double initial, double minimum,
                 double maximum, double& result) {
    SizeState state{initial, minimum, maximum, initial};
    if (runModalDialog(owner, templateName, routedDlgProc<onSizeInit, onSizeCommand>,
                       reinterpret_cast<LPARAM>(&state)) != IDOK)
        return 0;
    result = state.result;
    return 1;
}

int selectFontDlg(HWND owner, TextStyle& style) {
    TextStyle edited = style;
    if (runModalDialog(owner, "selectFont", routedDlgProc<onFontInit, onFontCommand>,
                       reinterpret_cast<LPARAM>(&edited)) != IDOK)
        return 0;
    style = edited;
    return 1;
}

int chooseBitmapFile(HWND owner, PictureRecord& picture) {
    std::string file;
    if (!askPictureFileToRead(owner, file))
        return 0;
    // Loaded into a separate record first, so a file that cannot be read leaves the caller's
    // picture untouched.
    PictureRecord read;
    if (!loadPictureFile(file, read)) {
        showMessage("Cannot read image file '%s'.", file.c_str());
        return 0;
    }
    picture = std::move(read);
    return 1;
}

int chooseObjectColour(HWND owner, PrintTemplate& printTemplate, uint32_t& colour) {
    // The colour picker edits this copy of the custom colours; a cancel drops it along with any
    // custom colours changed meanwhile.
    std::array<COLORREF, kCustomColourCount> custom;
    std::copy(printTemplate.customColours.begin(), printTemplate.customColours.end(),
              custom.begin());
    COLORREF chosen = colour;
    if (!pickColor(owner, chosen, custom.data()))
        return 0;
    // A new object colour does not set the modified flag here; only changed custom colours do, so
    // recording the colour change is left to the caller.
    colour = chosen;
    // The custom colours are saved with the template: a change to them alone
    // is a change to save.
    if (!std::equal(custom.begin(), custom.end(), printTemplate.customColours.begin())) {
        std::copy(custom.begin(), custom.end(), printTemplate.customColours.begin());
        printTemplate.flags |= kTemplateModified;
    }
    return 1;
}
