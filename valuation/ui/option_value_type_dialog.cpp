/*
 * Runs two modal dialogs on one option edit buffer: one chooses among five forms of the value
 * text, the other edits the check expression and its message. Opening reads the buffer into a form
 * and fills the controls from it; OK gathers the controls into a form again and has it written
 * back, and the dialog stays open if that fails. In the value dialog showType enables the controls
 * of the chosen type, then updateButtons sets the choice list's buttons by its rows, selection and
 * typed text. Each dialog keeps its working pointer in DWLP_USER.
 */
#include "valuation/ui/option_value_type_dialog.h"

#include "core/ui/modal_dialog.h"
#include "resources/resource.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_value_type_form.h"

#include <initializer_list>
#include <string>

namespace {

// The five type buttons must keep consecutive ids, since showType gives CheckRadioButton the first
// and last, and it clears that whole range but one.
enum ValueTypeControl : int {
    kPlainType = 101,
    kChoiceType = 102,
    kReferenceType = 103,
    kToggleType = 104,
    kComputedType = 105,
    kUp = 106,
    kDown = 107,
    kChange = 108,
    kEntryValue = 109,
    kEntryLabel = 110,
    kFormula = 111,
    kCheck = 112,
    kMessage = 113,
    kEntries = 119,
    kPlainText = 120,
    kAdd = 123,
    kReferenceText = 124,
    kRemove = 125,
    kToggleText = 126,
    kToggleOn = 127,
    kCheckExpression = 128,
};

// Ids count per dialog: 101, 102 and 115 stand for other controls here than in the value dialog.
enum CheckControl : int {
    kCheckText = 101,
    kCheckMessage = 102,
    kReferenceItem = 115,
};

constexpr DWORD kValueTypeHelpContext = 178;
constexpr DWORD kCheckHelpContext = 182;
constexpr int kMaxCheckEdit = 510;

struct TypeControls {
    OptionValueType type;
    int button;
    std::initializer_list<int> controls; // the first gets the focus
};

// One row for each type, so showType and the command handler need no separate case for it. The
// numbers without names are only enabled and disabled with their type.
const TypeControls kTypes[] = {
    {OptionValueType::Plain, kPlainType, {kPlainText}},
    {OptionValueType::Choice,
     kChoiceType,
     {kEntryLabel, kEntries, kEntryValue, kAdd, kRemove, kUp, kDown, kChange, 114, 115}},
    {OptionValueType::Reference, kReferenceType, {kReferenceText}},
    {OptionValueType::Toggle, kToggleType, {kToggleText, kToggleOn}},
    {OptionValueType::Computed, kComputedType, {kFormula, kCheck, kMessage, 116, 117, 118}},
};

// Lives on the stack of runOptionValueTypeDialog, so the pointer in DWLP_USER holds only until
// that call returns.
struct ValueTypeState {
    OptionEditBuffer* buffer;
    OptionValueTypeForm form;
};

ValueTypeState& stateOf(HWND dialog) {
    return *reinterpret_cast<ValueTypeState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string itemText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // GetWindowTextA needs room for the closing null, hence one more: "abc" takes 4 characters and
    // comes back as 3. The resize after it cuts the null and any surplus, as the reported length
    // may exceed the real one.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on);
}

int entryCount(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, kEntries, LB_GETCOUNT, 0, 0));
}

int selectedEntry(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageA(dialog, kEntries, LB_GETCURSEL, 0, 0));
}

std::string entryText(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, kEntries);
    std::string text(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, index, 0)) + 1,
                     '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// For the other types showType has already disabled the list buttons, so only OK is set. For a
// choice this overrules showType, which has just enabled them all.
void updateButtons(HWND dialog) {
    if (stateOf(dialog).form.type != OptionValueType::Choice) {
        enable(dialog, IDOK, true);
        return;
    }
    const bool typed = GetWindowTextLengthA(GetDlgItem(dialog, kEntryLabel)) > 0 ||
                       GetWindowTextLengthA(GetDlgItem(dialog, kEntryValue)) > 0;
    const ChoiceListButtons buttons =
        choiceListButtons(entryCount(dialog), selectedEntry(dialog), typed);
    enable(dialog, IDOK, buttons.ok);
    enable(dialog, kRemove, buttons.remove);
    enable(dialog, kUp, buttons.up);
    enable(dialog, kDown, buttons.down);
    enable(dialog, kAdd, buttons.add);
    enable(dialog, kChange, buttons.change);
}

