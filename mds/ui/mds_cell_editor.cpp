// Editing grid cells in place: an edit control over a macro's name (with a
// drop-down list of the known macros), one of its arguments or a text line.
// Argument and text editors span lines, grow with their text and move
// between cells with Tab and the arrow keys; arguments of a declared type
// open that type's dialog instead.

#include "core/host.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "mds/mds_cell_fit.h"
#include "mds/mds_cell_help.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// The kind also fixes how the row's node is cast: name and argument editors expect an
// MdsMacroNode, a text editor an MdsTextNode.
enum class CellKind { name, argument, text };

// Read each time a window opens and toggled by its command.
bool cellsAsText = false;

// Room around the text inside an editor.
constexpr int kHorizontalMargin = 3;
constexpr int kVerticalMargin = 3;
// The drop-down of macro names: its usual height, and the least it takes.
constexpr int kDropDownHeight = 100;
constexpr int kDropDownLeast = 20;

// Makes the argument index valid by growing the list when needed; it does not shorten it. With one
// argument and cell 2 the list becomes three long.
void padArguments(MdsMacroNode& node, int cell) {
    if (static_cast<int>(node.texts.argumentCount()) <= cell)
        node.texts.resizeArguments(cell + 1);
}

// Scrolls sideways just far enough to show the column; a negative column means back to the start.
// Column edges are measured in the unscrolled content, so in a view 300 wide at scroll 0 a column
// from 250 to 400 gives a target of 100.
void scrollToColumn(MdsEditor& editor, int column) {
    RECT client{};
    GetClientRect(editor.grid, &client);
    const int scroll = gridScroll(editor);
    const int left = columnLeft(editor, column);
    const int right = columnRight(editor, column);
    int target = scroll;
    if (column < 0)
        target = 0;
    else if (left < scroll)
        target = left;
    else if (right > scroll + client.right)
        target = right - client.right;
    if (target == scroll)
        return;
    // The grid scrolls through its own message handling, and the header, a separate part, has to
    // be aligned afterwards.
    SendMessageA(editor.grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target), 0);
    alignHeaderToGrid(editor);
}

// How far the grid's rows have scrolled down, in pixels.
int gridTopOffset(const MdsEditor& editor) {
    // The list box counts its scroll position in rows: top row 5 with rows 18 high gives 90.
    return static_cast<int>(SendMessageA(editor.grid, LB_GETTOPINDEX, 0, 0)) * editor.rowHeight;
}

std::string windowTextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    // GetWindowTextA also writes a terminating zero, so five characters need a buffer of six. The
    // extra one is cut off again below.
    std::string value(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(window, value.data(), length + 1);
    value.resize(static_cast<std::size_t>(length));
    return value;
}

bool shiftDown() {
    // The high bit says that the key is down now; the low bit is only its toggle state.
    return GetKeyState(VK_SHIFT) & 0x8000;
}

void showHelpText(const std::optional<std::string>& text) {
    if (text)
        showStatusMessage(*text);
    else
        showStatusText(IDS_DEFAULT_STATUS);
}

// Cell 0 is the name column, cell n argument n.
void showCellHelp(MdsNode& node, int cell) {
    showHelpText(cellHelpText(node, cell));
}

} // namespace

// Edits one cell in an edit control that is a child of the grid. The constructor registers the
// object in editor.cellEditor; commit stores the text, and close hides the control and posts its
// end. These are separate steps, and commit must come first because close blocks later commits.
// Moves to another cell are posted to the editor window, so the next editor opens after the
// current message is done.
class MdsCellEditor : public SubclassedWindow {
  public:
    MdsCellEditor(HWND edit, MdsEditor& editor, CellKind kind, int row, int cell)
        : SubclassedWindow(edit), editor_(editor), kind_(kind), row_(row), cell_(cell),
          scrollX_(gridScroll(editor)), scrollY_(gridTopOffset(editor)) {
        GetWindowRect(edit, &cellBox_);
        // The screen rectangle becomes grid coordinates, its corners treated as two points.
        // Together with the scroll offsets saved above it lets follow find the cell again.
        MapWindowPoints(nullptr, editor.grid, reinterpret_cast<POINT*>(&cellBox_), 2);
        editor.cellEditor = this;
    }
    ~MdsCellEditor() override {
        // The list may lose the focus as it goes: nothing is left to commit.
        committed_ = true;
        if (dropDown_)
            DestroyWindow(dropDown_);
        // After close another editor may already be registered while this window waits to be
        // destroyed. Its registration and status text must then stay.
        if (editor_.cellEditor == this) {
            editor_.cellEditor = nullptr;
            showStatusText(IDS_DEFAULT_STATUS);
        }
    }

