/*
 * Copies and pastes whole lines in a rich edit control, with a plain-text paste beside them. A
 * copied line goes on the clipboard twice, as ordinary text and under a registered format that
 * marks it as a whole line. pasteWholeLine acts only when that second format is present and puts
 * the line between existing ones, while pastePlainText takes any text and puts it at the
 * selection.
 */
#include "filters/ui/line_clipboard.h"

#include "core/host.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

LRESULT send(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, message, wParam, lParam);
}

CHARRANGE selectionOf(HWND control) {
    CHARRANGE selection{};
    send(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    return selection;
}

std::string textRange(HWND control, LONG from, LONG to) {
    // One byte more than the range, for the zero the control writes; the count it returns excludes
    // that zero. A range from 10 to 14 gets five bytes and is cut to four.
    std::string text(static_cast<std::size_t>(to - from) + 1, '\0');
    TEXTRANGEA range{{from, to}, text.data()};
    text.resize(static_cast<std::size_t>(
        send(control, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    return text;
}

// A movable block holding the text and its terminating zero; null after a
// message.
HGLOBAL textBlock(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) {
        showMessage("Insufficient memory.");
        return nullptr;
    }
    void* data = GlobalLock(block);
    if (!data) {
        GlobalFree(block);
        showMessage("Unable to lock memory.");
        return nullptr;
    }
    std::memcpy(data, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

// The text of a clipboard block, up to its zero or its end.
std::string blockText(HGLOBAL block) {
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (!data)
        return {};
    // GlobalSize can exceed the size asked for, so the text ends at the first zero, and the size
    // only bounds the search when there is none.
    const std::size_t size = GlobalSize(block);
    std::string text(data, std::find(data, data + size, '\0'));
    GlobalUnlock(block);
    return text;
}

} // namespace

// Registered once, on first use. The name gives the same id in every process of the session, so a
// line copied in one running copy of the program can be pasted in another.
UINT lineModeFormat() {
    static const UINT format = RegisterClipboardFormatA("VornLineMode");
    return format;
}

bool copyCaretLine(HWND control) {
    const CHARRANGE selection = selectionOf(control);
    // The line is the one where the selection starts, and it is taken whole however much of it is
    // selected.
    const LRESULT line = send(control, EM_EXLINEFROMCHAR, 0, selection.cpMin);
    const LRESULT start = send(control, EM_LINEINDEX, static_cast<WPARAM>(line));
    // EM_LINELENGTH expects a character position, not a line number, hence the line's start.
    const LRESULT length = send(control, EM_LINELENGTH, static_cast<WPARAM>(start));
    const std::string text =
        textRange(control, static_cast<LONG>(start), static_cast<LONG>(start + length)) + "\r\n";
    // Each format needs a block of its own, since the clipboard takes ownership of both. They are
    // made before the clipboard is emptied, so running out of memory leaves its old contents in
    // place.
    HGLOBAL plain = textBlock(text);
    HGLOBAL whole = plain ? textBlock(text) : nullptr;
    if (!whole) {
        if (plain)
            GlobalFree(plain);
        return false;
    }
    if (!OpenClipboard(GetParent(control))) {
        GlobalFree(plain);
        GlobalFree(whole);
        return false;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, plain);
    SetClipboardData(lineModeFormat(), whole);
    CloseClipboard();
    return true;
}

// False means there was no whole-line data or the clipboard would not open, and nothing was shown
// or changed. True means the request was dealt with, which includes a failed read that has been
// reported.
bool pasteWholeLine(HWND control) {
    if (!IsClipboardFormatAvailable(lineModeFormat()) || !OpenClipboard(GetParent(control)))
        return false;
    HGLOBAL block = GetClipboardData(lineModeFormat());
    // The text is copied out before CloseClipboard, because the block belongs to the clipboard and
    // may not be used afterwards.
    const std::string copied = block ? blockText(block) : std::string();
    CloseClipboard();
    if (!block) {
        showMessage("Couldn't get data from clipboard");
        return true;
    }
    std::string body = copied;
    // Line ends are stripped so that exactly one can be added on the proper side: "abc\r\n"
    // becomes "abc".
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    const CHARRANGE selection = selectionOf(control);
    const LRESULT line = send(control, EM_EXLINEFROMCHAR, 0, selection.cpMin);
    const LONG column =
        selection.cpMin - static_cast<LONG>(send(control, EM_LINEINDEX, static_cast<WPARAM>(line)));
    // EM_LINEINDEX answers -1 for a line past the last, which is how the last line is recognised.
    const LRESULT next = send(control, EM_LINEINDEX, static_cast<WPARAM>(line + 1));
    // The last line has no line after it to go before: the copy goes after
    // it, on a line of its own.
    const std::string inserted = next < 0 ? "\r\n" + body : body + "\r\n";
    if (next < 0)
        send(control, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    else
        send(control, EM_SETSEL, static_cast<WPARAM>(next), next);
    send(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
    // In both cases the new line is number line + 1. Its start is asked for after the insertion,
    // since a rich edit control may store CR LF as one character and the inserted length would
    // mislead.
    const LRESULT lineStart = send(control, EM_LINEINDEX, static_cast<WPARAM>(line + 1));
    // Keeps the caret's column where the pasted line is long enough: column 12 on a line of five
    // characters becomes 5.
    const LRESULT caret = lineStart + std::min<LONG>(column, static_cast<LONG>(body.size()));
    send(control, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    return true;
}

// Unlike pasteWholeLine, reports each failure to the user and answers false for all of them.
bool pastePlainText(HWND control) {
    if (!IsClipboardFormatAvailable(CF_TEXT)) {
        showMessage("No text on clipboard to paste.");
        return false;
    }
    if (!OpenClipboard(GetParent(control))) {
        showMessage("Can't open clipboard");
        return false;
    }
    HGLOBAL block = GetClipboardData(CF_TEXT);
    const std::string text = block ? blockText(block) : std::string();
    CloseClipboard();
    if (!block) {
        showMessage("Couldn't get data from clipboard");
        return false;
    }
    // Replaces the selection, or inserts at the caret when nothing is selected; TRUE lets the user
    // undo it.
    send(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}
