// Editing grid cells in place: an edit control over a macro's name, one of
// its arguments or a text line, moving between cells with Tab and the
// arrow keys; arguments of a declared type open that type's dialog instead.

#include "core/messages.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "datasheets/mds_document.h"
#include "datasheets/ui/mds_editor.h"

#include <algorithm>

namespace {

// Decides which string of the row's node is edited; the cell number matters only for an argument.
enum class CellKind { name, argument, text };

// Read each time a window opens and toggled by its command.
bool cellsAsText = false;

// Grows the list just far enough for the cell to exist and never shrinks it. With one argument,
// asking for cell 3 gives four, the new ones empty.
void padArguments(MdsMacroNode& node, int cell) {
    if (static_cast<int>(node.arguments.size()) <= cell)
        node.arguments.resize(cell + 1);
}

void scrollToColumn(MdsEditor& editor, int column) {
    RECT client{};
    GetClientRect(editor.grid, &client);
    const int scroll = gridScroll(editor);
    const int left = columnLeft(editor, column);
    const int right = columnRight(editor, column);
    // Scrolls no further than needed, and a negative column means the far left. In a client area
    // 300 wide at scroll 0, a column from 350 to 420 gives 420 - 300 = 120.
    int target = scroll;
    if (column < 0)
        target = 0;
    else if (left < scroll)
        target = left;
    else if (right > scroll + client.right)
        target = right - client.right;
    if (target == scroll)
        return;
    // The grid scrolls through its own message handling; the header is a separate matter and has
    // to be aligned afterwards.
    SendMessageA(editor.grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target), 0);
    alignHeaderToGrid(editor);
}

} // namespace

class MdsCellEditor : public SubclassedWindow {
  public:
    MdsCellEditor(HWND edit, MdsEditor& editor, CellKind kind, int row, int cell)
        : SubclassedWindow(edit), editor_(editor), kind_(kind), row_(row), cell_(cell) {
        // The editor registers itself so that closeAllEditors can find it; the grid has at most
        // one registered at a time.
        editor.cellEditor = this;
    }
    ~MdsCellEditor() override {
        // Clears the pointer only while it still names this editor, so one registered since is
        // left alone.
        if (editor_.cellEditor == this)
            editor_.cellEditor = nullptr;
        showStatusText(IDS_DEFAULT_STATUS);
    }

    // Looked up by row on each use instead of keeping a pointer. It can be null, which callers
    // have to check.
    MdsNode* node() const { return rowNode(editor_, row_); }

    std::string text() const {
        const int length = GetWindowTextLengthA(getWindowHandle());
        std::string value(static_cast<std::size_t>(length) + 1, '\0');
        GetWindowTextA(getWindowHandle(), value.data(), length + 1);
        value.resize(static_cast<std::size_t>(length));
        return value;
    }

    // The stored value the editor started from.
    std::string storedValue() const {
        MdsNode* edited = node();
        if (!edited)
            return {};
        if (kind_ == CellKind::text)
            return static_cast<MdsTextNode&>(*edited).text;
        auto& macro = static_cast<MdsMacroNode&>(*edited);
        if (kind_ == CellKind::name)
            return macro.name;
        // An argument the macro does not have yet reads as empty, and nothing is added to the
        // list.
        return cell_ < static_cast<int>(macro.arguments.size()) ? macro.arguments[cell_] : "";
    }

    // Writes the edit's text to the node without closing. It does nothing once committed_ is set,
    // and close sets it, so a caller that wants the text kept must commit first.
    void commit() {
        MdsNode* edited = node();
        if (!edited || committed_)
            return;
        const std::string value = text();
        std::string* target = nullptr;
        if (kind_ == CellKind::text) {
            target = &static_cast<MdsTextNode&>(*edited).text;
        } else {
            auto& macro = static_cast<MdsMacroNode&>(*edited);
            if (kind_ == CellKind::name) {
                target = &macro.name;
            } else {
                // Padding comes before taking the address, since growing the vector could move its
                // strings.
                padArguments(macro, cell_);
                target = &macro.arguments[cell_];
            }
        }
        // Leaving a cell with its text unchanged does not mark the document modified.
        if (*target != value) {
            *target = value;
            markModified(editor_);
        }
        if (kind_ == CellKind::name) {
            showInHeader(editor_, edited);
        }
        // Cleared even when the text did not change; from then on Escape in the name cell no
        // longer takes the path for a new node.
        edited->isNew = false;
        invalidateRow(editor_, row_);
    }

