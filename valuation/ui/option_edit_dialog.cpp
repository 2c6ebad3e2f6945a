/*
 * Edits an option buffer in a small value dialog or the full editor, which share one procedure, or
 * passes it to the file name editor. The first two characters of the value give its form, and the
 * form decides which controls are shown, how they are filled and how they are read back. The state
 * lives on the stack of runEditor and is reached through DWLP_USER. Accepting reads into a copy
 * that replaces the caller's buffer only when every check has passed, whereas stepping a computed
 * value and changing the value type write to that buffer at once.
 */
#include "valuation/ui/option_edit_dialog.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "itemtree/item_walk.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/category_bonus.h"
#include "valuation/computed_option_value.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_tree.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_stepping.h"
#include "valuation/ui/option_file_name.h"
#include "valuation/ui/option_item_choice.h"
#include "valuation/ui/option_value_type_dialog.h"

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kFullEditorHelpContext = 117;
constexpr DWORD kValueDialogHelpContext = 192;
constexpr int kChooseButtonGap = 8;

enum ValueForm { kFormPlain, kFormChoice, kFormComputed, kFormReference, kFormToggle };

struct EditorState {
    OptionEditBuffer* buffer;
    // True when the template has a name field; onInitDialog finds this out from the dialog itself.
    bool full = false;
    ValueForm form = kFormPlain;
    // Where the template puts the value edit, taken before the choose button narrows it. The
    // controls that stand in for the edit are placed by it.
    RECT valueRect{};
    bool firstShow = true;
};

