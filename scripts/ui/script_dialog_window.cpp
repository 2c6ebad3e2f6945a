/*
 * Builds a script's dialog on top of a dialog template, runs it modally and stores what the user
 * entered. On WM_INITDIALOG a builder walks the script's controls in order, creating each child
 * window at a running position, then sizes and centres the dialog around them. The ScriptDialog
 * passed in is shared by every step: its pointer sits in the window's user data, and each
 * control's window handle is written back into it so that later messages can be traced to their
 * control. OK or a value button reads the controls back and stores them, and the dialog ends only
 * if all of that succeeds.
 */
#include "scripts/ui/script_dialog_window.h"

#include "core/host.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "expr/symbol_table.h"
#include "resources/resource.h"
#include "scripts/script_state.h"
#include "scripts/script_subroutines.h"
#include "scripts/ui/match_box.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Ids are handed out upwards from here and only serve window creation. Messages are matched to
// controls by window handle, not by id.
constexpr int kFirstControlId = 100;
constexpr int kDefaultLayoutWidth = 600;
// Upper limit for the measured width of one entry, so a very long text cannot stretch its list and
// the dialog without bound.
constexpr int kMaxEntryWidth = 600;
// A list grows with its entries up to this many lines and scrolls beyond that.
constexpr int kVisibleEntries = 10;
// Longest text taken from a control, without the terminating null. Longer input is cut to this
// length when it is read.
constexpr std::size_t kMaxReadText = 511;

// Yields null for messages that arrive before WM_INITDIALOG has stored the pointer, so callers
// have to test it.
ScriptDialog* dialogOf(HWND window) {
    return reinterpret_cast<ScriptDialog*>(GetWindowLongPtrA(window, DWLP_USER));
}

std::string windowString(HWND window) {
    char text[kMaxReadText + 1] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Works for list boxes and combo boxes alike because the caller supplies the matching pair of
// messages. The length is asked first so that the buffer fits; the error result is negative and
// therefore gives an empty text, as an empty entry does.
std::string listText(HWND list, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = SendMessageA(list, lengthMessage, index, 0);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    SendMessageA(list, textMessage, index, reinterpret_cast<LPARAM>(text.data()));
    return text.substr(0, kMaxReadText);
}

std::string treeText(HWND tree, HTREEITEM item) {
    char text[kMaxReadText + 1] = "";
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    TreeView_GetItem(tree, &data);
    return text;
}

// Measures texts in the dialog's font.
class Measure {
  public:
    // Borrows the dialog's DC and selects its font for as long as the object lives, so measured
    // sizes match what the controls will show once they get the same font.
    explicit Measure(HWND dialog)
        : window_(dialog), dc_(GetDC(dialog)),
          old_(SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)))) {
    }
    ~Measure() {
        // The old font has to be selected back before the DC is released.
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    // A copy would restore the font and release the same DC a second time.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    SIZE line(const std::string& text) const {
        SIZE size{};
        // An empty text is measured as one space to get a real line height, and its width is then
        // set to zero. A control without a label thus still gets a row of normal height.
        GetTextExtentPoint32A(dc_, text.empty() ? " " : text.c_str(),
                              text.empty() ? 1 : static_cast<int>(text.size()), &size);
        if (text.empty())
            size.cx = 0;
        return size;
    }
    SIZE wrapped(const std::string& text, int width) const {
        // With DT_CALCRECT nothing is drawn: the rectangle's bottom grows to the height of the
        // wrapped lines and its right edge moves to the widest line. A single word wider than the
        // given width can push it past that width.
        RECT rect{0, 0, width, 0};
        DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &rect,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return {rect.right, rect.bottom};
    }
    bool valid() const { return dc_ != nullptr; }

  private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

// Lays the controls out in one pass from top to bottom and makes a few corrections at the end. It
// lives only during WM_INITDIALOG, and its measuring DC is held for that whole time.
class DialogBuilder {
  public:
    DialogBuilder(HWND window, ScriptDialog& dialog)
        : window_(window), dialog_(dialog), measure_(window) {}

    bool build();

  private:
    bool buildControl(std::size_t index);
    HWND create(const char* className, const std::string& text, DWORD style, int id, int x, int y,
                int width, int height, DWORD exStyle = 0);
    bool addLabel(const ScriptControl& control);
    bool fillEntries(ScriptControl& control, HWND window, int& widest);
    bool finishMatchList();
    void placeTemplateButtons(int width, int height);
    void layoutScriptButtons(int width);

