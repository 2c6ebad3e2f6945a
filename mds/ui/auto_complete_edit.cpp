/*
 * Completes what is typed into an edit field from a list box and keeps the list's selection in
 * step with the text. Each text change leads to complete(), which looks for a matching entry and
 * fills in the rest. Changes made by the code itself, or by Backspace and Delete, would start the
 * same path, so one shared flag, suppressCompletion_, makes complete() pass over them.
 */
#include "mds/ui/auto_complete_edit.h"

#include "core/ui/dialog_controls.h"
#include "mds/macro_list_rules.h"

namespace {

std::string listEntryText(HWND listBox, int index) {
    LRESULT length = SendMessageA(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    // LB_GETTEXT also writes a terminating null, which the extra character makes room for and the
    // later resize drops.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(listBox, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

std::vector<std::string> listBoxTexts(HWND listBox) {
    // A failing LB_GETCOUNT gives -1, so the loop doesn't run and the result is empty.
    int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(listEntryText(listBox, i));
    return texts;
}

void AutoCompleteEdit::complete() {
    // The flag is used up by one change. Without it, deleting the end of a completed word would
    // bring it straight back.
    if (suppressCompletion_) {
        suppressCompletion_ = false;
        return;
    }
    std::string typed;
    getWindowTextString(getWindowHandle(), typed);
    std::vector<std::string> entries = listBoxTexts(list_);
    int index = findCompletion(entries, typed);
    if (index < 0)
        return;
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const std::string& entry = entries[static_cast<std::size_t>(index)];
    // With nothing to add, the entry is selected in the list but the text and caret stay as the
    // user left them.
    if (entry.size() <= typed.size())
        return;
    // Typing "ab" with the entry "abcd" puts "abcd" in the field and selects from position 2 to
    // the end.
    setText(entry);
    // Typing on replaces the completed part.
    SendMessageA(getWindowHandle(), EM_SETSEL, typed.size(), -1);
}

void AutoCompleteEdit::setText(const std::string& text) {
    // The change notice can arrive while SetWindowTextA is still running, so the flag must be up
    // before the call. Lowering it afterwards covers the case where no notice used it up.
    suppressCompletion_ = true;
    SetWindowTextA(getWindowHandle(), text.c_str());
    suppressCompletion_ = false;
}

void AutoCompleteEdit::replaceSelection(const std::string& text) {
    suppressCompletion_ = true;
    // TRUE lets the user undo the replacement.
    SendMessageA(getWindowHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    suppressCompletion_ = false;
}

void AutoCompleteEdit::moveListSelection(int step) {
    // With no selection LB_GETCURSEL gives -1, so Down goes to entry 0 while Up gives -2 and is
    // turned away below.
    int target = static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0)) + step;
    int count = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
    if (target < 0 || target >= count)
        return;
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    std::string text = listEntryText(list_, target);
    setText(text);
    SendMessageA(getWindowHandle(), EM_SETSEL, text.size(), text.size());
}

LRESULT AutoCompleteEdit::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_BACK:
        case VK_DELETE:
            // Set before the base class passes the key on, because the edit changes its text while
            // handling it.
            suppressCompletion_ = true;
            break;
        case VK_UP:
            moveListSelection(-1);
            // The arrow keys stop here, so the edit doesn't move its caret as well.
            return 0;
        case VK_DOWN:
            moveListSelection(1);
            return 0;
        default:
            break;
        }
    }
    return SubclassedWindow::handleMessage(window, message, wParam, lParam);
}
