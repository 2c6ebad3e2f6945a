/*
 * Shows the script debugger's window and holds a running script while it is stopped. The dialog is
 * the view that its ScriptDebugger calls back: framesChanged refills the boxes and tabs, and
 * waitWhileStopped keeps the script waiting in a message loop, with the frame disabled, until a
 * command changes the run state. The one dialog lives in openDebugger, which the functions at the
 * end open, query and close. As the stop loop runs inside the dialog's own method, closing then
 * takes two steps: a flag ends the loop, and a message posted to the frame asks for the close
 * again.
 */
#include "scripts/ui/script_debugger_window.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/ui/dialog_base.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "resources/script_debugger_ids.h"
#include "scripts/script_debugger.h"
#include "scripts/script_file.h"
#include "scripts/ui/debug_panes.h"
#include "scripts/ui/debugger_dialogs.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace {

constexpr int kHelpContext = 261;
constexpr const char* kDebugSection = "Debug";
constexpr const char* kNoScript = "<none>";

constexpr unsigned kDebuggerLayout[] = {
    IDC_DEBUG_SOURCE | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_DEBUG_VARIABLES | kLayoutMoveRight | kLayoutGrowHeight,
    IDC_DEBUG_TABS | kLayoutMoveRight | kLayoutGrowHeight,
    IDC_DEBUG_SPLIT | kLayoutMoveRight | kLayoutGrowHeight,
    0,
};

struct ButtonImage {
    int id;
    const char* bitmap;
};
// onInitDialog uses one index for this table and for bitmaps_, which has room for five: a sixth
// button needs a larger array.
constexpr ButtonImage kButtonImages[] = {{IDC_DEBUG_GO, "godbg"},
                                         {IDC_DEBUG_STEP, "stepin"},
                                         {IDC_DEBUG_STEP_OUT, "stepout"},
                                         {IDC_DEBUG_STEP_OVER, "stepover"},
                                         {IDC_DEBUG_TOGGLE_BREAKPOINT, "breakpoint"}};

