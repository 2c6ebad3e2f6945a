#include "core/ui/color_chooser.h"

#include <commdlg.h>

int pickColor(HWND owner, COLORREF& colour) {
    COLORREF custom[16];
    for (COLORREF& entry : custom)
        entry = RGB(255, 255, 255);
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = colour;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT;
    if (!ChooseColorA(&choose))
        return 0;
    colour = choose.rgbResult;
    return 1;
}