// Records the type at once, as updateButtons and later accept go by it. The focus moves only for a
// click, not while the dialog is being set up.
void showType(HWND dialog, OptionValueType type, bool focus) {
    stateOf(dialog).form.type = type;
    for (const TypeControls& each : kTypes) {
        const bool on = each.type == type;
        for (int id : each.controls)
            enable(dialog, id, on);
        if (on) {
            CheckRadioButton(dialog, kPlainType, kComputedType, each.button);
            if (focus)
                SetFocus(GetDlgItem(dialog, *each.controls.begin()));
        }
    }
    updateButtons(dialog);
}

// An index of -1 clears the selection and both fields. The buttons are updated here because
// setting the selection by message sends no LBN_SELCHANGE.
void selectEntry(HWND dialog, int index) {
    SendDlgItemMessageA(dialog, kEntries, LB_SETCURSEL, index, 0);
    const ChoiceEntryParts parts =
        index >= 0 ? splitChoiceEntry(entryText(dialog, index)) : ChoiceEntryParts{};
    SetDlgItemTextA(dialog, kEntryLabel, parts.label.c_str());
    SetDlgItemTextA(dialog, kEntryValue, parts.value.c_str());
    updateButtons(dialog);
}

void putEntry(HWND dialog, int index, const std::string& text) {
    SendDlgItemMessageA(dialog, kEntries, LB_INSERTSTRING, index,
                        reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(dialog, kEntries, LB_SETCURSEL, index, 0);
}

// A new entry goes below the selected one: with row 2 selected it becomes row 3, and with none
// (-1) row 0. A change needs a selection and deletes the row before inserting at the same index,
// as a list box has no message to replace a row's text.
void addOrChangeEntry(HWND dialog, bool change) {
    const std::string entry =
        joinChoiceEntry(itemText(dialog, kEntryLabel), itemText(dialog, kEntryValue));
    int at = selectedEntry(dialog);
    if (change) {
        if (at < 0)
            return;
        SendDlgItemMessageA(dialog, kEntries, LB_DELETESTRING, at, 0);
    } else {
        ++at;
    }
    putEntry(dialog, at, entry);
    updateButtons(dialog);
}

// The target is checked before anything is deleted, so a step past either end changes nothing.
// Moving row 1 down to 2, the deletion shifts the old row 2 to 1, and inserting at 2 lands just
// below it.
void moveEntry(HWND dialog, int step) {
    const int from = selectedEntry(dialog);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= entryCount(dialog))
        return;
    const std::string text = entryText(dialog, from);
    SendDlgItemMessageA(dialog, kEntries, LB_DELETESTRING, from, 0);
    putEntry(dialog, to, text);
    updateButtons(dialog);
}

void removeEntry(HWND dialog) {
    const int at = selectedEntry(dialog);
    if (at < 0)
        return;
    SendDlgItemMessageA(dialog, kEntries, LB_DELETESTRING, at, 0);
    const int count = entryCount(dialog);
    // Selects the entry that moved into the gap, or else the new last one: with rows 0 to 2,
    // removing 2 selects 1. Removing the only entry gives -1, which clears the fields.
    selectEntry(dialog, at < count ? at : count - 1);
}

void accept(HWND dialog) {
    ValueTypeState& state = stateOf(dialog);
    OptionValueTypeForm& form = state.form;
    form.plainText = itemText(dialog, kPlainText);
    // OK can be pressed again after a refused write, so the entries of the earlier try have to go
    // first.
    form.entries.clear();
    for (int i = 0; i < entryCount(dialog); ++i)
        form.entries.push_back(entryText(dialog, i));
    form.selected = selectedEntry(dialog);
    form.referenceText = itemText(dialog, kReferenceText);
    form.toggleText = itemText(dialog, kToggleText);
    form.toggleOn = IsDlgButtonChecked(dialog, kToggleOn) == BST_CHECKED;
    form.formula = itemText(dialog, kFormula);
    form.check = itemText(dialog, kCheck);
    form.message = itemText(dialog, kMessage);
    if (writeOptionValueType(form, optionEditContext().sheet, state.buffer->value))
        EndDialog(dialog, 1);
}