// The button's bitmap with its background (the colour of its bottom-right
// pixel) in the button face colour.
HBITMAP loadButtonBitmap(const char* name) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(programContext().instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return nullptr;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // For a 16 by 16 image the background is read at (15, 15). Every pixel of that colour is
    // repainted, inside the picture too.
    const COLORREF background = GetPixel(dc, info.bmWidth - 1, info.bmHeight - 1);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (GetPixel(dc, x, y) == background)
                SetPixel(dc, x, y, face);
    // The bitmap must leave this DC, since a bitmap can be selected into only one DC at a time. It
    // then belongs to the caller, who has to delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

class ScriptDebuggerDialog final : public DialogBase, public ScriptDebuggerView {
  public:
    explicit ScriptDebuggerDialog(HWND frame)
        : DialogBase("Debugger", frame, kHelpContext), debugger_(*this) {}
    ~ScriptDebuggerDialog() override {
        for (HBITMAP bitmap : bitmaps_)
            if (bitmap != nullptr)
                DeleteObject(bitmap);
    }

    ScriptDebugger& debugger() { return debugger_; }
    bool active() const { return active_; }
    HACCEL accelerators() const { return accelerators_; }
    // Sets the flag only; runStopLoop sees it at its next pass, and waitWhileStopped then tells
    // the frame.
    void requestClose() { closePending_ = true; }

    void framesChanged() override;
    void waitWhileStopped(const char* message) override;

  protected:
    BOOL onInitDialog() override;
    INT_PTR onActivate(int state, int minimized, HWND other) override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onNotify(WPARAM wParam, LPARAM lParam) override;
    INT_PTR onGetMinMaxInfo(WPARAM wParam, LPARAM lParam) override;
    void onDestroy() override;

  private:
    void createPanes();
    void readWindowPosition();
    void fillStackBox();
    void fillScriptBox();
    void buildVariableTabs();
    void showTab(int index);
    void showFrameAt(int entry);
    void selectScriptFromBox();
    void moveSplit(int offset);
    void find(bool again);
    void gotoLine();
    void removeAllBreakpoints();
    void openScriptFile();
    void runCommand(void (ScriptDebugger::*command)(), bool stepping);
    void runStopLoop();

    ScriptDebugger debugger_;
    TsDebugWindow* source_ = nullptr; // owned by its window
    // The panes are null before createPanes and again after onDestroy, hence the checks before
    // their use.
    TsVarContext* variables_ = nullptr;
    TsSplitBar* split_ = nullptr;
    HWND tabs_ = nullptr;
    std::vector<DebugVariableTab> tabTables_;
    int currentTab_ = 0;
    HACCEL accelerators_ = nullptr;
    HBITMAP bitmaps_[5]{};
    std::string searchText_;
    bool active_ = false;
    bool closePending_ = false;
};

std::unique_ptr<ScriptDebuggerDialog> openDebugger;

BOOL ScriptDebuggerDialog::onInitDialog() {
    // The panes come first because the layout table names controls that createPanes makes.
    // readWindowPosition, which may resize the dialog, comes after both.
    createPanes();
    enableLayout(kDebuggerLayout);
    debugger_.loadBreakpoints();
    readWindowPosition();
    accelerators_ = LoadAcceleratorsA(programContext().instance, "DEBUGACCEL");
    for (std::size_t i = 0; i < std::size(kButtonImages); ++i) {
        bitmaps_[i] = loadButtonBitmap(kButtonImages[i].bitmap);
        SendDlgItemMessageA(window_, kButtonImages[i].id, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(bitmaps_[i]));
    }
    SendDlgItemMessageA(window_, IDC_DEBUG_SCRIPT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(kNoScript));
    SendDlgItemMessageA(window_, IDC_DEBUG_SCRIPT, CB_SETCURSEL, 0, 0);
    EnableWindow(getItem(IDC_DEBUG_STACK), FALSE);
    setCheck(IDC_DEBUG_STEPPING, BST_CHECKED);
    buildVariableTabs();
    return TRUE;
}

// The template's placeholders only tell where the source pane and the tabs go: each is measured,
// destroyed, and replaced by a control under the same id.
void ScriptDebuggerDialog::createPanes() {
    HWND placeholder = getItem(IDC_DEBUG_SOURCE);
    const RECT sourceRect = getWindowRectInParent(placeholder);
    DestroyWindow(placeholder);
    source_ = TsDebugWindow::create(window_, debugger_, sourceRect, IDC_DEBUG_SOURCE);

    placeholder = getItem(IDC_DEBUG_TABS);
    const RECT tabRect = getWindowRectInParent(placeholder);
    DestroyWindow(placeholder);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                            tabRect.left, tabRect.top, tabRect.right - tabRect.left,
                            tabRect.bottom - tabRect.top, window_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DEBUG_TABS)),
                            programContext().instance, nullptr);
    SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // The bar fills the gap between the panes: a source pane ending at 300 and tabs starting at
    // 306 give a bar 6 pixels wide.
    const RECT splitRect{sourceRect.right, sourceRect.top, tabRect.left, sourceRect.bottom};
    split_ = TsSplitBar::create(window_, splitRect, IDC_DEBUG_SPLIT);

    // This tab is there for the measuring below, where TCM_ADJUSTRECT takes the height of the tab
    // row off the rectangle. buildVariableTabs deletes it again.
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Script");
    SendMessageA(tabs_, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    RECT display = tabRect;
    SendMessageA(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    variables_ = TsVarContext::create(window_, display, IDC_DEBUG_VARIABLES, font);
    // The variables pane is a sibling of the tab control, not its child, so it has to lie above it
    // or the tabs would cover it.
    if (variables_ != nullptr)
        SetWindowPos(variables_->window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ScriptDebuggerDialog::readWindowPosition() {
    SettingsBatch settings;
    const std::string text = readSetting(settings, kDebugSection, "WindowPosition", "0 0 0 0", 64);
    int left = 0, top = 0, width = 0, height = 0;
    // A stored "100 80 640 480" is used; "100 80 640", with a field missing, and the default of
    // four zeros are not. Left and top may be negative, as on a monitor left of the main one, but
    // the size must be positive.
    if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &width, &height) == 4 &&
        (left != 0 || top != 0 || width != 0 || height != 0) && width > 0 && height > 0)
        MoveWindow(window_, left, top, width, height, TRUE);
    else
        centerWindow(window_); // the first time: over the frame, clear of its menu bar
}

void ScriptDebuggerDialog::onDestroy() {
    // A minimized window reports a place off the screen, so the position stored earlier is kept.
    if (!IsIconic(window_)) {
        RECT rect{};
        GetWindowRect(window_, &rect);
        char text[64];
        std::snprintf(text, sizeof text, "%d %d %d %d", static_cast<int>(rect.left),
                      static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
                      static_cast<int>(rect.bottom - rect.top));
        SettingsBatch settings;
        writeSetting(settings, kDebugSection, "WindowPosition", text);
    }
    debugger_.saveBreakpoints();
    // The message loop must not go on giving keys to a window that is being destroyed.
    if (active_)
        setActiveModelessDialog(nullptr);
    source_ = nullptr;
    variables_ = nullptr;
    split_ = nullptr;
}

INT_PTR ScriptDebuggerDialog::onActivate(int state, int minimized, HWND other) {
    active_ = state != WA_INACTIVE;
    // The loop gives the active modeless dialog its keys; the next window
    // activated takes the place when it is one.
    setActiveModelessDialog(active_ ? window_ : nullptr);
    return DialogBase::onActivate(state, minimized, other);
}

INT_PTR ScriptDebuggerDialog::onGetMinMaxInfo(WPARAM wParam, LPARAM lParam) {
    const INT_PTR handled = DialogBase::onGetMinMaxInfo(wParam, lParam);
    // Windows asks for the limits before WM_INITDIALOG, when there are no panes yet. Later, a
    // variables pane of 200 pixels and a scroll bar width of 17 give a minimum of 251, which keeps
    // a strip for the source pane beside it.
    if (variables_ != nullptr) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT rect{};
        GetWindowRect(variables_->window(), &rect);
        const LONG minimum = rect.right - rect.left + 3 * GetSystemMetrics(SM_CXVSCROLL);
        if (info->ptMinTrackSize.x < minimum)
            info->ptMinTrackSize.x = minimum;
    }
    return handled;
}