    // The node is looked up by row at each call, so callers have to handle null.
    MdsNode* node() const { return rowNode(editor_, row_); }

    std::string text() const { return windowTextOf(getWindowHandle()); }

    // The stored value the editor started from.
    std::string storedValue() const {
        MdsNode* edited = node();
        if (!edited)
            return {};
        if (kind_ == CellKind::text)
            return static_cast<MdsTextNode&>(*edited).text;
        const MdsCallTexts& texts = static_cast<MdsMacroNode&>(*edited).texts;
        return std::string(kind_ == CellKind::name ? texts.name() : texts.argument(cell_));
    }

    // Saves the text without ending the edit, so it may run several times for one editor. The
    // document is marked modified only when the value differs, but isNew is cleared either way.
    void commit() {
        MdsNode* edited = node();
        if (!edited || committed_)
            return;
        if (store(*edited, text()))
            markModified(editor_);
        if (kind_ == CellKind::name) {
            // The definition must match the name just stored: cell counts, the header and the
            // argument trimming in onEnter depend on it.
            resolveMacro(static_cast<MdsMacroNode&>(*edited), editor_.document);
            showInHeader(editor_, edited);
        }
        edited->isNew = false;
        invalidateRow(editor_, row_);
    }

    // Hides the editor at once and lets it go once the message in hand is
    // done; from here on another editor may open.
    void close() {
        // Set before the windows are hidden, because hiding them can move the focus and the focus
        // handlers would otherwise commit and close again.
        committed_ = true;
        // Posted: close may run inside the list's own message handler.
        if (dropDown_) {
            ShowWindow(dropDown_, SW_HIDE);
            PostMessageA(dropDown_, WM_CLOSE, 0, 0);
            dropDown_ = nullptr;
        }
        if (editor_.cellEditor == this) {
            editor_.cellEditor = nullptr;
            showStatusText(IDS_DEFAULT_STATUS);
        }
        // The list's WM_CLOSE was posted earlier, so the list, which refers to this object, goes
        // first. Until this one is handled the members stay usable, and onEnter relies on that.
        PostMessageA(getWindowHandle(), WM_CLOSE, 0, 0);
        ShowWindow(getWindowHandle(), SW_HIDE);
        // The grid takes the focus only if it would be lost; a control the user has clicked keeps
        // it.
        if (GetFocus() == nullptr || GetFocus() == getWindowHandle())
            SetFocus(editor_.grid);
    }

    // An empty name or first argument cannot be left.
    bool mustStay() const {
        // Text rows and arguments after the first may be empty. Callers must stop when this
        // returns true, as the beep has already sounded.
        if (!text().empty() || kind_ == CellKind::text)
            return false;
        if (kind_ == CellKind::argument && cell_ > 0)
            return false;
        MessageBeep(MB_ICONEXCLAMATION);
        return true;
    }

