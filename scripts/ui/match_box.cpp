/*
 * Pairs the entries of two script arrays by mouse clicks in owner-drawn list boxes. A press marks
 * a cell and captures the mouse, and the release on that same cell completes the click: with one
 * cell marked in each column the two values change places, while a click in the name list moves
 * its text into the marked or the first empty name. The box keeps display copies of the texts
 * beside pointers to the arrays, so an edit changes both and then recomputes what depends on the
 * array. Row numbers double as array indices throughout.
 */
#include "scripts/ui/match_box.h"

#include "core/host.h"
#include "expr/arrays_functions.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "scripts/script_dialog.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kVisibleRows = 10;
constexpr std::size_t kMaxCellText = 255;

std::string cellText(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    if (text.size() > kMaxCellText)
        text.resize(kMaxCellText);
    return text;
}

int textWidth(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    // A DC from GetDC starts with the system font, so the control's own font has to be selected or
    // the measured width would not fit the drawn text.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

void fillCell(HDC dc, RECT cell, bool selected, const std::string& text) {
    FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    // The cell is a copy, so the inset keeps the text 2 pixels off the edges after the full width
    // has been painted. DT_NOPREFIX then shows an ampersand as it is.
    cell.left += 2;
    cell.right -= 2;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void redrawRow(HWND list, int row) {
    RECT rect;
    if (row >= 0 &&
        SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
        InvalidateRect(list, &rect, TRUE);
}

} // namespace

// LB_ITEMFROMPOINT gives the nearest row even for a point outside and flags that in the high word.
// The count check turns the answer for an empty list into -1, as no row is below a count of 0.
int listRowAt(HWND list, LPARAM point) {
    const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(hit) != 0)
        return -1;
    const int row = LOWORD(hit);
    return row < SendMessageA(list, LB_GETCOUNT, 0, 0) ? row : -1;
}

MatchBox::MatchBox(HWND window) : SubclassedWindow(window) {}

// Nothing is bound until both checks have passed, so after a message the table and array pointers
// stay as they were. Rows are appended, so they match the array indices only when the box starts
// empty.
void MatchBox::fill(SymbolTable& table, ExprSymbol* names, ExprSymbol* values) {
    if (names == nullptr || values == nullptr || names->kind != kSymbolArray ||
        values->kind != kSymbolArray) {
        showMessageCaption(nullptr, "Invalid Type", kMessageStop, "Matchbox requires two arrays.");
        return;
    }
    if (names->elements.size() != values->elements.size()) {
        showMessageCaption(nullptr, "Length Mismatch", kMessageStop,
                           "Matchbox requires two arrays of identical length.");
        return;
    }
    table_ = &table;
    namesArray_ = names;
    valuesArray_ = values;
    HWND window = getWindowHandle();
    const std::size_t rows = std::min(names->elements.size(), kMaxScriptControlEntries);
    for (std::size_t row = 0; row < rows; ++row) {
        names_.push_back(cellText(names->elements[row]));
        leftWidth_ = std::max(leftWidth_, textWidth(window, names_.back()));
        // The item carries the row number instead of a string pointer; draw takes the texts from
        // names_ and values_ by item number.
        SendMessageA(window, LB_ADDSTRING, 0, static_cast<LPARAM>(row));
        values_.push_back(cellText(values->elements[row]));
        rightWidth_ = std::max(rightWidth_, textWidth(window, values_.back()));
    }
    resize();
}

void MatchBox::resize() {
    HWND window = getWindowHandle();
    const int rows = rowCount();
    const int lineHeight = static_cast<int>(SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
    // The border and client edge are the control's own: the columns keep
    // their widths inside them.
    const int borders = 2 * (GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE));
    // The 9 is 4 spare pixels for each column plus the 1 pixel line that draw puts between them:
    // widths of 25 and 25 give 59 before the borders.
    int width = leftWidth_ + rightWidth_ + 9 + borders;
    if (rows > kVisibleRows)
        width += GetSystemMetrics(SM_CXVSCROLL);
    const int height = std::min(rows, kVisibleRows) * lineHeight + 6;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(window, nullptr, TRUE);
}

void MatchBox::setName(const std::string& text, int row) {
    if (row < 0 || row >= rowCount())
        return;
    names_[row] = text;
    if (namesArray_ != nullptr && table_ != nullptr) {
        setArrayElement(namesArray_, row, ExprValue(text));
        recomputeDependants(*table_, namesArray_);
    }
    redrawRow(getWindowHandle(), row);
}

int MatchBox::firstEmptyName() const {
    for (int row = 0; row < rowCount(); ++row)
        if (names_[row].empty())
            return row;
    return -1;
}

void MatchBox::setColumnWidths(int left, int right) {
    leftWidth_ = std::max(leftWidth_, left);
    rightWidth_ = std::max(rightWidth_, right);
    resize();
}

void MatchBox::clearSelections() {
    select(left_, -1);
    select(right_, -1);
}

// The selection is left_ or right_ itself, passed by reference. The old row is invalidated before
// its number is overwritten, else its highlight would stay on screen.
void MatchBox::select(int& selection, int row) {
    redrawRow(getWindowHandle(), selection);
    selection = row;
    redrawRow(getWindowHandle(), selection);
}

void MatchBox::press(LPARAM point) {
    const int row = listRowAt(getWindowHandle(), point);
    pressedRow_ = row;
    if (row < 0)
        return;
    // The same boundary as in draw: the right column begins past leftWidth_ + 4 pixels, so the two
    // must change together.
    pressedRight_ = GET_X_LPARAM(point) >= leftWidth_ + 4;
    select(pressedRight_ ? right_ : left_, row);
    SetCapture(getWindowHandle());
}

void MatchBox::release(LPARAM point) {
    if (GetCapture() == getWindowHandle())
        ReleaseCapture();
    if (pressedRow_ < 0)
        return;
    const int row = listRowAt(getWindowHandle(), point);
    const bool right = GET_X_LPARAM(point) >= leftWidth_ + 4;
    // Released on another row or in the other column, the click is called off and its mark
    // removed.
    if (row != pressedRow_ || right != pressedRight_) {
        select(pressedRight_ ? right_ : left_, -1);
    } else if (left_ >= 0 && right_ >= 0) {
        // With left_ at 2 and right_ at 5, the values of rows 2 and 5 change places while the
        // names stay. clearSelections then repaints exactly these two rows, as they are the marked
        // ones.
        std::swap(values_[left_], values_[right_]);
        if (valuesArray_ != nullptr && table_ != nullptr) {
            std::swap(valuesArray_->elements[left_], valuesArray_->elements[right_]);
            recomputeDependants(*table_, valuesArray_);
        }
        clearSelections();
    }
    pressedRow_ = -1;
}

void MatchBox::draw(const DRAWITEMSTRUCT& item) {
    // Windows sends item number -1 for an empty list that has the focus, and there are no texts to
    // look up then.
    const int row = static_cast<int>(item.itemID);
    if (row < 0 || row >= rowCount())
        return;
    RECT left = item.rcItem;
    left.right = left.left + leftWidth_ + 4;
    RECT right = item.rcItem;
    right.left = left.right + 1;
    fillCell(item.hDC, left, row == left_, names_[row]);
    fillCell(item.hDC, right, row == right_, values_[row]);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(item.hDC, pen);
    MoveToEx(item.hDC, item.rcItem.left, item.rcItem.bottom - 1, nullptr);
    LineTo(item.hDC, item.rcItem.right, item.rcItem.bottom - 1);
    MoveToEx(item.hDC, left.right, item.rcItem.top, nullptr);
    LineTo(item.hDC, left.right, item.rcItem.bottom);
    SelectObject(item.hDC, old);
    DeleteObject(pen);
}

LRESULT MatchBox::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        press(lParam);
        return 0;
    case WM_LBUTTONUP:
        release(lParam);
        return 0;
    // The second press of a double click marks nothing; its button-up then finds pressedRow_ at -1
    // and is ignored too.
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return callPrevious(window, message, wParam, lParam);
    }
}