    void close() {
        // Set before the window is hidden and the focus moves: both can raise WM_KILLFOCUS, which
        // would otherwise commit and close again.
        committed_ = true;
        // Posted, not sent, so the window and this object outlive the current handler; onEnter
        // still reads members after calling close.
        PostMessageA(getWindowHandle(), WM_CLOSE, 0, 0);
        ShowWindow(getWindowHandle(), SW_HIDE);
        // The grid gets the focus only if no other window has taken it.
        if (GetFocus() == nullptr || GetFocus() == getWindowHandle())
            SetFocus(editor_.grid);
    }

    // An empty name or first argument cannot be left.
    bool mustStay() const {
        if (!text().empty() || kind_ == CellKind::text)
            return false;
        if (kind_ == CellKind::argument && cell_ > 0)
            return false;
        MessageBeep(MB_ICONEXCLAMATION);
        return true;
    }

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Keeps a dialog manager from using Tab, Enter and Escape for itself, so that they reach
        // onKey.
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        // These characters follow key presses that onKey has already handled; passed on, they
        // would make a single-line edit beep.
        case WM_CHAR:
            if (wParam == '\t' || wParam == '\r' || wParam == 27)
                return 0;
            break;
        case WM_KEYDOWN:
            if (onKey(static_cast<int>(wParam)))
                return 0;
            break;
        case WM_KILLFOCUS:
            // Commits when the focus moves within the same active top-level window. If another
            // window has become active, the editor stays open with its text.
            if (!committed_ && GetActiveWindow() == GetAncestor(editor_.window, GA_ROOT)) {
                commit();
                close();
            }
            break;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    bool onKey(int key) {
        const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        switch (key) {
        case VK_RETURN:
            onEnter();
            return true;
        case VK_ESCAPE:
            onEscape();
            return true;
        case VK_TAB:
            // In an argument Tab moves between cells, in a name it acts like Enter, and in a text
            // line it is swallowed without effect.
            if (kind_ == CellKind::argument && !mustStay())
                onTab(shift);
            else if (kind_ == CellKind::name)
                onEnter();
            return true;
        default:
            return false;
        }
    }

    void onEnter() {
        if (mustStay())
            return;
        // The order matters, since close makes any later commit a no-op.
        commit();
        close();
        if (kind_ != CellKind::name)
            return;
        // A named call goes on to its first argument; arguments beyond the
        // declared ones go.
        auto* macro = static_cast<MdsMacroNode*>(node());
        if (macro && macro->definition &&
            macro->arguments.size() > macro->definition->argumentNames.size())
            macro->arguments.resize(macro->definition->argumentNames.size());
        // Queued behind the WM_CLOSE that close posted, so the old edit is dealt with before the
        // first argument, cell 0, opens.
        PostMessageA(editor_.window, kMsgContinueTypedEditing, row_, 0);
    }

    void onEscape() {
        MdsNode* edited = node();
        // Abandoning a name never committed stores nothing; a command posted to the editor's
        // window takes over once this handler is done.
        if (kind_ == CellKind::name && edited && edited->isNew) {
            committed_ = true;
            close();
            PostMessageA(editor_.window, WM_COMMAND, MAKEWPARAM(1112, 0), 0);
            return;
        }
        // The stored value goes back first, so mustStay judges that value and not the abandoned
        // typing.
        SetWindowTextA(getWindowHandle(), storedValue().c_str());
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
        // Counted after the commit, which may have added arguments.
        const int count = cellCount(*macro);
        int next = cell_ + (back ? -1 : 1);
        if (back && cell_ == 0)
            return;
        // With three cells, Tab in cell 1 goes on to 2, while in cell 2 the value is committed but
        // the editor stays open. Shift+Tab stops at cell 0 in the same way.
        if (!back && count > 0 && cell_ + 1 >= count)
            return;
        close();
        PostMessageA(editor_.window, kMsgContinueTypedEditing, row_, next);
    }

    MdsEditor& editor_;
    CellKind kind_;
    int row_;
    int cell_;
    bool committed_ = false;
};

namespace {

// The edit is a child of the grid, so the box is in the grid's client coordinates. Returns null
// when the window cannot be created.
HWND createEdit(MdsEditor& editor, int id, const RECT& box, const std::string& text) {
    HWND edit = CreateWindowExA(
        0, "EDIT", text.c_str(), WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, box.left,
        box.top, box.right - box.left, box.bottom - box.top, editor.grid,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), programContext().instance, nullptr);
    if (!edit)
        return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), 0);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    ShowWindow(edit, SW_SHOW);
    return edit;
}

RECT rowBox(const MdsEditor& editor, int row) {
    RECT box{};
    SendMessageA(editor.grid, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box));
    return box;
}