void ScriptDebuggerDialog::fillStackBox() {
    HWND box = getItem(IDC_DEBUG_STACK);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const auto add = [box](const DebugFrame& frame) {
        const std::string entry = frame.label + ":" + frame.scriptName;
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    };
    // Element 0 of the call stack is left out, so entry 0 is caller 1. With three elements the box
    // shows callers 1 and 2 and then the current frame as entry 2, and showFrameAt adds the 1
    // back. This needs a box that does not sort.
    const std::vector<DebugFrame>& callers = debugger_.callStack();
    for (std::size_t i = 1; i < callers.size(); ++i)
        add(callers[i]);
    if (debugger_.depth() > 0)
        add(debugger_.currentFrame());
    SendMessageA(box, CB_SETCURSEL, SendMessageA(box, CB_GETCOUNT, 0, 0) - 1, 0);
}

// Names are added and not taken out here, so the box grows while the window is open.
// CB_FINDSTRINGEXACT ignores case, so names that differ only in case share one entry.
void ScriptDebuggerDialog::fillScriptBox() {
    HWND box = getItem(IDC_DEBUG_SCRIPT);
    for (const std::string& name : debugger_.scriptNames())
        if (SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(name.c_str())) == CB_ERR)
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    const DebugScript* script = debugger_.scripts().current();
    const std::string current = script != nullptr ? script->name : kNoScript;
    SendMessageA(box, CB_SETCURSEL,
                 SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(current.c_str())),
                 0);
}