EditorState* stateOf(HWND dialog) {
    return reinterpret_cast<EditorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The prefixes differ in their second character, so the order of the tests does not matter. An
// empty value is plain.
ValueForm formOf(const std::string& value) {
    if (value.starts_with("?:"))
        return kFormChoice;
    if (value.starts_with("??"))
        return kFormComputed;
    if (value.starts_with("?!"))
        return kFormReference;
    if (value.starts_with("?+"))
        return kFormToggle;
    return kFormPlain;
}

// Null for a kind without a label, which fillFullEditor reports.
const char* kindLabel(int kind) {
    switch (kind) {
    case kOptionAdj:
        return "Adjustment";
    case kOptionText:
        return "Text";
    case kOptionExp:
        return "Expression";
    case kOptionFrac:
        return "Fraction";
    case kOptionMult:
        return "Multiplier";
    case kOptionAdd:
        return "Addition";
    case kOptionPercent:
        return "Percent";
    case kOptionAuxCost:
        return "Auxiliary Cost";
    case kOptionAdjDistLevel:
        return "Distributed Level Adjustment";
    case kOptionAdjDistCost:
        return "Distributed Cost Adjustment";
    default:
        return nullptr;
    }
}

// For the two kinds without an expression the field is disabled and not read back, so the buffer
// keeps what it had.
bool kindHasExpression(int kind) {
    return kind != kOptionText && kind != kOptionExp;
}

std::string itemText(HWND dialog, int id) {
    std::string text;
    getDlgItemCString(dialog, id, text);
    return text;
}

// The parts of a computed value: input, stored value.
std::string computedPart(const std::string& value, int part) {
    std::size_t start = 2;
    for (int i = 0; i < part; ++i) {
        start = value.find(';', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // For the last part find returns npos; the length is then far too large and substr cuts it at
    // the end of the text.
    return value.substr(start, value.find(';', start) - start);
}

// For the toggle "?+1;5" this is "5"; without a semicolon it is empty.
std::string textAfterSemicolon(const std::string& value) {
    const std::size_t at = value.find(';');
    return at == std::string::npos ? std::string() : value.substr(at + 1);
}

void moveControl(HWND dialog, int id, const RECT& rect) {
    MoveWindow(GetDlgItem(dialog, id), rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, TRUE);
}

// Puts "&..." at the right of the value edit, which gives up its place.
void placeChooseButton(HWND dialog, EditorState& state) {
    const RECT button = getWindowRectInParent(GetDlgItem(dialog, IDC_OPTEDIT_CHOOSE));
    const int width = button.right - button.left;
    const int height = button.bottom - button.top;
    RECT edit = state.valueRect;
    // With an edit from 10 to 110 and a button 20 wide, the edit now ends at 82 and the button
    // starts at 90, which leaves the gap of 8.
    edit.right -= width + kChooseButtonGap;
    moveControl(dialog, IDC_OPTEDIT_VALUE, edit);
    // Centres the button on the edit: an edit from 20 to 34 and a button 20 high give (54 - 20) /
    // 2 = 17.
    const int top = (state.valueRect.top + state.valueRect.bottom - height) / 2;
    MoveWindow(GetDlgItem(dialog, IDC_OPTEDIT_CHOOSE), state.valueRect.right - width, top, width,
               height, TRUE);
}

void showAuxiliaryCost(HWND dialog, const EditorState& state) {
    ItemRecord* item = optionEditContext().item;
    if (!item)
        return;
    // A temporary option carries just the kind and the expression, and the value is the text now
    // in the edit, so the cost follows typing without touching the buffer. When the evaluation
    // fails the cost field keeps its text.
    OptionRecord option;
    option.kind = state.buffer->kind;
    option.expression = state.buffer->expression;
    double cost = 0;
    if (evaluateOptionExpression(*item, option, itemText(dialog, IDC_OPTEDIT_VALUE), cost)) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", cost);
        SetDlgItemTextA(dialog, IDC_OPTEDIT_COMPUTED, text);
    }
}

void fillChoiceList(HWND dialog, const std::string& value) {
    HWND list = GetDlgItem(dialog, IDC_OPTEDIT_CHOICE);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    // For "?:2;Low;High" atoi stops at the semicolon and gives 2; the loop adds "Low" and "High",
    // and row 1 is selected. The stored number counts from one, the rows from zero.
    const int selected = std::atoi(value.c_str() + 2);
    std::size_t at = value.find(';');
    while (at != std::string::npos) {
        const std::size_t end = value.find(';', at + 1);
        // For the last entry end is npos, and substr cuts the oversized length at the end of the
        // value.
        const std::string entry = value.substr(at + 1, end - at - 1);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        at = end;
    }
    // The row stands for the number only while the list keeps the entries in the order they were
    // added. A number of 0 gives -1, which selects nothing.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected - 1), 0);
}

void fillItemReferences(HWND dialog, const OptionEditBuffer& buffer) {
    HWND list = GetDlgItem(dialog, IDC_OPTEDIT_ITEMREF);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(None)"));
    // An empty reference selects "(None)". Otherwise -1 remains when no item matches, and
    // readValue then leaves the stored reference as it is.
    int selected = buffer.itemRef.empty() ? 0 : -1;
    ItemRecord* edited = optionEditContext().item;
    if (edited) {
        forEachWalkItem(firstItemOfItemList(*edited), [&](ItemRecord& item) {
            // Leaves out the edited item itself, items without a variable name to refer to and,
            // when a category is set, the items outside it.
            if (&item == edited || !hasText(item.varName) ||
                (!buffer.itemRefCategory.empty() &&
                 !isItemInCategory(item, buffer.itemRefCategory)))
                return;
            const auto row = SendMessageA(list, CB_ADDSTRING, 0,
                                          reinterpret_cast<LPARAM>(textOrEmpty(item.name).c_str()));
            // The row holds a plain pointer to the item, from which readValue takes the variable
            // name, so the items must outlive the list. "(None)" gets no pointer.
            SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&item));
            if (equalTextNoCase(*item.varName, buffer.itemRef))
                selected = static_cast<int>(row);
        });
    }
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The full editor keeps these controls visible and only disables them, while the small dialog
// hides them. Controls that the template does not have are skipped.
void showReferenceControls(HWND dialog, const EditorState& state, bool on) {
    for (int id : {IDC_OPTEDIT_ITEMREF, IDC_OPTEDIT_ITEMREF_LABEL, IDC_OPTEDIT_ITEMREF_CATEGORY,
                   IDC_OPTEDIT_ITEMREF_CATEGORY_LABEL}) {
        if (HWND control = GetDlgItem(dialog, id)) {
            EnableWindow(control, on);
            if (!state.full)
                ShowWindow(control, on ? SW_SHOW : SW_HIDE);
        }
    }
}

// Runs at the start and again after a change of the value type, so it sets each control both ways
// and does not rely on the previous form.
void setUpValueControls(HWND dialog, EditorState& state) {
    const std::string& value = state.buffer->value;
    state.form = formOf(value);
    const bool choice = state.form == kFormChoice;
    const bool reference = state.form == kFormReference;
    // In the small dialog the item list takes the place of the value edit; the full editor shows
    // both for a reference.
    const bool inPlaceOfEdit = choice || (reference && !state.full);
    showDlgItem(dialog, IDC_OPTEDIT_VALUE, !inPlaceOfEdit);
    showDlgItem(dialog, IDC_OPTEDIT_CHOICE, choice);
    // The field shows the stored part of a computed value or the evaluated cost of a plain
    // auxiliary cost.
    showDlgItem(dialog, IDC_OPTEDIT_COMPUTED,
                state.form == kFormComputed ||
                    (state.form == kFormPlain && state.buffer->kind == kOptionAuxCost));
    for (int id : {IDC_OPTEDIT_UP, IDC_OPTEDIT_DOWN})
        showDlgItem(dialog, id,
                    state.form == kFormPlain || state.form == kFormComputed ||
                        state.form == kFormToggle);
    showDlgItem(dialog, IDC_OPTEDIT_CHOOSE,
                !choice && (state.full || !state.buffer->selItem.empty()));
    showReferenceControls(dialog, state, reference);
    // Clears the result of the previous form, since only some of the forms below fill the field
    // again.
    SetDlgItemTextA(dialog, IDC_OPTEDIT_COMPUTED, "");
    switch (state.form) {
    case kFormChoice: {
        RECT rect = state.valueRect;
        // The height given to a drop-down combo box includes its opened list, so an edit 14 high
        // leads to 70 here.
        rect.bottom = rect.top + 5 * (rect.bottom - rect.top);
        moveControl(dialog, IDC_OPTEDIT_CHOICE, rect);
        fillChoiceList(dialog, value);
        break;
    }
    case kFormComputed:
        // The input part is what the user edits; the stored part appears beside it as the result.
        SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, computedPart(value, 0).c_str());
        SetDlgItemTextA(dialog, IDC_OPTEDIT_COMPUTED, computedPart(value, 1).c_str());
        break;
    case kFormReference:
        SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, value.c_str() + 2);
        fillItemReferences(dialog, *state.buffer);
        if (!state.full) {
            RECT rect = state.valueRect;
            rect.bottom = rect.top + 8 * (rect.bottom - rect.top);
            moveControl(dialog, IDC_OPTEDIT_ITEMREF, rect);
        }
        break;
    case kFormToggle:
        // The character before the semicolon is not shown; readValue puts it back from the buffer.
        SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, textAfterSemicolon(value).c_str());
        break;
    case kFormPlain:
        SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, value.c_str());
        // Must follow the line above, because the cost is evaluated from the text in the value
        // edit.
        if (state.buffer->kind == kOptionAuxCost)
            showAuxiliaryCost(dialog, state);
        break;
    }
}

