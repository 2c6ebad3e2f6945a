// The grid of the macro data sheet editor: the header's columns (shared by
// every row and kept per folder), the drawing of each kind of row, and the
// grid's mouse and keyboard.

#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "macros/macro_processor.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

// Lays out, draws and operates the grid and the header above it. The shared state is
// editor.columnEdges, the right edge of each column in pixels before scrolling; ensureColumn
// extends it together with the header control, and setColumnWidth shifts it. Drawing, hit tests
// and saving of widths all read these edges, so list and header must keep the same number of
// columns. drawGridRow chooses the drawing by the kind of node, while GridHook turns keys, clicks
// and scrolling into edits and realignment.
constexpr int kDefaultColumnWidth = 100;
// A drag below this width is ended, and the width left by a finished drag is raised to it.
constexpr int kMinimumColumnWidth = 11;

// The list box cannot measure rows drawn by its owner, so its scroll range is set from the last
// edge. This has to follow each change of the edges.
void setGridExtent(MdsEditor& editor) {
    const int extent = editor.columnEdges.empty() ? 0 : editor.columnEdges.back();
    SendMessageA(editor.grid, LB_SETHORIZONTALEXTENT, extent, 0);
}

// A null title or a negative width leaves that part of the item as it is, since the mask names
// only the fields to set.
void setHeaderItem(MdsEditor& editor, int column, const std::string* title, int width) {
    HDITEMA item{};
    if (title) {
        item.mask |= HDI_TEXT | HDI_FORMAT;
        item.fmt = HDF_STRING | HDF_LEFT;
        item.pszText = const_cast<char*>(title->c_str());
    }
    if (width >= 0) {
        item.mask |= HDI_WIDTH;
        item.cxy = width;
    }
    SendMessageA(editor.header, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&item));
}

void setColumnTitle(MdsEditor& editor, int column, const std::string& title) {
    ensureColumn(editor, column);
    setHeaderItem(editor, column, &title, -1);
}

// The columns stay and only their text goes, so the widths survive a change of macro.
void clearTitles(MdsEditor& editor) {
    const std::string empty;
    for (int column = 0; column < static_cast<int>(editor.columnEdges.size()); ++column)
        setHeaderItem(editor, column, &empty, -1);
}

void drawCellText(HDC dc, std::string_view text, int left, int right, const RECT& row) {
    if (right <= left || text.empty())
        return;
    RECT box{left, row.top + 1, right, row.bottom};
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &box,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER);
}

void drawLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void drawFolderRow(MdsEditor& editor, HDC dc, const RECT& row, int index, MdsFolderNode& folder) {
    BITMAP size{};
    int boxWidth = 16;
    // Loaded for the first folder row and kept in the editor for later ones. If loading fails, the
    // name is drawn alone, with 16 pixels left for the picture.
    if (!editor.folderBitmap)
        editor.folderBitmap = LoadBitmapA(programContext().instance, "closlist");
    if (editor.folderBitmap && GetObjectA(editor.folderBitmap, sizeof size, &size)) {
        boxWidth = size.bmWidth;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, editor.folderBitmap);
        // Centres the picture: in a row 20 pixels high, a bitmap of 16 starts 2 pixels down.
        const int top = row.top + (row.bottom - row.top - size.bmHeight) / 2;
        BitBlt(dc, row.left + 2, top, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        // A bitmap can be selected into only one device context at a time, so it is released here
        // for the next folder row.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    drawCellText(dc, folder.name, row.left + boxWidth + 4, row.right, row);
    // Only the last row before the first leaf gets the dividing line: with a first leaf index of
    // 3, that is row 2. Reading the last edge relies on drawGridRow, which draws no node while
    // there are no columns.
    if (editor.shownFolder &&
        static_cast<std::size_t>(index) + 1 == firstLeafIndex(*editor.shownFolder))
        drawLine(dc, row.left, row.bottom - 1, row.left + editor.columnEdges.back() - 1,
                 row.bottom - 1);
}

void drawMacroRow(MdsEditor& editor, HDC dc, const RECT& row, MdsMacroNode& node) {
    const int declared = cellCount(node);
    const int arguments = static_cast<int>(node.texts.argumentCount());
    // The name takes column 0 and the definition mark the column after the declared arguments.
    // With 2 arguments given and 3 declared this is 4, so columns 0 to 4 are made to exist before
    // drawing.
    const int shown = std::max(arguments, declared) + 1;
    ensureColumn(editor, shown);
    const int origin = row.left;
    drawCellText(dc, node.texts.name(), origin + 2, origin + columnRight(editor, 0) - 2, row);
    for (int column = 0; column < static_cast<int>(editor.columnEdges.size()); ++column) {
        const int left = origin + columnLeft(editor, column);
        // row.left is shifted by the scroll position but row.right is not, so the columns from
        // here on are out of view.
        if (left >= row.right)
            break;
        const int right = origin + columnRight(editor, column);
        drawLine(dc, right - 2, row.top, right - 2, row.bottom);
        // Argument 0 belongs to column 1. Columns beyond the given arguments get their separator
        // but no text.
        if (column >= 1 && column <= arguments)
            drawCellText(dc, node.texts.argument(column - 1), left, right - 4, row);
    }
    if (node.definition) {
        // The mark follows the declared arguments, not the given ones: with 3 declared it stands
        // at the left of column 4.
        const int left = origin + columnLeft(editor, declared + 1);
        drawCellText(dc, "\xB6", left, left + 10, row);
    }
    drawLine(dc, origin, row.bottom - 1, origin + editor.columnEdges.back() - 1, row.bottom - 1);
}

void drawLineRow(MdsEditor& editor, HDC dc, const RECT& row, MdsNode& node) {
    const bool option = node.kind == kMdsOption;
    // An option puts its label in column 2, a text line its text in column 1. Both run on to the
    // last edge, so no separators are drawn between.
    ensureColumn(editor, option ? 2 : 1);
    const int origin = row.left;
    const int last = origin + editor.columnEdges.back();
    drawLine(dc, origin + columnRight(editor, 0) - 2, row.top, origin + columnRight(editor, 0) - 2,
             row.bottom);
    drawLine(dc, last - 2, row.top, last - 2, row.bottom);
    drawLine(dc, origin, row.bottom - 1, last - 1, row.bottom - 1);
    if (option) {
        drawCellText(dc, "Option", origin + columnLeft(editor, 1),
                     origin + columnRight(editor, 1) - 2, row);
        drawCellText(dc, getLabel(node), origin + columnLeft(editor, 2), last - 4, row);
    } else {
        drawCellText(dc, kindLabel(node), origin + 2, origin + columnRight(editor, 0) - 2, row);
        // The cast holds because folders and macros are drawn elsewhere and options are handled
        // above; a new kind of node that is no MdsTextNode needs its own branch.
        drawCellText(dc, static_cast<MdsTextNode&>(node).text, origin + columnLeft(editor, 1),
                     last - 4, row);
    }
}

// Colours of a row: the focused selection in the highlight colours, a
// selection without the focus (and with no cell editor open) on a lighter
// inactive-caption colour.
void chooseRowColours(const MdsEditor& editor, const DRAWITEMSTRUCT& draw, COLORREF& text,
                      COLORREF& background) {
    text = GetSysColor(COLOR_WINDOWTEXT);
    background = GetSysColor(COLOR_WINDOW);
    if (!(draw.itemState & ODS_SELECTED))
        return;
    if (GetFocus() == editor.grid) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = GetSysColor(COLOR_HIGHLIGHT);
    } else if (!editor.cellEditor) {
        const COLORREF caption = GetSysColor(COLOR_INACTIVECAPTION);
        // Each part grows by a tenth and stops at 255, as RGB keeps only a byte of each: 180
        // becomes 198, while 240 would give 264 and is capped.
        const auto lighter = [](int part) { return std::min(255, static_cast<int>(part * 1.1)); };
        background = RGB(lighter(GetRValue(caption)), lighter(GetGValue(caption)),
                         lighter(GetBValue(caption)));
    }
}

