/*
 * Wraps list-box messages in a class and a few free functions that work on plain window handles.
 * Both sides share listBoxText for reading entries and selectAfterDelete for keeping a selection
 * after a removal. The class stores only the handle and its flags; the entries, their data and the
 * selection live in the control, so each query asks it afresh.
 */
#include "core/ui/list_box.h"

namespace {

bool listBoxText(HWND listBox, int index, std::string& text) {
    LRESULT length = SendMessageA(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return false;
    // LB_GETTEXT also writes a terminator, so the buffer is one longer than the text: for "abc" it
    // holds 4 characters and is cut back to 3 below.
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    length = SendMessageA(listBox, LB_GETTEXT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(text.data()));
    text.resize(length == LB_ERR ? 0 : static_cast<std::size_t>(length));
    return length != LB_ERR;
}

// After an entry is removed, keeps a selection at the same place.
void selectAfterDelete(HWND listBox, int index) {
    int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    if (count <= 0)
        return;
    // With three entries, deleting index 2 leaves a count of 2 and selects index 1; deleting index
    // 0 selects the new index 0.
    SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(index < count ? index : count - 1), 0);
}

} // namespace

ListBoxWrapper::ListBoxWrapper(HWND dialog, int id, unsigned flags)
    : listBox_(GetDlgItem(dialog, id)), flags_(flags) {}

ListBoxWrapper::ListBoxWrapper(HWND listBox) : listBox_(listBox), flags_(0) {}

ListBoxWrapper::~ListBoxWrapper() {
    // The dialog may have destroyed the control before this object goes, and the control may never
    // have been found; then there is nothing to empty.
    if (IsWindow(listBox_))
        resetContent();
}

void ListBoxWrapper::selectAdded(int index) {
    // The list box's errors are negative, so a failed addition leaves the selection alone.
    // LB_SETCURSEL works for single-selection boxes only.
    if (index >= 0 && !(flags_ & kListBoxMultipleSelection))
        setCurSel(index);
}

int ListBoxWrapper::addItem(const std::string& text, LPARAM data) {
    int index = send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A sorted list box chooses the place itself, so the data must go to the index it returned. It
    // is attached before the entry is selected.
    if (index >= 0)
        SendMessageA(listBox_, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
    selectAdded(index);
    return index;
}

int ListBoxWrapper::addString(const std::string& text) {
    int index = send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    selectAdded(index);
    return index;
}

int ListBoxWrapper::insertItem(int index, const std::string& text, LPARAM data) {
    int result = insertString(index, text);
    // insertString has already selected the entry, so here, unlike in addItem, the data follows
    // the selection.
    if (result >= 0)
        SendMessageA(listBox_, LB_SETITEMDATA, static_cast<WPARAM>(result), data);
    return result;
}

int ListBoxWrapper::insertString(int index, const std::string& text) {
    int result =
        send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    selectAdded(result);
    return result;
}

LPARAM ListBoxWrapper::deleteItem(int index) {
    // Also covers deleteSelected without a selection, where the current index is -1.
    if (index < 0)
        return -1;
    // Read before the deletion, after which the index names the following entry or none.
    LPARAM data = getItemData(index);
    send(LB_DELETESTRING, static_cast<WPARAM>(index));
    selectAfterDelete(listBox_, index);
    return data;
}

int ListBoxWrapper::getText(int index, std::string& text) const {
    if (!listBoxText(listBox_, index, text))
        return -1;
    return static_cast<int>(text.size());
}

void ListBoxWrapper::redrawItem(int index) {
    if (index == -1)
        index = getCurSel();
    // Still negative when -1 was passed and nothing is selected; then nothing is repainted.
    if (index >= 0)
        redrawListBoxItem(listBox_, index);
}

std::vector<int> ListBoxWrapper::getSelectedIndexes() const {
    int count = getSelCount();
    // A single-selection list box answers the count with an error, which is negative and gives an
    // empty result too.
    if (count <= 0)
        return {};
    std::vector<int> indexes(static_cast<std::size_t>(count));
    int got =
        send(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(indexes.data()));
    // Keeps only the indexes the control really wrote; an error leaves none.
    indexes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return indexes;
}

std::string listBoxLineText(HWND listBox, int index) {
    std::string text;
    listBoxText(listBox, index, text);
    return text;
}

int findListBoxString(HWND listBox, const std::string& text) {
    int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    std::string entry;
    for (int i = 0; i < count; ++i) {
        // Compares whole strings, so "Sword" matches "sword" but not "Swords".
        if (listBoxText(listBox, i, entry) && lstrcmpiA(entry.c_str(), text.c_str()) == 0)
            return i;
    }
    return -1;
}

void moveListBoxSelection(HWND from, HWND to) {
    int index = static_cast<int>(SendMessageA(from, LB_GETCURSEL, 0, 0));
    std::string text;
    // The text is copied out before either list changes, so without a selection or a readable
    // entry both stay as they are.
    if (index < 0 || !listBoxText(from, index, text))
        return;
    SendMessageA(to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(from, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    selectAfterDelete(from, index);
    // A count of 1 means the target was empty before; a fuller target keeps its own selection.
    if (SendMessageA(to, LB_GETCOUNT, 0, 0) == 1)
        SendMessageA(to, LB_SETCURSEL, 0, 0);
}

void redrawListBoxItem(HWND listBox, int index) {
    RECT rect;
    // The rectangle is filled in only on success, so a bad index must not reach InvalidateRect.
    if (SendMessageA(listBox, LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
        InvalidateRect(listBox, &rect, FALSE);
}