void fillEdit(HWND dialog, int id, const std::string& text, std::size_t size) {
    // The sizes count the terminating null, so one character fewer can be typed. The limit applies
    // to typing, not to the text set next.
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, size - 1, 0);
    SetDlgItemTextA(dialog, id, text.c_str());
}

void fillFullEditor(HWND dialog, const OptionEditBuffer& buffer) {
    fillEdit(dialog, IDC_OPTEDIT_NAME, buffer.name, kEditNameSize);
    fillEdit(dialog, IDC_OPTEDIT_ORIGINAL_NAME, buffer.originalName, kEditNameSize);
    fillEdit(dialog, IDC_OPTEDIT_CATEGORY, buffer.category, kEditCategorySize);
    fillEdit(dialog, IDC_OPTEDIT_ITEMREF_CATEGORY, buffer.itemRefCategory,
             kEditItemRefCategorySize);
    fillEdit(dialog, IDC_OPTEDIT_ALIAS, buffer.alias, kEditAliasSize);
    fillEdit(dialog, IDC_OPTEDIT_SELITEM, buffer.selItem, kEditSelItemSize);
    const char* label = kindLabel(buffer.kind);
    // The message does not stop the editor, which goes on with an empty type label.
    if (!label)
        showMessage("Missing case in editAdjDlg");
    SetDlgItemTextA(dialog, IDC_OPTEDIT_TYPE, label ? label : "");
    const bool expression = kindHasExpression(buffer.kind);
    EnableWindow(GetDlgItem(dialog, IDC_OPTEDIT_EXPRESSION), expression);
    EnableWindow(GetDlgItem(dialog, IDC_OPTEDIT_EXPRESSION_LABEL), expression);
    fillEdit(dialog, IDC_OPTEDIT_EXPRESSION, buffer.expression, kEditExpressionSize);
    fillEdit(dialog, IDC_OPTEDIT_DISPLAY_EXPRESSION, buffer.displayExp, kEditExpressionSize);
    // Three of the flags are negative, so their boxes are checked when the flag is absent. Only
    // the keep-value box shows its flag directly, and readFlags has to mirror this.
    CheckDlgButton(dialog, IDC_OPTEDIT_DISPLAY_OUTPUT, !(buffer.flags & kEditNoPrint));
    CheckDlgButton(dialog, IDC_OPTEDIT_EDIT_ON_INSERT, !(buffer.flags & kEditNoEdit));
    CheckDlgButton(dialog, IDC_OPTEDIT_KEEP_VALUE, (buffer.flags & kEditKeepOld) != 0);
    CheckDlgButton(dialog, IDC_OPTEDIT_INHERITED, !(buffer.flags & kEditNoInherit));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    EditorState& state = *reinterpret_cast<EditorState*>(lParam);
    state.full = GetDlgItem(dialog, IDC_OPTEDIT_NAME) != nullptr;
    // Has to be read before placeChooseButton shrinks the edit.
    state.valueRect = getWindowRectInParent(GetDlgItem(dialog, IDC_OPTEDIT_VALUE));
    const bool chooser = state.full || !state.buffer->selItem.empty();
    if (chooser)
        placeChooseButton(dialog, state);
    // The small dialog gets either the choose button or the arrows; the full editor gets both.
    if (state.full || !chooser)
        createArrowButtons(dialog, IDC_OPTEDIT_UP, IDC_OPTEDIT_DOWN,
                           GetDlgItem(dialog, IDC_OPTEDIT_VALUE), true);
    SendDlgItemMessageA(dialog, IDC_OPTEDIT_VALUE, EM_LIMITTEXT, kEditValueSize - 1, 0);
    setUpValueControls(dialog, state);
    const OptionEditBuffer& buffer = *state.buffer;
    if (state.full)
        fillFullEditor(dialog, buffer);
    else
        SetWindowTextA(dialog, buffer.name.c_str());
    fillEdit(dialog, IDC_OPTEDIT_QUALIFIER, buffer.qualifier, kEditQualifierSize);
    // Focus goes to the control that takes the input: the name when it is still empty in the full
    // editor, or the list that replaces the value edit.
    int focus = IDC_OPTEDIT_VALUE;
    if (buffer.name.empty() && state.full)
        focus = IDC_OPTEDIT_NAME;
    else if (!state.full && state.form == kFormReference)
        focus = IDC_OPTEDIT_ITEMREF;
    else if (state.form == kFormChoice)
        focus = IDC_OPTEDIT_CHOICE;
    SetFocus(GetDlgItem(dialog, focus));
    centerWindow(dialog);
    if (!state.full && state.form == kFormReference && state.firstShow) {
        state.firstShow = false;
        // Posted rather than sent, so the list drops down only after this handler has returned to
        // the message loop.
        PostMessageA(GetDlgItem(dialog, IDC_OPTEDIT_ITEMREF), CB_SHOWDROPDOWN, TRUE, 0);
    }
    // FALSE tells the dialog manager to keep the focus set above.
    return FALSE;
}