void ScriptDebuggerDialog::buildVariableTabs() {
    tabTables_ = debugVariableTabs(debugger_.currentFrame());
    SendMessageA(tabs_, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < tabTables_.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(tabTables_[i].first.c_str());
        SendMessageA(tabs_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    // The same tab stays selected if it still exists; tab 3 of a set that now has two falls back
    // to 0.
    if (currentTab_ >= static_cast<int>(tabTables_.size()))
        currentTab_ = 0;
    SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(currentTab_), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the table has to be shown by hand.
    showTab(currentTab_);
}

void ScriptDebuggerDialog::showTab(int index) {
    currentTab_ = index;
    if (variables_ != nullptr && index >= 0 && index < static_cast<int>(tabTables_.size()))
        variables_->showTable(tabTables_[static_cast<std::size_t>(index)].second);
}

void ScriptDebuggerDialog::framesChanged() {
    fillStackBox();
    fillScriptBox();
    buildVariableTabs();
    if (source_ != nullptr)
        source_->refresh(false);
}

// The script stays inside this call for as long as it is stopped. The window is filled and any
// error shown first; then the frame is disabled, so that the user can give it no command in the
// middle of the run.
void ScriptDebuggerDialog::waitWhileStopped(const char* message) {
    setCheck(IDC_DEBUG_STEPPING, BST_CHECKED);
    EnableWindow(getItem(IDC_DEBUG_STACK), TRUE);
    if (IsIconic(window_))
        ShowWindow(window_, SW_RESTORE);
    SetActiveWindow(window_);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    fillScriptBox();
    fillStackBox();
    if (source_ != nullptr) {
        source_->hideValueTip();
        source_->refresh(true);
        SetFocus(source_->window());
    }
    showTab(currentTab_);
    if (message != nullptr)
        showMessageCaption(window_, "Script Error", kMessageOk, "%s", message);
    const ProgramContext& program = programContext();
    if (program.frameWindow != nullptr)
        EnableWindow(program.frameWindow, FALSE);
    if (program.selectionWindow != nullptr)
        EnableWindow(program.selectionWindow, FALSE);
    runStopLoop();
    if (program.frameWindow != nullptr)
        EnableWindow(program.frameWindow, TRUE);
    if (program.selectionWindow != nullptr && IsWindow(program.selectionWindow))
        EnableWindow(program.selectionWindow, TRUE);
    EnableWindow(getItem(IDC_DEBUG_STACK), FALSE);
    // Posted, not called: the dialog may be destroyed only after this method has returned.
    if (closePending_ && program.frameWindow != nullptr)
        PostMessageA(program.frameWindow, kMsgCloseScriptDebugger, 0, 0);
}

// A button's command changes the run state while its message is dispatched, and the loop ends at
// the next test. GetMessageA sleeps while nothing happens.
void ScriptDebuggerDialog::runStopLoop() {
    MSG message;
    while (debugger_.runState() == DebugRunState::stop && !closePending_) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The program is ending: the script finishes without the debugger.
            debugger_.close();
            // This loop has taken WM_QUIT out of the queue, so it is posted again for the loops
            // outside.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (accelerators_ != nullptr && TranslateAcceleratorA(window_, accelerators_, &message))
            continue;
        // IsDialogMessageA would use the arrow keys to move between controls. Sent on directly,
        // these keys reach the window with the focus, at first the source pane.
        if (message.message == WM_KEYDOWN &&
            (message.wParam == VK_PRIOR || message.wParam == VK_NEXT || message.wParam == VK_END ||
             message.wParam == VK_HOME || message.wParam == VK_UP || message.wParam == VK_DOWN)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        if (IsDialogMessageA(window_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void ScriptDebuggerDialog::runCommand(void (ScriptDebugger::*command)(), bool stepping) {
    (debugger_.*command)();
    setCheck(IDC_DEBUG_STEPPING, stepping ? BST_CHECKED : BST_UNCHECKED);
}

BOOL ScriptDebuggerDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_DEBUG_GO:
        runCommand(&ScriptDebugger::go, false);
        return TRUE;
    case IDC_DEBUG_STEP:
        runCommand(&ScriptDebugger::step, true);
        return TRUE;
    case IDC_DEBUG_STEP_OVER:
        runCommand(&ScriptDebugger::stepOver, false);
        return TRUE;
    case IDC_DEBUG_STEP_OUT:
        runCommand(&ScriptDebugger::stepOut, false);
        return TRUE;
    // A click on this box does not turn stepping off: it asks for a stop at the next statement and
    // the mark is set again. Go, step over and step out take the mark away.
    case IDC_DEBUG_STEPPING:
        runCommand(&ScriptDebugger::stopAtNextStatement, true);
        return TRUE;
    case IDC_DEBUG_TOGGLE_BREAKPOINT:
        debugger_.scripts().toggleBreakpoint();
        if (source_ != nullptr)
            source_->refresh(false);
        return TRUE;
    case IDC_DEBUG_FIND:
        find(false);
        return TRUE;
    case IDC_DEBUG_FIND_NEXT:
        find(true);
        return TRUE;
    case IDC_DEBUG_GOTO:
        gotoLine();
        return TRUE;
    case IDC_DEBUG_BREAKPOINTS:
        showBreakpointsDialog(window_, debugger_);
        if (source_ != nullptr)
            source_->refresh(false);
        return TRUE;
    case IDC_DEBUG_REMOVE_ALL:
        removeAllBreakpoints();
        return TRUE;
    case IDC_DEBUG_OPEN:
        openScriptFile();
        return TRUE;
    case IDC_DEBUG_STACK:
        // CB_SETCURSEL sends no CBN_SELCHANGE, so filling the boxes does not come back here; only
        // a choice by the user does.
        if (code == CBN_SELCHANGE)
            showFrameAt(static_cast<int>(SendMessageA(getItem(id), CB_GETCURSEL, 0, 0)));
        return TRUE;
    case IDC_DEBUG_SCRIPT:
        if (code == CBN_SELCHANGE)
            selectScriptFromBox();
        return TRUE;
    case IDC_DEBUG_SPLIT:
        moveSplit(static_cast<int>(lParam));
        return TRUE;
    case IDCANCEL:
        // The window is not destroyed here, as this command may be running inside runStopLoop; the
        // frame gets a posted message for that.
        if (programContext().frameWindow != nullptr)
            PostMessageA(programContext().frameWindow, kMsgCloseScriptDebugger, 0, 0);
        debugger_.close();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ScriptDebuggerDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == IDC_DEBUG_TABS && header->code == TCN_SELCHANGE) {
        showTab(static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return DialogBase::onNotify(wParam, lParam);
}

void ScriptDebuggerDialog::showFrameAt(int entry) {
    if (entry < 0)
        return;
    const DebugFrame& frame = debugger_.frameAt(entry + 1);
    if (frame.scriptName.empty())
        return;
    debugger_.scripts().showLine(frame.scriptName, frame.line);
    fillScriptBox();
    if (source_ != nullptr)
        source_->refresh(true);
}

void ScriptDebuggerDialog::selectScriptFromBox() {
    std::string name;
    getItemText(IDC_DEBUG_SCRIPT, name);
    if (name == kNoScript)
        debugger_.scripts().clearCurrent();
    else
        debugger_.scripts().selectDebugScript(name);
    if (source_ != nullptr)
        source_->refresh(false);
}

void ScriptDebuggerDialog::moveSplit(int offset) {
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = 3 * GetSystemMetrics(SM_CXVSCROLL);
    RECT bar = getWindowRectInParent(split_->window());
    // A move too far is refused whole, not shortened. With a scroll bar width of 17 the margin is
    // 51: in a client area 600 wide, a bar at 300 to 306 may move by 240, to 546, but not by 250,
    // as 556 is beyond 549.
    if (bar.left + offset < client.left + margin || bar.right + offset > client.right - margin)
        return;
    const auto shift = [offset](HWND control, bool moveLeft, bool moveRight) {
        RECT rect = getWindowRectInParent(control);
        if (moveLeft)
            rect.left += offset;
        if (moveRight)
            rect.right += offset;
        MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
    };
    // The bar moves as a whole; the source pane changes only its right edge, the variables and
    // tabs only their left, so the outer edges stay in place and no gap opens.
    shift(split_->window(), true, true);
    shift(source_->window(), false, true);
    shift(variables_->window(), true, false);
    shift(tabs_, true, false);
}

void ScriptDebuggerDialog::find(bool again) {
    const DebugScript* script = debugger_.scripts().current();
    if (script == nullptr)
        return;
    const std::string name = script->name;
    if (!again || searchText_.empty()) {
        runDebugFindDialog(window_, searchText_, [&](const std::string& text) {
            return debugger_.scripts().findTextInScript(name, text) >= 0;
        });
    } else if (debugger_.scripts().findTextInScript(name, searchText_) < 0) {
        showMessageCaption(window_, "Not Found", kMessageOk, "Could not find the text \"%s\".",
                           searchText_.c_str());
    }
    if (source_ != nullptr) {
        source_->scrollLineIntoView(debugger_.scripts().caretLine());
        source_->refresh(false);
        SetFocus(source_->window());
    }
}

void ScriptDebuggerDialog::gotoLine() {
    const int line = runGotoLineDialog(window_);
    if (line < 1 || debugger_.scripts().current() == nullptr)
        return;
    const std::size_t count = debugger_.scripts().current()->lines.size();
    if (static_cast<std::size_t>(line) > count)
        return;
    debugger_.scripts().setCaretLine(line - 1);
    if (source_ != nullptr) {
        source_->scrollLineIntoView(line - 1);
        source_->refresh(false);
    }
}

void ScriptDebuggerDialog::removeAllBreakpoints() {
    if (showMessageCaption(window_, "Remove All Breakpoints?",
                           kMessageYesNoCancel | kMessageQuestion,
                           "Do you want to remove all breakpoints?") != kAnswerYes)
        return;
    debugger_.removeAllBreakpoints();
    if (source_ != nullptr)
        source_->refresh(false);
}

void ScriptDebuggerDialog::openScriptFile() {
    std::string path;
    if (!chooseDebugScriptFile(window_, path))
        return;
    std::string text;
    if (!loadScriptText(path, text))
        return;
    const std::string name(fileNamePart(path));
    debugger_.registerScript(name, text);
    debugger_.scripts().clearCurrent();
    debugger_.scripts().showLine(name, 0);
    fillScriptBox();
    if (source_ != nullptr)
        source_->refresh(true);
}

} // namespace

void openScriptDebugger(HWND frame) {
    if (openDebugger) {
        HWND window = openDebugger->getWindow();
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        SetActiveWindow(window);
        return;
    }
    // Until create has succeeded the dialog belongs to this function alone: after a failure it is
    // freed here and openDebugger stays empty, so a later call can try again.
    auto dialog = std::make_unique<ScriptDebuggerDialog>(frame);
    if (dialog->create() == nullptr) {
        showMessage("Error: %d", static_cast<int>(GetLastError()));
        return;
    }
    ShowWindow(dialog->getWindow(), SW_SHOW);
    openDebugger = std::move(dialog);
}

void closeScriptDebugger() {
    if (!openDebugger)
        return;
    // The stop loop is still running inside the dialog, so the object must not be freed now. The
    // loop ends, the frame gets kMsgCloseScriptDebugger, and a call made when the debugger is no
    // longer stopped does the rest.
    if (openDebugger->debugger().stopped()) {
        openDebugger->debugger().close();
        openDebugger->requestClose();
        return;
    }
    // The window goes first: onDestroy still saves the position and the breakpoints through the
    // dialog object.
    DestroyWindow(openDebugger->getWindow());
    openDebugger.reset();
}

bool scriptDebuggerStopped() {
    return openDebugger && openDebugger->debugger().stopped();
}

HWND scriptDebuggerWindow() {
    return openDebugger ? openDebugger->getWindow() : nullptr;
}

// Takes the debugger's shortcuts in loops outside runStopLoop, which translates them itself.
// Without the test for active, they would be caught while the user types in another window. True
// means that the message is used up.
bool translateScriptDebuggerMessage(MSG& message) {
    return openDebugger && openDebugger->active() && openDebugger->accelerators() != nullptr &&
           TranslateAcceleratorA(openDebugger->getWindow(), openDebugger->accelerators(), &message);
}