    // The text changed: an argument or text editor grows or shrinks to hold
    // it (the name editor scrolls instead).
    void fitToText() {
        if (kind_ == CellKind::name)
            return;
        HWND edit = getWindowHandle();
        RECT grid{};
        GetClientRect(editor_.grid, &grid);
        RECT now{};
        GetWindowRect(edit, &now);
        MapWindowPoints(nullptr, editor_.grid, reinterpret_cast<POINT*>(&now), 2);
        const CellEditorSize cell{cellBox_.right - cellBox_.left, cellBox_.bottom - cellBox_.top};
        // The editor may reach from its present top left corner to the grid's right and bottom
        // edges. Either distance can be negative when the cell is scrolled out of view.
        const CellEditorSize room{grid.right - now.left, grid.bottom - now.top};
        CellEditorSize need = cell;
        const std::string value = text();
        if (!value.empty()) {
            // DrawTextA wraps at this width, so it is held to at least 1 even when no room is
            // left.
            RECT measured{0, 0, std::max(1, room.width - kHorizontalMargin), 0};
            HDC dc = GetDC(edit);
            HGDIOBJ previous = SelectObject(dc, editor_.font);
            // DT_CALCRECT measures without drawing, DT_EDITCONTROL breaks lines as a multi-line
            // edit does, and DT_NOPREFIX counts an ampersand as an ordinary character.
            DrawTextA(dc, value.c_str(), static_cast<int>(value.size()), &measured,
                      DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
            // The device context must get its old font back before it is released.
            SelectObject(dc, previous);
            ReleaseDC(edit, dc);
            // A measured text of 80 by 32 asks for 99 by 35. An empty text keeps the cell's own
            // size as its need.
            need = {measured.right + 16 + kHorizontalMargin, measured.bottom + kVerticalMargin};
        }
        const CellEditorSize fitted =
            fitCellEditor(need, {now.right - now.left, now.bottom - now.top}, cell, room);
        if (fitted.width != now.right - now.left || fitted.height != now.bottom - now.top)
            SetWindowPos(edit, nullptr, 0, 0, fitted.width, fitted.height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The grid scrolled or was laid out anew: the editor stays over its cell.
    void follow() {
        // The position is worked out from the opening state rather than the last one, so repeated
        // scrolling adds no drift. A cell at 200 opened at scroll 50 stands at 170 once the scroll
        // is 80.
        const int left = cellBox_.left + scrollX_ - gridScroll(editor_);
        const int top = cellBox_.top + scrollY_ - gridTopOffset(editor_);
        SetWindowPos(getWindowHandle(), nullptr, left, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Moving changes the room up to the grid's edges, so the size is worked out again.
        fitToText();
    }

    // The status bar describes the edited cell.
    void showHelp() {
        // cell_ counts arguments from 0, while help counts columns with the name as 0: argument 0
        // asks for column 1.
        if (MdsNode* edited = node(); edited && kind_ != CellKind::text)
            showCellHelp(*edited, kind_ == CellKind::name ? 0 : cell_ + 1);
    }

    void openDropDown();
    // A name taken from the drop-down: into the edit, and with commit also
    // into the node, continuing as Enter does.
    void takeDropDownName(bool commitName);
    void onDropDownFocusLost(HWND gaining);

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Without this, dialog-style keyboard handling could take Tab, Enter and Escape before
            // onKey sees them.
            return DLGC_WANTALLKEYS;
        case WM_CHAR:
            // These keys were dealt with as WM_KEYDOWN. Their characters would otherwise still
            // reach the edit control, as a line break for example.
            if (wParam == '\t' || wParam == '\r' || wParam == '\n' || wParam == 27)
                return 0;
            break;
        case WM_KEYDOWN:
            if (onKey(static_cast<int>(wParam)))
                return 0;
            break;
        case WM_KEYUP:
            // By the time the key goes up the edit holds the new text, so the list can be matched
            // against it.
            if (kind_ == CellKind::name)
                selectDropDownByText();
            break;
        case WM_KILLFOCUS:
            // Losing the focus ends the edit unless it is already finished, the focus went to its
            // own list, or another top-level window is active. Switching to another program
            // therefore leaves the editor open.
            if (!committed_ && reinterpret_cast<HWND>(wParam) != dropDown_ &&
                GetActiveWindow() == GetAncestor(editor_.window, GA_ROOT)) {
                invalidateRow(editor_, row_);
                commit();
                close();
            }
            break;
        case kMsgCommitCellEditor:
            commit();
            return 0;
        case kMsgFollowGrid:
            follow();
            return 0;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    // Puts the value into the edited cell (an argument cell past the last
    // is added); whether the value differed.
    bool store(MdsNode& edited, const std::string& value) {
        if (kind_ == CellKind::text) {
            std::string& text = static_cast<MdsTextNode&>(edited).text;
            if (text == value)
                return false;
            text = value;
            return true;
        }
        auto& macro = static_cast<MdsMacroNode&>(edited);
        if (kind_ == CellKind::name) {
            if (macro.texts.name() == value)
                return false;
            macro.texts.setName(value);
            return true;
        }
        // The list is extended first, so that the index is valid for both the comparison and the
        // write.
        padArguments(macro, cell_);
        if (macro.texts.argument(cell_) == value)
            return false;
        macro.texts.setArgument(cell_, value);
        return true;
    }

    // True means the key is used up; false passes it on to the edit control for its usual effect.
    bool onKey(int key) {
        const bool shift = shiftDown();
        switch (key) {
        case VK_RETURN:
            onEnter(shift);
            return true;
        case VK_ESCAPE:
            onEscape();
            return true;
        case VK_TAB:
            // From the name, Tab does what Enter does, with or without Shift, since there is no
            // cell before it.
            if (kind_ == CellKind::name)
                onEnter(false);
            else if (!mustStay())
                onTab(shift);
            return true;
        case VK_UP:
        case VK_DOWN:
            return kind_ == CellKind::name ? stepDropDown(key == VK_UP ? -1 : 1)
                                           : onVertical(key == VK_UP ? -1 : 1, shift);
        case VK_LEFT:
            // With Shift the arrow keys extend the selection as usual, and in a text row they just
            // move the caret.
            return kind_ == CellKind::argument && !shift && onLeft();
        case VK_RIGHT:
            return kind_ == CellKind::argument && !shift && onRight();
        default:
            return false;
        }
    }

    // The caret and the selection's other end.
    std::pair<int, int> selection() const {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(getWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    bool wholeTextSelected() const {
        const auto [start, end] = selection();
        // An editor opens with its whole text selected, so an arrow key pressed straight away
        // moves to the next cell. An empty text does not count as selected.
        return start == 0 && end == GetWindowTextLengthA(getWindowHandle()) && end > 0;
    }

    // The cell count of the edited call; 0 when it has no known definition.
    int declaredCells() const {
        auto* macro = static_cast<MdsMacroNode*>(node());
        return macro ? cellCount(*macro) : 0;
    }

    bool onLeft() {
        const auto [start, end] = selection();
        // The key leaves the cell only from the very start of the text or with all of it selected.
        // No mustStay test is needed, because the first argument cannot be left this way and later
        // ones may be empty.
        if (cell_ <= 0 || !((start == 0 && end == 0) || wholeTextSelected()))
            return false;
        commit();
        continueAt(row_, cell_ - 1);
        return true;
    }

    bool onRight() {
        if (mustStay())
            return true;
        const auto [start, end] = selection();
        const int length = GetWindowTextLengthA(getWindowHandle());
        const int count = declaredCells();
        if (!((start == length && end == length) || wholeTextSelected()))
            return false;
        // With three cells, cell 2 is the last and the caret stays. A count of 0 sets no limit, so
        // a call without a known definition can go on gaining arguments.
        if (count >= 1 && cell_ + 1 >= count)
            return false;
        commit();
        continueAt(row_, cell_ + 1);
        return true;
    }

    // Up or Down on the first or last line leaves for the row above or below.
    bool onVertical(int step, bool shift) {
        if (mustStay())
            return true;
        if (shift)
            return false;
        HWND edit = getWindowHandle();
        // The index -1 asks for the line the caret is on. Wrapped lines count as lines too, so the
        // caret first walks through them.
        const int caretLine = static_cast<int>(SendMessageA(edit, EM_LINEFROMCHAR, -1, 0));
        const int lastLine = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0)) - 1;
        if ((step < 0 && caretLine > 0) || (step > 0 && caretLine < lastLine))
            return false;
        const int target = row_ + step;
        MdsNode* next = rowNode(editor_, target);
        // At the top or bottom of the grid the key is used up and the editor stays open.
        if (!next)
            return true;
        commit();
        int cell = cell_;
        if (next->kind == kMdsMacro) {
            const int count = cellCount(static_cast<MdsMacroNode&>(*next));
            // Coming from argument 4 to a call with three cells lands on argument 2. With a count
            // of 0 the cell number is kept.
            if (count > 0)
                cell = std::min(cell, count - 1);
        }
        close();
        selectRow(editor_, target);
        // A folder row is selected but has no cell to edit.
        if (!next->isFolder())
            PostMessageA(editor_.window, kMsgContinueTypedEditing, target, cell);
        return true;
    }

    void onEnter(bool shift) {
        if (mustStay())
            return;
        // The list's name must be in the edit before commit reads it.
        if (kind_ == CellKind::name && dropDown_)
            takeSelectedName();
        commit();
        close();
        if (kind_ == CellKind::name) {
            // A named call goes on to its first argument; arguments beyond
            // the declared ones go.
            auto* macro = static_cast<MdsMacroNode*>(node());
            // commit has just resolved the definition from the new name, so the right count is
            // used: with two declared names a call holding four arguments keeps two. An unknown
            // macro keeps them all.
            if (macro && macro->definition &&
                macro->texts.argumentCount() > macro->definition->argumentNames.size())
                macro->texts.resizeArguments(macro->definition->argumentNames.size());
            PostMessageA(editor_.window, kMsgContinueTypedEditing, row_, 0);
        } else if (shift) {
            scrollToColumn(editor_, -1);
            // Shift+Enter goes on to a new row of the same sort, starting from the left edge.
            // Plain Enter in an argument or text just ends the edit.
            PostMessageA(editor_.window, kMsgInsertLikeRow, row_, 0);
        }
    }

    void onEscape() {
        MdsNode* edited = node();
        // A call whose name was not yet stored is dropped as a whole. committed_ keeps the focus
        // change from storing the half-typed name before the posted delete command runs.
        if (kind_ == CellKind::name && edited && edited->isNew) {
            committed_ = true;
            close();
            PostMessageA(editor_.window, WM_COMMAND, MAKEWPARAM(IDM_DELETE_ITEM, 0), 0);
            return;
        }
        // A multi-line edit tells nothing of a text set from outside.
        SetWindowTextA(getWindowHandle(), storedValue().c_str());
        fitToText();
        // The test looks at the restored value: if that too is an empty name or first argument,
        // the editor stays open.
        if (mustStay())
            return;
        committed_ = true;
        close();
    }

    void onTab(bool back) {
        auto* macro = static_cast<MdsMacroNode*>(node());
        commit();
        if (!macro)
            return;
        const int count = cellCount(*macro);
        // Where there is no cell to go to, the value has been stored but the editor stays open.
        // With three cells Tab stops at cell 2; a count of 0 sets no limit.
        if (back && cell_ == 0)
            return;
        if (!back && count > 0 && cell_ + 1 >= count)
            return;
        continueAt(row_, cell_ + (back ? -1 : 1));
    }

    void continueAt(int row, int cell) {
        close();
        PostMessageA(editor_.window, kMsgContinueTypedEditing, row, cell);
    }

    // The drop-down's entry that starts with the typed text, selected.
    void selectDropDownByText() {
        if (!dropDown_)
            return;
        const std::string typed = text();
        // Empty text selects the first entry. Otherwise the search from -1 covers the whole list,
        // ignores case and matches the start of names; without a match the selection is cleared.
        const LRESULT found = typed.empty() ? 0
                                            : SendMessageA(dropDown_, LB_FINDSTRING, -1,
                                                           reinterpret_cast<LPARAM>(typed.c_str()));
        SendMessageA(dropDown_, LB_SETCURSEL, found == LB_ERR ? -1 : found, 0);
        showSelectedMacroHelp();
    }

    void showSelectedMacroHelp() {
        const std::string name = selectedName();
        showHelpText(name.empty() ? std::nullopt
                                  : macroHelpText(findMacro(editor_.document.macros, name)));
    }

    std::string selectedName() const {
        const LRESULT index = SendMessageA(dropDown_, LB_GETCURSEL, 0, 0);
        if (index == LB_ERR)
            return {};
        std::string name(static_cast<std::size_t>(SendMessageA(dropDown_, LB_GETTEXTLEN, index, 0)),
                         '\0');
        // LB_GETTEXT also writes a terminating zero, which lands on the string's own terminator.
        SendMessageA(dropDown_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name.data()));
        return name;
    }

    // The selected name replaces the text. A text set without typing (no
    // key went up since) first finds its entry, as typing it would have.
    void takeSelectedName() {
        std::string name = selectedName();
        const std::string typed = text();
        // A selection that still fits the typed text is kept: with "Pr" typed, a selected "Print"
        // stays. With "Wa" typed the list is searched again, and if nothing fits the typed name
        // stands.
        if (name.size() < typed.size() ||
            !equalTextNoCase(std::string_view(name).substr(0, typed.size()), typed)) {
            selectDropDownByText();
            name = selectedName();
        }
        if (!name.empty())
            SetWindowTextA(getWindowHandle(), name.c_str());
    }

    // Up and Down walk the open drop-down, and each name is taken at once.
    bool stepDropDown(int step) {
        if (!dropDown_)
            return false;
        const int count = static_cast<int>(SendMessageA(dropDown_, LB_GETCOUNT, 0, 0));
        const int current = static_cast<int>(SendMessageA(dropDown_, LB_GETCURSEL, 0, 0));
        const int next = std::clamp(current < 0 ? 0 : current + step, 0, count - 1);
        if (count == 0)
            return true;
        SendMessageA(dropDown_, LB_SETCURSEL, next, 0);
        // LB_SETCURSEL sends no selection notice, so the text and the help are updated here.
        SetWindowTextA(getWindowHandle(), selectedName().c_str());
        showSelectedMacroHelp();
        // Storing each step also clears isNew, so Escape after a step restores the stored name
        // instead of deleting the row.
        commit();
        return true;
    }

    MdsEditor& editor_;
    CellKind kind_;
    int row_;
    int cell_;
    // The editor's cell in grid coordinates, and the grid's scroll offsets
    // when it opened.
    RECT cellBox_{};
    int scrollX_;
    int scrollY_;
    HWND dropDown_ = nullptr; // the name editor's list; destroyed with it
    // True once nothing is left to save. commit and both focus handlers then do nothing.
    bool committed_ = false;
};

namespace {

// The macro name editor's list of names: picks a name into the edit and
// hands keys and focus back to it.
class MacroNameDropDown final : public SubclassedWindow {
  public:
    MacroNameDropDown(HWND list, MdsCellEditor& owner) : SubclassedWindow(list), owner_(owner) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_LBUTTONDOWN: {
            // The list box must handle the click first, since only then is the clicked entry the
            // selected one.
            const LRESULT result = callPrevious(window, message, wParam, lParam);
            owner_.takeDropDownName(false);
            return result;
        }
        case WM_LBUTTONDBLCLK:
            owner_.takeDropDownName(true);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_TAB || wParam == VK_RETURN) {
                owner_.takeDropDownName(true);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                // Escape is handed to the edit, so it behaves the same wherever the focus is.
                SendMessageA(owner_.getWindowHandle(), message, wParam, lParam);
                return 0;
            }
            {
                // The arrow keys and the list's own letter search move the selection first; the
                // name is then copied without being stored.
                const LRESULT result = callPrevious(window, message, wParam, lParam);
                owner_.takeDropDownName(false);
                return result;
            }
        case WM_CHAR:
            if (wParam == '\t' || wParam == '\r' || wParam == 27)
                return 0;
            break;
        case WM_KILLFOCUS:
            // The owner may close both windows here, but their destruction is posted, so the
            // message can still be passed on.
            owner_.onDropDownFocusLost(reinterpret_cast<HWND>(wParam));
            break;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    MdsCellEditor& owner_;
};

// Where the drop-down goes: below the edit when a full height fits there,
// else above, else in the larger space.
RECT dropDownBox(const RECT& edit, const RECT& grid, int width) {
    // With a grid from 0 to 300 and an edit from 200 to 220 there are 80 below and 200 above, so
    // the list spans 100 to 200. If both sides are too small it gets the larger one, but at least
    // kDropDownLeast, even past the grid's edge.
    const int below = grid.bottom - edit.bottom;
    const int above = edit.top - grid.top;
    RECT box{edit.left, edit.bottom, edit.left + width, edit.bottom + kDropDownHeight};
    if (below >= kDropDownHeight)
        return box;
    if (above > kDropDownHeight) {
        box.top = edit.top - kDropDownHeight;
        box.bottom = edit.top;
    } else if (below >= above) {
        box.bottom = edit.bottom + std::max(below, kDropDownLeast);
    } else {
        box.top = edit.top - std::max(above, kDropDownLeast);
        box.bottom = edit.top;
    }
    return box;
}

} // namespace

void MdsCellEditor::openDropDown() {
    RECT edit{};
    GetWindowRect(getWindowHandle(), &edit);
    MapWindowPoints(nullptr, editor_.grid, reinterpret_cast<POINT*>(&edit), 2);
    RECT grid{};
    GetClientRect(editor_.grid, &grid);
    const RECT box = dropDownBox(edit, grid, columnRight(editor_, 0) - 1);
    dropDown_ = CreateWindowExA(0, "listbox", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT |
                                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                box.left, box.top, box.right - box.left, box.bottom - box.top,
                                editor_.grid, reinterpret_cast<HMENU>(kMdsNameListId),
                                programContext().instance, nullptr);
    // Without a list the name can still be typed: the other methods check dropDown_ first.
    if (!dropDown_)
        return;
    // The edit and the list are siblings inside the grid, so the list has to be raised to lie on
    // top.
    SetWindowPos(dropDown_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(dropDown_, WM_SETFONT, reinterpret_cast<WPARAM>(editor_.font), 0);
    // Hidden macros are left out of the list, though their names can still be typed.
    for (const auto& macro : editor_.document.macros.macros)
        if (!macro->hidden)
            SendMessageA(dropDown_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(macro->name.c_str()));
    subclassWindow<MacroNameDropDown>(dropDown_, *this);
    // The list opens on the entry for the present name, and the status bar shows its help.
    selectDropDownByText();
}

void MdsCellEditor::takeDropDownName(bool commitName) {
    const std::string name = selectedName();
    if (!name.empty())
        SetWindowTextA(getWindowHandle(), name.c_str());
    showSelectedMacroHelp();
    if (!commitName)
        return;
    // The focus returns to the edit before it closes, because close passes it to the grid from
    // there. The list's own focus loss is ignored, as the edit is the one gaining it.
    SetFocus(getWindowHandle());
    onEnter(false);
}

void MdsCellEditor::onDropDownFocusLost(HWND gaining) {
    // The counterpart of the edit's WM_KILLFOCUS: moving between the list and its edit, or to
    // another top-level window, does not end the edit.
    if (committed_ || gaining == getWindowHandle() ||
        GetActiveWindow() != GetAncestor(editor_.window, GA_ROOT))
        return;
    invalidateRow(editor_, row_);
    commit();
    close();
}

namespace {

HWND createEdit(MdsEditor& editor, CellKind kind, const RECT& box, const std::string& text) {
    const int id = kind == CellKind::name       ? kMdsNameEditId
                   : kind == CellKind::argument ? kMdsArgumentEditId
                                                : kMdsTextEditId;
    // Without horizontal scrolling a multi-line edit wraps its text, which is what fitToText
    // measures.
    const DWORD shape = kind == CellKind::name ? ES_AUTOHSCROLL : ES_MULTILINE | ES_AUTOVSCROLL;
    HWND edit = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_BORDER | WS_TABSTOP | shape,
                                box.left, box.top, box.right - box.left, box.bottom - box.top,
                                editor.grid, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                programContext().instance, nullptr);
    if (!edit)
        return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), 0);
    // The first character typed replaces the old text. The window is shown only after font and
    // selection are set.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    ShowWindow(edit, SW_SHOW);
    return edit;
}

RECT rowBox(const MdsEditor& editor, int row) {
    RECT box{};
    SendMessageA(editor.grid, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box));
    return box;
}

