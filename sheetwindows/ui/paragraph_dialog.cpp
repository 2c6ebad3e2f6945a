/*
 * Lets the user edit a paragraph's indents, spacing, alignment and related options in a modal
 * dialog. runParagraphDialog picks the units and passes a small state record, which onInit
 * attaches to the dialog and uses to fill the controls. The arrows rewrite the text of their
 * field, so the field texts are the only store of the numbers while the dialog is open. OK reads
 * everything back through readFields, and the caller's settings change only if every number can be
 * parsed.
 */
#include "sheetwindows/ui/paragraph_dialog.h"

#include "core/host.h"
#include "core/ui/modal_dialog.h"
#include "resources/resource.h"

#include <commctrl.h>

#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr DWORD kParagraphHelpContext = 225;
constexpr int kAlignmentBox = 100;
constexpr int kBulletedBox = 101;
constexpr int kBeforeField = 102;
constexpr int kAfterField = 103;
constexpr int kLeftField = 104;
constexpr int kFirstLineField = 105;
constexpr int kLineSpacingBox = 106;
constexpr int kRightField = 107;
constexpr int kKeepNextBox = 108;
constexpr int kIndentsGroup = 110;
constexpr int kSpacingGroup = 111;
// Each number field's arrows carry its id plus this.
constexpr int kArrowsOffset = 1000;
// The order matters: readFields picks its values by their position in this array.
constexpr int kNumberFields[] = {kFirstLineField, kLeftField, kRightField, kBeforeField,
                                 kAfterField};

// The value is attached to the combo item as item data, so reading a choice back does not depend
// on its position in the box.
struct ComboEntry {
    const char* text;
    int value;
};
constexpr ComboEntry kAlignments[] = {{"Left", 1}, {"Right", 2}, {"Center", 3}};
constexpr ComboEntry kLineSpacings[] = {{"Single", 0}, {"One and a half", 1}, {"Double", 2}};

// Lives on the stack of runParagraphDialog; the dialog keeps only a pointer to it, which is valid
// because the call is modal.
struct ParagraphDialogState {
    ParagraphSettings* settings;
    MeasureUnit indent;
    MeasureUnit spacing;
};

// Usable only after onInit has stored the pointer; before that the slot is null.
ParagraphDialogState& stateOf(HWND dialog) {
    return *reinterpret_cast<ParagraphDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

MeasureUnit unitOf(const ParagraphDialogState& state, int field) {
    return field == kBeforeField || field == kAfterField ? state.spacing : state.indent;
}

void showNumber(HWND dialog, int field, double value) {
    SetDlgItemTextA(dialog, field, formatMeasure(value).c_str());
}

std::string fieldText(HWND dialog, int field) {
    // Holds 63 characters and the terminator; longer input is cut before it is parsed.
    char text[64] = "";
    GetDlgItemTextA(dialog, field, text, sizeof text);
    return text;
}

void fillCombo(HWND dialog, int id, const ComboEntry* entries, std::size_t count, int selected) {
    HWND box = GetDlgItem(dialog, id);
    for (std::size_t i = 0; i < count; ++i) {
        // The index returned is where the box really put the string, which differs from i if the
        // box sorts its items.
        const LRESULT at =
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].text));
        SendMessageA(box, CB_SETITEMDATA, at, entries[i].value);
        if (entries[i].value == selected)
            SendMessageA(box, CB_SETCURSEL, at, 0);
    }
    // A value that matches no entry selects the first item, so comboValue has a selection to read.
    if (SendMessageA(box, CB_GETCURSEL, 0, 0) == CB_ERR)
        SendMessageA(box, CB_SETCURSEL, 0, 0);
}

int comboValue(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    return static_cast<int>(
        SendMessageA(box, CB_GETITEMDATA, SendMessageA(box, CB_GETCURSEL, 0, 0), 0));
}

