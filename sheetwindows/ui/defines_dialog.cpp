/*
 * Lets the user maintain a sheet's variables, arrays and functions through two modal dialogs. The
 * outer one lists sheet.defines, with line i standing for defines[i], and opens the inner editor
 * on one define. A new define is built outside the sheet and inserted once the editor has accepted
 * it, while an existing one is edited by reference in the vector. Each accepted step changes the
 * sheet at once, so closing the outer dialog has nothing left to apply. Definition order is
 * checked after an addition or an edit, and for the whole sheet on closing.
 */
#include "sheetwindows/ui/defines_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "core/ui/text_clipboard.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "resources/resource.h"
#include "resources/sheet_defines_ids.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/sheet_defines.h"

#include <string>
#include <vector>

namespace {

constexpr int kDefinesHelpContext = 121;
constexpr int kArrayHelpContext = 122;
constexpr int kFunctionHelpContext = 123;
constexpr int kVariableHelpContext = 124;

// Any kind other than function or array gets the variable editor. editorHelpContext and isVariable
// make the same split and have to stay in step with it.
const char* editorTemplate(int32_t kind) {
    switch (kind) {
    case kKeywordFunc:
        return "editFuncDef";
    case kKeywordArray:
        return "editArrayDef";
    default:
        return "editVarDef";
    }
}

int editorHelpContext(int32_t kind) {
    switch (kind) {
    case kKeywordFunc:
        return kFunctionHelpContext;
    case kKeywordArray:
        return kArrayHelpContext;
    default:
        return kVariableHelpContext;
    }
}

// The editors stretch their name and formula (or element list) with the
// dialog; the buttons keep to the right.
constexpr unsigned kFormulaLayout[] = {
    IDC_DEFINE_NAME | kLayoutGrowWidth,
    IDC_DEFINE_FORMULA | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_DEFINE_CURRENT_VALUE | kLayoutGrowWidth | kLayoutMoveDown,
    IDC_DEFINE_SET | kLayoutMoveDown,
    IDC_DEFINE_SCRIPT_ADDED | kLayoutMoveDown,
    IDOK | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveRight,
    0,
};
// Each entry joins a control id with its layout flags in one number, so ids must not reach into
// the flag bits. The closing 0 is needed: onInitDialog picks between two tables of different
// length, which leaves a plain pointer without a size.
constexpr unsigned kArrayLayout[] = {
    IDC_DEFINE_NAME | kLayoutGrowWidth,
    IDC_DEFINE_ELEMENTS | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_DEFINE_ELEMENT | kLayoutGrowWidth | kLayoutMoveDown,
    IDC_DEFINE_ADD | kLayoutMoveRight,
    IDC_DEFINE_CHANGE | kLayoutMoveRight,
    IDC_DEFINE_DELETE | kLayoutMoveRight,
    IDC_DEFINE_COPY | kLayoutMoveRight,
    IDC_DEFINE_CUT | kLayoutMoveRight,
    IDC_DEFINE_PASTE | kLayoutMoveRight,
    IDOK | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveRight,
    0,
};

// One define's editor, a view over the define: OK stores the fields in it
// and in the sheet's table, and stays open when that is refused.
class DefineEditorDialog : public DialogBase {
  public:
    // Keeps references to both arguments, so the define must neither move nor go away while the
    // editor is open.
    DefineEditorDialog(HWND owner, CharacterSheet& sheet, DataSheetDefine& define)
        : DialogBase(editorTemplate(define.kind), owner, editorHelpContext(define.kind)),
          sheet_(sheet), define_(define) {}

