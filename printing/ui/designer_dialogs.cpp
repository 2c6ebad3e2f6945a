/*
 * Shows two modal dialogs that change a print-template object: one for its placement, text and
 * round corners, one for a text box's continuation tag. Each entry function puts a small state
 * struct on its stack and passes its address as the dialog's parameter; the init handler keeps
 * that pointer in DWLP_USER and fills the controls from the object. The command handler fetches
 * the pointer back, checks the input and writes the object just before it closes the dialog with
 * IDOK, so Cancel leaves the object as it was. The entry functions turn IDOK into 1 and other
 * results into 0.
 */
#include "printing/ui/designer_dialogs.h"

#include "core/host.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "printing/margin_measure.h"
#include "printing/object_placement.h"
#include "printing/template_pages.h"
#include "resources/resource.h"

#include <commdlg.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr DWORD kEditObjectHelpContext = 154;
constexpr DWORD kRoundRectHelpContext = 170;
constexpr DWORD kTextLinkHelpContext = 190;
constexpr int kTextLimit = 5000;
constexpr int kTagLimit = 23;

enum ObjectDialogControl {
    kWidthField = 101,
    kHeightField = 102,
    kLeftField = 103,
    kTopField = 104,
    kNaturalSizeButton = 105,
    kCornerWidthField = 106,
    kCornerHeightField = 107,
    kTextField = 108,
};
enum LinkDialogControl { kTagCombo = 100, kContinuationCheck = 101 };

// The order is shared: lengthsOf, ObjectDialogState::shown and the indexes in readLengths count
// the fields this way, so 0 is the width and 5 the corner height.
constexpr std::array<int, 6> kLengthFields = {kWidthField, kHeightField,      kLeftField,
                                              kTopField,   kCornerWidthField, kCornerHeightField};

// The object editor's copy and what its fields showed when it opened, so
// that only a changed length is read back.
struct ObjectDialogState {
    ObjectEditRequest* request = nullptr;
    std::array<std::string, 6> shown;
};

ObjectDialogState* objectStateOf(HWND dialog) {
    return reinterpret_cast<ObjectDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::array<int32_t, 6> lengthsOf(const PrintTemplateObject& object) {
    const ObjectPlacement placement = placementOf(object);
    return {placement.width, placement.height,   placement.left,
            placement.top,   object.cornerWidth, object.cornerHeight};
}

bool isRoundRect(const PrintTemplateObject& object) {
    return object.type == kObjectRoundRectangle;
}

INT_PTR onObjectInit(HWND dialog, LPARAM lParam) {
    auto* state = reinterpret_cast<ObjectDialogState*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PrintTemplateObject& object = state->request->object;
    const std::array<int32_t, 6> lengths = lengthsOf(object);
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        // One handler serves three templates, and a field that the chosen one lacks is passed over
        // here and in readLengths.
        if (!GetDlgItem(dialog, kLengthFields[i]))
            continue;
        state->shown[i] = formatMargin(lengths[i], state->request->unit);
        SetDlgItemTextA(dialog, kLengthFields[i], state->shown[i].c_str());
    }
    if (GetDlgItem(dialog, kTextField)) {
        // EM_LIMITTEXT bounds what the user can type; text set by the program may be longer and is
        // still shown whole.
        SendDlgItemMessageA(dialog, kTextField, EM_LIMITTEXT, kTextLimit, 0);
        SetDlgItemTextA(dialog, kTextField, object.extras().text.value_or("").c_str());
    }
    if (HWND natural = GetDlgItem(dialog, kNaturalSizeButton))
        EnableWindow(natural, hasNaturalSize(object));
    centerWindow(dialog);
    return TRUE;
}