    HWND window_;
    ScriptDialog& dialog_;
    Measure measure_;
    HFONT font_ = nullptr;
    // x_ and y_ are where the next control goes, in client coordinates. rowHeight_ is the tallest
    // share of the current row so far, and y_ moves down by it when the row ends.
    int x_ = 8, y_ = 8, rowHeight_ = 0, nextId_ = kFirstControlId;
    // Width at which static text wraps; the script's own dialog width replaces it when one is
    // given.
    int layoutWidth_ = kDefaultLayoutWidth;
    // Client width that the controls placed so far need, including a right margin. It only grows.
    int neededWidth_ = 0;
    int buttonHeight_ = 0, lineHeight_ = 0;
    // Set by the first script button, which also removes the template's OK, Cancel and Help. From
    // then on those three windows must not be used.
    bool scriptButtons_ = false;
    // Set once a control has taken the focus, so that later ones do not take it away.
    bool focused_ = false;
    HWND matchList_ = nullptr;
};

// Every child window is made here, so each one gets the dialog's font, and a failure is reported
// once. Callers only have to pass the null on as a failed build.
HWND DialogBuilder::create(const char* className, const std::string& text, DWORD style, int id,
                           int x, int y, int width, int height, DWORD exStyle) {
    HWND control = CreateWindowExA(
        exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE)), nullptr);
    if (control == nullptr) {
        scriptError("Unable to create script dialog");
        return nullptr;
    }
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

// Puts the label 4 pixels below the row's top to line up with the text inside the control that
// follows, then moves x_ past it.
bool DialogBuilder::addLabel(const ScriptControl& control) {
    const SIZE size = measure_.line(control.label);
    if (!create("STATIC", control.label, SS_LEFT, nextId_++, x_, y_ + 4, size.cx, size.cy))
        return false;
    // Advances to the next multiple of 16 that leaves a gap of at least 2 pixels: a label 50 wide
    // moves x_ by 64, one 14 wide by 16, and one 15 wide by 32. Labels of similar length therefore
    // start their controls in the same column.
    x_ += ((size.cx + 1) / 16 + 1) * 16;
    return true;
}

