#pragma once
// A thin object over a list-box control. Adding also selects what was added,
// unless the list box allows several selections.

#include <windows.h>

#include <string>
#include <vector>

// Flag: the list box allows several selections; adding leaves the selection.
constexpr unsigned kListBoxMultipleSelection = 1;

class ListBoxWrapper {
  public:
    ListBoxWrapper(HWND dialog, int id, unsigned flags);
    explicit ListBoxWrapper(HWND listBox);
    // Empties the list box.
    virtual ~ListBoxWrapper();
    ListBoxWrapper(const ListBoxWrapper&) = delete;
    ListBoxWrapper& operator=(const ListBoxWrapper&) = delete;

    HWND getWindowHandle() const { return listBox_; }
    void setWindowRedraw(bool on) { SendMessageA(listBox_, WM_SETREDRAW, on, 0); }

    // The new index, or the list box's error.
    int addItem(const std::string& text, LPARAM data);
    int addString(const std::string& text);
    int insertItem(int index, const std::string& text, LPARAM data);
    int insertString(int index, const std::string& text);
    // -1 for a negative index; otherwise deletes the entry, selects the same
    // index (or the new last entry) and returns the deleted entry's data.
    LPARAM deleteItem(int index);
    LPARAM deleteSelected() { return deleteItem(getCurSel()); }

    void resetContent() { send(LB_RESETCONTENT); }
    int getCount() const { return send(LB_GETCOUNT); }
    int getCurSel() const { return send(LB_GETCURSEL); }
    int setCurSel(int index) { return send(LB_SETCURSEL, static_cast<WPARAM>(index)); }
    LPARAM getItemData(int index) const {
        return SendMessageA(listBox_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    }
    LPARAM getSelectedData() const { return getItemData(getCurSel()); }
    int getSelCount() const { return send(LB_GETSELCOUNT); }
    int getItemRect(int index, RECT& rect) const {
        return send(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    }
    int findStringExact(int start, const std::string& text) const {
        return send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start),
                    reinterpret_cast<LPARAM>(text.c_str()));
    }
    int setListTopIndex(int index) { return send(LB_SETTOPINDEX, static_cast<WPARAM>(index)); }

    // The entry's text; its length, or -1 for a bad index.
    int getText(int index, std::string& text) const;
    // Repaints the entry (-1: the selected one) without erasing.
    void redrawItem(int index);
    // The selected indexes of a multiple-selection list box.
    std::vector<int> getSelectedIndexes() const;

  private:
    int send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return static_cast<int>(SendMessageA(listBox_, message, wParam, lParam));
    }
    void selectAdded(int index);

    HWND listBox_;
    unsigned flags_;
};

// The entry's text; empty for a bad index.
std::string listBoxLineText(HWND listBox, int index);

// Index of the first entry equal to the text without regard to case; -1.
int findListBoxString(HWND listBox, const std::string& text);

// Moves the selected entry's text from one list box to the other (at the end,
// or in order when the target is sorted); the first keeps a selection at the
// same place, and a target that now holds one entry selects it.
void moveListBoxSelection(HWND from, HWND to);

// Repaints the entry without erasing.
void redrawListBoxItem(HWND listBox, int index);
