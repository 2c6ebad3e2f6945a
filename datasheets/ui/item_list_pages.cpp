/*
 * Pages that edit one text field of an item as a list box of entries. Activation splits the field
 * into the box, the buttons then work on the box alone, and leaving the page joins the entries
 * back into the field. The adjustments variant overrides the two conversions and the button update
 * to support one reverse marker, which can make leaving the page fail. The window handles are set
 * on activation, so the other methods may run only after it.
 */
#include "core/host.h"
#include "datasheets/item_list_text.h"
#include "datasheets/ui/item_property_pages.h"

namespace {

enum ListControl : int {
    kList = 101,
    kAdd = 102,
    kClear = 103,
    kEdit = 104,
    kChange = 105,
    kUp = 106,
    kDown = 107,
    kReverse = 108,
};

constexpr int kMaxEntryLength = 255;
// Item data, not text, identifies the marker; ordinary entries carry 0. An ordinary entry with the
// marker's wording therefore stays an ordinary entry.
constexpr LPARAM kReverseMarkerData = 1;

void enable(HWND page, int id, bool on) {
    EnableWindow(GetDlgItem(page, id), on);
}

} // namespace

ListPage::ListPage(const char* title, const char* templateName, int helpContext, ItemRecord& item,
                   ItemText& field)
    : ItemPropertyPage(title, templateName, helpContext, item), field_(field) {}

// LB_GETCURSEL answers -1 when nothing is selected, and callers rely on that value.
int ListPage::selection() const {
    return static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
}

int ListPage::count() const {
    return static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
}

// The index must be that of an existing entry. The extra character makes room for the terminator
// LB_GETTEXT writes, and the resize drops it again.
std::string ListPage::entryText(int index) const {
    std::string text(static_cast<std::size_t>(SendMessageA(list_, LB_GETTEXTLEN, index, 0)) + 1,
                     '\0');
    SendMessageA(list_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.size() - 1);
    return text;
}

// Index -1 appends, so the position the list box returns, not the index passed in, is used to
// attach the data and select the new entry.
void ListPage::insertEntry(int index, const std::string& text, LPARAM data) {
    const LRESULT at =
        SendMessageA(list_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list_, LB_SETITEMDATA, at, data);
    SendMessageA(list_, LB_SETCURSEL, at, 0);
}

// The page is a child of the sheet, and the sheet owns the default button, so the message goes to
// the parent.
void ListPage::setDefaultButton(int id) {
    SendMessageA(GetParent(page_), DM_SETDEFID, id, 0);
}

void ListPage::updateButtons() {
    const int entries = count();
    const int selected = selection();
    if (edit_)
        enable(page_, kChange, entries > 0);
    enable(page_, kClear, entries > 0);
    enable(page_, kUp, selected > 0);
    // With three entries, selection 2 allows Up but not Down; selection -1 allows neither.
    enable(page_, kDown, selected >= 0 && selected < entries - 1);
}

// A field without text is treated like an empty one. Appending keeps the entries in field order
// and leaves the last one selected.
void ListPage::textToList() {
    for (const std::string& entry : splitEscapedList(field_.value_or("")))
        insertEntry(-1, entry, 0);
}

bool ListPage::listToText() {
    std::vector<std::string> entries;
    for (int index = 0; index < count(); ++index)
        entries.push_back(entryText(index));
    field_ = joinEscapedList(entries);
    return true;
}

void ListPage::moveEntry(int step) {
    const int from = selection();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= count())
        return;
    // Text and data must be read before the deletion. In A, B, C, moving A down takes it out and
    // inserts it at 1 of the remaining B, C, giving B, A, C with A still selected.
    const std::string text = entryText(from);
    const LPARAM data = SendMessageA(list_, LB_GETITEMDATA, from, 0);
    SendMessageA(list_, LB_DELETESTRING, from, 0);
    insertEntry(to, text, data);
}

INT_PTR ListPage::onSetActive(HWND page) {
    page_ = page;
    list_ = GetDlgItem(page, kList);
    edit_ = GetDlgItem(page, kEdit);
    // The page can become active more than once, so old entries go first or they would appear
    // twice.
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    textToList();
    if (edit_) {
        SendMessageA(edit_, EM_LIMITTEXT, kMaxEntryLength, 0);
        SetWindowTextA(edit_, count() > 0 ? entryText(0).c_str() : "");
        enable(page, kAdd, count() > 0);
    }
    // Filling the box left the last entry selected; this returns to the first, or to no selection
    // in an empty list.
    SendMessageA(list_, LB_SETCURSEL, count() > 0 ? 0 : -1, 0);
    // Setting the edit's text can raise EN_CHANGE, whose handler makes Add the default, so OK is
    // restored afterwards.
    setDefaultButton(IDOK);
    updateButtons();
    return 0;
}

INT_PTR ListPage::onKillActive(HWND page) {
    return listToText() ? 0 : stayOnPage(page);
}