void readFlags(HWND dialog, OptionEditBuffer& buffer) {
    // Changes the one bit and leaves the other bits of the buffer's flags as they were.
    auto set = [&buffer](uint32_t flag, bool on) {
        buffer.flags = on ? buffer.flags | flag : buffer.flags & ~flag;
    };
    set(kEditNoPrint, !IsDlgButtonChecked(dialog, IDC_OPTEDIT_DISPLAY_OUTPUT));
    set(kEditNoEdit, !IsDlgButtonChecked(dialog, IDC_OPTEDIT_EDIT_ON_INSERT));
    set(kEditKeepOld, IsDlgButtonChecked(dialog, IDC_OPTEDIT_KEEP_VALUE));
    set(kEditNoInherit, !IsDlgButtonChecked(dialog, IDC_OPTEDIT_INHERITED));
}

// The value by its form; false when a computed value is refused.
bool readValue(HWND dialog, const EditorState& state, std::string& value) {
    // Although the state is const, its buffer is not: a reference writes itemRef here. onAccept
    // therefore passes a state that points to its copy.
    OptionEditBuffer& buffer = *state.buffer;
    const std::string typed = itemText(dialog, IDC_OPTEDIT_VALUE);
    switch (state.form) {
    case kFormPlain:
        value = typed;
        return true;
    case kFormChoice: {
        const int selected =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_OPTEDIT_CHOICE, CB_GETCURSEL, 0, 0));
        const int current = std::atoi(buffer.value.c_str() + 2);
        // The choice is expressed as a step from the current number: with "?:2;..." and row 2
        // selected the step is 2 + 1 - 2 = 1.
        stepOptionValue(dialog, buffer.kind, buffer.itemRef.c_str(), selected + 1 - current,
                        buffer.value, value);
        return true;
    }
    case kFormComputed: {
        const OptionEditContext& context = optionEditContext();
        // Needs the old value as well as the typed input, because it rebuilds the complete
        // computed value; 0 means the input was refused.
        return checkOptionValue(context.sheet, context.item, dialog, buffer.value, typed, value) !=
               0;
    }
    case kFormReference: {
        value = "?!" + typed;
        HWND list = GetDlgItem(dialog, IDC_OPTEDIT_ITEMREF);
        const auto row = SendMessageA(list, CB_GETCURSEL, 0, 0);
        // With no row selected the earlier reference stays; row 0, "(None)", clears it.
        if (row != CB_ERR) {
            auto* item = reinterpret_cast<ItemRecord*>(
                SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
            buffer.itemRef = row == 0 || !item ? std::string() : textOrEmpty(item->varName);
        }
        return true;
    }
    case kFormToggle: {
        // Keeps the toggle's character, so "?+1;5" with 7 typed becomes "?+1;7". A value too short
        // to have one gets '0'.
        const char state = buffer.value.size() > 2 ? buffer.value[2] : '0';
        value = std::string("?+") + state + ";" + typed;
        return true;
    }
    }
    return true;
}

