/*
 * Announces the program's private item formats on the Windows clipboard without ever putting their
 * data there: the handle is null and a render request gets no data. Registration fills the format
 * ids, which start at 0, and installs the clipboard object, so it has to come first. Owning the
 * clipboard through the frame window is what marks the content as this program's, and
 * WM_DESTROYCLIPBOARD frees the held data.
 */
#include "items/ui/item_clipboard_window.h"

#include "core/ui/program_context.h"
#include "items/item_clipboard.h"

namespace {

// Print-template objects have no holder yet; their format is registered so
// that it is known when the designer puts one.
struct FormatIds {
    UINT item = 0;
    UINT itemArray = 0;
    UINT printTemplateObjects = 0;
};

FormatIds& formats() {
    static FormatIds ids;
    return ids;
}

// 0 means no format, or one not registered yet; holdsOwnFormat tests for it.
UINT formatId(ClipboardFormat format) {
    switch (format) {
    case ClipboardFormat::item:
        return formats().item;
    case ClipboardFormat::itemArray:
        return formats().itemArray;
    case ClipboardFormat::printTemplateObjects:
        return formats().printTemplateObjects;
    case ClipboardFormat::none:
        break;
    }
    return 0;
}

class WindowClipboard final : public ClipboardAccess {
  public:
    bool open() override { return OpenClipboard(programContext().frameWindow) != FALSE; }
    void announce(ClipboardFormat format) override {
        // Makes the frame window, which opened the clipboard, its owner, as delayed rendering
        // requires. The previous owner gets WM_DESTROYCLIPBOARD during this call.
        EmptyClipboard();
        SetClipboardData(formatId(format), nullptr);
    }
    void close() override { CloseClipboard(); }
    bool holdsOwnFormat(ClipboardFormat format) const override {
        // A second running copy registers the same names and gets the same ids, so the format
        // alone proves nothing; the owner must be this frame too.
        const UINT id = formatId(format);
        return id != 0 && IsClipboardFormatAvailable(id) &&
               GetClipboardOwner() == programContext().frameWindow;
    }
};

// When the program ends owning the clipboard nothing is left behind: the
// objects die with it.
void emptyOwnedClipboard(HWND frame) {
    const FormatIds& ids = formats();
    for (UINT id : {ids.item, ids.itemArray, ids.printTemplateObjects}) {
        if (id == 0 || !IsClipboardFormatAvailable(id))
            continue;
        if (OpenClipboard(frame)) {
            // Empties all formats at once, so the loop returns after the first one found.
            EmptyClipboard();
            CloseClipboard();
        }
        return;
    }
}

} // namespace

void registerItemClipboardFormats() {
    FormatIds& ids = formats();
    ids.item = RegisterClipboardFormatA("VornItemFormat");
    ids.itemArray = RegisterClipboardFormatA("VornItemArrayFormat");
    ids.printTemplateObjects = RegisterClipboardFormatA("VornPTObjectFormat");
    // Static, so that the pointer handed over stays valid after this function returns.
    static WindowClipboard clipboard;
    setClipboardAccess(&clipboard);
}

bool handleItemClipboardMessage(HWND frame, UINT message) {
    switch (message) {
    case WM_RENDERFORMAT:
        return true;
    case WM_RENDERALLFORMATS:
        emptyOwnedClipboard(frame);
        return true;
    case WM_DESTROYCLIPBOARD:
        freeClipboardData();
        return true;
    default:
        return false;
    }
}

bool clipboardHoldsItems() {
    const FormatIds& ids = formats();
    return (ids.item != 0 && IsClipboardFormatAvailable(ids.item)) ||
           (ids.itemArray != 0 && IsClipboardFormatAvailable(ids.itemArray));
}