  protected:
    BOOL onInitDialog() override {
        SendMessageA(getItem(IDC_DEFINE_NAME), EM_LIMITTEXT, kMaxDefineName, 0);
        if (isArray())
            initArray();
        else
            initFormula();
        enableLayout(isArray() ? kArrayLayout : kFormulaLayout);
        centerDialog();
        // Runs after the fields are filled, because the state of OK depends on their contents.
        updateButtons();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        const int notification = HIWORD(wParam);
        switch (id) {
        // The result 1 stands for a stored define, and runDefineEditor tests for exactly that.
        // Cancel ends with 2.
        case IDOK:
            if (store())
                end(1);
            return TRUE;
        case IDCANCEL:
            end(2);
            return TRUE;
        case IDC_DEFINE_NAME:
        case IDC_DEFINE_FORMULA:
        case IDC_DEFINE_ELEMENT:
            if (notification == EN_CHANGE)
                updateButtons();
            return TRUE;
        case IDC_DEFINE_SET:
            setCurrentFormula();
            return TRUE;
        case IDC_DEFINE_ELEMENTS:
            // The list box reports LBN_SELCHANGE for the user's own selections but not for
            // LB_SETCURSEL. Code that selects a line therefore calls showSelectedElement itself
            // where the field should follow.
            if (notification == LBN_SELCHANGE)
                showSelectedElement();
            else if (notification == LBN_DBLCLK)
                SetFocus(getItem(IDC_DEFINE_ELEMENT));
            return TRUE;
        case IDC_DEFINE_ADD:
        case IDC_DEFINE_CHANGE:
            putElement(id == IDC_DEFINE_ADD, elementField());
            return TRUE;
        case IDC_DEFINE_DELETE:
            deleteElement();
            return TRUE;
        case IDC_DEFINE_COPY:
        case IDC_DEFINE_CUT:
            // The tests run in this order on purpose: there must be a selection, then the
            // clipboard must accept the text, and just then does Cut delete. A failed copy thus
            // never loses the element.
            if (selected() >= 0 &&
                putTextOnClipboard(getWindow(), elements_[static_cast<std::size_t>(selected())]) &&
                id == IDC_DEFINE_CUT)
                deleteElement();
            return TRUE;
        case IDC_DEFINE_PASTE:
            pasteElement();
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    bool isArray() const { return define_.kind == kKeywordArray; }
    bool isVariable() const { return define_.kind != kKeywordFunc && !isArray(); }

    void initFormula() {
        HWND formula = getItem(IDC_DEFINE_FORMULA);
        SendMessageA(formula, EM_LIMITTEXT, kMaxDefineFormula, 0);
        // With a single value, EM_SETTABSTOPS repeats the stop at that distance. 8 dialog units
        // are about two average characters.
        const int tabStop = 8;
        SendMessageA(formula, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        setItemText(IDC_DEFINE_NAME, listedDefineName(define_));
        setItemText(IDC_DEFINE_FORMULA, defineDefinition(define_));
        if (isVariable()) {
            setCheck(IDC_DEFINE_SCRIPT_ADDED, define_.scriptAdded ? BST_CHECKED : BST_UNCHECKED);
            showCurrentValue();
        }
    }

    void initArray() {
        const std::string header = listedDefineName(define_);
        // The listed name of an array may carry a bracketed part, which the name field leaves out:
        // "costs[3]" becomes "costs". Without a bracket, find returns npos and the whole text is
        // kept.
        setItemText(IDC_DEFINE_NAME, header.substr(0, header.find('[')));
        SendMessageA(getItem(IDC_DEFINE_ELEMENT), EM_LIMITTEXT, kMaxArrayElementPaste, 0);
        // A new define still has an empty name and no definition to split, so it starts with no
        // elements.
        if (!define_.name.empty())
            elements_ = splitArrayElements(defineDefinition(define_));
        showElements(elements_.empty() ? -1 : 0);
        showSelectedElement();
    }

    // Without a symbol for the define, the text stays empty and the field is cleared.
    void showCurrentValue() {
        const ExprSymbol* symbol = defineSymbol(sheet_, define_);
        std::string text;
        if (symbol)
            formatValueToString(symbol->value, text);
        setItemText(IDC_DEFINE_CURRENT_VALUE, text);
    }

    // The formula becomes the variable's at once; its initial value in the
    // sheet changes only on OK.
    void setCurrentFormula() {
        ExprSymbol* symbol = defineSymbol(sheet_, define_);
        if (!symbol)
            return;
        std::string text;
        getItemText(IDC_DEFINE_FORMULA, text);
        // A negative result reports an error. The current value is read again either way, so the
        // field shows what the symbol really holds.
        if (setVariableFormula(*sheet_.symbols, symbol, text) < 0)
            showExprError(text.c_str());
        showCurrentValue();
    }

    int selected() const {
        return static_cast<int>(SendMessageA(getItem(IDC_DEFINE_ELEMENTS), LB_GETCURSEL, 0, 0));
    }

    std::string elementField() const {
        std::string text;
        getItemText(IDC_DEFINE_ELEMENT, text);
        return text;
    }

    // Rebuilds the whole list box from elements_, so change the vector first and call this
    // afterwards. It keeps line i equal to elements_[i], which selected() relies on, and also
    // refreshes the count and the buttons. Pass -1 to select nothing.
    void showElements(int select) {
        HWND list = getItem(IDC_DEFINE_ELEMENTS);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& element : elements_)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(element.c_str()));
        if (select >= 0)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
        setItemText(IDC_DEFINE_COUNT, std::to_string(elements_.size()));
        updateButtons();
    }

    void showSelectedElement() {
        const int at = selected();
        if (at < 0)
            return;
        setItemText(IDC_DEFINE_ELEMENT, elements_[static_cast<std::size_t>(at)]);
        SendMessageA(getItem(IDC_DEFINE_ELEMENT), EM_SETSEL, 0, -1);
    }

    // Shared by Add, Change and Paste. The helpers return the index of the affected element, which
    // becomes the selection; a negative index means that nothing was done, and the list is left as
    // it is.
    void putElement(bool add, const std::string& text) {
        if (text.empty())
            return;
        const int at = add ? addArrayElement(elements_, selected(), text)
                           : changeArrayElement(elements_, selected(), text);
        if (at >= 0)
            showElements(at);
    }

    void deleteElement() {
        const int at = selected();
        if (at < 0)
            return;
        elements_.erase(elements_.begin() + at);
        // The selection stays at the same index, or moves to the new last element. Deleting index
        // 3 of 4 leaves 3 elements, so min(3, 2) selects 2; deleting index 1 selects 1 again.
        showElements(elements_.empty() ? -1 : std::min<int>(at, int(elements_.size()) - 1));
        showSelectedElement();
    }

    void pasteElement() {
        std::string text;
        if (!getClipboardText(getWindow(), text, kMaxArrayElementPaste))
            return;
        // EM_LIMITTEXT restrains what the user enters but not text set by the program, so the
        // length is bounded here before it goes into the field and the list.
        text.resize(std::min(text.size(), kMaxArrayElementPaste));
        setItemText(IDC_DEFINE_ELEMENT, text);
        // Adds the pasted text as one element, as the Add button would. It is not split into
        // several.
        putElement(true, text);
    }

    // Decides what can be pressed from the fields, the elements and the clipboard. Functions and
    // variables need a name and a formula, arrays a name and at least one element. The early
    // return keeps the array controls out of it for the other kinds.
    void updateButtons() {
        std::string name;
        getItemText(IDC_DEFINE_NAME, name);
        if (!isArray()) {
            std::string formula;
            getItemText(IDC_DEFINE_FORMULA, formula);
            EnableWindow(getItem(IDOK), !name.empty() && !formula.empty());
            if (isVariable())
                EnableWindow(getItem(IDC_DEFINE_SET), defineSymbol(sheet_, define_) != nullptr);
            return;
        }
        const bool field = !elementField().empty();
        const bool any = !elements_.empty();
        EnableWindow(getItem(IDOK), !name.empty() && any);
        EnableWindow(getItem(IDC_DEFINE_ADD), field);
        EnableWindow(getItem(IDC_DEFINE_CHANGE), field && any);
        for (int id : {IDC_DEFINE_DELETE, IDC_DEFINE_COPY, IDC_DEFINE_CUT})
            EnableWindow(getItem(id), any);
        EnableWindow(getItem(IDC_DEFINE_PASTE), clipboardHasText());
    }

    // Returns true when the sheet accepted the define, which lets OK close the editor. Any result
    // other than 1 from the save functions counts as a refusal.
    bool store() {
        std::string name;
        getItemText(IDC_DEFINE_NAME, name);
        if (isArray())
            return saveArrayDefinition(sheet_, define_, name, elements_) == 1;
        std::string formula;
        getItemText(IDC_DEFINE_FORMULA, formula);
        if (saveDefinition(sheet_, define_, name, formula) != 1)
            return false;
        // Handled after the definition is saved, so a refused save leaves the flag as it was. The
        // sheet is marked here just when the flag differs from the stored one.
        const bool scriptAdded = isVariable() && getCheck(IDC_DEFINE_SCRIPT_ADDED) == BST_CHECKED;
        if (isVariable() && scriptAdded != define_.scriptAdded) {
            define_.scriptAdded = scriptAdded;
            markSheetModified(&sheet_, 1);
        }
        return true;
    }

    CharacterSheet& sheet_;
    DataSheetDefine& define_;
    // Working copy of the array's elements. The define receives them in store, so Cancel simply
    // drops them.
    std::vector<std::string> elements_;
};

bool runDefineEditor(HWND owner, CharacterSheet& sheet, DataSheetDefine& define) {
    DefineEditorDialog editor(owner, sheet, define);
    return editor.doModal() == 1;
}

// The list of all defines and the commands on it. It works directly on sheet_.defines and keeps no
// copy, so every change to the vector's contents or order needs a refill for the line numbers to
// match again.
class ModifyDefinesDialog : public DialogBase {
  public:
    ModifyDefinesDialog(HWND owner, CharacterSheet& sheet)
        : DialogBase("editVariables", owner, kDefinesHelpContext), sheet_(sheet) {}