// Adds the expanded entries to a freshly made control, selects the ones that match the variable's
// present value, and reports the widest entry so that the caller can size the window afterwards.
bool DialogBuilder::fillEntries(ScriptControl& control, HWND window, int& widest) {
    std::vector<std::string> texts;
    if (!expandDialogEntries(dialog_, control, texts))
        return false;
    const std::string current = initialControlText(dialog_, control);
    const std::vector<std::string> chosen = control.hasFlag(kScriptControlMultiSelect)
                                                ? initialSelectedTexts(dialog_, control)
                                                : std::vector<std::string>{};
    // Used for combo boxes only, which are matched by number and not by text.
    const int currentValue = std::atoi(current.c_str());
    const int indent = GetSystemMetrics(SM_CXVSCROLL);
    // Stack of open tree levels. The root stays at the bottom, so back() is valid for every
    // insert.
    std::vector<HTREEITEM> parents{TVI_ROOT};
    HTREEITEM last = nullptr, toSelect = nullptr;
    widest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        int width = std::min(static_cast<int>(measure_.line(text).cx), kMaxEntryWidth);
        switch (control.kind) {
        case kScriptListbox: {
            const LRESULT at =
                SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // Multiple-selection list boxes ignore LB_SETCURSEL, so each chosen text is selected
            // on its own with LB_SETSEL.
            if (control.hasFlag(kScriptControlMultiSelect)) {
                if (std::find(chosen.begin(), chosen.end(), text) != chosen.end())
                    SendMessageA(window, LB_SETSEL, TRUE, at);
            } else if (text == current) {
                SendMessageA(window, LB_SETCURSEL, at, 0);
            }
            width += 8;
            break;
        }
        case kScriptMatchlist:
            SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            break;
        case kScriptCombobox:
        case kScriptDropdown:
        case kScriptEditcombo: {
            const LRESULT at =
                SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (control.kind == kScriptCombobox) {
                // The number travels with the entry as item data and is read back by setValues.
                // Texts beyond the control's own entries get 0.
                const int32_t value = i < control.entries.size() ? control.entries[i].value : 0;
                SendMessageA(window, CB_SETITEMDATA, at, value);
                // The empty test matters because atoi turns an empty text into 0, which would
                // select an entry whose value is 0 although nothing was set.
                if (!current.empty() && value == currentValue)
                    SendMessageA(window, CB_SETCURSEL, at, 0);
            } else if (control.kind == kScriptDropdown && !current.empty() &&
                       SendMessageA(window, CB_GETCURSEL, 0, 0) == CB_ERR &&
                       text.rfind(current, 0) == 0) {
                SendMessageA(window, CB_SETCURSEL, at, 0);
            }
            break;
        }
        case kScriptTreelist: {
            // Braces are structure, not entries: an opening one makes the item added last the
            // parent of what follows. One that comes before the first item has nothing to open and
            // is ignored.
            if (text == "{") {
                if (last != nullptr)
                    parents.push_back(last);
                continue;
            }
            if (text == "}") {
                // A surplus closing brace is ignored so that the root is not popped.
                if (parents.size() > 1)
                    parents.pop_back();
                continue;
            }
            TVINSERTSTRUCTA insert{};
            insert.hParent = parents.back();
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = const_cast<char*>(text.c_str());
            last = reinterpret_cast<HTREEITEM>(
                SendMessageA(window, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
            // Only remembered here and selected after the loop, when the tree is complete. With
            // equal texts the first one wins.
            if (toSelect == nullptr && text == current)
                toSelect = last;
            // Adds room for the expand button and the nesting. With a scroll bar width of 17 and
            // an indent of 19, a text 80 wide two levels down needs 80 + 17 + 38 = 135.
            width = std::min(width + indent +
                                 static_cast<int>(parents.size() - 1) *
                                     static_cast<int>(TreeView_GetIndent(window)),
                             kMaxEntryWidth);
            break;
        }
        default:
            break;
        }
        widest = std::max(widest, width);
    }
    // The edit field takes the current value as it is, whether or not it is one of the entries.
    if (control.kind == kScriptEditcombo)
        SetWindowTextA(window, current.c_str());
    if (toSelect != nullptr)
        TreeView_SelectItem(window, toSelect);
    // Scrolls the selected entry to the top, since it may lie below the visible part of a long
    // list.
    if (control.kind == kScriptListbox && !control.hasFlag(kScriptControlMultiSelect)) {
        const LRESULT selection = SendMessageA(window, LB_GETCURSEL, 0, 0);
        if (selection != LB_ERR)
            SendMessageA(window, LB_SETTOPINDEX, selection, 0);
    }
    return true;
}

// Places one control in three steps: find its position from the previous control, create it, then
// record its geometry and move on. Each case sets the window, its size and rowShare, the height it
// claims in the row, which can differ from the window's height.
bool DialogBuilder::buildControl(std::size_t index) {
    ScriptControl& control = dialog_.controls[index];
    const ScriptControl* previous = index > 0 ? &dialog_.controls[index - 1] : nullptr;
    const bool button = control.kind == kScriptButton;
    // Neighbouring buttons share a row even without the same-row flag; the flag only widens the
    // gap from 4 to 8. Any other control starts a new row at the left margin unless its
    // predecessor asked to be followed on the same row.
    if (button && previous && previous->kind == kScriptButton) {
        x_ += previous->hasFlag(kScriptControlSameRow) ? 8 : 4;
    } else if (previous && previous->hasFlag(kScriptControlSameRow)) {
        x_ += 8;
    } else {
        x_ = 8;
        rowHeight_ = 0;
    }
    const SIZE label = measure_.line(control.label);
    int id = nextId_;
    int width = 0, height = 0, rowShare = 0;
    HWND made = nullptr;
    switch (control.kind) {
    case kScriptButton: {
        if (!scriptButtons_) {
            // The first script button replaces the template's buttons. They go before the new ones
            // are created because script buttons can reuse the same ids.
            for (int templateId : {IDOK, IDCANCEL, IDC_HELP_BUTTON})
                DestroyWindow(GetDlgItem(window_, templateId));
            scriptButtons_ = true;
        }
        // Extra space above the first button of a run only, so the whole run keeps one y.
        if (!(previous && previous->kind == kScriptButton))
            y_ += 8;
        // Buttons with a standard role take the standard id, so their clicks, and Enter or Escape,
        // reach the fixed cases in onCommand. Only value buttons get an id of their own and go
        // through runDialogButton.
        switch (scriptButtonRole(dialog_, control)) {
        case ScriptButtonRole::cancel:
            id = IDCANCEL;
            break;
        case ScriptButtonRole::ok:
            id = IDOK;
            break;
        case ScriptButtonRole::help:
            id = IDC_HELP_BUTTON;
            break;
        case ScriptButtonRole::value:
            id = nextId_++;
            break;
        }
        width = label.cx + 16;
        height = buttonHeight_;
        made = create("BUTTON", control.label,
                      WS_TABSTOP | (control.hasFlag(kScriptControlDefault) ? BS_DEFPUSHBUTTON
                                                                           : BS_PUSHBUTTON),
                      id, x_, y_, width, height);
        rowShare = height + 2;
        break;
    }
    case kScriptCheckbox:
        width = label.cx + 20;
        height = label.cy + 4;
        made = create("BUTTON", control.label, WS_TABSTOP | BS_AUTOCHECKBOX, nextId_++, x_, y_,
                      width, height);
        if (made && initialControlChecked(dialog_, control))
            SendMessageA(made, BM_SETCHECK, BST_CHECKED, 0);
        rowShare = height + 2;
        break;
    case kScriptText: {
        // The wrapping width leaves an 8 pixel margin on both sides. With the default of 600 a
        // text wraps at 584.
        const SIZE size = measure_.wrapped(control.label, layoutWidth_ - 16);
        width = size.cx + 16;
        height = size.cy;
        // After another control on the same row the text drops by 4, the same offset that labels
        // have, so the two read as one line.
        const int shift = previous && previous->hasFlag(kScriptControlSameRow) ? 4 : 0;
        made = create("STATIC", control.label, SS_LEFT | SS_NOPREFIX, nextId_++, x_, y_ + shift,
                      width, height);
        rowShare = height + shift;
        break;
    }
    // Creates no window and takes no vertical space; it only uses up an id. Its window handle is
    // not set here, which is why setValues tests the handle before setting the focus.
    case kScriptKeyword:
        ++nextId_;
        return true;
    case kScriptEdittext:
    case kScriptNumber: {
        if (!addLabel(control))
            return false;
        const bool text = control.kind == kScriptEdittext;
        width = control.requestedWidth ? control.requestedWidth : (text ? 200 : 50);
        height = label.cy + 8;
        DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
        if (control.hasFlag(kScriptControlReadOnly))
            style |= ES_READONLY;
        // A requested height counts only when it exceeds the natural one, and then makes a text
        // field multiline. With a label 13 high the natural height is 21: a request of 60 gives a
        // multiline field, while 20 is ignored. Number fields grow but stay on a single line.
        if (control.requestedHeight > height) {
            height = control.requestedHeight;
            // ES_WANTRETURN lets Enter start a new line instead of pressing the dialog's default
            // button.
            if (text)
                style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
        }
        made = create("EDIT", initialControlText(dialog_, control), style, nextId_++, x_, y_, width,
                      height, WS_EX_CLIENTEDGE);
        rowShare = height;
        break;
    }
    case kScriptCombobox:
    case kScriptDropdown:
    case kScriptEditcombo:
    case kScriptListbox:
    case kScriptMatchbox:
    case kScriptMatchlist:
    case kScriptTreelist: {
        if (!addLabel(control))
            return false;
        // Plain list box is the starting point; the inner switch changes the class or adds styles
        // for the other kinds.
        const char* className = "LISTBOX";
        DWORD style = WS_TABSTOP | WS_VSCROLL;
        DWORD exStyle = 0;
        switch (control.kind) {
        case kScriptCombobox:
        case kScriptDropdown:
            className = "COMBOBOX";
            style |= CBS_DROPDOWNLIST;
            break;
        case kScriptEditcombo:
            className = "COMBOBOX";
            style |= CBS_DROPDOWN | CBS_AUTOHSCROLL;
            break;
        case kScriptListbox:
            style |= WS_BORDER | LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT |
                     (control.hasFlag(kScriptControlMultiSelect) ? LBS_MULTIPLESEL : 0);
            break;
        case kScriptMatchbox:
            style |= WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case kScriptMatchlist:
            // The builder keeps a single handle to bind to the match box later, so a second
            // matchlist stops the build.
            if (matchList_ != nullptr) {
                scriptError("Only one matchlist allowed per dialog.");
                return false;
            }
            style |= WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_HASSTRINGS |
                     LBS_NOINTEGRALHEIGHT;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case kScriptTreelist:
            className = WC_TREEVIEWA;
            style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                     WS_BORDER | WS_HSCROLL;
            break;
        default:
            break;
        }
        // Created at a provisional 50 by 50, because the real size depends on the entries, which
        // can only be added once the window exists.
        made = create(className, "", style, nextId_++, x_, y_, 50, 50, exStyle);
        if (made == nullptr)
            return false;
        control.window = made;
        // A match box takes its rows from two script arrays, looked up by the control's variable
        // and extra names, and not from the entry list. Both must exist or the build fails.
        if (control.kind == kScriptMatchbox) {
            SymbolTable* table = dialog_.table;
            ExprSymbol* names = table ? lookupScriptSymbol(*table, control.variable) : nullptr;
            ExprSymbol* values = table ? lookupScriptSymbol(*table, control.extra) : nullptr;
            if (names == nullptr) {
                scriptError("Names array for matchbox does not exist.");
                return false;
            }
            if (values == nullptr) {
                scriptError("Values array for matchbox does not exist.");
                return false;
            }
            // The subclass object has to be attached before filling. The window's size is read
            // back afterwards and used as it stands, so the general sizing below is skipped.
            MatchBox& box = subclassWindow<MatchBox>(made);
            box.fill(*table, names, values);
            RECT rect;
            GetWindowRect(made, &rect);
            width = rect.right - rect.left;
            height = rect.bottom - rect.top;
            rowShare = height;
            break;
        }
        // Only attached here. It is connected to the match box in finishMatchList, since the box
        // may come later in the script than the list.
        if (control.kind == kScriptMatchlist) {
            subclassWindow<MatchList>(made);
            matchList_ = made;
        }
        int widest = 0;
        if (!fillEntries(control, made, widest))
            return false;
        // Number of lines to show: the control's own item count, which leaves out the braces of a
        // tree, with an error result raised to 0 and the total capped at kVisibleEntries.
        const int entries = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max<LRESULT>(
                0, control.kind == kScriptTreelist ? SendMessageA(made, TVM_GETCOUNT, 0, 0)
                                                   : SendMessageA(made,
                                                                  (control.kind == kScriptListbox ||
                                                                   control.kind == kScriptMatchlist)
                                                                      ? LB_GETCOUNT
                                                                      : CB_GETCOUNT,
                                                                  0, 0))),
            kVisibleEntries));
        width = widest + GetSystemMetrics(SM_CXVSCROLL) + 16;
        if (control.kind == kScriptListbox && control.requestedWidth)
            width = control.requestedWidth;
        const int requested = control.requestedHeight;
        switch (control.kind) {
        case kScriptListbox:
        case kScriptMatchlist:
            height = requested ? requested : label.cy + lineHeight_ * entries + 2;
            rowShare = height;
            break;
        case kScriptTreelist:
            height = requested ? requested : label.cy + lineHeight_ * entries + 2;
            rowShare = height;
            break;
        default:
            // For combo boxes the window height includes the dropped list, while the row only has
            // to hold the closed field. With label and line heights of 13 and 4 entries the window
            // is 13 + 13 + 52 + 8 = 86 high, but the row share is 13 + 10 = 23.
            height = requested ? requested : label.cy + lineHeight_ + lineHeight_ * entries + 8;
            rowShare = label.cy + 10;
            break;
        }
        SetWindowPos(made, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        neededWidth_ = std::max(neededWidth_, x_ + width + GetSystemMetrics(SM_CXFRAME) + 8);
        break;
    }
    default:
        scriptError("Unknown control");
        return false;
    }
    if (made == nullptr)
        return false;
    // Recorded before the focus is set below: an edit field then sends EN_SETFOCUS at once, and
    // onCommand can find the control by this handle and select its text.
    control.window = made;
    control.x = x_;
    control.y = y_;
    control.width = width;
    control.height = height;
    neededWidth_ = std::max(neededWidth_, x_ + width + 8);
    rowHeight_ = std::max(rowHeight_, rowShare);
    // The first control that can be used gets the focus; static text is passed over.
    if (!focused_ && control.kind != kScriptText) {
        SetFocus(made);
        focused_ = true;
    }
    const ScriptControl* next =
        index + 1 < dialog_.controls.size() ? &dialog_.controls[index + 1] : nullptr;
    // Stays on the row when the next control belongs there, otherwise moves below the tallest
    // member. A row share of 21 moves y_ by 25.
    if ((button && next && next->kind == kScriptButton) || control.hasFlag(kScriptControlSameRow)) {
        x_ += width;
    } else {
        y_ += rowHeight_ + 4;
    }
    return true;
}

