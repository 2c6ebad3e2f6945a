// The font of the macro data sheet editor's tree, header, grid and cell
// editors, which the document keeps.

#include "core/text_compare.h"
#include "dialogs/font_description.h"
#include "dialogs/ui/font_chooser.h"
#include "mds/ui/mds_editor.h"
#include "sheet/sheet_list_record.h"

// Offers the document's font for change and, if the user picks a different one, stores it in the
// document and rebuilds the child windows.
void chooseEditorFont(MdsEditor& editor) {
    MacroDataSheet& document = editor.document;
    FontSpec font;
    font.face = document.faceName;
    // Only the size bits go into the dialog and come back from it; the document keeps no style.
    font.sizeAndStyle = static_cast<int16_t>(document.pointSize & kFontPointSizeMask);
    font.pitchAndFamily = document.pitch;
    if (!chooseFontSpec(editor.window, font))
        return;
    const auto pointSize = static_cast<int16_t>(font.sizeAndStyle & kFontPointSizeMask);
    const auto pitch = static_cast<int16_t>(font.pitchAndFamily);
    // An unchanged choice must not mark the document as modified; face names differing only in
    // case count as equal.
    if (equalTextNoCase(font.face, document.faceName) && pointSize == document.pointSize &&
        pitch == document.pitch)
        return;
    document.faceName = font.face;
    document.pointSize = pointSize;
    document.pitch = pitch;
    markModified(editor);
    rebuildChildWindows(editor);
    InvalidateRect(editor.window, nullptr, TRUE);
}
