/*
 * Paints the items that draw themselves, switching on the item's kind. Texts are drawn over the
 * existing background, buttons get a complete raised or sunken face, and display bitmaps follow
 * the current value of their variable. The pictures are held by the item, but painting a display
 * bitmap may release one named picture and acquire another, so a paint can change the record.
 * Where no picture is available, a button shows its label and a display bitmap its name.
 */
#include "dialogs/ui/dialog_item_drawing.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/unique_handle.h"
#include "dialogs/dispbm_picture.h"
#include "dialogs/dlg_item_font.h"

#include "core/source_files.h"
#include "core/text_compare.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/picture_drawing.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"

#include <string>

namespace {

// A picture this much smaller than the button leaves room for a focus mark.
constexpr int kPictureRoom = 12;

void drawText(CharacterSheet& sheet, DialogItem& item, const DRAWITEMSTRUCT& draw) {
    SheetDialogRecord& dialog = *item.dialog;
    // The index is chosen at every paint and before the entry is looked up, because the entry
    // supplies both the font and the text colour.
    chooseDlgItemFontIndex(sheet, dialog, item);
    DialogFontEntry& entry = getDlgItemFontEntry(dialog, item);
    HDC dc = draw.hDC;
    // An entry without a font falls back to the stock GUI font but keeps its own colour.
    SelectedObject font(dc, entry.normalFont ? static_cast<HFONT>(entry.normalFont)
                                             : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, entry.spec.color);
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_NOPREFIX | DT_WORDBREAK;
    if (item.alignment == kAlignRight)
        format |= DT_RIGHT;
    else if (item.alignment == kAlignCenter)
        format |= DT_CENTER;
    std::string text;
    // The text is read from the control and not from the record, so the paint shows what was last
    // set on the window.
    getWindowTextString(draw.hwndItem, text);
    RECT area = draw.rcItem;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void drawButtonFrame(HDC dc, RECT face, bool pressed) {
    FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
    auto line = [dc](int colour, int x1, int y1, int x2, int y2) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
        SelectedObject selected(dc, pen);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        DeleteObject(pen);
    };
    const int l = face.left, t = face.top, r = face.right, b = face.bottom;
    // Swapping the light and dark edges is what makes a pressed face look sunken.
    int topLeft = pressed ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT;
    int bottomRight = pressed ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
    line(topLeft, l, b, l, t);
    line(topLeft, l, t, r, t);
    line(bottomRight, r, t, r, b);
    // LineTo leaves out its end point, so the line runs to l - 1 to cover the corner pixel at l.
    line(bottomRight, r, b, l - 1, b);
    if (pressed) {
        line(COLOR_3DSHADOW, l + 1, b - 1, l + 1, t + 1);
        line(COLOR_3DSHADOW, l + 1, t + 1, r - 1, t + 1);
    } else {
        line(COLOR_3DSHADOW, r - 1, t + 1, r - 1, b - 1);
        line(COLOR_3DSHADOW, r - 1, b - 1, l, b - 1);
    }
}

const PictureRecord* heldPicture(void* entry) {
    return entry ? &static_cast<SkinPictureEntry*>(entry)->picture : nullptr;
}

void drawButton(DialogItem& item, const DRAWITEMSTRUCT& draw) {
    const bool pressed = (draw.itemState & ODS_SELECTED) != 0;
    HDC dc = draw.hDC;
    RECT face = draw.rcItem;
    // The frame is drawn on the right and bottom coordinates themselves, which lie just outside a
    // RECT. Pulling them in keeps the edges of an 80 by 30 button at 79 and 29, inside its area.
    --face.right;
    --face.bottom;
    drawButtonFrame(dc, face, pressed);
    if (pressed)
        OffsetRect(&face, 1, 1);
    const PictureRecord* picture = heldPicture(item.bitmapPicture);
    // Without a pressed picture the normal one stays and only moves with the shifted face.
    if (pressed && item.pressedPicture)
        picture = heldPicture(item.pressedPicture);
    const int width = face.right - face.left;
    const int height = face.bottom - face.top;
    if (picture) {
        // Both sizes must be tight for a picture to count as large. On a 79 by 29 face, 70 by 20
        // is large (82 > 79 and 32 > 29) and gets a margin of 2; 60 by 20 is not (72 < 79), gets a
        // margin of 6 and leaves room for the focus mark at 4.
        bool large =
            picture->width + kPictureRoom > width && picture->height + kPictureRoom > height;
        RECT area = face;
        InflateRect(&area, large ? -2 : -6, large ? -2 : -6);
        drawPicture(dc, *picture, area);
        if (!large && (draw.itemState & ODS_FOCUS)) {
            RECT focus = draw.rcItem;
            InflateRect(&focus, -4, -4);
            DrawFocusRect(dc, &focus);
        }
        return;
    }
    RECT area = face;
    InflateRect(&area, -6, -6);
    std::string label = textOrEmpty(item.text);
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX is left out here, so an ampersand in a label underlines the next character,
    // unlike in the other texts.
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The picture a display item shows for its variable's value.
const PictureRecord* chosenDisplayPicture(CharacterSheet& sheet, DialogItem& item) {
    ExprValue value;
    if (!item.variable || getVariableValue(item.variable, value) != 0)
        return nullptr;
    if (!value.isString()) {
        // A value that is not a string picks from the item's own list, so the picture held for an
        // earlier string value is let go.
        releaseNamedDispBmPicture(item);
        int index = dispBmPictureIndex(value, static_cast<int>(item.pictures.size()));
        return index < 0 ? nullptr : heldPicture(item.pictures[static_cast<std::size_t>(index)]);
    }
    std::string name = normaliseDispBmPictureName(value.string(), shellDirectories().source);
    // The held name is compared without regard to case, so repainting an unchanged value loads
    // nothing. After a failed load namedPicture is null and the next paint tries again.
    if (!item.namedPicture || !equalTextNoCase(name, item.namedPictureName)) {
        releaseNamedDispBmPicture(item);
        item.namedPicture = acquireSkinPicture(sheet, name);
        if (item.namedPicture)
            item.namedPictureName = name;
    }
    return heldPicture(item.namedPicture);
}

void drawDisplayBitmap(CharacterSheet& sheet, DialogItem& item, const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    FillRect(dc, &draw.rcItem, GetSysColorBrush(COLOR_3DFACE));
    const PictureRecord* picture = chosenDisplayPicture(sheet, item);
    // A picture that cannot be drawn is treated like none at all, and the name appears instead.
    if (picture && drawPicture(dc, *picture, draw.rcItem))
        return;
    RECT area = draw.rcItem;
    const std::string& name = textOrEmpty(item.name);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

int drawDlgItem(CharacterSheet& sheet, DialogItem& item, const DRAWITEMSTRUCT& draw) {
    switch (item.kind) {
    case kDlgItemText:
    case kDlgItemFormula:
        drawText(sheet, item, draw);
        return 1;
    case kDlgItemButton:
        drawButton(item, draw);
        return 1;
    case kDlgItemDispBm:
        drawDisplayBitmap(sheet, item, draw);
        return 1;
    default:
        return 0;
    }
}