// Joins the matchlist to the first match box of the dialog and lines the two up. It runs after all
// controls exist, so their order in the script does not matter. Without a matchlist there is
// nothing to do; a matchlist without a box fails the build.
bool DialogBuilder::finishMatchList() {
    if (matchList_ == nullptr)
        return true;
    MatchBox* box = nullptr;
    for (const ScriptControl& control : dialog_.controls)
        if (control.kind == kScriptMatchbox && control.window) {
            box = dynamic_cast<MatchBox*>(SubclassedWindow::of(static_cast<HWND>(control.window)));
            break;
        }
    if (box == nullptr) {
        showMessageCaption(window_, "Missing Matchbox", kMessageStop,
                           "Matchlist requires a matchbox in the same dialog.");
        return false;
    }
    auto* list = dynamic_cast<MatchList*>(SubclassedWindow::of(matchList_));
    list->bind(*box);
    HWND boxWindow = box->getWindowHandle();
    RECT listRect, boxRect;
    GetWindowRect(matchList_, &listRect);
    // The first column follows the list's original width. The box is measured only after this
    // call, so the alignment below works with the box as it is once its columns are set.
    box->setColumnWidths(listRect.right - listRect.left - 30, 0);
    GetWindowRect(boxWindow, &boxRect);
    // Both rectangles are in screen coordinates, while SetWindowPos expects client coordinates for
    // child windows.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&listRect), 2);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&boxRect), 2);
    // Both windows move to the further right of their two left edges, which keeps them clear of
    // either label, and the list takes the box's width. With lefts of 80 and 96 and a box 260
    // wide, both start at 96 and neededWidth_ becomes at least 364.
    const int left = std::max(listRect.left, boxRect.left);
    const int boxWidth = boxRect.right - boxRect.left;
    SetWindowPos(boxWindow, nullptr, left, boxRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(matchList_, nullptr, left, listRect.top, boxWidth, listRect.bottom - listRect.top,
                 SWP_NOZORDER);
    neededWidth_ = std::max(neededWidth_, left + boxWidth + 8);
    return true;
}

// Spreads each unbroken run of script buttons over the given width. It has to wait until all
// controls are placed, because the final width is not known earlier. Positions and widths are
// written back to the controls; y and height stay as they were.
void DialogBuilder::layoutScriptButtons(int width) {
    std::size_t i = 0;
    while (i < dialog_.controls.size()) {
        if (dialog_.controls[i].kind != kScriptButton) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::vector<int> widths, xs;
        while (end < dialog_.controls.size() && dialog_.controls[end].kind == kScriptButton)
            widths.push_back(dialog_.controls[end++].width);
        layoutButtonRun(widths, width, xs);
        for (std::size_t k = i; k < end; ++k) {
            ScriptControl& control = dialog_.controls[k];
            control.x = xs[k - i];
            control.width = widths[k - i];
            SetWindowPos(static_cast<HWND>(control.window), nullptr, control.x, control.y,
                         control.width, control.height, SWP_NOZORDER);
        }
        i = end;
    }
}

// Moves the template's buttons to the bottom and spreads them over the added width: OK stays,
// Cancel moves by half the growth and Help by all of it. A client area grown from 300 to 420
// shifts them by 0, 60 and 120.
void DialogBuilder::placeTemplateButtons(int growth, int bottom) {
    const int ids[] = {IDOK, IDCANCEL, IDC_HELP_BUTTON};
    const int shifts[] = {0, growth / 2, growth};
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(window_, ids[i]);
        RECT rect;
        GetWindowRect(button, &rect);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
        SetWindowPos(button, nullptr, rect.left + shifts[i], bottom, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
}

// Creates all controls and then fits the dialog to them. A false result means that the dialog is
// incomplete and has to be ended by the caller.
bool DialogBuilder::build() {
    if (!measure_.valid()) {
        scriptError("Error getting device context in createControls");
        return false;
    }
    font_ = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    RECT okRect;
    // The OK button serves as the pattern for button heights and must be measured now, since the
    // first script button destroys it.
    GetWindowRect(GetDlgItem(window_, IDOK), &okRect);
    buttonHeight_ = okRect.bottom - okRect.top;
    lineHeight_ = measure_.line("Xg").cy;
    if (dialog_.width > 0)
        layoutWidth_ = dialog_.width;
    RECT client;
    GetClientRect(window_, &client);
    const int templateWidth = client.right;
    for (std::size_t i = 0; i < dialog_.controls.size(); ++i)
        if (!buildControl(i))
            return false;
    if (!finishMatchList())
        return false;
    y_ += 8;
    // With no control able to take the focus it goes to OK, which exists only while the template's
    // buttons are still there.
    if (!focused_ && !scriptButtons_)
        SetFocus(GetDlgItem(window_, IDOK));
    if (scriptButtons_)
        layoutScriptButtons(std::max(neededWidth_, templateWidth));
    int width = std::max(neededWidth_, templateWidth);
    // Script buttons are already part of y_; the template's buttons still need a row of their own
    // below it. The size given by the script acts as a minimum and does not cut off controls.
    int height = scriptButtons_ ? y_ : y_ + buttonHeight_ + 4;
    width = std::max(width, dialog_.width);
    height = std::max(height, dialog_.height);
    if (!scriptButtons_)
        placeTemplateButtons(width - templateWidth, y_);
    // The sizes so far describe the client area; this adds the border and caption that the
    // window's styles call for.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE)));
    HWND owner = GetWindow(window_, GW_OWNER);
    // Centred over the owner, or over the work area when there is no owner or its rectangle cannot
    // be read. An owner spanning 100 to 900 and a frame 400 wide give a left edge of 300.
    RECT area;
    if (owner == nullptr || !GetWindowRect(owner, &area))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - frameWidth) / 2,
                 std::max(LONG{0}, area.top + (area.bottom - area.top - frameHeight) / 2),
                 frameWidth, frameHeight, SWP_NOZORDER);
    return true;
}

