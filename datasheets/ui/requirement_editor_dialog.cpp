/*
 * Edits one requirement term in a modal dialog whose enabled controls follow the choices made in
 * it. The term is turned into a set of fields that fills the controls, and the controls are read
 * back into such a set as they change, to decide which of them are enabled and whether OK is. The
 * controls themselves hold the state between messages. OK checks the fields, evaluates the
 * comparison value and only then writes the term.
 */
#include "datasheets/ui/requirement_editor_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "datasheets/requirement_editor_form.h"
#include "items/ui/select_item_dialog.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"

#include <algorithm>

namespace {

constexpr int kHelpContext = 132;

// Holds references to the caller's term and context, so both must outlive the dialog. The term is
// written in store alone; the other methods work on the controls.
class RequirementEditorDialog : public DialogBase {
  public:
    RequirementEditorDialog(HWND parent, RequirementTerm& term,
                            const RequirementEditorContext& context)
        : DialogBase("EditRequirement", parent, kHelpContext), term_(term), context_(context) {}

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void showFields(const RequirementEditorFields& fields);
    RequirementEditorFields readFields() const;
    void enableForMode(bool comboJustSelected);
    void browseItems();
    bool readValue(const RequirementEditorFields& fields, ExprValue& value);
    void store();

    RequirementTerm& term_;
    const RequirementEditorContext& context_;
};

HWND combo(const DialogBase& dialog, int id) {
    return dialog.getItem(id);
}

BOOL RequirementEditorDialog::onInitDialog() {
    // Typing limits matching the longest text each part of a term may have. The list name box is a
    // combo box, which takes CB_LIMITTEXT where the edit boxes take EM_LIMITTEXT.
    const struct {
        int id;
        std::size_t length;
    } limits[] = {{kEditorExpression, kReqMaxItem}, {kEditorItem, kReqMaxItem},
                  {kEditorOption, kReqMaxOption},   {kEditorCategory, kReqMaxCategory},
                  {kEditorValue, kReqMaxValueText}, {kEditorMessage, kReqMaxMessage},
                  {kEditorWindow, kReqMaxList}};
    for (const auto& limit : limits)
        SendMessageA(getItem(limit.id), limit.id == kEditorWindow ? CB_LIMITTEXT : EM_LIMITTEXT,
                     limit.length, 0);
    for (const std::string& name : context_.windows)
        SendMessageA(combo(*this, kEditorWindow), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(name.c_str()));
    // Operators are added in the order of their codes because showFields selects by position, as
    // op - kReqLess. Each row also carries its code as item data, which is what readFields takes
    // back.
    for (int op = kReqLess; op <= kReqGreater; ++op) {
        const LRESULT at = SendMessageA(combo(*this, kEditorOperator), CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(requirementOperatorText(op)));
        SendMessageA(combo(*this, kEditorOperator), CB_SETITEMDATA, at, op);
    }
    const RequirementEditorFields fields =
        requirementEditorFields(term_, context_.windows, context_.currentWindow);
    showFields(fields);
    // Runs after the fields are shown, since it works from what the controls contain.
    enableForMode(false);
    const int focus = fields.form == kEditorExpressionForm ? kEditorExpression
                      : fields.form == kEditorCountForm    ? kEditorCount
                                                           : kEditorItem;
    SetFocus(getItem(focus));
    // FALSE tells Windows that the focus has been set here; TRUE would move it to the default
    // control.
    return FALSE;
}

void RequirementEditorDialog::showFields(const RequirementEditorFields& fields) {
    // The form and count form values are themselves radio button ids. CheckRadioButton clears
    // every button between the first and last id and checks the given one, so the ids of each
    // group must stay contiguous.
    CheckRadioButton(window_, kEditorExpressionForm, kEditorCountForm, fields.form);
    CheckRadioButton(window_, kEditorInList, kEditorOfCategories, fields.countForm);
    setCheck(kEditorOptionBox, fields.option ? BST_CHECKED : BST_UNCHECKED);
    setCheck(kEditorValueBox, fields.value ? BST_CHECKED : BST_UNCHECKED);
    setCheck(kEditorSingleItem, fields.singleItem ? BST_CHECKED : BST_UNCHECKED);
    // The position is counted from kReqLess, so kReqLess selects row 0 and the next code row 1. -1
    // clears the selection for a term without an operator.
    SendMessageA(combo(*this, kEditorOperator), CB_SETCURSEL,
                 fields.op == kReqNoOperator ? -1 : fields.op - kReqLess, 0);
    setItemText(kEditorExpression, fields.expression);
    setItemText(kEditorItem, fields.item);
    setItemText(kEditorOption, fields.optionName);
    setItemText(kEditorCount, fields.count);
    setItemText(kEditorCategory, fields.category);
    setItemText(kEditorCategoryNumber, fields.categories);
    setItemText(kEditorValue, fields.valueText);
    setItemText(kEditorWindow, fields.window);
    setItemText(kEditorMessage, fields.message);
}

// Reads the controls into a fresh set of fields. Where no radio button of a group is checked or no
// operator is selected, the field keeps its default.
RequirementEditorFields RequirementEditorDialog::readFields() const {
    RequirementEditorFields fields;
    for (int form : {kEditorExpressionForm, kEditorItemForm, kEditorCountForm})
        if (getCheck(form) == BST_CHECKED)
            fields.form = form;
    for (int countForm : {kEditorInList, kEditorInCategory, kEditorOfCategories})
        if (getCheck(countForm) == BST_CHECKED)
            fields.countForm = countForm;
    fields.option = getCheck(kEditorOptionBox) == BST_CHECKED;
    fields.value = getCheck(kEditorValueBox) == BST_CHECKED;
    fields.singleItem = getCheck(kEditorSingleItem) == BST_CHECKED;
    const LRESULT op = SendMessageA(combo(*this, kEditorOperator), CB_GETCURSEL, 0, 0);
    if (op != CB_ERR)
        fields.op =
            static_cast<int>(SendMessageA(combo(*this, kEditorOperator), CB_GETITEMDATA, op, 0));
    getItemText(kEditorExpression, fields.expression);
    getItemText(kEditorItem, fields.item);
    getItemText(kEditorOption, fields.optionName);
    getItemText(kEditorCount, fields.count);
    getItemText(kEditorCategory, fields.category);
    getItemText(kEditorCategoryNumber, fields.categories);
    getItemText(kEditorValue, fields.valueText);
    getItemText(kEditorWindow, fields.window);
    getItemText(kEditorMessage, fields.message);
    return fields;
}

// Reads the controls, derives the mode from them and enables exactly the controls listed for that
// mode. comboJustSelected is true during CBN_SELCHANGE, when a combo box's edit part still holds
// the text from before the selection; the completeness test is told so, because the list name just
// read may be out of date.
void RequirementEditorDialog::enableForMode(bool comboJustSelected) {
    const RequirementEditorFields fields = readFields();
    const std::span<const int> enabled = requirementEditorControls(requirementEditorMode(fields));
    for (int id : allRequirementEditorControls())
        EnableWindow(getItem(id), std::find(enabled.begin(), enabled.end(), id) != enabled.end());
    EnableWindow(getItem(IDOK), requirementEditorComplete(fields, comboJustSelected));
}

void RequirementEditorDialog::browseItems() {
    std::string window;
    getItemText(kEditorWindow, window);
    // With no list name entered, the context's current list is used instead. The range check
    // covers -1, meaning none, and an index beyond the names offered.
    if (window.empty() && context_.currentWindow >= 0 &&
        context_.currentWindow < static_cast<int>(context_.windows.size()))
        window = context_.windows[static_cast<std::size_t>(context_.currentWindow)];
    SelectItemRequest request;
    request.owner = window_;
    request.gameSystem = context_.gameSystem;
    request.sheet = context_.sheet;
    if (context_.gameSystem) {
        // The lookup is tried with true first and repeated with false only when that finds no
        // category. Without a game system the request carries no category from here.
        request.category = findGameSystemCategory(*context_.gameSystem, window, true);
        if (!request.category)
            request.category = findGameSystemCategory(*context_.gameSystem, window, false);
    }
    ItemRecord* chosen = nullptr;
    // Only the chosen item's name goes into the box; the term waits for OK.
    if (runSelectItemDialog(request, chosen) == 1 && chosen)
        setItemText(kEditorItem, textOrEmpty(chosen->name));
}

// A value that does not evaluate may still be kept, as 0, when the user
// says so; false leaves the dialog open.
bool RequirementEditorDialog::readValue(const RequirementEditorFields& fields, ExprValue& value) {
    std::string error;
    // With no value to evaluate, the caller's value stays as it was, 0 from store, and the result
    // is true.
    if (!requirementEditorHasValue(fields) ||
        evaluateRequirementEditorValue(context_.sheet, context_.item, fields.valueText, value,
                                       error))
        return true;
    return runMessageDialog(
               window_,
               "The expression cannot be parsed. Make sure that it is correct.\r\n\r\n" + error,
               "Can't Parse Expression", kMessageOkCancel | kMessageExclamation) == kAnswerOk;
}

// The order matters: the fields are checked first, then the value is evaluated, and either step
// can return with the dialog still open. The term is written after both have passed, just before
// the dialog ends.
void RequirementEditorDialog::store() {
    const RequirementEditorFields fields = readFields();
    RequirementEditorError error;
    ExprValue value(0);
    if (!checkRequirementEditorFields(fields, error)) {
        runMessageDialog(window_, error.text, error.caption, kMessageExclamation);
        return;
    }
    if (!readValue(fields, value))
        return;
    storeRequirementEditorFields(fields, value, term_, error);
    end(IDOK);
}

BOOL RequirementEditorDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    const int code = HIWORD(wParam);
    switch (id) {
    case kEditorExpressionForm:
    case kEditorItemForm:
    case kEditorCountForm:
        // The check must be set before enableForMode, which reads the chosen form back from the
        // buttons.
        CheckRadioButton(window_, kEditorExpressionForm, kEditorCountForm, id);
        enableForMode(false);
        return TRUE;
    case kEditorInList:
    case kEditorInCategory:
    case kEditorOfCategories:
        CheckRadioButton(window_, kEditorInList, kEditorOfCategories, id);
        enableForMode(false);
        return TRUE;
    case kEditorOptionBox:
        // Enabling comes before SetFocus because a disabled edit box cannot take keyboard input.
        enableForMode(false);
        if (getCheck(kEditorOptionBox) == BST_CHECKED)
            SetFocus(getItem(kEditorOption));
        return TRUE;
    case kEditorValueBox:
        enableForMode(false);
        return TRUE;
    case kEditorWindow:
    case kEditorOperator:
        // Typing in the list name and selecting from a list both re-evaluate the dialog, but only
        // a selection has the edit text lagging behind.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
            enableForMode(code == CBN_SELCHANGE);
        return TRUE;
    case kEditorBrowse:
        browseItems();
        return TRUE;
    case IDOK:
        store();
        return TRUE;
    default:
        // Catches typing in the edit boxes, so OK and the enabled controls keep up with each
        // keystroke. Other commands without a case here, Cancel among them, go to the base class.
        if (code == EN_CHANGE) {
            enableForMode(false);
            return TRUE;
        }
        return DialogBase::onCommand(id, wParam, lParam);
    }
}

} // namespace

bool editRequirementTerm(HWND parent, RequirementTerm* term,
                         const RequirementEditorContext& context) {
    if (!term) {
        runMessageDialog(parent, "Error editing requirement", "", kMessageExclamation);
        return false;
    }
    // The references the dialog takes stay valid because doModal returns before this function
    // does. On IDOK, store has already updated the term.
    RequirementEditorDialog dialog(parent, *term, context);
    return dialog.doModal() == IDOK;
}
