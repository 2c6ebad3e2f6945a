/*
 * Connects the value code of sheet dialogs with the Win32 controls that show the values. One
 * stateless object implements DialogItemControls by sending messages to the window stored in each
 * item, and installing it lets the value code reach those windows. In the other direction,
 * commitEditControl reads the text of an edited control and hands it to commitEditedText.
 */
#include "dialogs/ui/window_dialog_controls.h"
#include "core/ui/dialog_controls.h"
#include "dialogs/field_undo.h"

#include "dialogs/dialog_controls.h"
#include "dialogs/ui/dialog_fonts.h"
#include "sheet/character_sheet.h"

#include <string>

namespace {

HWND controlOf(const DialogItem& item) {
    return static_cast<HWND>(item.window);
}

class WindowDialogControls final : public DialogItemControls {
  public:
    void showControlText(DialogItem& item, const std::string& text, bool selectAll) override {
        HWND control = controlOf(item);
        SetWindowTextA(control, text.c_str());
        if (selectAll)
            SendMessageA(control, EM_SETSEL, 0, -1);
    }

    void showCheckState(DialogItem& item, int state) override {
        SendMessageA(controlOf(item), BM_SETCHECK, state ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    int comboEntryAtPosition(DialogItem& item, int position) override {
        LRESULT data =
            SendMessageA(controlOf(item), CB_GETITEMDATA, static_cast<WPARAM>(position), 0);
        // An invalid position such as -1 makes the message return CB_ERR, so no range check is
        // needed before it.
        return data == CB_ERR ? -1 : static_cast<int>(data);
    }

    // A list position need not equal the entry number, which is kept as item data: with data 4, 0,
    // 7, entry 7 is at position 2.
    int comboPositionOfEntry(DialogItem& item, int entry) override {
        HWND combo = controlOf(item);
        int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int position = 0; position < count; ++position)
            if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0) == entry)
                return position;
        return -1;
    }

    void showComboPosition(DialogItem& item, int position) override {
        SendMessageA(controlOf(item), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    }

    void showDefaultValueFont(DialogItem& item, bool defaultFont) override {
        if (!item.dialog)
            return;
        DialogFontEntry& entry = getDlgItemFontEntry(*item.dialog, item);
        HWND control = controlOf(item);
        // The font is made the first time the control shows a default value and kept in the entry,
        // so later switches reuse it.
        if (defaultFont && !entry.defaultFont)
            entry.defaultFont = createDefaultValueFont(control, entry.spec);
        void* font = defaultFont ? entry.defaultFont : entry.normalFont;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
};

} // namespace

void installWindowDialogControls() {
    // Static, because the installed pointer must outlive this call.
    static WindowDialogControls controls;
    setDialogItemControls(&controls);
}

int commitEditControl(CharacterSheet& sheet, DialogItem& item, HWND control, bool* refused) {
    if (!item.hasFlag(kDlgItemEdited))
        return 1;
    std::string text;
    getWindowTextString(control, text);
    int result = commitEditedText(sheet, item, text, refused);
    // This happens whatever the commit returned; a multi-line field keeps its caret and scroll
    // position.
    if (!item.hasFlag(kDlgItemMultiLine)) {
        SendMessageA(control, EM_SETSEL, 0, 0);
        SendMessageA(control, EM_SCROLLCARET, 0, 0);
    }
    return result;
}