INT_PTR ListPage::onCommand(HWND, UINT, WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    // Stays empty on a page without an edit, which turns Add and Change into no-ops there.
    const std::string typed = edit_ ? controlText(page_, kEdit) : std::string();
    switch (id) {
    case kList:
        if (notification == LBN_SELCHANGE) {
            const int selected = selection();
            // Selecting the marker leaves the edit's text alone, as the marker is not typed text.
            if (edit_ && selected >= 0 &&
                SendMessageA(list_, LB_GETITEMDATA, selected, 0) != kReverseMarkerData)
                SetWindowTextA(edit_, entryText(selected).c_str());
            updateButtons();
        }
        return TRUE;
    case kEdit:
        if (notification == EN_CHANGE) {
            enable(page_, kAdd, !typed.empty());
            enable(page_, kChange, !typed.empty() && count() > 0);
            setDefaultButton(typed.empty() ? IDOK : kAdd);
        }
        return TRUE;
    case kAdd:
        if (edit_ && !typed.empty()) {
            // The new entry goes below the selected one; with no selection, -1 + 1 puts it at the
            // top.
            insertEntry(selection() + 1, typed, 0);
            // With the whole text selected, the next typing replaces it.
            SendMessageA(edit_, EM_SETSEL, 0, -1);
            updateButtons();
            SetFocus(edit_);
            setDefaultButton(IDOK);
        }
        return TRUE;
    case kChange:
        if (edit_ && !typed.empty() && selection() >= 0) {
            // Deleting drops the selection, so the index is kept first. The replacement takes over
            // the same position and item data.
            const int selected = selection();
            const LPARAM data = SendMessageA(list_, LB_GETITEMDATA, selected, 0);
            SendMessageA(list_, LB_DELETESTRING, selected, 0);
            insertEntry(selected, typed, data);
            SendMessageA(edit_, EM_SETSEL, 0, -1);
            SetFocus(edit_);
            setDefaultButton(IDOK);
        }
        return TRUE;
    case kClear:
        if (const int selected = selection(); selected >= 0) {
            SendMessageA(list_, LB_DELETESTRING, selected, 0);
            // The selection stays at the same index or falls back to the new last entry: clearing
            // index 2 of three selects 1, and clearing the only entry gives -1, no selection.
            const int left = count();
            SendMessageA(list_, LB_SETCURSEL, selected < left ? selected : left - 1, 0);
            updateButtons();
        }
        return TRUE;
    case kUp:
    case kDown:
        moveEntry(id == kUp ? -1 : 1);
        updateButtons();
        return TRUE;
    default:
        return FALSE;
    }
}

CategoriesPage::CategoriesPage(ItemRecord& item)
    : ListPage("Categories", "EditCatListDlg", 104, item, item.category) {}

// The field is held by reference, so the extras it belongs to must stay in place as long as the
// page is in use.
AdjustmentsPage::AdjustmentsPage(ItemRecord& item)
    : ListPage("Adjustments", "EditAdjustmentsDlg", 103, item, item.editExtras().adjustments) {}

void AdjustmentsPage::updateButtons() {
    ListPage::updateButtons();
    enable(page_, kReverse, count() > 0);
}

void AdjustmentsPage::textToList() {
    for (const AdjustmentEntry& entry : splitAdjustments(field_.value_or("")))
        insertEntry(-1, entry.reverseMarker ? kReverseMarkerText : entry.text,
                    entry.reverseMarker ? kReverseMarkerData : 0);
}

bool AdjustmentsPage::listToText() {
    std::vector<AdjustmentEntry> entries;
    for (int index = 0; index < count(); ++index) {
        const bool marker = SendMessageA(list_, LB_GETITEMDATA, index, 0) == kReverseMarkerData;
        entries.push_back({marker ? std::string() : entryText(index), marker});
    }
    // Joined into a local first, so that a mismatch leaves the item's field as it was.
    std::optional<std::string> text;
    if (joinAdjustments(entries, text)) {
        field_ = std::move(text);
        return true;
    }
    showMessageCaption(page_, "Mismatched Reverse", kMessageExclamation, "%s",
                       "The number of entries before the --REVERSE-- must be equal to the "
                       "number of entries after it.\r\n\r\nMake sure that each entry before the "
                       "--REVERSE-- has a corresponding entry after the\r\n--REVERSE-- that "
                       "reverses the effect of that entry.");
    return false;
}

void AdjustmentsPage::insertReverseMarker() {
    if (count() == 0)
        return;
    for (int index = 0; index < count(); ++index) {
        if (SendMessageA(list_, LB_GETITEMDATA, index, 0) == kReverseMarkerData) {
            showMessageCaption(page_, "Reverse Already Present", kMessageExclamation, "%s",
                               "There is already a --REVERSE-- entry present. There be only one.");
            return;
        }
    }
    // The marker goes below the selection: with four entries and index 1 selected it lands at 2,
    // leaving two entries on either side.
    insertEntry(selection() + 1, kReverseMarkerText, kReverseMarkerData);
    updateButtons();
}

INT_PTR AdjustmentsPage::onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != kReverse)
        return ListPage::onCommand(page, message, wParam, lParam);
    insertReverseMarker();
    return TRUE;
}