// Opens the one editor the grid may have. A previous one is committed and destroyed first, and the
// constructor then registers the new one. Callers scroll the column into view beforehand, because
// the box is in the grid's current coordinates.
void openEditor(MdsEditor& editor, CellKind kind, int row, int cell, const RECT& box,
                const std::string& text) {
    closeAllEditors(editor);
    selectRow(editor, row);
    HWND edit = createEdit(editor, kind, box, text);
    if (!edit)
        return;
    MdsCellEditor& opened = subclassWindow<MdsCellEditor>(edit, editor, kind, row, cell);
    if (kind == CellKind::name)
        opened.openDropDown();
    else
        opened.fitToText();
    SetFocus(edit);
    opened.showHelp();
}

} // namespace

bool editCellsAsText() {
    return cellsAsText;
}

void setEditCellsAsText(bool on) {
    cellsAsText = on;
    SettingsBatch settings;
    writeSettingInt(settings, "zentor", "EditCellsAsText", on ? 1 : 0);
}

void readEditCellsAsText() {
    SettingsBatch settings;
    // A missing setting means off; a number other than 0 means on.
    cellsAsText = readSettingInt(settings, "zentor", "EditCellsAsText", 0) != 0;
}

void editCell(MdsEditor& editor, int row, int cell) {
    MdsNode* node = rowNode(editor, row);
    if (!node)
        return;
    if (node->kind == kMdsMacro) {
        // For a macro a negative cell means the name and 0 the first argument. Other rows ignore
        // the cell number.
        if (cell < 0)
            openNameEditor(editor, row);
        else if (acceptsCell(static_cast<MdsMacroNode&>(*node), cell))
            openArgumentEditor(editor, row, cell);
        return;
    }
    if (node->kind == kMdsOption) {
        editOptionNode(editor, static_cast<MdsOptionNode&>(*node), row);
        return;
    }
    if (node->kind == kMdsText || node->kind == kMdsComment) {
        // Scrolling comes first, since the box below depends on the scroll position.
        scrollToColumn(editor, 1);
        RECT box = rowBox(editor, row);
        const int scroll = gridScroll(editor);
        box.left += columnLeft(editor, 1) - scroll - 2;
        // The editor spans from column 1 to the last column. With column 1 starting at 100, the
        // last ending at 500, scroll 30 and a row box starting at 0, it runs from 68 to 469.
        box.right = box.left +
                    columnRight(editor, static_cast<int>(editor.columnEdges.size()) - 1) -
                    columnLeft(editor, 1) + 1;
        box.top -= 1;
        box.bottom += 1;
        openEditor(editor, CellKind::text, row, 0, box, static_cast<MdsTextNode&>(*node).text);
    }
}

