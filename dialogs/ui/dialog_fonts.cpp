/*
 * Creates GDI fonts from specs and gives item controls the font chosen for them. applyDlgItemFont
 * drives the chain: getDlgItemFont has the item's index chosen, getDlgItemFontEntry turns it into
 * a font entry, and WM_SETFONT passes on that entry's normal font. Created fonts belong to the
 * caller, and deleteFontEntryFonts frees the pair held by an entry.
 */
#include "dialogs/ui/dialog_fonts.h"

#include "core/ui/unique_handle.h"
#include "dialogs/dlg_item_font.h"
#include "sheet/character_sheet.h"

#include <algorithm>

namespace {

// The low byte holds the point size and higher bits the style, so 0x10C is 12 point bold.
constexpr int kSizeMask = 0xFF;
constexpr int kBold = 0x100;
constexpr int kItalic = 0x200;
constexpr int kUnderline = 0x400;
constexpr int kStrikeOut = 0x800;

HFONT createFont(HWND window, const FontSpec& spec, bool invertBold, bool keepPitch) {
    if (spec.sizeAndStyle < 1)
        return nullptr;
    WindowDc screen(window);
    LOGFONTA font{};
    const int pointSize = spec.sizeAndStyle & kSizeMask;
    // A negative height asks for character height without internal leading: 12 points at 96 dpi
    // give -16.
    font.lfHeight = -(pointSize * GetDeviceCaps(screen.get(), LOGPIXELSY)) / 72;
    // The inequality works as exclusive or: inverting makes a bold spec normal and a normal one
    // bold.
    const bool bold = ((spec.sizeAndStyle & kBold) != 0) != invertBold;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (spec.sizeAndStyle & kItalic) != 0;
    font.lfUnderline = (spec.sizeAndStyle & kUnderline) != 0;
    font.lfStrikeOut = (spec.sizeAndStyle & kStrikeOut) != 0;
    font.lfCharSet = static_cast<BYTE>(spec.charSet & 0xFF);
    font.lfPitchAndFamily = keepPitch ? static_cast<BYTE>(spec.pitchAndFamily) : 0;
    lstrcpynA(font.lfFaceName, spec.face.c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

HWND itemControl(const DialogItem& item) {
    return static_cast<HWND>(item.window);
}

} // namespace

HFONT createFontFromSpec(HWND window, const FontSpec& spec) {
    return createFont(window, spec, false, true);
}

HFONT createDefaultValueFont(HWND window, const FontSpec& spec) {
    return createFont(window, spec, true, false);
}

SIZE getFontMetrics(HFONT font, HWND window) {
    WindowDc dc(window);
    // WM_GETFONT returns null for a control using the system font, hence the second fallback.
    HFONT current = font ? font : reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    SelectedObject selected(dc.get(), current ? current : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    return {metrics.tmAveCharWidth, metrics.tmHeight};
}

DialogFontEntry& getDlgItemFontEntry(SheetDialogRecord& dialog, const DialogItem& item) {
    // Indexes count from 1; 0, one out of range or an entry without a font falls back to the
    // dialog's own.
    int index = item.effectiveFont;
    if (index >= 1 && index <= dialog.fontCount() &&
        dialog.fontList[static_cast<std::size_t>(index - 1)].normalFont)
        return dialog.fontList[static_cast<std::size_t>(index - 1)];
    return dialog.font;
}

HFONT getDlgItemFont(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item) {
    chooseDlgItemFontIndex(sheet, dialog, item);
    return static_cast<HFONT>(getDlgItemFontEntry(dialog, item).normalFont);
}

void applyDlgItemFont(CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item) {
    HFONT font = getDlgItemFont(sheet, dialog, item);
    HWND control = itemControl(item);
    if (item.kind == kDlgItemEditVar) {
        // Cleared because the control now gets its normal font, before updateDefaultValueFont
        // looks at the item.
        item.itemFlags &= ~kDlgItemShowsDefaultFont;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        updateDefaultValueFont(item);
        return;
    }
    if (font)
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void deleteFontEntryFonts(DialogFontEntry& entry) {
    for (void** font : {&entry.normalFont, &entry.defaultFont}) {
        // Nulling the handle afterwards prevents a second deletion and makes getDlgItemFontEntry
        // skip the entry.
        if (*font)
            DeleteObject(static_cast<HFONT>(*font));
        *font = nullptr;
    }
}