INT_PTR onInitValueType(HWND dialog, LPARAM parameter) {
    auto* state = reinterpret_cast<ValueTypeState*>(parameter);
    // Must come before showType and selectEntry below, which reach the state through it.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    const OptionValueTypeForm& form = state->form;
    SetDlgItemTextA(dialog, kPlainText, form.plainText.c_str());
    for (const std::string& entry : form.entries)
        SendDlgItemMessageA(dialog, kEntries, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry.c_str()));
    SetDlgItemTextA(dialog, kReferenceText, form.referenceText.c_str());
    SetDlgItemTextA(dialog, kToggleText, form.toggleText.c_str());
    CheckDlgButton(dialog, kToggleOn, form.toggleOn ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(dialog, kFormula, form.formula.c_str());
    SetDlgItemTextA(dialog, kCheck, form.check.c_str());
    SetDlgItemTextA(dialog, kMessage, form.message.c_str());
    showType(dialog, form.type, false);
    if (form.selected >= 0)
        selectEntry(dialog, form.selected);
    return TRUE;
}

INT_PTR onValueTypeCommand(HWND dialog, int id, int notification) {
    for (const TypeControls& each : kTypes) {
        if (id == each.button) {
            if (notification == BN_CLICKED)
                showType(dialog, each.type, true);
            return TRUE;
        }
    }
    switch (id) {
    case kEntries:
        if (notification == LBN_SELCHANGE)
            selectEntry(dialog, selectedEntry(dialog));
        return TRUE;
    case kEntryLabel:
    case kEntryValue:
        if (notification == EN_CHANGE)
            updateButtons(dialog);
        return TRUE;
    case kAdd:
    case kChange:
        addOrChangeEntry(dialog, id == kChange);
        return TRUE;
    case kUp:
    case kDown:
        moveEntry(dialog, id == kUp ? -1 : 1);
        return TRUE;
    case kRemove:
        removeEntry(dialog);
        return TRUE;
    case kCheckExpression:
        // Works on the same buffer: its OK writes the check field straight away, and cancelling
        // this dialog afterwards does not take that back.
        runOptionCheckDialog(dialog, *stateOf(dialog).buffer);
        return TRUE;
    case IDOK:
        accept(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kValueTypeHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

// Here DWLP_USER holds the buffer itself, not a ValueTypeState, so stateOf must not be used on
// this dialog.
OptionEditBuffer& checkBufferOf(HWND dialog) {
    return *reinterpret_cast<OptionEditBuffer*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInitCheck(HWND dialog, LPARAM parameter) {
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    const OptionCheckForm form = readOptionCheck(checkBufferOf(dialog).check);
    // The limit binds only what the user enters; longer text set below is not cut by it.
    for (int id : {kCheckText, kCheckMessage})
        SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kMaxCheckEdit, 0);
    SetDlgItemTextA(dialog, kCheckText, form.expression.c_str());
    SetDlgItemTextA(dialog, kCheckMessage, form.message.c_str());
    CheckDlgButton(dialog, kReferenceItem, form.referenceItem ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

INT_PTR onCheckCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK: {
        OptionCheckForm form;
        form.expression = itemText(dialog, kCheckText);
        form.message = itemText(dialog, kCheckMessage);
        form.referenceItem = IsDlgButtonChecked(dialog, kReferenceItem) == BST_CHECKED;
        if (writeOptionCheck(form, checkBufferOf(dialog).check))
            EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kCheckHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK editOptionValueDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInitValueType, onValueTypeCommand>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK optionCheckExpressionDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    return routedDlgProc<onInitCheck, onCheckCommand>(dialog, message, wParam, lParam);
}

INT_PTR runOptionValueTypeDialog(HWND owner, OptionEditBuffer& buffer) {
    ValueTypeState state{&buffer, readOptionValueType(buffer.value)};
    return runModalDialog(owner, "editOptionValue", editOptionValueDlgProc,
                          reinterpret_cast<LPARAM>(&state));
}

// Passes the buffer itself: unlike in the value dialog, the form is read on initialisation and
// built anew at OK, so no state has to be kept between.
INT_PTR runOptionCheckDialog(HWND owner, OptionEditBuffer& buffer) {
    return runModalDialog(owner, "optionCheckExpression", optionCheckExpressionDlgProc,
                          reinterpret_cast<LPARAM>(&buffer));
}