  protected:
    BOOL onInitDialog() override {
        refill(0);
        centerDialog();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        switch (id) {
        // OK and Cancel do the same, since the changes are already in the sheet and Cancel undoes
        // nothing. Answering the order check with cancel keeps the dialog open.
        case IDOK:
        case IDCANCEL:
            if (checkDefinesOrder(sheet_) != kAnswerCancel)
                end(1);
            return TRUE;
        case IDC_DEFINES_VARIABLE:
            addNew(kKeywordVar);
            return TRUE;
        case IDC_DEFINES_ARRAY:
            addNew(kKeywordArray);
            return TRUE;
        case IDC_DEFINES_FUNCTION:
            addNew(kKeywordFunc);
            return TRUE;
        case IDC_DEFINES_EDIT:
            editSelected();
            return TRUE;
        case IDC_DEFINES_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                editSelected();
            return TRUE;
        case IDC_DEFINES_DELETE:
            deleteSelected(true);
            return TRUE;
        case IDC_DEFINES_COPY:
        case IDC_DEFINES_CUT:
            // Cut deletes after the text has reached the clipboard, and without the question about
            // dependants that Delete asks.
            if (selected() >= 0 &&
                putTextOnClipboard(getWindow(),
                                   defineClipboardText(sheet_.defines[selectedAt()])) &&
                id == IDC_DEFINES_CUT)
                deleteSelected(false);
            return TRUE;
        case IDC_DEFINES_PASTE:
            paste();
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    int selected() const {
        return static_cast<int>(SendMessageA(getItem(IDC_DEFINES_LIST), LB_GETCURSEL, 0, 0));
    }
    // Call it after checking that selected() is not negative: LB_ERR is -1 and would turn into a
    // huge index.
    std::size_t selectedAt() const { return static_cast<std::size_t>(selected()); }
    // New defines go after the selected line, or at the top.
    std::size_t insertionPlace() const { return static_cast<std::size_t>(selected() + 1); }

    void refill(int select) {
        HWND list = getItem(IDC_DEFINES_LIST);
        // Redrawing is off while the lines are replaced, to avoid flicker. Turning it on again
        // does not repaint by itself, hence the InvalidateRect below.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const DataSheetDefine& define : sheet_.defines)
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(listedDefineName(define).c_str()));
        const int count = static_cast<int>(sheet_.defines.size());
        if (count > 0)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::min(select, count - 1)), 0);
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        updateButtons();
    }