// The changed lengths into the copy; false after a message naming the
// field's text, whose field then takes the focus.
bool readLengths(HWND dialog, ObjectDialogState& state) {
    // Lengths are gathered in a local array first, so a bad field leaves the object untouched even
    // when earlier fields were valid.
    PrintTemplateObject& object = state.request->object;
    std::array<int32_t, 6> lengths = lengthsOf(object);
    for (std::size_t i = 0; i < kLengthFields.size(); ++i) {
        if (!GetDlgItem(dialog, kLengthFields[i]))
            continue;
        const std::string text = dialogItemText(dialog, kLengthFields[i]);
        // An untouched field keeps the exact stored twips, which the shown text may have rounded:
        // the text is compared, not the number.
        if (text == state.shown[i])
            continue;
        // Sixteen bits hold at most 32767 twips, about 22.75 inches at 1440 to the inch. Negative
        // values are refused for left and top as well as for the sizes.
        int16_t twips = 0;
        if (!parseMargin(text, state.request->unit, twips) || twips < 0) {
            showMessage("Invalid measurement: %s", text.c_str());
            SetFocus(GetDlgItem(dialog, kLengthFields[i]));
            return false;
        }
        lengths[i] = twips;
    }
    // The array holds width, height, left, top, while the placement is built from left and top
    // first, hence the order 2, 3, 0, 1.
    applyPlacement(object, {lengths[2], lengths[3], lengths[0], lengths[1]});
    if (isRoundRect(object)) {
        object.cornerWidth = static_cast<int16_t>(lengths[4]);
        object.cornerHeight = static_cast<int16_t>(lengths[5]);
    }
    return true;
}

INT_PTR onObjectCommand(HWND dialog, int id, int) {
    ObjectDialogState& state = *objectStateOf(dialog);
    PrintTemplateObject& object = state.request->object;
    switch (id) {
    case IDOK:
        // A refused length keeps the dialog open, and the text is not stored either.
        if (!readLengths(dialog, state))
            return TRUE;
        if (GetDlgItem(dialog, kTextField))
            object.editExtras().text = dialogItemText(dialog, kTextField);
        EndDialog(dialog, IDOK);
        return TRUE;
    // Takes the natural placement in place of the typed lengths: the fields are not read, and the
    // dialog closes as confirmed. When the size can't be determined the dialog stays open.
    case kNaturalSizeButton: {
        const std::optional<ObjectPlacement> natural =
            naturalPlacement(object, state.request->pixelsPerInchX, state.request->pixelsPerInchY);
        if (!natural) {
            showMessage("Error determining metafile size");
            return TRUE;
        }
        applyPlacement(object, *natural);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(isRoundRect(object) ? kRoundRectHelpContext : kEditObjectHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

// The link dialog's box and the template it lives in.
struct LinkDialogState {
    const PrintTemplate* printTemplate = nullptr;
    PrintTemplateObject* box = nullptr;
};

LinkDialogState* linkStateOf(HWND dialog) {
    return reinterpret_cast<LinkDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Gives the text the combo is about to have: the newly picked list entry during CBN_SELCHANGE,
// otherwise, or with nothing picked, the edit's own text.
std::string comboText(HWND dialog, int id, int notification) {
    // While a selection changes the edit still shows the old text.
    if (notification == CBN_SELCHANGE) {
        HWND combo = GetDlgItem(dialog, id);
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (at != CB_ERR) {
            const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
            // CB_GETLBTEXTLEN leaves out the terminating null, so one byte is added: a tag of 4
            // characters gets 5 bytes and is cut back to 4 below.
            std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(text.data()));
            text.resize(std::strlen(text.c_str()));
            return text;
        }
    }
    return dialogItemText(dialog, id);
}

// OK is greyed only for a continuation without a tag; a box that is not a continuation may leave
// the tag empty. The notification is passed on so that a list pick is judged by its new text.
void enableLinkOk(HWND dialog, int notification) {
    const bool continuation = IsDlgButtonChecked(dialog, kContinuationCheck) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDOK),
                 !continuation || !comboText(dialog, kTagCombo, notification).empty());
}

INT_PTR onLinkInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const LinkDialogState& state = *reinterpret_cast<LinkDialogState*>(lParam);
    HWND combo = GetDlgItem(dialog, kTagCombo);
    for (const std::string& tag : continuationTags(*state.printTemplate))
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tag.c_str()));
    SendMessageA(combo, CB_LIMITTEXT, kTagLimit, 0);
    // Sets the edit part directly, so the box's tag shows even when the list does not offer it.
    SetWindowTextA(combo, state.box->extras().continuationTag.value_or("").c_str());
    CheckDlgButton(dialog, kContinuationCheck,
                   (state.box->textFlags & kTextContinuationBox) ? BST_CHECKED : BST_UNCHECKED);
    // Comes after the tag and the check mark are set, since it reads both.
    enableLinkOk(dialog, 0);
    centerWindow(dialog);
    return TRUE;
}