// The first rename keeps the old name: "Sword" changed to "Blade" with no original name stores
// "Sword" as the original. An original name that was typed takes precedence, and changing the name
// back to "Sword" clears it again.
void readName(HWND dialog, OptionEditBuffer& buffer) {
    const std::string name = itemText(dialog, IDC_OPTEDIT_NAME);
    buffer.originalName = itemText(dialog, IDC_OPTEDIT_ORIGINAL_NAME);
    if (name != buffer.name) {
        if (buffer.originalName.empty())
            buffer.originalName = buffer.name;
        buffer.name = name;
    }
    if (buffer.originalName == buffer.name)
        buffer.originalName.clear();
}

void readFullEditorTexts(HWND dialog, OptionEditBuffer& buffer) {
    readName(dialog, buffer);
    buffer.alias = itemText(dialog, IDC_OPTEDIT_ALIAS);
    if (kindHasExpression(buffer.kind))
        buffer.expression = itemText(dialog, IDC_OPTEDIT_EXPRESSION);
    buffer.displayExp = itemText(dialog, IDC_OPTEDIT_DISPLAY_EXPRESSION);
    buffer.category = itemText(dialog, IDC_OPTEDIT_CATEGORY);
    buffer.itemRefCategory = itemText(dialog, IDC_OPTEDIT_ITEMREF_CATEGORY);
    buffer.selItem = itemText(dialog, IDC_OPTEDIT_SELITEM);
}

