/*
 * Carries CF_TEXT between strings and the clipboard; once OpenClipboard succeeds, each transfer
 * runs through to CloseClipboard, since other programs cannot open the clipboard until then.
 */
#include "core/ui/text_clipboard.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/global_memory.h"

#include <algorithm>
#include <cstring>

bool putTextOnClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return false;
    }
    EmptyClipboard();
    UniqueGlobal block = stringToGlobal(text);
    // After a successful SetClipboardData the system owns the memory, so release() keeps
    // UniqueGlobal from freeing it; if the call fails, the block is still freed here.
    bool done = false;
    if (!block)
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    else if (SetClipboardData(CF_TEXT, block.get()))
        done = (block.release(), true);
    CloseClipboard();
    return done;
}

bool getClipboardText(HWND owner, std::string& text, std::size_t limit) {
    text.clear();
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const SIZE_T size = GlobalSize(data);
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            // One past the limit, so that the caller sees a text that is too long.
            const std::size_t most = std::min<std::size_t>(size, limit + 1);
            // strnlen stops at the first NUL or after most bytes; with limit 10, a 50-character
            // text comes back as 11.
            text.assign(bytes, strnlen(bytes, most));
            GlobalUnlock(data);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

bool clipboardHasText() {
    return IsClipboardFormatAvailable(CF_TEXT) != 0;
}