// Sees the grid's messages before the list box does. Returning keeps a message from it, while
// break passes the message on. The editor is held by reference and has to outlive the hook.
class GridHook final : public SubclassedWindow {
  public:
    GridHook(HWND grid, MdsEditor& editor) : SubclassedWindow(grid), editor_(editor) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                SetFocus(editor_.tree);
                return 0;
            }
            if (wParam == VK_RETURN) {
                // Return has no mouse position, so the left edge of the view at the top of the
                // selected row stands in for the point.
                const int row = selectedRow(editor_);
                RECT box{};
                if (row >= 0 && SendMessageA(window, LB_GETITEMRECT, row,
                                             reinterpret_cast<LPARAM>(&box)) != LB_ERR)
                    editAt(editor_, row, POINT{0, box.top});
                return 0;
            }
            if (wParam == VK_DELETE) {
                deleteNode(editor_, true);
                return 0;
            }
            break;
        case WM_GETDLGCODE:
            // Asks for all keys, so that dialog keyboard handling does not take Tab and Return
            // before they arrive as WM_KEYDOWN.
            return DLGC_WANTALLKEYS;
        case WM_HSCROLL: {
            // The list box scrolls first, because alignHeaderToGrid reads the new scroll position;
            // called earlier, it would leave the header one step behind.
            const LRESULT result = callPrevious(window, message, wParam, lParam);
            alignHeaderToGrid(editor_);
            cellEditorFollowGrid(editor_);
            return result;
        }
        case WM_VSCROLL:
        case WM_MOUSEWHEEL: {
            const LRESULT result = callPrevious(window, message, wParam, lParam);
            cellEditorFollowGrid(editor_);
            return result;
        }
        case WM_COMMAND:
            // An edit control sends its change notices to its parent, so those of the cell editors
            // arrive at the grid.
            if (HIWORD(wParam) == EN_CHANGE &&
                (LOWORD(wParam) == kMdsArgumentEditId || LOWORD(wParam) == kMdsTextEditId))
                fitCellEditorToText(editor_);
            break;
        case WM_LBUTTONDBLCLK: {
            // The casts through short keep the sign of coordinates left of or above the client
            // area.
            const POINT point{static_cast<short>(LOWORD(lParam)),
                              static_cast<short>(HIWORD(lParam))};
            const int row = selectedRow(editor_);
            if (row >= 0)
                editAt(editor_, row, point);
            return 0;
        }
        case WM_RBUTTONDOWN:
            SetFocus(window);
            // rowAt runs before the menu is shown, so the row is already selected and popupPoint
            // set when the menu appears.
            showGridToolsMenu(editor_, rowAt(window, lParam));
            return 0;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    // Selects the row under the point, if any, and remembers the point.
    bool rowAt(HWND, LPARAM lParam) {
        editor_.popupPoint =
            POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int row = gridRowAt(editor_, editor_.popupPoint);
        if (row >= 0)
            selectRow(editor_, row);
        return row >= 0;
    }

    MdsEditor& editor_;
};

} // namespace

int gridRowAt(const MdsEditor& editor, POINT point) {
    // Below the last row the list box still names the nearest one.
    const LRESULT hit =
        SendMessageA(editor.grid, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // The low word is the index and a nonzero high word means a point outside the client area. The
    // rectangle test then rejects the empty space below the last row.
    const int row = LOWORD(hit);
    RECT box{};
    if (HIWORD(hit) ||
        SendMessageA(editor.grid, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box)) == LB_ERR ||
        !PtInRect(&box, point))
        return -1;
    return row;
}

void createGridColumns(MdsEditor& editor, int count) {
    for (int column = 0; column < count; ++column)
        ensureColumn(editor, column);
}

// Adds columns of the default width until the index exists, each to the edges and to the header in
// the same pass. Starting from none, column 2 gives the edges 100, 200 and 300.
void ensureColumn(MdsEditor& editor, int column) {
    const bool added = static_cast<int>(editor.columnEdges.size()) <= column;
    while (static_cast<int>(editor.columnEdges.size()) <= column) {
        const int left = editor.columnEdges.empty() ? 0 : editor.columnEdges.back();
        editor.columnEdges.push_back(left + kDefaultColumnWidth);
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
        item.fmt = HDF_STRING | HDF_LEFT;
        item.pszText = const_cast<char*>("");
        item.cxy = kDefaultColumnWidth;
        SendMessageA(editor.header, HDM_INSERTITEMA, editor.columnEdges.size() - 1,
                     reinterpret_cast<LPARAM>(&item));
    }
    // Drawing calls this for columns that mostly exist; invalidating the grid each time would make
    // every paint request another.
    if (!added)
        return;
    setGridExtent(editor);
    // Text lines and options reach to the last column: whole rows change.
    InvalidateRect(editor.grid, nullptr, TRUE);
}