// A continuation needs a box that starts the chain, and holds no text of
// its own: each asks before it goes ahead.
bool confirmLink(HWND dialog, const LinkDialogState& state, const std::string& tag) {
    // Any answer but Yes, here or to the second question, returns to the open dialog with the box
    // unchanged.
    if (!otherBoxHasTag(*state.printTemplate, *state.box, tag) &&
        showMessageCaption(dialog, "Warning", kMessageYesNoCancel | kMessageExclamation,
                           "There is no starting text box with the continuation tag "
                           "'%s'.\r\n\r\nAre you sure you want to use this continuation tag?",
                           tag.c_str()) != kAnswerYes)
        return false;
    if (!state.box->extras().text.value_or("").empty() &&
        showMessageCaption(dialog, "Warning", kMessageYesNoCancel | kMessageExclamation, "%s",
                           "You have set this text box to be a continuation. Continuation text "
                           "boxes may not have text associated with them. Do you want to mark "
                           "the text box as a continuation and throw the text away?") != kAnswerYes)
        return false;
    return true;
}

INT_PTR onLinkCommand(HWND dialog, int id, int notification) {
    const LinkDialogState& state = *linkStateOf(dialog);
    switch (id) {
    case kTagCombo:
        if (notification == CBN_EDITCHANGE || notification == CBN_SELCHANGE)
            enableLinkOk(dialog, notification);
        return FALSE;
    case kContinuationCheck:
        enableLinkOk(dialog, 0);
        return FALSE;
    case IDOK: {
        const std::string tag = dialogItemText(dialog, kTagCombo);
        const bool continuation = IsDlgButtonChecked(dialog, kContinuationCheck) == BST_CHECKED;
        if (continuation && !confirmLink(dialog, state, tag))
            return TRUE;
        PrintTemplateObject& box = *state.box;
        if (continuation) {
            // The text is discarded for good; unchecking the continuation later does not bring it
            // back.
            box.editExtras().text.reset();
            box.textFlags |= kTextContinuationBox;
        } else {
            box.textFlags &= ~kTextContinuationBox;
        }
        // An empty tag is stored as no tag at all, since drawDesignerObject tests only whether a
        // tag is present before it writes "Continuation: ".
        box.editExtras().continuationTag =
            tag.empty() ? std::nullopt : std::optional<std::string>(tag);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kTextLinkHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

const char* objectDialogTemplate(const PrintTemplateObject& object) {
    if (isRoundRect(object))
        return "EditRBox";
    return object.isTextType() ? "EditTextObjectDlg" : "EditObjectDlg";
}

} // namespace

// The state may live on the stack because the modal dialog has ended by the time runModalDialog
// returns.
int editObjectDlg(HWND owner, ObjectEditRequest& request) {
    ObjectDialogState state{&request, {}};
    return runModalDialog(owner, objectDialogTemplate(request.object),
                          routedDlgProc<onObjectInit, onObjectCommand>,
                          reinterpret_cast<LPARAM>(&state)) == IDOK
               ? 1
               : 0;
}

int editTextLinkDlg(HWND owner, const PrintTemplate& printTemplate, PrintTemplateObject& box) {
    LinkDialogState state{&printTemplate, &box};
    return runModalDialog(owner, "EditTextLinkDlg", routedDlgProc<onLinkInit, onLinkCommand>,
                          reinterpret_cast<LPARAM>(&state)) == IDOK
               ? 1
               : 0;
}
