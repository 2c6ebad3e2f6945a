/*
 * Ties a C++ document object to an MDI child window and drives its life from creation to deletion.
 * The creation message stores the object in the window's user data; later messages are looked up
 * there and passed to handleMessage, which calls the virtual methods for whatever depends on the
 * kind of document. Title, path, modified and untitled state are shared by saving and closing, and
 * change only after a successful write. Once create succeeds, the window owns the object and
 * destroying the window deletes it.
 */
#include "shell/ui/mdi_document_window.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/recent_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/file_name_question.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/utility_commands.h"

#include <commdlg.h>

#include <algorithm>

namespace {

constexpr int kMinTrackSize = 100;
constexpr WORD kMaxFileNameOffset = 260;

// Keeps a window whose saved place lies off the MDI client area reachable.
void bringInsideClient(HWND window) {
    RECT client;
    GetClientRect(shell.mdiClient, &client);
    RECT place;
    GetWindowRect(window, &place);
    POINT corner{place.left, place.top};
    ScreenToClient(shell.mdiClient, &corner);
    POINT moved = corner;
    // In a client area 800 wide, a corner at 790 is past 780 and moves to 760. With a height of
    // 600, a corner at 590 moves to 520. In a very small client area the result stops at 0.
    if (corner.x > client.right - 20)
        moved.x = std::max(0L, client.right - 40);
    if (corner.y > client.bottom - 20)
        moved.y = std::max(0L, client.bottom - 80);
    if (moved.x != corner.x || moved.y != corner.y)
        SetWindowPos(window, nullptr, moved.x, moved.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

HWND MdiDocumentWindow::create(const std::string& title, const std::string& path, bool untitled,
                               const char* className, const RECT* place) {
    // Set before the window is made, because the request points into this string and WM_CREATE
    // already refreshes the title from it.
    title_ = title;
    MDICREATESTRUCTA request{};
    request.szClass = className;
    request.szTitle = title_.c_str();
    request.hOwner = shell.instance;
    request.x = request.y = CW_USEDEFAULT;
    TEXTMETRICA metrics{};
    if (HDC dc = GetDC(shell.mdiClient)) {
        HGDIOBJ old = SelectObject(dc, shell.sharedFont.get());
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(shell.mdiClient, dc);
    }
    // The default size is 40 average characters by 20 lines of the shared font: 320 by 320 pixels
    // for a font 8 wide and 16 high. A given place overrides it.
    request.cx = 40 * metrics.tmAveCharWidth;
    request.cy = 20 * metrics.tmHeight;
    if (place) {
        request.x = place->left;
        request.y = place->top;
        request.cx = place->right - place->left;
        request.cy = place->bottom - place->top;
    }
    request.style = WS_OVERLAPPEDWINDOW;
    // documentWndProc picks the object up from here during WM_CREATE.
    request.lParam = reinterpret_cast<LPARAM>(this);
    HWND made = reinterpret_cast<HWND>(
        SendMessageA(shell.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&request)));
    if (!made)
        return nullptr;
    untitled_ = untitled;
    if (!untitled) {
        path_ = path;
        if (!load()) {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            // Detaches the object first, so that WM_DESTROY finds no document and does not delete
            // what still belongs to the caller.
            SetWindowLongPtrA(made, GWLP_USERDATA, 0);
            SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(made), 0);
            return nullptr;
        }
    }
    // Cleared after load(), so that filling in the contents does not count as a change by the
    // user.
    modified_ = false;
    bringInsideClient(made);
    ShowWindow(made, SW_SHOW);
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(made), 0);
    placeSelectionWindowBeside(made);
    InvalidateRect(made, nullptr, TRUE);
    return made;
}

void MdiDocumentWindow::recordRecentFile() {
    if (!path_.empty() && !untitled_)
        addRecentFile(path_);
}

// A failed write leaves the document marked as modified, so closing will still ask.
bool MdiDocumentWindow::save() {
    if (untitled_)
        return saveAs();
    if (!write(path_))
        return false;
    modified_ = false;
    return true;
}

bool MdiDocumentWindow::saveAs() {
    // Kept in a local because the request below holds a pointer into it. An untitled document with
    // no path passes null instead.
    const std::string directory = getDirectoryPart(path_);
    setCommonDialogHelpContext(saveAsHelpContext());
    const FileNameAnswer answer =
        askFileNameToSave({.owner = window_,
                           .filter = saveAsFilter(),
                           .caption = saveAsTitle(),
                           .defaultExtension = defaultExtension(),
                           .initialDirectory = directory.empty() ? nullptr : directory.c_str(),
                           .flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP},
                          path_);
    if (!answer.chosen) {
        // A plain cancel carries no error code and ends silently.
        if (answer.error)
            showMessageCaption(window_, "Error", kMessageExclamation,
                               "Can't get file names (error %ld)", static_cast<long>(answer.error));
        return false;
    }
    if (answer.fileOffset > kMaxFileNameOffset) {
        showMessageCaption(window_, "Error", kMessageExclamation, "%s", "Illegal file name.");
        return false;
    }
    if (!write(answer.path))
        return false;
    // The new identity is taken on only after the write succeeded; a failure leaves the document
    // with its old path, title and modified state.
    path_ = answer.path;
    title_ = answer.title;
    untitled_ = false;
    modified_ = false;
    SetWindowTextA(window_, title_.c_str());
    return true;
}