int columnLeft(MdsEditor& editor, int column) {
    if (column <= 0)
        return 0;
    ensureColumn(editor, column);
    return editor.columnEdges[column - 1];
}

// Asking for an edge creates the column if it is missing, so the index must not be negative but
// may lie beyond the last column.
int columnRight(MdsEditor& editor, int column) {
    ensureColumn(editor, column);
    return editor.columnEdges[column];
}

// Takes x before scrolling. With the edges 100 and 200, 99 is in column 0 and 100 in column 1;
// 250, past the end, also gives 1. Without columns the result is -1.
int columnAt(const MdsEditor& editor, int x) {
    for (std::size_t column = 0; column < editor.columnEdges.size(); ++column)
        if (editor.columnEdges[column] > x)
            return static_cast<int>(column);
    return static_cast<int>(editor.columnEdges.size()) - 1;
}

void setColumnWidth(MdsEditor& editor, int column, int width) {
    ensureColumn(editor, column);
    const int change = width - (columnRight(editor, column) - columnLeft(editor, column));
    // The columns to the right keep their widths and only move. With the edges 100, 200 and 300,
    // setting column 1 to 150 gives 100, 250 and 350.
    for (std::size_t i = column; i < editor.columnEdges.size(); ++i)
        editor.columnEdges[i] += change;
    setHeaderItem(editor, column, nullptr, width);
    setGridExtent(editor);
    // A smaller extent can change the list box's scroll position, so the header is aligned after
    // the extent is set.
    alignHeaderToGrid(editor);
    InvalidateRect(editor.grid, nullptr, TRUE);
}

void deleteAllColumns(MdsEditor& editor) {
    while (!editor.columnEdges.empty()) {
        // The first column goes each time because the others move down to take its index.
        SendMessageA(editor.header, HDM_DELETEITEM, 0, 0);
        editor.columnEdges.erase(editor.columnEdges.begin());
    }
    setGridExtent(editor);
}

void saveColumnWidths(MdsEditor& editor, MdsFolderNode& folder) {
    // Widths are stored only after the user has finished a header drag; otherwise the folder keeps
    // what it had, including no widths at all.
    if (!editor.columnsResized || (!folder.columnWidths && editor.columnEdges.empty()))
        return;
    std::vector<int16_t> widths;
    // Turns edges back into widths: 100, 250 and 350 become 100, 150 and 100.
    for (std::size_t column = 0; column < editor.columnEdges.size(); ++column)
        widths.push_back(static_cast<int16_t>(editor.columnEdges[column] -
                                              (column ? editor.columnEdges[column - 1] : 0)));
    folder.columnWidths = std::move(widths);
}

void showInHeader(MdsEditor& editor, MdsNode* node) {
    if (!node || node->kind != kMdsMacro) {
        if (!editor.headerMacro.empty()) {
            clearTitles(editor);
            editor.headerMacro.clear();
        }
        return;
    }
    auto& macro = static_cast<MdsMacroNode&>(*node);
    // Has to come before the definition is read below.
    resolveMacro(macro, editor.document);
    // A call without a definition has the empty key, the same as a cleared header. Moving between
    // calls of one macro therefore leaves the titles alone.
    const std::string key = macro.definition ? std::string(macro.texts.name()) : std::string();
    if (key == editor.headerMacro)
        return;
    clearTitles(editor);
    editor.headerMacro = key;
    if (!macro.definition)
        return;
    setColumnTitle(editor, 0, "Macro");
    const std::vector<std::string>& names = macro.definition->argumentNames;
    // Titles start at column 1 after the name, and setColumnTitle adds the columns a long argument
    // list needs.
    for (std::size_t i = 0; i < names.size(); ++i)
        setColumnTitle(editor, static_cast<int>(i) + 1, names[i]);
}

int gridScroll(const MdsEditor& editor) {
    return editor.grid ? GetScrollPos(editor.grid, SB_HORZ) : 0;
}

