/*
 * Ties a Win32 dialog window to a C++ object and turns its messages into virtual calls. doModal
 * and create pass the object as the creation parameter, dialogBaseProc stores it in DWLP_USER at
 * WM_INITDIALOG, and later messages find it there and go through route. The default handlers
 * mostly end in passOn, which reaches commonDlgProc, while sizing messages go to the layout when
 * one is enabled. Messages that arrive before WM_INITDIALOG, or after the object is gone, find no
 * object and go straight to commonDlgProc.
 */
#include "core/ui/dialog_base.h"

#include "core/measurement.h"
#include "core/message_layout.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/unique_handle.h"
#include "core/ui/window_ops.h"

namespace {

// Text of list entries starts this far in from the item's corner.
constexpr int kListTextIndentX = 2;
constexpr int kListTextIndentY = 1;

// A null answer to WM_GETFONT means the window uses the system font, which a fresh device context
// already has selected, so that branch measures without selecting anything.
int characterHeight(HWND window) {
    WindowDc dc(window);
    TEXTMETRICA metrics{};
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font) {
        SelectedObject selected(dc.get(), font);
        GetTextMetricsA(dc.get(), &metrics);
    } else {
        GetTextMetricsA(dc.get(), &metrics);
    }
    return metrics.tmHeight;
}

} // namespace

DialogBase::DialogBase(const char* templateName, HWND parent, int helpContext)
    : parent_(parent), templateName_(templateName), helpContext_(helpContext) {}

// Nothing in this class clears window_ when the window is destroyed, hence the IsWindow test
// before the slot is touched.
DialogBase::~DialogBase() {
    // A modeless window that outlives its object must not reach it any more.
    if (window_ && IsWindow(window_))
        SetWindowLongPtrA(window_, DWLP_USER, 0);
}

INT_PTR DialogBase::doModal() {
    return runModalDialog(parent_, templateName_.c_str(), dialogBaseProc,
                          reinterpret_cast<LPARAM>(this));
}

// WM_INITDIALOG is sent during the call, so window_ is set and onInitDialog has already run when
// the handle comes back.
HWND DialogBase::create() {
    return CreateDialogParamA(programContext().instance, templateName_.c_str(), parent_,
                              dialogBaseProc, reinterpret_cast<LPARAM>(this));
}

void DialogBase::getItemText(int id, std::string& text) const {
    getDlgItemCString(window_, id, text);
}

void DialogBase::centerDialog() {
    centerWindow(window_);
}

void DialogBase::setDefaultButton(int& currentId, int newId) {
    ::setDefaultButton(window_, currentId, newId);
}

// The layout takes the window's present size as its baseline and looks up the controls at once, so
// call this when both exist, from onInitDialog at the earliest. A second call starts again from
// the size the window has by then.
void DialogBase::enableLayout(const unsigned* layoutWords) {
    layout_ = layoutWords ? std::make_unique<DialogLayout>(window_, layoutWords) : nullptr;
}

void DialogBase::setMeasurement(HWND edit, double value, int unit) {
    SetWindowTextA(edit, formatMeasurement(value, unit).c_str());
}

void DialogBase::getMeasurement(HWND edit, double& value, int unit) const {
    std::string text;
    getWindowTextString(edit, text);
    value = parseMeasurement(text, unit);
}

// The field's text is the only store of the value: each step parses what is shown, including
// anything the user has just typed, and writes the result back in the same unit.
void DialogBase::stepMeasurement(HWND edit, int steps, double stepSize, int unit, double minimum,
                                 double maximum) {
    double current = 0;
    getMeasurement(edit, current, unit);
    setMeasurement(edit, stepMeasurementValue(current, steps, stepSize, minimum, maximum), unit);
}

INT_PTR DialogBase::passOn(UINT message, WPARAM wParam, LPARAM lParam) {
    return commonDlgProc(window_, message, wParam, lParam);
}

// With a layout its answer is final: even when it returns FALSE, commonDlgProc does not see the
// message.
INT_PTR DialogBase::layoutOrPassOn(UINT message, WPARAM wParam, LPARAM lParam) {
    if (layout_)
        return layout_->handleMessage(window_, message, wParam, lParam);
    return passOn(message, wParam, lParam);
}

INT_PTR DialogBase::onActivate(int state, int minimized, HWND other) {
    return passOn(WM_ACTIVATE, MAKEWPARAM(state, minimized), reinterpret_cast<LPARAM>(other));
}

// TRUE lets the dialog manager put the focus on the first control; an override that sets the focus
// itself returns FALSE.
BOOL DialogBase::onInitDialog() {
    return TRUE;
}

INT_PTR DialogBase::onCompareItem(WPARAM wParam, LPARAM lParam) {
    return passOn(WM_COMPAREITEM, wParam, lParam);
}