// A changed document asks first: Yes saves (and stays when that fails), No
// goes without saving, Cancel stays.
bool MdiDocumentWindow::mayClose() {
    if (!modified_)
        return true;
    const int answer =
        showMessageId(kMessageQuestion | kMessageYesNoCancel, IDS_SAVE_CHANGES, title_.c_str());
    // An untitled document goes on to Save As from here, so cancelling that dialog also keeps the
    // window open.
    if (answer == kAnswerYes)
        return save();
    return answer == kAnswerNo;
}

// Runs for the window being left as well as for the one coming up. The one being left gives the
// menu and accelerators back to the frame, and the new one installs its own.
void MdiDocumentWindow::onActivate(bool activated) {
    if (activated) {
        closeSelectionWindowIfOverlapping(window_);
        installMenu();
    } else {
        showDocumentMenu(false);
        useAccelerators(AcceleratorKind::frame);
    }
    showStatusText(IDS_DEFAULT_STATUS);
    // Windows does not redraw a menu bar by itself when its menu is changed.
    DrawMenuBar(shell.frameWindow);
}

void MdiDocumentWindow::handleCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDM_SAVE:
        save();
        break;
    case IDM_SAVE_AS:
        saveAs();
        break;
    case IDM_CUT:
        cut();
        break;
    case IDM_COPY:
        copy();
        break;
    case IDM_PASTE:
        paste();
        break;
    case IDM_CLEAR:
        clear();
        break;
    case IDM_HELP:
        help();
        break;
    default:
        // Commands not listed above are handled on behalf of the frame window, not this one.
        commonUtilityCommand(shell.frameWindow, LOWORD(wParam));
        (void)lParam;
        break;
    }
}

// Cases that break go on to DefMDIChildProcA, which needs messages such as WM_SIZE to keep the MDI
// state right; cases that return end the handling here.
LRESULT MdiDocumentWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        resize(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SETFOCUS:
        takeFocus();
        return 0;
    case WM_CLOSE:
        // Returning 0 keeps the window; breaking lets the default procedure destroy it.
        if (!mayClose())
            return 0;
        break;
    case WM_QUERYENDSESSION:
        return mayClose() ? TRUE : FALSE;
    case kMsgSaveIfModified:
        if (modified_)
            save();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kMinTrackSize, kMinTrackSize};
        break;
    case WM_INITMENU:
        updateMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_MDIACTIVATE:
        // lParam names the window being activated, so the same test serves both the window gaining
        // and the one losing activation. It is null when no other child follows.
        onActivate(reinterpret_cast<HWND>(lParam) == window_);
        // The window that comes up next shows its own shortcuts.
        if (!lParam)
            showMainShortcuts();
        return 0;
    case WM_COMMAND:
        // The derived kind gets the first say, and the common commands run only if it returns
        // false.
        if (!command(wParam, lParam))
            handleCommand(wParam, lParam);
        return 0;
    case WM_DROPFILES:
        return dropFiles(reinterpret_cast<HDROP>(wParam));
    case kMsgRefreshTitle:
        SetWindowTextA(window_, title_.c_str());
        break;
    default:
        // This number is only known at run time, so it cannot be a case label. Zero means that no
        // such message was registered.
        if (message == shell.commonDialogHelpMessage && message != 0) {
            showHelpContext(commonDialogHelpContext());
            return 0;
        }
        break;
    }
    return DefMDIChildProcA(window_, message, wParam, lParam);
}

MdiDocumentWindow* documentOf(HWND window) {
    return reinterpret_cast<MdiDocumentWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK documentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // For an MDI child, lpCreateParams points to the MDICREATESTRUCT, and the object is in
        // that structure's lParam.
        auto* document = reinterpret_cast<MdiDocumentWindow*>(
            static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams)->lParam);
        // Stored before the children are made, so that messages they cause already reach the
        // document.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(document));
        document->createChildren(window);
        SendMessageA(window, kMsgRefreshTitle, 0, 0);
        return 0;
    }
    MdiDocumentWindow* document = documentOf(window);
    // Covers messages that arrive before WM_CREATE, after WM_DESTROY, or once create has detached
    // the object.
    if (!document)
        return DefMDIChildProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        // Must come before the delete, as it reads the object's path. The slot is cleared as well,
        // so later messages such as WM_NCDESTROY do not reach a deleted object.
        document->recordRecentFile();
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete document;
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
    return document->handleMessage(message, wParam, lParam);
}