MatchList::MatchList(HWND window) : SubclassedWindow(window) {}

void MatchList::clearSelection() {
    redrawRow(getWindowHandle(), selected_);
    selected_ = -1;
    pressed_ = false;
}

void MatchList::release(LPARAM point) {
    HWND window = getWindowHandle();
    if (GetCapture() == window)
        ReleaseCapture();
    const int row = listRowAt(window, point);
    if (!pressed_ || row < 0 || row != selected_ || box_ == nullptr) {
        clearSelection();
        return;
    }
    int target = box_->leftSelection();
    std::string previous;
    if (target >= 0) {
        // A copy, because setName overwrites the string that nameAt refers to.
        previous = box_->nameAt(target);
    } else {
        target = box_->firstEmptyName();
        if (target < 0) {
            clearSelection();
            showMessageCaption(GetParent(window), "Select Matching List Item First",
                               kMessageInformation,
                               "There are no more empty entries in the matching list.\r\n\r\nTo "
                               "exchange one of these entries with one in the the matching list, "
                               "click an entry in the matching list and then click an entry in "
                               "this list.");
            return;
        }
    }
    const LRESULT length = SendMessageA(window, LB_GETTEXTLEN, row, 0);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        SendMessageA(window, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
    const LRESULT top = SendMessageA(window, LB_GETTOPINDEX, 0, 0);
    // The text was read before its row goes. If the marked name is "Axe" and "Bow" is clicked,
    // "Bow" leaves this list for the box and "Axe" comes back here; an empty old name is not
    // added.
    SendMessageA(window, LB_DELETESTRING, row, 0);
    box_->setName(text, target);
    if (!previous.empty())
        SendMessageA(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(previous.c_str()));
    // Deleting and adding may scroll the list, so the first visible row is put back.
    SendMessageA(window, LB_SETTOPINDEX, top, 0);
    selected_ = -1;
    pressed_ = false;
    InvalidateRect(window, nullptr, TRUE);
    box_->clearSelections();
}

void MatchList::draw(const DRAWITEMSTRUCT& item) {
    const int row = static_cast<int>(item.itemID);
    if (row < 0)
        return;
    const LRESULT length = SendMessageA(item.hwndItem, LB_GETTEXTLEN, row, 0);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        SendMessageA(item.hwndItem, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
    fillCell(item.hDC, item.rcItem, row == selected_, text);
}

LRESULT MatchList::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    // Here a double click counts as another press, so the second of two quick clicks is not lost.
    case WM_LBUTTONDBLCLK: {
        const int row = listRowAt(window, lParam);
        redrawRow(window, selected_);
        selected_ = row;
        redrawRow(window, selected_);
        pressed_ = row >= 0;
        if (pressed_)
            SetCapture(window);
        return 0;
    }
    case WM_LBUTTONUP:
        release(lParam);
        return 0;
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return callPrevious(window, message, wParam, lParam);
    }
}