// Enter and Esc also arrive here as IDOK and IDCANCEL. end calls EndDialog, which is meant for
// modal dialogs, so one opened with create has to override this and destroy its window.
BOOL DialogBase::onCommand(int id, WPARAM, LPARAM) {
    if (id == IDOK || id == IDCANCEL)
        end(id);
    return TRUE;
}

INT_PTR DialogBase::onGetMinMaxInfo(WPARAM wParam, LPARAM lParam) {
    return layoutOrPassOn(WM_GETMINMAXINFO, wParam, lParam);
}

INT_PTR DialogBase::onSize(WPARAM wParam, LPARAM lParam) {
    return layoutOrPassOn(WM_SIZE, wParam, lParam);
}

INT_PTR DialogBase::onMove(int x, int y) {
    return passOn(WM_MOVE, 0, MAKELPARAM(x, y));
}

void DialogBase::onDestroy() {}

void DialogBase::onDrawItem(const DRAWITEMSTRUCT& item) {
    // Other owner-drawn controls stay unpainted here although route answers TRUE for them, so a
    // dialog that has them must override onDrawItem.
    if (item.CtlType != ODT_LISTBOX)
        return;
    // The device context belongs to the control, so the colours set below are undone by RestoreDC
    // at the end.
    int saved = SaveDC(item.hDC);
    bool selected = item.itemState & ODS_SELECTED;
    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(item.hDC, background);
    UniqueBrush brush(CreateSolidBrush(background));
    FillRect(item.hDC, &item.rcItem, brush.get());
    // Item -1 is sent for an empty list box that has the focus: there is no text to fetch, but the
    // focus rectangle is still drawn.
    if (item.itemID != static_cast<UINT>(-1))
        drawListItem(item);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
    RestoreDC(item.hDC, saved);
}

INT_PTR DialogBase::onNotify(WPARAM wParam, LPARAM lParam) {
    return passOn(WM_NOTIFY, wParam, lParam);
}

INT_PTR DialogBase::onSetFocus(HWND losing) {
    return passOn(WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
}

INT_PTR DialogBase::onKillFocus(HWND gaining) {
    return passOn(WM_KILLFOCUS, reinterpret_cast<WPARAM>(gaining), 0);
}

// Relies on the list box storing strings. An owner-drawn list without LBS_HASSTRINGS returns its
// item data instead of text and needs an override.
void DialogBase::drawListItem(const DRAWITEMSTRUCT& item) {
    int length = static_cast<int>(SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
    if (length < 0)
        return;
    // LB_GETTEXT also writes a terminating zero, so a text of 5 characters needs 6 bytes; TextOutA
    // still gets the length 5.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    TextOutA(item.hDC, item.rcItem.left + kListTextIndentX, item.rcItem.top + kListTextIndentY,
             text.c_str(), length);
}

void DialogBase::onMeasureItem(MEASUREITEMSTRUCT& item) {
    item.itemHeight = static_cast<UINT>(characterHeight(window_));
}

INT_PTR CALLBACK DialogBase::dialogBaseProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* object = reinterpret_cast<DialogBase*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (!object)
            return commonDlgProc(dialog, message, wParam, lParam);
        // window_ must be set before onInitDialog, since getItem, setItemText and the other
        // helpers work through it. Messages that the handler itself provokes already reach the
        // object through the slot filled above.
        object->window_ = dialog;
        return object->onInitDialog();
    }
    auto* object = reinterpret_cast<DialogBase*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!object)
        return commonDlgProc(dialog, message, wParam, lParam);
    return object->route(message, wParam, lParam);
}

INT_PTR DialogBase::route(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The dialog gets WM_DESTROY before its children are destroyed, so onDestroy can still read
    // the controls.
    case WM_DESTROY:
        onDestroy();
        return passOn(message, wParam, lParam);
    case WM_MOVE:
        // The casts keep the sign: on a monitor left of the primary one, x = -100 arrives as 65436
        // and becomes -100 again.
        return onMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case WM_SIZE:
        return onSize(wParam, lParam);
    case WM_ACTIVATE:
        return onActivate(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETFOCUS:
        return onSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_KILLFOCUS:
        return onKillFocus(reinterpret_cast<HWND>(wParam));
    case WM_GETMINMAXINFO:
        return onGetMinMaxInfo(wParam, lParam);
    case WM_COMPAREITEM:
        return onCompareItem(wParam, lParam);
    case WM_NOTIFY:
        return onNotify(wParam, lParam);
    case WM_DRAWITEM:
        onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // With a help context the button is taken before onCommand, so overrides do not see it;
        // with 0 or less it reaches onCommand like any other id.
        if (id == kHelpButtonId && helpContext_ > 0) {
            showHelpContext(static_cast<DWORD>(helpContext_));
            return TRUE;
        }
        // The default onCommand returns TRUE for every id, so a command gets past this point only
        // when an override returns 0.
        if (onCommand(id, wParam, lParam))
            return TRUE;
        return passOn(message, wParam, lParam);
    }
    default:
        return passOn(message, wParam, lParam);
    }
}
