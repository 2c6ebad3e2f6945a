/*
 * Lets the user change a font description through the system font dialog. The description becomes
 * a LOGFONTA that preselects the dialog, and the choice is written back only after confirmation,
 * so cancelling leaves it untouched. Point size and style bits share one word and are split and
 * joined here.
 */
#include "dialogs/ui/font_chooser.h"

#include "core/ui/unique_handle.h"
#include "dialogs/font_description.h"
#include "sheet/sheet_list_record.h"

#include <commdlg.h>

namespace {

constexpr int kPointsPerInch = 72;

LOGFONTA logFontOf(HWND owner, const FontSpec& font) {
    WindowDc screen(owner);
    LOGFONTA chosen{};
    const int pointSize = font.sizeAndStyle & kFontPointSizeMask;
    // A negative height asks for the character height without internal leading: 12 points at 96
    // dots per inch give -(12 * 96) / 72 = -16.
    chosen.lfHeight = -(pointSize * GetDeviceCaps(screen.get(), LOGPIXELSY)) / kPointsPerInch;
    chosen.lfWeight = (font.sizeAndStyle & kFontBold) ? FW_BOLD : FW_NORMAL;
    chosen.lfItalic = (font.sizeAndStyle & kFontItalic) != 0;
    chosen.lfUnderline = (font.sizeAndStyle & kFontUnderline) != 0;
    chosen.lfStrikeOut = (font.sizeAndStyle & kFontStrikeOut) != 0;
    chosen.lfCharSet = static_cast<BYTE>(font.charSet & 0xFF);
    chosen.lfPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
    lstrcpynA(chosen.lfFaceName, font.face.c_str(), LF_FACESIZE);
    return chosen;
}

void storeChoice(const LOGFONTA& chosen, const CHOOSEFONTA& dialog, FontSpec& font) {
    font.face = chosen.lfFaceName;
    // The dialog reports tenths of a point, so 105 is stored as 10 and the half point is lost.
    int sizeAndStyle = (dialog.iPointSize / 10) & kFontPointSizeMask;
    // Any weight above normal is stored as bold, so a choice of 600 is offered as 700 next time.
    if (chosen.lfWeight > FW_NORMAL)
        sizeAndStyle |= kFontBold;
    if (chosen.lfItalic)
        sizeAndStyle |= kFontItalic;
    if (chosen.lfUnderline)
        sizeAndStyle |= kFontUnderline;
    if (chosen.lfStrikeOut)
        sizeAndStyle |= kFontStrikeOut;
    font.sizeAndStyle = static_cast<int16_t>(sizeAndStyle);
    font.charSet = chosen.lfCharSet;
    font.pitchAndFamily = chosen.lfPitchAndFamily;
    font.color = dialog.rgbColors;
}

} // namespace

int chooseFontSpec(HWND owner, FontSpec& font) {
    LOGFONTA chosen = logFontOf(owner, font);
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &chosen;
    dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    dialog.rgbColors = font.color;
    if (!ChooseFontA(&dialog) || chosen.lfFaceName[0] == '\0')
        return 0;
    storeChoice(chosen, dialog, font);
    return 1;
}
