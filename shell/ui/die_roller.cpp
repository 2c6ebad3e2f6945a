/*
 * Runs the program's one dice window. Dice text from the dice box, a button or a script goes
 * through rollDiceExpression, which gives a result text and, while the rolls are shown, fills the
 * view's records; sound, display and result box then follow from these. The handlers share the
 * state in roller, and onInitDialog fills it in a fixed order: window, options, layout, then the
 * display. Closing takes two steps: onClose saves and posts a request to the frame, and
 * closeDieRoller destroys the window, during which onDestroy saves the position and lets go of the
 * view.
 */
#include "shell/ui/die_roller.h"

#include "core/dialog_layout_rules.h"
#include "core/dice_expression.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/document_messages.h"
#include "core/ui/global_memory.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/shell_tools_ids.h"
#include "shell/dice_layout.h"
#include "shell/die_roller_settings.h"
#include "shell/ui/dice_display.h"
#include "shell/ui/die_roller_options.h"
#include "shell/ui/shell_state.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kHelpContext = 101;
// The edit boxes are limited to this many characters, and each text buffer has one byte more for
// the terminating zero.
constexpr int kTextLimit = 128;

// The one die roller of the program.
struct DieRoller {
    // Null while no roller is open. item() and itemText() work through it, so it must be set
    // before either is used.
    HWND window = nullptr;
    DieRollerOptions options;
    // Null while the rolls are not shown, so test it before use. The display keeps a plain pointer
    // to it and must be detached before the view is reset.
    std::unique_ptr<DieRollView> rollView;
    DiceDisplay* display = nullptr; // owned by the display control
    std::unique_ptr<DialogLayout> layout;
    // The window as the dialog template made it, taken before a saved position is applied;
    // layoutForShowRolls goes back to this size.
    RECT initialRect{};
    // Set when the button captions or the dice history should be written to the settings; onClose
    // writes them only then.
    bool settingsChanged = false;
} roller;

HWND item(int id) {
    return GetDlgItem(roller.window, id);
}

std::string itemText(int id) {
    char text[kTextLimit + 1] = "";
    GetDlgItemTextA(roller.window, id, text, sizeof text);
    return text;
}

// CB_GETLBTEXT takes no buffer size, so the length is asked first. An entry over the limit becomes
// an empty string, which keeps the positions the same as in the list.
std::vector<std::string> comboEntries(HWND combo) {
    std::vector<std::string> entries;
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[kTextLimit + 1] = "";
        if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) <= kTextLimit)
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

void fillCombo(HWND combo, const std::vector<std::string>& entries) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

// Works from what the controls hold now: copying needs a result, deleting needs a history entry,
// and rolling needs dice text.
void enableButtons() {
    HWND diceBox = item(IDC_DIE_TEXT);
    EnableWindow(item(IDC_DIE_COPY), !itemText(IDC_DIE_RESULT).empty());
    EnableWindow(item(IDC_DIE_DELETE), SendMessageA(diceBox, CB_GETCOUNT, 0, 0) > 0);
    EnableWindow(item(IDOK), !itemText(IDC_DIE_TEXT).empty());
}

// The result box keeps the earlier results, the newest first.
void pushResultHistory() {
    HWND results = item(IDC_DIE_RESULT);
    // Must run before showResult, which overwrites this text with the new result.
    std::string current = itemText(IDC_DIE_RESULT);
    // A full list loses its last entry, the oldest, before the insertion below, so it stays at
    // kDieHistoryShown entries.
    if (SendMessageA(results, CB_GETCOUNT, 0, 0) >= static_cast<LRESULT>(kDieHistoryShown))
        SendMessageA(results, CB_DELETESTRING, kDieHistoryShown - 1, 0);
    if (!current.empty())
        SendMessageA(results, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(current.c_str()));
}

