#include "sheetwindows/ui/details_window.h"

#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/window_ops.h"
#include "filters/ui/text_editor_base.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"

#include <richedit.h>

#include <memory>
#include <string>

namespace {

constexpr int kDefaultDetailsWidth = 320;
constexpr int kDefaultDetailsHeight = 240;

class DetailsWindow final : public TextEditorBase {
  public:
    explicit DetailsWindow(CharacterSheet& sheet) : sheet_(sheet) {}

    void setModified(bool on) override {
        if (!on || loading())
            return;
        textChanged_ = true;
        markSheetModified(&sheet_, 1);
    }

    // The edited text goes to the sheet; an emptied text leaves none.
    void keepText() {
        if (!textChanged_)
            return;
        const int length = GetWindowTextLengthA(control());
        std::string rtf;
        if (length == 0)
            sheet_.detailsText.reset();
        else if (streamOut(rtf))
            sheet_.detailsText = std::move(rtf);
        textChanged_ = false;
    }

    void close() override {
        keepText();
        CHARRANGE selection{};
        SendMessageA(control(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        sheet_.detailsSelStart = selection.cpMin;
        sheet_.detailsSelEnd = selection.cpMax;
        sheet_.detailsWindow = nullptr;
        sheet_.flags &= ~kSheetDetailsOpen;
        setWindowSheet(window(), nullptr);
    }

  protected:
    bool createChildren(HWND window) override {
        setWindowSheet(window, &sheet_);
        sheet_.detailsWindow = window;
        sheet_.flags |= kSheetDetailsOpen;
        return createControl(window, ES_AUTOVSCROLL);
    }
    bool streamIn(const std::string& text) override { return streamTextIn(text, SF_RTF); }
    bool streamOut(std::string& text) override { return streamTextOut(text, SF_RTF); }

    bool command(WPARAM wParam, LPARAM lParam) override {
        // The editor font is the plain text windows'; details keep their
        // own character formats.
        if (LOWORD(wParam) != IDM_FONT && TextEditorBase::command(wParam, lParam))
            return true;
        return sheetCommand(window(), sheet_, LOWORD(wParam), 0);
    }

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void keepPlace() {
        const RECT place = getWindowRectInParent(window());
        sheet_.detailsRect = {static_cast<int16_t>(place.left), static_cast<int16_t>(place.top),
                              static_cast<int16_t>(place.right - place.left),
                              static_cast<int16_t>(place.bottom - place.top)};
    }

    CharacterSheet& sheet_;
    bool textChanged_ = false;
};

LRESULT DetailsWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MDIACTIVATE: {
        const bool activated = reinterpret_cast<HWND>(lParam) == window();
        if (activated)
            closeSelectionWindowIfOverlapping(window());
        useAccelerators(activated ? AcceleratorKind::edit : AcceleratorKind::frame);
        showSheetMenu(sheet_, activated);
        showStatusText(IDS_DEFAULT_STATUS);
        showFamilyShortcuts(sheet_, activated, lParam);
        return 0;
    }
    case WM_INITMENU:
        // The sheet menu's own states, then the editing commands'.
        TextEditorBase::handleMessage(message, wParam, lParam);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && !loading())
            keepPlace();
        break;
    case WM_MOVE:
        if (!IsIconic(window()) && !loading())
            keepPlace();
        break;
    case kMsgRefreshTitle:
        storeTitle(sheet_.title + ": Details");
        break;
    default:
        break;
    }
    return TextEditorBase::handleMessage(message, wParam, lParam);
}

} // namespace

bool registerDetailsWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = textEditorWndProc;
    windowClass.cbWndExtra = kFamilyWindowExtra;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(11));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kDetailsWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

int showDetailsWindow(CharacterSheet& sheet) {
    if (HWND open = static_cast<HWND>(sheet.detailsWindow); open && IsWindow(open)) {
        bringFamilyWindowUp(open);
        return 1;
    }
    SheetWindowRect& rect = sheet.detailsRect;
    if (rect.width < 1 || rect.height < 1) {
        rect.x = -1;
        rect.width = kDefaultDetailsWidth;
        rect.height = kDefaultDetailsHeight;
    }
    const POINT at = placeFamilyWindow(sheet, rect.x, rect.y, rect.width, rect.height);
    const RECT place{at.x, at.y, rect.width, rect.height};
    auto editor = std::make_unique<DetailsWindow>(sheet);
    const std::string* text = sheet.detailsText ? &*sheet.detailsText : nullptr;
    HWND window = editor->openWindow(text, sheet.title + ": Details", kDetailsWindowClass, &place);
    if (!window) {
        sheet.detailsWindow = nullptr;
        sheet.flags &= ~kSheetDetailsOpen;
        return 0;
    }
    editor.release(); // the window owns it now
    SendMessageA(GetDlgItem(window, kTextEditorControlId), EM_SETSEL, sheet.detailsSelStart,
                 sheet.detailsSelEnd);
    return 1;
}

void keepDetailsText(CharacterSheet& sheet) {
    if (HWND window = static_cast<HWND>(sheet.detailsWindow); window && IsWindow(window))
        if (auto* details = static_cast<DetailsWindow*>(textEditorOf(window)))
            details->keepText();
}