// The value written in its kind's normal form; false after the refusal.
bool reformatValue(OptionEditBuffer& buffer) {
    // The reformatting works on an option record, so the buffer is converted to a temporary one
    // and only the value is taken back, cut to the buffer's size.
    OptionRecord option;
    if (!editBufferToOption(buffer, option))
        return false;
    if (!reformatModifier(optionEditContext().item, option))
        return false;
    buffer.value = textOrEmpty(option.value).substr(0, kEditValueSize - 1);
    return true;
}

void onAccept(HWND dialog, int id) {
    EditorState& state = *stateOf(dialog);
    OptionEditBuffer edited = *state.buffer;
    // A second state with the same form but pointing to the copy, so that readValue's change of
    // the item reference is dropped along with the copy if a later check fails.
    EditorState reading = state;
    reading.buffer = &edited;
    if (state.full)
        readFlags(dialog, edited);
    std::string value;
    // A refused value leaves the dialog open with the typed text still in place.
    if (!readValue(dialog, reading, value))
        return;
    edited.value = value.substr(0, kEditValueSize - 1);
    if (state.full)
        readFullEditorTexts(dialog, edited);
    edited.qualifier = itemText(dialog, IDC_OPTEDIT_QUALIFIER);
    // Comes after all fields are read, because the conversion works on the whole buffer, including
    // an expression that was just edited.
    if (!reformatValue(edited))
        return;
    *state.buffer = std::move(edited);
    // Passes the button's id on, which lets editOption tell OK from a request for the full editor.
    EndDialog(dialog, id);
}

void onStep(HWND dialog, int step) {
    EditorState& state = *stateOf(dialog);
    OptionEditBuffer& buffer = *state.buffer;
    // Steps start from the text in the edit, so a number typed but not yet accepted counts.
    const std::string typed = itemText(dialog, IDC_OPTEDIT_VALUE);
    // The input of a computed fraction is stepped as an addition; otherwise the option's own kind
    // applies.
    const int kind =
        state.form == kFormComputed && buffer.kind == kOptionFrac ? kOptionAdd : buffer.kind;
    std::string stepped;
    stepOptionValue(dialog, kind, buffer.itemRef.c_str(), step, typed, stepped);
    if (state.form == kFormComputed) {
        const OptionEditContext& context = optionEditContext();
        std::string rebuilt;
        std::string stored;
        // A refused step returns before either field is written, so input and result keep
        // matching.
        if (!checkOptionValue(context.sheet, context.item, dialog, buffer.value, stepped, rebuilt,
                              &stored))
            return;
        // The rebuilt value is the base that the next step or the accept is checked against, so it
        // is stored right away.
        buffer.value = rebuilt;
        SetDlgItemTextA(dialog, IDC_OPTEDIT_COMPUTED, stored.c_str());
    }
    SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, stepped.c_str());
    // Evaluates the cost only now, since it reads the edit that was just set.
    if (state.form == kFormPlain && buffer.kind == kOptionAuxCost)
        showAuxiliaryCost(dialog, state);
}

