/*
 * Runs modal dialogs and gives them their shared behaviour. runModalDialog leaves the template's
 * position in pendingPlacement and creates the dialog; the dialog's WM_SETFONT then reaches
 * commonDlgProc, which takes the placement and moves the window. This works only for dialog
 * procedures that pass WM_SETFONT on. While the dialog runs, a lock object keeps another program
 * window disabled. The pending placement and the common dialogs' help context are plain variables
 * shared by all dialogs.
 */
#include "core/ui/modal_dialog.h"

#include "core/ui/dialog_background.h"
#include "core/ui/help.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"

#include <cstring>
#include <optional>

namespace {

// The modal dialog being created: its first WM_SETFONT places the dialog at
// its template position relative to this owner.
struct Placement {
    HWND owner = nullptr;
    POINT templatePosition{}; // dialog units
};
std::optional<Placement> pendingPlacement;
DWORD helpContextOfCommonDialog = 0;

template <typename T>
T readAt(const BYTE* bytes, std::size_t offset) {
    // Copying the bytes avoids reading through a pointer that may not be aligned for T.
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The template's position in dialog units; nothing for templates that place
// themselves (centred or in screen coordinates).
std::optional<POINT> templatePosition(const char* templateName) {
    HINSTANCE instance = programContext().instance;
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    // 22 bytes reach to the end of y in the extended layout, at 20 + 2, the furthest field read
    // below.
    if (!bytes || SizeofResource(instance, resource) < 22)
        return std::nullopt;
    // DLGTEMPLATEEX starts with version 1 and the signature 0xFFFF.
    bool extended = readAt<WORD>(bytes, 2) == 0xFFFF;
    // The style comes first in the plain template, but after version, signature, help id and
    // extended style in the extended one. The position is x at 10 or 18, with y two bytes later.
    DWORD style = readAt<DWORD>(bytes, extended ? 12 : 0);
    std::size_t position = extended ? 18 : 10;
    if (style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN))
        return std::nullopt;
    // The coordinates are signed, so short keeps a negative position negative.
    return POINT{readAt<short>(bytes, position), readAt<short>(bytes, position + 2)};
}

void placeOverOwner(HWND dialog, const Placement& placement) {
    // The template places the client area; the frame lies around it.
    RECT offset{placement.templatePosition.x, placement.templatePosition.y, 0, 0};
    // Dialog units depend on the dialog's font, so the dialog must exist. With base units of 8 by
    // 16 pixels, (10, 20) becomes (10 * 8 / 4, 20 * 16 / 8) = (20, 40).
    MapDialogRect(dialog, &offset);
    RECT window;
    GetWindowRect(dialog, &window);
    // The window corner lies left of and above the client corner. With window.left 100, client.x
    // 103 and an offset of 20, the window goes to 17, which puts the client area at 20.
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    moveDialogToOwner(
        dialog, placement.owner,
        POINT{offset.left + window.left - client.x, offset.top + window.top - client.y});
}

// Keeps the modeless selection window (or, when it owns the dialog, the frame)
// disabled while a modal dialog runs.
class SelectionWindowLock {
  public:
    explicit SelectionWindowLock(HWND owner) {
        const ProgramContext& program = programContext();
        HWND selection = program.selectionWindow;
        if (!selection)
            return;
        // The system disables the owner itself, so the lock takes the other window of the two.
        HWND target = owner == selection ? program.frameWindow : selection;
        // A window that is already disabled is left alone and not remembered, so an inner lock
        // does not enable what an outer one still holds.
        if (target && IsWindowEnabled(target)) {
            EnableWindow(target, FALSE);
            disabled_ = target;
        }
    }
    ~SelectionWindowLock() {
        if (disabled_)
            EnableWindow(disabled_, TRUE);
    }
    SelectionWindowLock(const SelectionWindowLock&) = delete;
    SelectionWindowLock& operator=(const SelectionWindowLock&) = delete;

  private:
    HWND disabled_ = nullptr;
};

// The dialog manager takes the returned brush as the background; FALSE leaves the default colours.
INT_PTR colourDialog(HDC dc) {
    HBRUSH brush = dialogBackgroundBrush();
    if (!brush)
        return FALSE;
    SetBkColor(dc, dialogBackgroundColour());
    return reinterpret_cast<INT_PTR>(brush);
}

} // namespace

void setCommonDialogHelpContext(DWORD context) {
    helpContextOfCommonDialog = context;
}

DWORD commonDialogHelpContext() {
    return helpContextOfCommonDialog;
}

UINT commonDialogHelpMessage() {
    // The system gives the same number to whoever registers this string, so one registration is
    // enough to recognise the message.
    static const UINT message = RegisterWindowMessageA("commdlg_help");
    return message;
}

void showHelpContext(DWORD context) {
    openProgramHelp(programContext().frameWindow, HELP_CONTEXT, context);
}

INT_PTR runModalDialog(HWND owner, const char* templateName, DLGPROC procedure, LPARAM parameter) {
    HWND active = GetActiveWindow();
    INT_PTR result;
    {
        // The block ends the lock before the former window is activated, so that window is enabled
        // again by then.
        SelectionWindowLock lock(owner);
        if (std::optional<POINT> position = templatePosition(templateName))
            pendingPlacement = Placement{owner, *position};
        result =
            DialogBoxParamA(programContext().instance, templateName, owner, procedure, parameter);
        // Clears a placement the dialog did not take, for instance when creation failed or its
        // template sets no font.
        pendingPlacement.reset();
    }
    // The window may have been destroyed while the dialog ran.
    if (active && IsWindow(active))
        SetActiveWindow(active);
    return result;
}

INT_PTR commonDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return colourDialog(reinterpret_cast<HDC>(wParam));
    case WM_SETFONT:
        // Only the dialog being created uses the placement; a later one must not.
        if (pendingPlacement) {
            Placement placement = *pendingPlacement;
            pendingPlacement.reset();
            // For an owner that is a child window, the system uses its top-level window instead,
            // and the template position then counts from there. Only that case needs the move.
            if (placement.owner && placement.owner != GetParent(dialog))
                placeOverOwner(dialog, placement);
        }
        return FALSE;
    default:
        // The number of a registered message is known only at run time, so it can't be a case
        // label.
        if (message == commonDialogHelpMessage()) {
            showHelpContext(commonDialogHelpContext());
            return TRUE;
        }
        return FALSE;
    }
}

void moveDialogToOwner(HWND dialog, HWND owner, POINT offset) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    // Keeps the dialog's size and moves its corner: a client origin of (200, 150), an offset of
    // (17, 10) and a size of 300 by 200 give 217, 160, 517, 360.
    PixelRect placed{origin.x + offset.x, origin.y + offset.y,
                     origin.x + offset.x + rect.right - rect.left,
                     origin.y + offset.y + rect.bottom - rect.top};
    RECT workArea;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0))
        placed = keepInsideWorkArea(placed, toPixelRect(workArea));
    SetWindowPos(dialog, nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