    void updateButtons() {
        const bool any = !sheet_.defines.empty();
        for (int id : {IDC_DEFINES_LIST, IDC_DEFINES_EDIT, IDC_DEFINES_DELETE, IDC_DEFINES_COPY,
                       IDC_DEFINES_CUT})
            EnableWindow(getItem(id), any);
        EnableWindow(getItem(IDC_DEFINES_PASTE), clipboardHasText());
    }

    void addNew(int32_t kind) {
        // Belongs to this function until the editor accepts it. After a cancel it is dropped and
        // the sheet's list has gained no entry.
        DataSheetDefine define;
        define.kind = kind;
        if (!runDefineEditor(getWindow(), sheet_, define))
            return;
        // The place that insertDefine returns is used from here on, for the selection and for the
        // order check.
        const std::size_t place = insertDefine(sheet_, insertionPlace(), std::move(define));
        refill(static_cast<int>(place));
        checkDefineOrder(sheet_, place, false);
    }

    void editSelected() {
        if (selected() < 0)
            return;
        // The index is taken before the editor opens and used again afterwards. The editor holds a
        // reference to this vector element, so sheet_.defines must not be resized until it closes.
        const std::size_t at = selectedAt();
        if (!runDefineEditor(getWindow(), sheet_, sheet_.defines[at]))
            return;
        checkDefineOrder(sheet_, at, false);
        // The edit may have changed the listed name, so the lines are built again.
        refill(static_cast<int>(at));
    }

    void deleteSelected(bool ask) {
        if (selected() < 0)
            return;
        const std::size_t at = selectedAt();
        // The dependants are looked up just when a question is wanted. No and Cancel both keep the
        // define, as anything but Yes returns.
        if (ask && defineHasDependants(sheet_, at) &&
            showMessageCaption(getWindow(), "Warning", kMessageExclamation | kMessageYesNoCancel,
                               "Other variables reference this entry. Are you sure you want "
                               "to delete it?") != kAnswerYes)
            return;
        deleteDefine(sheet_, at);
        refill(static_cast<int>(at));
    }

    void paste() {
        std::string text;
        if (!getClipboardText(getWindow(), text, kMaxPastedDefine))
            return;
        const int place = pasteDefine(sheet_, text, insertionPlace());
        // A negative place means that no define was inserted, and the list is left as it is.
        if (place >= 0)
            refill(place);
    }

    CharacterSheet& sheet_;
};

} // namespace

void editDefines(HWND owner, CharacterSheet& sheet) {
    ModifyDefinesDialog dialog(owner, sheet);
    // The result is not needed, since accepted changes are already in the sheet.
    dialog.doModal();
}