void editAt(MdsEditor& editor, int row, POINT point) {
    MdsNode* node = rowNode(editor, row);
    if (!node)
        return;
    if (node->isFolder()) {
        selectFolder(editor, static_cast<MdsFolderNode&>(*node));
        return;
    }
    // The click is moved into unscrolled coordinates to find its column. Less 1, the name column
    // becomes -1 and column 1 becomes argument 0.
    editCell(editor, row, columnAt(editor, point.x + gridScroll(editor)) - 1);
}

void openNameEditor(MdsEditor& editor, int row) {
    auto* node = static_cast<MdsMacroNode*>(rowNode(editor, row));
    if (!node || node->kind != kMdsMacro)
        return;
    // The name column is shown from the very start, so no scroll offset enters the box below.
    scrollToColumn(editor, -1);
    RECT box = rowBox(editor, row);
    box.top -= 1;
    box.bottom += 1;
    box.right = box.left + columnRight(editor, 0) - 1;
    openEditor(editor, CellKind::name, row, 0, box, std::string(node->texts.name()));
}

void openArgumentEditor(MdsEditor& editor, int row, int cell) {
    auto* node = static_cast<MdsMacroNode*>(rowNode(editor, row));
    if (!node || node->kind != kMdsMacro || cell < 0)
        return;
    showInHeader(editor, node);
    // An argument with a declared type gets its dialog and no edit control, so nothing is
    // registered in cellEditor on this path.
    if (isTypedArgument(*node, cell)) {
        showCellHelp(*node, cell + 1);
        const bool changed = editTypedArgument(editor, *node, cell);
        invalidateRow(editor, row);
        // Only a changed value leads on to the next argument. In a call with three cells, cell 1
        // goes on to 2, and after cell 2 editing ends.
        if (changed && cell + 1 < cellCount(*node))
            PostMessageA(editor.window, kMsgContinueTypedEditing, row, cell + 1);
        return;
    }
    // The cell has to exist before its text is read for the editor.
    padArguments(*node, cell);
    scrollToColumn(editor, cell + 1);
    RECT box = rowBox(editor, row);
    const int scroll = gridScroll(editor);
    const int left = box.left + columnLeft(editor, cell + 1) - scroll - 2;
    box.right = left + columnRight(editor, cell + 1) - columnLeft(editor, cell + 1) + 1;
    box.left = left;
    box.top -= 1;
    box.bottom += 1;
    openEditor(editor, CellKind::argument, row, cell, box, std::string(node->texts.argument(cell)));
}