void alignHeaderToGrid(MdsEditor& editor) {
    RECT box{};
    GetWindowRect(editor.header, &box);
    // The header's place is converted to the editor's client coordinates so that its top and
    // height can be kept.
    MapWindowPoints(nullptr, editor.window, reinterpret_cast<POINT*>(&box), 2);
    RECT client{};
    GetClientRect(editor.window, &client);
    const int scroll = gridScroll(editor);
    // The header does not scroll by itself, so it is moved left and widened by the same amount. In
    // a client area 500 wide scrolled by 120, it starts at -120 with a width of 620 and still ends
    // at 500.
    MoveWindow(editor.header, -scroll, box.top, client.right + scroll, box.bottom - box.top, TRUE);
}

void drawGridRow(MdsEditor& editor, const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    const int saved = SaveDC(dc);
    COLORREF text = 0, background = 0;
    chooseRowColours(editor, draw, text, background);
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &draw.rcItem, brush);
    DeleteObject(brush);
    // An empty list box asks for item -1; only the background is painted then.
    MdsNode* node = draw.itemID == static_cast<UINT>(-1) ? nullptr : rowNode(editor, draw.itemID);
    if (node && !editor.columnEdges.empty()) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_APPWORKSPACE));
        SelectObject(dc, pen);
        SelectObject(dc, editor.font);
        SetBkMode(dc, TRANSPARENT);
        RECT row = draw.rcItem;
        // Only the left side moves, so the right side still marks the end of the visible area.
        row.left -= gridScroll(editor);
        if (node->isFolder())
            drawFolderRow(editor, dc, row, static_cast<int>(draw.itemID),
                          static_cast<MdsFolderNode&>(*node));
        else if (node->kind == kMdsMacro)
            drawMacroRow(editor, dc, row, static_cast<MdsMacroNode&>(*node));
        else
            drawLineRow(editor, dc, row, *node);
        // Restoring the context deselects the pen, which has to happen before the pen is deleted.
        RestoreDC(dc, saved);
        DeleteObject(pen);
        return;
    }
    RestoreDC(dc, saved);
}

void attachGridHooks(MdsEditor& editor) {
    subclassWindow<GridHook>(editor.grid, editor);
}

// Without a selection this is LB_ERR, which is -1, and rowNode answers it with null.
int selectedRow(const MdsEditor& editor) {
    return static_cast<int>(SendMessageA(editor.grid, LB_GETCURSEL, 0, 0));
}

MdsNode* rowNode(const MdsEditor& editor, int row) {
    if (row < 0)
        return nullptr;
    const LRESULT data = SendMessageA(editor.grid, LB_GETITEMDATA, row, 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<MdsNode*>(data);
}

MdsNode* selectedNode(const MdsEditor& editor) {
    return rowNode(editor, selectedRow(editor));
}

// A list box sends no selection notice for a change made by message, so callers must update
// whatever depends on the selection.
void selectRow(MdsEditor& editor, int row) {
    SendMessageA(editor.grid, LB_SETCURSEL, row, 0);
}

void invalidateRow(const MdsEditor& editor, int row) {
    RECT box{};
    if (SendMessageA(editor.grid, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box)) != LB_ERR)
        InvalidateRect(editor.grid, &box, TRUE);
}

// True means that result holds the reply to the notice; false leaves result untouched. The header
// may send the ANSI or the wide codes, and the width fields used here are the same in both.
bool onHeaderNotify(MdsEditor& editor, const NMHEADERA& notice, LRESULT& result) {
    switch (notice.hdr.code) {
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
        // The open cell editors are closed before the columns under them change.
        closeAllEditors(editor);
        return false;
    case HDN_TRACKA:
    case HDN_TRACKW:
        if (notice.pitem && (notice.pitem->mask & HDI_WIDTH) &&
            notice.pitem->cxy < kMinimumColumnWidth) {
            result = TRUE; // ends the drag
            return true;
        }
        return false;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
        if (notice.pitem && (notice.pitem->mask & HDI_WIDTH)) {
            // Set from here on, so that saveColumnWidths stores the widths.
            editor.columnsResized = true;
            setColumnWidth(editor, notice.iItem, std::max(kMinimumColumnWidth, notice.pitem->cxy));
        }
        return false;
    default:
        return false;
    }
}
