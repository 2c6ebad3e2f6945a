/*
 * Runs the system colour dialog on the caller's colour and writes the result back only after the
 * user confirms it.
 */
#include "core/ui/color_chooser.h"

#include <commdlg.h>

int pickColor(HWND owner, COLORREF& colour, COLORREF* customColours) {
    COLORREF white[16];
    for (COLORREF& entry : white)
        entry = RGB(255, 255, 255);
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = colour;
    choose.lpCustColors = customColours ? customColours : white;
    // Without CC_RGBINIT the dialog ignores rgbResult and starts on black.
    choose.Flags = CC_RGBINIT;
    if (!ChooseColorA(&choose))
        return 0;
    colour = choose.rgbResult;
    return 1;
}