// Reads every control and stores its value; false (the focus on the
// control) when one cannot be stored.
bool setValues(HWND window, ScriptDialog& dialog) {
    // Controls are stored one by one in script order, so those before a failing one have already
    // been stored when this returns false.
    for (ScriptControl& control : dialog.controls) {
        HWND item = static_cast<HWND>(control.window);
        ScriptControlReading reading;
        switch (control.kind) {
        case kScriptCheckbox:
            reading.checked = SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case kScriptEdittext:
        case kScriptNumber:
        case kScriptEditcombo:
            reading.text = windowString(item);
            break;
        case kScriptCombobox:
        case kScriptDropdown:
            reading.selected = static_cast<int>(SendMessageA(item, CB_GETCURSEL, 0, 0));
            // Without a selection the index is negative, and neither item data nor text is asked
            // for; the reading keeps its defaults.
            if (reading.selected >= 0) {
                reading.value =
                    static_cast<int32_t>(SendMessageA(item, CB_GETITEMDATA, reading.selected, 0));
                reading.text = listText(item, CB_GETLBTEXTLEN, CB_GETLBTEXT, reading.selected);
            }
            break;
        case kScriptListbox:
            if (control.hasFlag(kScriptControlMultiSelect)) {
                const LRESULT count = SendMessageA(item, LB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < count; ++i)
                    if (SendMessageA(item, LB_GETSEL, i, 0) > 0)
                        reading.selectedTexts.push_back(
                            listText(item, LB_GETTEXTLEN, LB_GETTEXT, static_cast<int>(i)));
            } else {
                reading.selected = static_cast<int>(SendMessageA(item, LB_GETCURSEL, 0, 0));
                if (reading.selected >= 0)
                    reading.text = listText(item, LB_GETTEXTLEN, LB_GETTEXT, reading.selected);
            }
            break;
        case kScriptTreelist:
            if (HTREEITEM selected = TreeView_GetSelection(item)) {
                // A tree has no item index, so 0 merely marks that something is selected; the text
                // carries the value.
                reading.selected = 0;
                reading.text = treeText(item, selected);
            }
            break;
        default:
            break;
        }
        // Called for every control, including those with nothing to read, which pass an untouched
        // reading.
        if (!storeScriptControlValue(dialog, control, reading)) {
            if (item != nullptr)
                SetFocus(item);
            return false;
        }
    }
    (void)window;
    return true;
}