void playRollSound() {
    if (!roller.options.playSounds)
        return;
    // Without a view there are no records to pick a sound by, so one fixed file is played. The
    // sound plays asynchronously and does not hold up the result; a file that isn't found means
    // silence.
    std::string name =
        roller.rollView ? rollSoundFile(roller.rollView->records()) : std::string("3dice.wav");
    std::string path;
    if (locateSourceFile("dice\\" + name, path, nullptr))
        PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

// With a result of "14" and a body of 4 the display reads "14 / 4 BODY". A roll that sets no
// anyDie, or one without a view, keeps the bare result.
std::string displayText(const std::string& result) {
    if (!roller.options.showBody || !roller.rollView)
        return result;
    bool anyDie = false;
    int body = bodyTotal(roller.rollView->records(), anyDie);
    return anyDie ? result + " / " + std::to_string(body) + " BODY" : result;
}

// Only the display gets the BODY part. The result box holds the bare result, and so do the result
// history and the clipboard, which are both taken from that box.
void showResult(const std::string& result) {
    if (roller.display)
        roller.display->setText(displayText(result));
    SetDlgItemTextA(roller.window, IDC_DIE_RESULT, result.c_str());
    EnableWindow(item(IDC_DIE_COPY), TRUE);
}

// Rolls and shows; a roll from the dice box enters its history.
void rollDice(const std::string& diceText, bool fromDiceBox) {
    // The old dice and text go first, so a roll that fails leaves an empty display and not the
    // dice of the roll before.
    if (roller.rollView)
        roller.rollView->clear();
    if (roller.display)
        roller.display->setText("");
    if (diceText.empty())
        return;
    pushResultHistory();
    std::string result;
    // A null list is passed while the rolls are hidden; the result text is still wanted then.
    DieRollList* records = roller.rollView ? &roller.rollView->records() : nullptr;
    if (!rollDiceExpression(diceText, result, records) || result.empty())
        return;
    playRollSound();
    showResult(result);
    if (!fromDiceBox)
        return;
    HWND diceBox = item(IDC_DIE_TEXT);
    std::vector<std::string> history = comboEntries(diceBox);
    if (enterDieHistory(history, diceText)) {
        // Refilling empties the edit part of the combo box too; selecting the first entry puts
        // text back into it.
        fillCombo(diceBox, history);
        SendMessageA(diceBox, CB_SETCURSEL, 0, 0);
        roller.settingsChanged = true;
    }
    enableButtons();
}

// Off: the window shrinks to its controls and keeps that size. On: the
// display comes back at the right and the window can be resized.
void layoutForShowRolls() {
    RECT initial = roller.initialRect;
    int initialWidth = initial.right - initial.left;
    int initialHeight = initial.bottom - initial.top;
    HWND displayControl = item(IDC_DIE_DISPLAY);
    if (!roller.options.showRolls) {
        if (roller.display) {
            // The order matters: the display lets go of the view, is deleted, and only then is the
            // view freed below.
            roller.display->detach();
            delete roller.display; // puts the control's own procedure back
            roller.display = nullptr;
        }
        roller.rollView.reset();
        RECT displayRect;
        GetWindowRect(displayControl, &displayRect);
        // The display's left edge becomes the new client width. With the display at x 300, a
        // window 516 wide and a client area 500 wide, the frame takes 16 and the new width is 316.
        POINT left{displayRect.left, displayRect.top};
        ScreenToClient(roller.window, &left);
        RECT window;
        GetWindowRect(roller.window, &window);
        RECT client;
        GetClientRect(roller.window, &client);
        int frameWidth = (window.right - window.left) - client.right;
        int width = left.x + frameWidth;
        roller.layout->setResizable(true, width, initialHeight);
        SetWindowPos(roller.window, nullptr, 0, 0, width, initialHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        roller.layout->setResizable(false, width, initialHeight);
        ShowWindow(displayControl, SW_HIDE);
        return;
    }
    // Existing objects are kept, so a second call does not lose the records. The view comes first
    // because the display is given its address.
    if (!roller.rollView)
        roller.rollView = std::make_unique<DieRollView>(roller.options);
    if (!roller.display)
        roller.display = &subclassWindow<DiceDisplay>(displayControl, roller.rollView.get());
    roller.layout->setResizable(true, initialWidth, initialHeight);
    // The window returns to its template size, whatever size it had before the display was hidden.
    SetWindowPos(roller.window, nullptr, 0, 0, initialWidth, initialHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(displayControl, SW_SHOW);
    RECT client;
    GetClientRect(roller.window, &client);
    RECT displayRect;
    GetWindowRect(displayControl, &displayRect);
    // A RECT is two points in a row, so both corners are converted from screen to client
    // coordinates in one call.
    MapWindowPoints(nullptr, roller.window, reinterpret_cast<POINT*>(&displayRect), 2);
    // Stretches the display to 4 pixels from the right and bottom edges. In a client area of 500
    // by 300 with the display at 200, 10 it becomes 296 by 286.
    MoveWindow(displayControl, displayRect.left, displayRect.top,
               client.right - 4 - displayRect.left, client.bottom - 4 - displayRect.top, TRUE);
}

void setTopmost(bool topmost) {
    SetWindowPos(roller.window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL onInitDialog(HWND dialog) {
    // WM_INITDIALOG arrives before CreateDialogParamA returns, so the handle is stored here for
    // item() to work below.
    roller.window = dialog;
    GetWindowRect(dialog, &roller.initialRect);
    SendMessageA(item(IDC_DIE_TEXT), CB_LIMITTEXT, kTextLimit, 0);
    SendMessageA(item(IDC_DIE_RESULT), CB_LIMITTEXT, kTextLimit, 0);
    roller.settingsChanged = false;

    SettingsBatch settings;
    std::vector<std::string> buttons = readDieButtons(settings);
    for (int i = 0; i < kDieButtons; ++i) {
        // A button without a saved text keeps its caption from the dialog template, and the flag
        // makes onClose write that caption to the settings.
        if (!buttons[static_cast<size_t>(i)].empty())
            SetDlgItemTextA(dialog, IDC_DIE_BUTTON_FIRST + i,
                            buttons[static_cast<size_t>(i)].c_str());
        else
            roller.settingsChanged = true;
    }
    std::vector<std::string> history = readDieHistory(settings);
    fillCombo(item(IDC_DIE_TEXT), history);
    if (!history.empty())
        SetDlgItemTextA(dialog, IDC_DIE_TEXT, history.front().c_str());
    roller.options = readDieRollerOptions(settings);
    ScreenRect saved = readDieRollerPosition(settings);

    static const unsigned layoutWords[] = {IDC_DIE_DISPLAY | kLayoutGrowWidth | kLayoutGrowHeight,
                                           0};
    // layoutForShowRolls uses the layout without a test and reads the options, so both must be in
    // place before it is called.
    roller.layout = std::make_unique<DialogLayout>(dialog, layoutWords);
    layoutForShowRolls();
    // An edge of -1 stands for no saved position. This comes after layoutForShowRolls, which sets
    // the template size, so that a saved size wins.
    if (saved.left != -1 && saved.right != -1) {
        SetWindowPos(dialog, nullptr, saved.left, saved.top, saved.right - saved.left,
                     saved.bottom - saved.top, SWP_NOZORDER | SWP_NOACTIVATE);
        moveDialogToOwner(dialog, nullptr, POINT{saved.left, saved.top});
    } else {
        // The first time: over the frame, clear of its menu bar.
        centerWindow(dialog);
    }
    enableButtons();
    SendMessageA(item(IDC_DIE_TEXT), CB_SETCURSEL, 0, 0);
    if (roller.options.alwaysOnTop)
        setTopmost(true);
    return TRUE;
}

// The controls themselves are the store for captions and history, so this must run while the
// window still exists.
void saveButtonsAndHistory() {
    std::vector<std::string> buttons;
    for (int i = 0; i < kDieButtons; ++i) {
        char caption[kTextLimit + 1] = "";
        GetDlgItemTextA(roller.window, IDC_DIE_BUTTON_FIRST + i, caption, sizeof caption);
        buttons.push_back(caption);
    }
    SettingsBatch settings;
    writeDieButtonsAndHistory(settings, buttons, comboEntries(item(IDC_DIE_TEXT)));
}

void onClose() {
    if (roller.settingsChanged)
        saveButtonsAndHistory();
    // Posted, not sent: the window is destroyed only after this message has been handled.
    PostMessageA(shell.frameWindow, kMsgCloseDieRoller, 0, 0);
}

void onDieButton(int id) {
    // A negative key state means that Shift is down. The click then stores the dice text as the
    // button's caption; otherwise the caption is the dice text to roll. An empty dice box leaves
    // the caption alone.
    if (GetKeyState(VK_SHIFT) < 0) {
        std::string diceText = itemText(IDC_DIE_TEXT);
        if (!diceText.empty()) {
            SetDlgItemTextA(roller.window, id, diceText.c_str());
            roller.settingsChanged = true;
        }
        return;
    }
    char caption[kTextLimit + 1] = "";
    GetDlgItemTextA(roller.window, id, caption, sizeof caption);
    rollDice(caption, false);
}

void deleteHistoryEntry() {
    HWND diceBox = item(IDC_DIE_TEXT);
    LRESULT selected = SendMessageA(diceBox, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    SendMessageA(diceBox, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    roller.settingsChanged = true;
    LRESULT count = SendMessageA(diceBox, CB_GETCOUNT, 0, 0);
    // The selection stays at the same position or moves to the new last entry: after deleting
    // entry 4 of 5, counted from 0, min(4, 3) selects entry 3.
    if (count > 0)
        SendMessageA(diceBox, CB_SETCURSEL, static_cast<WPARAM>(std::min(selected, count - 1)), 0);
    enableButtons();
}

void copyResult() {
    std::string text = itemText(IDC_DIE_RESULT);
    if (!OpenClipboard(roller.window))
        return;
    EmptyClipboard();
    // The clipboard takes movable memory, and CF_TEXT ends with a zero, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) {
        CloseClipboard();
        showMessage("Can't allocate memory to copy");
        return;
    }
    if (void* bytes = GlobalLock(block)) {
        memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    // Once this succeeds the system owns the block; it is freed here only when the clipboard did
    // not take it.
    if (!SetClipboardData(CF_TEXT, block))
        GlobalFree(block);
    CloseClipboard();
}

void runOptions() {
    // Kept because the dialog overwrites the options; the window is laid out again only when this
    // one option has changed.
    bool showRolls = roller.options.showRolls;
    if (!runDieRollerOptions(roller.window, roller.options))
        return;
    if (showRolls != roller.options.showRolls)
        layoutForShowRolls();
    // Tested after layoutForShowRolls, which may just have made or dropped the view.
    if (roller.rollView) {
        roller.rollView->markForLayout();
        roller.rollView->setPainter(roller.options);
        InvalidateRect(item(IDC_DIE_DISPLAY), nullptr, TRUE);
    }
    setTopmost(roller.options.alwaysOnTop);
}

INT_PTR onCommand(int id, int notification) {
    // The programmable buttons have consecutive ids, so one range test covers them.
    if (id >= IDC_DIE_BUTTON_FIRST && id < IDC_DIE_BUTTON_FIRST + kDieButtons) {
        onDieButton(id);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        rollDice(itemText(IDC_DIE_TEXT), true);
        return TRUE;
    case IDCANCEL:
        onClose();
        return TRUE;
    case IDC_DIE_DELETE:
        deleteHistoryEntry();
        return TRUE;
    case IDC_DIE_COPY:
        copyResult();
        return TRUE;
    case IDC_DIE_OPTIONS:
        runOptions();
        return TRUE;
    case IDC_TOOL_HELP:
        showHelpContext(kHelpContext);
        return TRUE;
    case IDC_DIE_TEXT:
        if (notification == CBN_DBLCLK)
            rollDice(itemText(IDC_DIE_TEXT), true);
        else if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE)
            enableButtons();
        return TRUE;
    case IDC_DIE_RESULT:
        if (notification == CBN_EDITCHANGE)
            EnableWindow(item(IDC_DIE_COPY), !itemText(IDC_DIE_RESULT).empty());
        return TRUE;
    default:
        return FALSE;
    }
}

// A script's roll: the display comes on for this run, the dice text
// history stays as it is.
void onScriptRoll(std::string* answer, const char* diceText) {
    if (!roller.options.showRolls) {
        roller.options.showRolls = true;
        layoutForShowRolls();
    }
    if (!roller.display || !roller.rollView)
        return;
    roller.rollView->clear();
    std::string result;
    // A null dice text counts as empty. After a failed roll the answer, the result box and its
    // history stay as they were.
    if (!rollDiceExpression(diceText ? diceText : "", result, &roller.rollView->records()) ||
        result.empty())
        return;
    if (answer)
        *answer = result;
    playRollSound();
    // Here the old result enters the history only after the new roll has succeeded, but still
    // before showResult replaces it.
    pushResultHistory();
    showResult(result);
    SetDlgItemTextA(roller.window, IDC_DIE_TEXT, diceText);
}

void savePosition() {
    RECT rect;
    GetWindowRect(roller.window, &rect);
    SettingsBatch settings;
    writeDieRollerPosition(settings, ScreenRect{rect.left, rect.top, rect.right, rect.bottom});
}

void onDestroy() {
    savePosition();
    // The display is not deleted here, since its control owns it and is still alive: a parent gets
    // WM_DESTROY before its children. Detaching keeps it from using the view freed below.
    if (roller.display)
        roller.display->detach();
    roller.display = nullptr;
    roller.rollView.reset();
    roller.layout.reset();
}

} // namespace

INT_PTR CALLBACK dieRollerDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        if (onCommand(LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_CLOSE:
        onClose();
        return TRUE;
    case WM_SIZE:
        // Sizing messages can come before onInitDialog has made the layout. Minimizing and
        // maximizing are not passed on to it either.
        if (wParam != SIZE_RESTORED || !roller.layout)
            return TRUE;
        // The rows of dice depend on the display's width, so they must be laid out anew.
        if (roller.rollView)
            roller.rollView->markForLayout();
        InvalidateRect(item(IDC_DIE_DISPLAY), nullptr, TRUE);
        return roller.layout->handleMessage(dialog, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        if (roller.layout)
            return roller.layout->handleMessage(dialog, message, wParam, lParam);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            shell.activeModelessDialog = dialog;
        break;
    case WM_DESTROY:
        onDestroy();
        break;
    case kMsgScriptDieRoll:
        // The message carries plain addresses, which stay valid because the sender waits in
        // SendMessageA.
        onScriptRoll(reinterpret_cast<std::string*>(wParam), reinterpret_cast<const char*>(lParam));
        return TRUE;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

void showDieRoller() {
    // An open roller is restored if minimized and brought forward; a second one is not made.
    if (roller.window) {
        ShowWindow(roller.window, SW_SHOWNORMAL);
        SetActiveWindow(roller.window);
        return;
    }
    roller.window = CreateDialogParamA(shell.instance, "DieRollerDlg", nullptr, dieRollerDlg, 0);
    if (roller.window)
        ShowWindow(roller.window, SW_SHOW);
}

void closeDieRoller() {
    if (!roller.window)
        return;
    // Cleared first so that the shared pointer does not outlast the window.
    if (shell.activeModelessDialog == roller.window)
        shell.activeModelessDialog = nullptr;
    DestroyWindow(roller.window);
    // DestroyWindow runs onDestroy before it returns, and that still needs the handle to save the
    // position.
    roller.window = nullptr;
}

void openDieRollerWithDice(const std::string& diceText, std::string* result) {
    if (!roller.window)
        showDieRoller();
    if (!roller.window)
        return;
    SetWindowPos(roller.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Sent, not posted, so the result is filled in on return and the text's address is valid
    // throughout. When the roll fails or no window could be made, the result is left unchanged.
    SendMessageA(roller.window, kMsgScriptDieRoll, reinterpret_cast<WPARAM>(result),
                 reinterpret_cast<LPARAM>(diceText.c_str()));
}

HWND dieRollerWindow() {
    return roller.window;
}