void openEditor(MdsEditor& editor, CellKind kind, int row, int cell, const RECT& box,
                const std::string& text) {
    // Comes first, so that a value still being typed elsewhere is stored before the new editor
    // registers itself.
    closeAllEditors(editor);
    selectRow(editor, row);
    const int id = kind == CellKind::name       ? kMdsNameEditId
                   : kind == CellKind::argument ? kMdsArgumentEditId
                                                : kMdsTextEditId;
    HWND edit = createEdit(editor, id, box, text);
    if (!edit)
        return;
    // Subclassed before it gets the focus, so the first key already passes through the cell
    // editor.
    subclassWindow<MdsCellEditor>(edit, editor, kind, row, cell);
    SetFocus(edit);
}

} // namespace

bool editCellsAsText() {
    return cellsAsText;
}

void setEditCellsAsText(bool on) {
    cellsAsText = on;
    // Written to the settings at once, so the choice does not depend on an orderly exit.
    SettingsBatch settings;
    writeSettingInt(settings, "zentor", "EditCellsAsText", on ? 1 : 0);
}

void readEditCellsAsText() {
    SettingsBatch settings;
    cellsAsText = readSettingInt(settings, "zentor", "EditCellsAsText", 0) != 0;
}

// Picks the editor by the kind of node. For a macro, cell -1 is the name and cells from 0 are
// arguments, opened only if the macro accepts them; other kinds ignore the cell.
void editCell(MdsEditor& editor, int row, int cell) {
    MdsNode* node = rowNode(editor, row);
    if (!node)
        return;
    if (node->kind == kMdsMacro) {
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
        scrollToColumn(editor, 1);
        RECT box = rowBox(editor, row);
        const int scroll = gridScroll(editor);
        // Column positions do not include scrolling, so the scroll is subtracted. The edit runs
        // from column 1 to the end of the last column: with edges at 80 and 400 it is 321 wide.
        box.left += columnLeft(editor, 1) - scroll - 2;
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
    // The point is relative to the visible part, so the scroll is added before looking up the
    // column. Column 0 holds the name, hence the minus one: a click in column 3 edits cell 2.
    editCell(editor, row, columnAt(editor, point.x + gridScroll(editor)) - 1);
}

void openNameEditor(MdsEditor& editor, int row) {
    auto* node = static_cast<MdsMacroNode*>(rowNode(editor, row));
    if (!node || node->kind != kMdsMacro)
        return;
    // Scrolling fully left brings the name column to the row's start, which is why the box below
    // needs no scroll correction.
    scrollToColumn(editor, -1);
    RECT box = rowBox(editor, row);
    box.top -= 1;
    box.bottom += 1;
    box.right = box.left + columnRight(editor, 0) - 1;
    openEditor(editor, CellKind::name, row, 0, box, node->name);
}

void openArgumentEditor(MdsEditor& editor, int row, int cell) {
    auto* node = static_cast<MdsMacroNode*>(rowNode(editor, row));
    if (!node || node->kind != kMdsMacro || cell < 0)
        return;
    showInHeader(editor, node);
    // A typed argument is edited in its own dialog and gets no edit control. After a change the
    // next cell follows through a posted message, so the dialogs do not nest in one another's
    // calls.
    if (isTypedArgument(*node, cell)) {
        const bool changed = editTypedArgument(editor, *node, cell);
        invalidateRow(editor, row);
        if (changed && cell + 1 < cellCount(*node))
            PostMessageA(editor.window, kMsgContinueTypedEditing, row, cell + 1);
        return;
    }
    // Ensures the argument exists before its text is read for the edit below.
    padArguments(*node, cell);
    scrollToColumn(editor, cell + 1);
    RECT box = rowBox(editor, row);
    // Read after scrollToColumn, which may have changed it. For cell 2, in column 3 from 200 to
    // 280 at scroll 50, the edit starts at 148 and is 81 wide.
    const int scroll = gridScroll(editor);
    const int left = box.left + columnLeft(editor, cell + 1) - scroll - 2;
    box.right = left + columnRight(editor, cell + 1) - columnLeft(editor, cell + 1) + 1;
    box.left = left;
    box.top -= 1;
    box.bottom += 1;
    openEditor(editor, CellKind::argument, row, cell, box, node->arguments[cell]);
}

void continueTypedEditing(MdsEditor& editor, int row, int cell) {
    // The request may come from a posted message, by which time the row may be gone, so it is
    // looked up again.
    if (rowNode(editor, row))
        openArgumentEditor(editor, row, cell);
}

void closeAllEditors(MdsEditor& editor) {
    MdsCellEditor* open = editor.cellEditor;
    if (!open)
        return;
    // The text is stored while the window still exists, because commit reads it from there. The
    // window is then destroyed at once, unlike in close, so a new editor can follow directly.
    open->commit();
    editor.cellEditor = nullptr;
    DestroyWindow(open->getWindowHandle());
}