// EndDialog only marks the dialog as finished; it goes away after the current message has been
// handled, so callers can still return normally.
void finish(HWND window, ScriptDialog& dialog, const ExprValue& result) {
    EndDialog(window, setDialogResult(dialog, result));
}

// A button without a value ends the dialog with 0 and stores nothing. With a value, the controls
// must be stored first, and if that fails the dialog stays open for the user to correct the entry.
void runDialogButton(HWND window, ScriptDialog& dialog, const ScriptControl& control) {
    ExprValue value;
    if (!scriptButtonValue(dialog, control, value)) {
        finish(window, dialog, ExprValue(int32_t{0}));
        return;
    }
    if (!setValues(window, dialog))
        return;
    finish(window, dialog, value);
}

void showDialogHelp(const ScriptDialog& dialog) {
    if (dialog.helpFile.empty())
        return;
    showHelpAtKeyword(dialog.helpFile,
                      dialog.helpKeyword.empty() ? dialog.title : dialog.helpKeyword);
}

const ScriptControl* controlOfWindow(const ScriptDialog& dialog, HWND item) {
    for (const ScriptControl& control : dialog.controls)
        if (control.window == item)
            return &control;
    return nullptr;
}

// Handles the standard ids first, since they may come from template buttons, script buttons or the
// keyboard. Everything else is looked up by its window, and a window that is not one of the
// script's controls is left to the common dialog procedure.
INT_PTR onCommand(HWND window, ScriptDialog& dialog, int id, int notification, HWND item) {
    switch (id) {
    case IDOK:
        if (setValues(window, dialog))
            finish(window, dialog, ExprValue(int32_t{1}));
        return TRUE;
    case IDCANCEL:
        // Tells a cancelled dialog apart from one ended with 0 by a button.
        dialog.cancelled = true;
        finish(window, dialog, ExprValue(int32_t{0}));
        return TRUE;
    case IDC_HELP_BUTTON:
        showDialogHelp(dialog);
        return TRUE;
    default:
        break;
    }
    const ScriptControl* control = controlOfWindow(dialog, item);
    if (control == nullptr)
        return FALSE;
    // A double click in a list box counts as choosing the entry and pressing OK, so the values are
    // stored in the same way.
    if (control->kind == kScriptListbox && notification == LBN_DBLCLK)
        return onCommand(window, dialog, IDOK, 0, nullptr);
    // Selects the whole text when the field gets the focus, so that typing replaces the old value.
    if ((control->kind == kScriptEdittext || control->kind == kScriptNumber) &&
        notification == EN_SETFOCUS)
        SendMessageA(item, EM_SETSEL, 0, -1);
    if (control->kind == kScriptButton && notification == BN_CLICKED)
        runDialogButton(window, dialog, *control);
    return TRUE;
}