void onChooseItem(HWND dialog) {
    const EditorState& state = *stateOf(dialog);
    // The full editor can change the selection text, so it takes what is in the field now; the
    // small dialog has only the buffer's.
    const std::string selection =
        state.full ? itemText(dialog, IDC_OPTEDIT_SELITEM) : state.buffer->selItem;
    std::string name;
    // Only the edit changes here; the name reaches the buffer when the dialog is accepted. A
    // cancelled choice leaves the text alone.
    if (chooseOptionItem(dialog, selection, name))
        SetDlgItemTextA(dialog, IDC_OPTEDIT_VALUE, name.c_str());
}

void onChangeValueType(HWND dialog) {
    EditorState& state = *stateOf(dialog);
    // A plain value typed so far is the one whose type changes.
    if (state.form == kFormPlain)
        state.buffer->value = itemText(dialog, IDC_OPTEDIT_VALUE);
    // The new type may have another form, so the controls are set up again from the changed
    // buffer; any result but 1 leaves them as they are.
    if (runOptionValueTypeDialog(dialog, *state.buffer) == 1)
        setUpValueControls(dialog, state);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
    case IDC_OPTEDIT_MODIFY:
        // Both buttons check and store the input in the same way and differ only in the result
        // they end the dialog with.
        onAccept(dialog, id);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(stateOf(dialog)->full ? kFullEditorHelpContext : kValueDialogHelpContext);
        return TRUE;
    case IDC_OPTEDIT_NAME:
        // Follows each change of the name, so OK is available only while the name has at least one
        // character.
        if (notification == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK),
                         GetWindowTextLengthA(GetDlgItem(dialog, IDC_OPTEDIT_NAME)) > 0);
        return TRUE;
    case IDC_OPTEDIT_UP:
    case IDC_OPTEDIT_DOWN:
        onStep(dialog, id == IDC_OPTEDIT_UP ? 1 : -1);
        return TRUE;
    case IDC_OPTEDIT_CHOOSE:
        onChooseItem(dialog);
        return TRUE;
    case IDC_OPTEDIT_CHANGE:
        onChangeValueType(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

int runEditor(HWND owner, const char* templateName, OptionEditBuffer& buffer) {
    EditorState state{&buffer};
    return static_cast<int>(
        runModalDialog(owner, templateName, editAdjDlg, reinterpret_cast<LPARAM>(&state)));
}

int runFileNameEditor(HWND owner, OptionEditBuffer& buffer) {
    // Works on a copy, so a cancelled file name leaves the buffer unchanged.
    std::string value = buffer.value;
    if (!editOptionFileName(owner, optionEditContext().sheet, value))
        return 2;
    buffer.value = value.substr(0, kEditValueSize - 1);
    return 1;
}

} // namespace

INT_PTR CALLBACK editAdjDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // An owner-drawn control other than the down button is drawn as an up arrow, so a new one
        // in these templates needs its own case.
        drawArrowButton(draw, draw.CtlID == IDC_OPTEDIT_DOWN);
        return TRUE;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

// Gives 1 for accepted, 2 for cancelled and 0 when a quick edit has no editor for the buffer's
// mode. Without quick the mode is not consulted and the full editor opens.
int editOption(HWND owner, OptionEditBuffer& buffer, bool quick) {
    if (quick) {
        switch (buffer.editDialogMode()) {
        case 0: {
            const int result = runEditor(owner, "EditOption", buffer);
            // The modify button leaves the switch and goes on to the full editor below, which
            // starts with the input the small dialog has already stored.
            if (result != IDC_OPTEDIT_MODIFY)
                return result == IDOK ? 1 : 2;
            break;
        }
        case 1:
            return runFileNameEditor(owner, buffer);
        default:
            return 0;
        }
    }
    return runEditor(owner, "editAdjDlg", buffer) == IDOK ? 1 : 2;
}