void setGroupCaption(HWND dialog, int id, const char* name, MeasureUnit unit) {
    const std::string caption = std::string(name) + " (" + unitName(unit) + ")";
    SetDlgItemTextA(dialog, id, caption.c_str());
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    // Must come first, since stateOf reads this slot.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    const ParagraphDialogState& state = stateOf(dialog);
    const ParagraphSettings& settings = *state.settings;
    setGroupCaption(dialog, kIndentsGroup, "Indents", state.indent);
    setGroupCaption(dialog, kSpacingGroup, "Spacing", state.spacing);
    const ParagraphIndentFields indents = indentFields(settings.indents, state.indent);
    showNumber(dialog, kFirstLineField, indents.firstLine);
    showNumber(dialog, kLeftField, indents.left);
    showNumber(dialog, kRightField, indents.right);
    showNumber(dialog, kBeforeField, twipsToMeasure(settings.spaceBefore, state.spacing));
    showNumber(dialog, kAfterField, twipsToMeasure(settings.spaceAfter, state.spacing));
    // Justified text has no entry of its own: it shows as Left.
    fillCombo(dialog, kAlignmentBox, kAlignments, std::size(kAlignments), settings.alignment);
    fillCombo(dialog, kLineSpacingBox, kLineSpacings, std::size(kLineSpacings),
              settings.lineSpacingRule);
    CheckDlgButton(dialog, kBulletedBox, settings.bulleted ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kKeepNextBox, settings.keepNext ? BST_CHECKED : BST_UNCHECKED);
    for (int field : kNumberFields) {
        // Up is more; the fields' own numbers are what count.
        SendDlgItemMessageA(dialog, field + kArrowsOffset, UDM_SETRANGE32, 0, 10000);
        // The position starts halfway between 0 and 10000 and onArrows refuses every change to it,
        // so the arrows never run into an end and stop.
        SendDlgItemMessageA(dialog, field + kArrowsOffset, UDM_SETPOS32, 0, 5000);
    }
    // TRUE lets Windows give the focus to the dialog's first control.
    return TRUE;
}

// The number of every field, or none after a message on the first that is
// not a number.
std::optional<ParagraphSettings> readFields(HWND dialog) {
    const ParagraphDialogState& state = stateOf(dialog);
    // Runs parallel to kNumberFields: 0 is first line, 1 left, 2 right, 3 before and 4 after.
    double values[std::size(kNumberFields)] = {};
    for (std::size_t i = 0; i < std::size(kNumberFields); ++i) {
        const std::optional<double> value = parseMeasure(fieldText(dialog, kNumberFields[i]));
        if (!value) {
            showMessage("Please enter a number.");
            HWND field = GetDlgItem(dialog, kNumberFields[i]);
            // The offending text is focused and selected, so that typing replaces it at once.
            SetFocus(field);
            SendMessageA(field, EM_SETSEL, 0, -1);
            return std::nullopt;
        }
        values[i] = *value;
    }
    // Built from scratch and not from the caller's settings, so that a failed read leaves those
    // untouched.
    ParagraphSettings settings;
    settings.indents = indentsFromFields({values[0], values[1], values[2]}, state.indent);
    settings.spaceBefore = measureToTwips(values[3], state.spacing);
    settings.spaceAfter = measureToTwips(values[4], state.spacing);
    settings.alignment = comboValue(dialog, kAlignmentBox);
    settings.lineSpacingRule = comboValue(dialog, kLineSpacingBox);
    settings.bulleted = IsDlgButtonChecked(dialog, kBulletedBox) == BST_CHECKED;
    settings.keepNext = IsDlgButtonChecked(dialog, kKeepNextBox) == BST_CHECKED;
    return settings;
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        // With a bad number the optional is empty and the dialog stays open for another try.
        if (const std::optional<ParagraphSettings> settings = readFields(dialog)) {
            *stateOf(dialog).settings = *settings;
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kParagraphHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

// An arrow steps its field's number; the arrows keep no number of their own.
INT_PTR onArrows(HWND dialog, const NMUPDOWN& change) {
    // Arrows with id 1104 belong to field 104, the left indent.
    const int field = static_cast<int>(change.hdr.idFrom) - kArrowsOffset;
    const MeasureUnit unit = unitOf(stateOf(dialog), field);
    // Text that is not a number counts as 0, so an arrow click replaces it with one step from zero
    // and shows no message.
    const double value = parseMeasure(fieldText(dialog, field)).value_or(0);
    showNumber(dialog, field, stepMeasure(value, change.iDelta, unit));
    // A dialog procedure hands its real answer over in this slot. TRUE tells the up-down control
    // not to move its own position.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

INT_PTR CALLBACK paragraphDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInit(dialog, lParam);
    case WM_COMMAND:
        // Commands that onCommand leaves alone fall through to commonDlgProc, as do all other
        // unhandled messages.
        if (onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_NOTIFY:
        // Every notification starts with an NMHDR, so the code can be checked before the pointer
        // is read as the larger NMUPDOWN.
        if (reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS)
            return onArrows(dialog, *reinterpret_cast<const NMUPDOWN*>(lParam));
        break;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

// True only after OK with valid numbers; on Cancel, or if the dialog does not end with IDOK,
// settings is as it was passed in.
bool runParagraphDialog(HWND owner, ParagraphSettings& settings, bool metric) {
    ParagraphDialogState state{&settings, indentUnit(metric), spacingUnit(metric)};
    return runModalDialog(owner, "ParaFormat", paragraphDlgProc,
                          reinterpret_cast<LPARAM>(&state)) == IDOK;
}