INT_PTR onNotify(HWND window, ScriptDialog& dialog, const NMHDR& header) {
    if (header.code != NM_DBLCLK)
        return FALSE;
    const ScriptControl* control = controlOfWindow(dialog, header.hwndFrom);
    if (control == nullptr || control->kind != kScriptTreelist)
        return FALSE;
    HTREEITEM selected = TreeView_GetSelection(header.hwndFrom);
    // Only an item without children counts as a choice. On a parent a double click keeps its usual
    // effect of opening or closing the branch, which the FALSE result leaves to the tree.
    if (selected != nullptr && TreeView_GetChild(header.hwndFrom, selected) == nullptr)
        onCommand(window, dialog, IDOK, 0, nullptr);
    return FALSE;
}

INT_PTR CALLBACK scriptDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ScriptDialog* dialog = dialogOf(window);
    switch (message) {
    case WM_INITDIALOG: {
        dialog = reinterpret_cast<ScriptDialog*>(lParam);
        // Must come before the build: creating and focusing controls sends messages back to this
        // procedure, which finds the dialog through this pointer.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        SetWindowTextA(window, dialog->title.c_str());
        dialog->cancelled = false;
        DialogBuilder builder(window, *dialog);
        if (!builder.build())
            EndDialog(window, 0);
        // FALSE tells the dialog manager to leave the focus where the builder put it instead of
        // moving it to the first tab stop.
        return FALSE;
    }
    case WM_COMMAND:
        if (dialog && onCommand(window, *dialog, LOWORD(wParam), HIWORD(wParam),
                                reinterpret_cast<HWND>(lParam)))
            return TRUE;
        break;
    case WM_NOTIFY:
        if (dialog)
            return onNotify(window, *dialog, *reinterpret_cast<const NMHDR*>(lParam));
        break;
    // Arrives while a matchbox or matchlist is being created, before that control has been given
    // its font, so the row height is taken from the dialog's own font.
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        HDC dc = GetDC(window);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        item.itemHeight = static_cast<UINT>(metrics.tmHeight);
        // A dialog procedure's return value only says that the message was handled; the result
        // that the sender sees has to be placed in DWLP_MSGRESULT.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Owner-drawn controls ask their parent to paint. The request is passed back to the
        // control, so that its subclass receives it.
        SendMessageA(item.hwndItem, WM_DRAWITEM, wParam, lParam);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    default:
        break;
    }
    return commonDlgProc(window, message, wParam, lParam);
}

} // namespace

// Returns once the dialog has ended, so the caller's ScriptDialog outlives the pointer kept in the
// window. After that its control handles refer to destroyed windows.
INT_PTR runScriptDialogWindow(HWND owner, ScriptDialog& dialog) {
    return runModalDialog(owner, "scriptDialog", scriptDialogProc,
                          reinterpret_cast<LPARAM>(&dialog));
}
