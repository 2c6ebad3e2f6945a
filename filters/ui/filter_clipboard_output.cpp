/*
 * Turns filter output into clipboard formats, and runs a sheet's filter in the temporary directory
 * to get that output. The run fills a FilterFile, which then goes with the text to
 * planFilterClipboard; this gives a list of entries, each a format name and its bytes. Each entry
 * travels in a global block of its own, because the clipboard takes over every block it accepts.
 */
#include "filters/ui/filter_clipboard_output.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "filters/filter_choice.h"
#include "filters/filter_clipboard.h"
#include "textformat/text_style.h"

#include <cstring>
#include <optional>

namespace {

// A movable block for the clipboard holding the bytes and a NUL; null when
// it cannot be had.
HGLOBAL globalBlockOf(const std::string& data) {
    // The extra byte is never written, so zero initialisation makes it the NUL: "abc" takes four
    // bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data.size() + 1);
    if (!block)
        return nullptr;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, data.data(), data.size());
    GlobalUnlock(block);
    return block;
}

// An empty format name stands for plain text. Registering a name twice gives the same id, so
// nothing has to be cached.
UINT formatIdOf(const std::string& name) {
    return name.empty() ? CF_TEXT : RegisterClipboardFormatA(name.c_str());
}

} // namespace

int putFilterOutputOnClipboard(HWND owner, const FilterFile& filter, const std::string& output) {
    // Planned before the clipboard is opened, so that other programs are shut out only while the
    // blocks are placed.
    const std::vector<ClipboardEntry> entries = planFilterClipboard(filter, output);
    if (!OpenClipboard(owner)) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return 0;
    }
    EmptyClipboard();
    for (const ClipboardEntry& entry : entries) {
        HGLOBAL block = globalBlockOf(entry.data);
        if (!block)
            break;
        // Once placed, the block is the clipboard's.
        if (!SetClipboardData(formatIdOf(entry.format), block)) {
            GlobalFree(block);
            break;
        }
    }
    CloseClipboard();
    return 1;
}

int copyCharsheetThroughFilter(HWND owner, CharacterSheet& sheet, const std::string* filterName) {
    setFilterFileVariables(sheet, nullptr);
    char previousDirectory[MAX_PATH] = "";
    // The current directory belongs to the whole process, so it is saved here and put back once
    // the filter has run.
    GetCurrentDirectoryA(sizeof previousDirectory, previousDirectory);
    char temporary[MAX_PATH] = "";
    if (GetTempPathA(sizeof temporary, temporary))
        SetCurrentDirectoryA(temporary);
    FilterFile filter;
    std::optional<std::string> output = runCharsheetFilter(sheet, filter, false, filterName);
    SetCurrentDirectoryA(previousDirectory);
    // Stays 1 when the run gives no output: 0 is kept for a clipboard that would not open.
    int result = 1;
    if (output)
        result = putFilterOutputOnClipboard(owner, filter, *output);
    // Freed last, since the filter is still read while its output is placed, and freed whether or
    // not there was output.
    freeTextStyle(filter.style);
    return result;
}