void continueEditing(MdsEditor& editor, int row, int cell) {
    MdsNode* node = rowNode(editor, row);
    // The request may have been posted, so the row is looked up afresh and can be gone by now.
    if (!node)
        return;
    if (node->kind == kMdsMacro)
        openArgumentEditor(editor, row, cell);
    else
        editCell(editor, row, cell);
}

void insertLikeRow(MdsEditor& editor, int row) {
    MdsNode* node = rowNode(editor, row);
    if (!node)
        return;
    selectRow(editor, row);
    // A call is repeated by name alone, without its arguments. Option and folder rows have no case
    // here and are only selected.
    if (node->kind == kMdsMacro)
        newItem(editor, std::string(static_cast<MdsMacroNode&>(*node).texts.name()));
    else if (node->kind == kMdsText || node->kind == kMdsComment)
        newTextLine(editor, node->kind == kMdsComment);
}

void fitCellEditorToText(MdsEditor& editor) {
    if (editor.cellEditor)
        editor.cellEditor->fitToText();
}

void cellEditorFollowGrid(MdsEditor& editor) {
    if (editor.cellEditor)
        SendMessageA(editor.cellEditor->getWindowHandle(), kMsgFollowGrid, 0, 0);
}

// Stores the open edit and destroys its window before returning, where close only posts the end,
// so openEditor can create the next one right away. Clearing the registration first makes the
// destructor leave the status bar alone.
void closeAllEditors(MdsEditor& editor) {
    MdsCellEditor* open = editor.cellEditor;
    if (!open)
        return;
    open->commit();
    editor.cellEditor = nullptr;
    DestroyWindow(open->getWindowHandle());
}
