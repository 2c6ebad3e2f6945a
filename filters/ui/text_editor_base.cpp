/*
 * Runs a rich-edit control inside an MDI child window, from creation to deletion. openWindow sends
 * WM_MDICREATE, and textEditorWndProc gets the resulting WM_CREATE before that call returns: it
 * stores the editor in the window's user data and lets it create its control, after which
 * openWindow streams the text in. Later messages pass from the window procedure to handleMessage,
 * and menu commands from there to command. Once opened, the window owns the editor and WM_DESTROY
 * deletes it; a failed open cuts that link first.
 */
#include "filters/ui/text_editor_base.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/recent_files_menu.h"
#include "dialogs/ui/text_block_drawing.h"
#include "dialogs/ui/text_properties_dialog.h"
#include "filters/ui/line_clipboard.h"
#include "filters/ui/text_editor_search.h"
#include "resources/resource.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kTextEditorHelpContext = 222;
constexpr int kMinTrackSize = 100;
constexpr const char* kFontSection = "TextEditFont";

bool classRegistered(const char* name) {
    WNDCLASSA probe;
    return GetClassInfoA(nullptr, name, &probe) != 0;
}

// The editor font style of the settings.
TextStyle readEditorFontStyle() {
    SettingsBatch settings;
    TextStyle style;
    setFaceName(
        style,
        readSetting(settings, kFontSection, "FaceName", "Courier New", kFaceNameSize + 1).c_str());
    style.styleBits = static_cast<uint16_t>(readSettingInt(settings, kFontSection, "CharStyle", 0));
    style.charSet = static_cast<uint8_t>(readSettingInt(settings, kFontSection, "Charset", 0));
    style.size = static_cast<int16_t>(readSettingInt(settings, kFontSection, "PointSize", 200));
    style.pitchAndFamily =
        static_cast<uint8_t>(readSettingInt(settings, kFontSection, "PitchAndFamily", 49));
    return style;
}

// The keys are those that readEditorFontStyle reads, so a font chosen in changeFont comes back in
// editors constructed later.
void writeEditorFontStyle(const TextStyle& style) {
    SettingsBatch settings;
    writeSetting(settings, kFontSection, "FaceName", style.faceName);
    writeSettingInt(settings, kFontSection, "CharStyle", style.styleBits);
    writeSettingInt(settings, kFontSection, "Charset", style.charSet);
    writeSettingInt(settings, kFontSection, "PointSize", style.size);
    writeSettingInt(settings, kFontSection, "PitchAndFamily", style.pitchAndFamily);
}

// A font for the style on the window's device (the screen without one).
HFONT createEditorFont(HWND window, const TextStyle& style) {
    // The font belongs to the caller; the editor deletes its own in changeFont and in the
    // destructor.
    HDC dc = GetDC(window);
    HFONT font = createTextStyleFont(dc, style);
    ReleaseDC(window, dc);
    return font;
}

// The cookie of readFromString. The text is only pointed to, so it must outlive the EM_STREAMIN
// call; position remembers between callbacks how much the control has taken.
struct StreamSource {
    const std::string* text;
    std::size_t position = 0;
};

// The control calls this until it gets 0 bytes. With 10000 bytes of text and a buffer of 4096, the
// calls deliver 4096, 4096, 1808 and then 0. The end is told by the count alone: the return value
// is an error code, and 0 means none.
DWORD CALLBACK readFromString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    auto& source = *reinterpret_cast<StreamSource*>(cookie);
    const std::size_t left = source.text->size() - source.position;
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, source.text->data() + source.position, count);
    source.position += count;
    *done = static_cast<LONG>(count);
    return 0;
}

// Takes each chunk whole and appends it, so the string must be empty before the first call.
DWORD CALLBACK writeToString(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<std::size_t>(size));
    *done = size;
    return 0;
}

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

} // namespace

// The program loads a rich-edit library at start-up; a window made without
// it (a test, a tool) loads the newer one here, for the rest of the process.
const char* richEditClass() {
    if (!classRegistered("RichEdit20A") && !classRegistered("richedit"))
        LoadLibraryA("RICHED20.DLL");
    // Asked afresh, because the load above may just have registered the class. If it failed, the
    // older name is returned and the error shows up when createControl cannot create the window.
    return classRegistered("RichEdit20A") ? "RichEdit20A" : "richedit";
}

// No window exists yet, so the font is made for the screen. The search state is shared by the text
// windows, so constructing an editor also clears the last search of those already open.
TextEditorBase::TextEditorBase() : font_(createEditorFont(nullptr, readEditorFontStyle())) {
    forgetTextSearch();
}

TextEditorBase::~TextEditorBase() {
    if (font_)
        DeleteObject(font_);
}

HWND TextEditorBase::openWindow(const std::string* text, const std::string& title,
                                const char* className, const RECT* place) {
    // Set before the window is made, because szTitle points into it.
    title_ = title;
    MDICREATESTRUCTA create{};
    create.szClass = className;
    create.szTitle = title_.c_str();
    create.hOwner = programContext().instance;
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    // The right and bottom of place hold a width and a height, not edges: {10, 20, 400, 300} opens
    // a window 400 wide and 300 high at (10, 20).
    if (place) {
        create.x = place->left;
        create.y = place->top;
        create.cx = place->right;
        create.cy = place->bottom;
    }
    create.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    create.lParam = reinterpret_cast<LPARAM>(this);
    HWND window = reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&create)));
    if (!window)
        return nullptr;
    // Without a control, createControl has already shown its message, so only a failed read is
    // reported here.
    if (!control_ || (text && !streamIn(*text))) {
        if (control_)
            showMessageCaption(nullptr, "Read Error", kMessageExclamation,
                               "An error occurred reading %s", title_.c_str());
        // The caller keeps the object.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        // With the user data cleared, the WM_DESTROY this causes finds no editor and goes to
        // DefMDIChildProcA instead of deleting the object.
        SendMessageA(programContext().mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window),
                     0);
        return nullptr;
    }
    // Filling the control can raise EN_CHANGE, which command would take for an edit. loading_
    // holds that back until the text is in, so it may drop only after streamIn.
    SendMessageA(control_, EM_SETMODIFY, FALSE, 0);
    loading_ = false;
    InvalidateRect(window, nullptr, TRUE);
    return window;
}

// This can only set the mark: false is ignored, and so is a change during loading. Clearing it
// takes setModifiedFlag.
void TextEditorBase::setModified(bool on) {
    if (on && !loading_)
        modified_ = true;
}

bool TextEditorBase::createControl(HWND window, DWORD extraStyle) {
    window_ = window;
    RECT client;
    GetClientRect(window, &client);
    // ES_NOHIDESEL keeps the selection visible while a search dialog has the focus; without it the
    // match found would not show.
    control_ = CreateWindowExA(0, richEditClass(), "",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_NOHIDESEL |
                                   ES_WANTRETURN | extraStyle,
                               0, 0, client.right, client.bottom, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextEditorControlId)),
                               programContext().instance, nullptr);
    if (!control_) {
        showMessageCaption(nullptr, "Unable to Create Window", kMessageExclamation, "%s",
                           "This text editing window cannot be successfully created. The Rich "
                           "Edit control, RICHED20.DLL, cannot be found.\r\n\r\nThe RICHED20.DLL "
                           "should be installed in the Windows directory.");
        return false;
    }
    if (font_)
        SendMessageA(control_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Without this the control would stop taking typed text at its much smaller default limit.
    SendMessageA(control_, EM_EXLIMITTEXT, 0, kMaxEditorText);
    // Tab stops are given in dialog units, quarters of an average character width: 16 / 4 puts one
    // every 4 characters.
    const DWORD tabStop = 16;
    SendMessageA(control_, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    // A rich-edit control sends no EN_CHANGE unless asked to, and command relies on it to mark
    // typed changes.
    SendMessageA(control_, EM_SETEVENTMASK, 0, ENM_CHANGE);
    return true;
}

// readFromString never returns an error, so a dwError other than 0 comes from the control itself.
// The source can live on the stack, since SendMessageA returns only when the streaming is over.
bool TextEditorBase::streamTextIn(const std::string& text, UINT format) {
    StreamSource source{&text};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = readFromString;
    SendMessageA(control_, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

bool TextEditorBase::streamTextOut(std::string& text, UINT format) {
    text.clear();
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&text);
    stream.pfnCallback = writeToString;
    SendMessageA(control_, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

// title_ has to change first: the message is handled before SendMessageA returns, and its handler
// copies title_ to the caption.
void TextEditorBase::setTitle(const std::string& title) {
    title_ = title;
    SendMessageA(window_, kMsgRefreshTitle, 0, 0);
}

void TextEditorBase::copy() {
    CHARRANGE selection{};
    SendMessageA(control_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMin == selection.cpMax)
        copyCaretLine(control_);
    else
        SendMessageA(control_, WM_COPY, 0, 0);
}

void TextEditorBase::paste() {
    // The plain WM_PASTE needs no mark here, as the control reports its change by EN_CHANGE.
    if (pasteWholeLine(control_))
        setModified(true);
    else
        SendMessageA(control_, WM_PASTE, 0, 0);
}

// Runs on each WM_INITMENU, so the greying follows the selection, the undo state and the clipboard
// as they are when the menu opens. Copy stays enabled without a selection, because copy then takes
// the caret's line.
void TextEditorBase::updateMenu(HMENU menu) {
    updateRecentFilesMenu(menu);
    CHARRANGE selection{};
    SendMessageA(control_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const bool selected = selection.cpMax > selection.cpMin;
    enable(menu, IDM_SAVE, true);
    enable(menu, IDM_SAVE_AS, true);
    enable(menu, IDM_UNDO, SendMessageA(control_, EM_CANUNDO, 0, 0) != 0);
    enable(menu, IDM_CUT, selected);
    enable(menu, IDM_COPY, true);
    enable(menu, IDM_CLEAR, selected);
    // Format 0 asks for any clipboard format the control can take, not for a certain one.
    enable(menu, IDM_PASTE, SendMessageA(control_, EM_CANPASTE, 0, 0) != 0);
    enable(menu, IDM_SEARCH, true);
    enable(menu, IDM_SEARCH_AGAIN, true);
    enable(menu, IDM_GO_TO_LINE, true);
    enable(menu, IDM_REPLACE, true);
}

// True means the command was dealt with; handleMessage turns false into kCommandNotAnswered.
bool TextEditorBase::command(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case kTextEditorControlId:
        // Notifications of the control arrive as WM_COMMAND with its id in the low word and the
        // code in the high word. Codes other than EN_CHANGE count as answered but do nothing.
        if (HIWORD(wParam) == EN_CHANGE)
            setModified(true);
        return true;
    case IDM_UNDO:
        SendMessageA(control_, EM_UNDO, 0, 0);
        return true;
    case IDM_CUT:
        SendMessageA(control_, WM_CUT, 0, 0);
        setModified(true);
        return true;
    case IDM_COPY:
        copy();
        return true;
    case IDM_PASTE:
        paste();
        return true;
    case IDM_CLEAR:
        // Replacing by an empty string deletes the selection; TRUE lets the user undo it.
        SendMessageA(control_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
        setModified(true);
        return true;
    case IDM_SELECT_ALL:
        SendMessageA(control_, EM_SETSEL, 0, -1);
        return true;
    case IDM_SEARCH:
        runTextSearchDialog(window_, control_);
        return true;
    case IDM_SEARCH_AGAIN:
        searchTextAgain(window_, control_);
        return true;
    case IDM_REPLACE:
        runTextReplaceDialog(window_, control_);
        return true;
    case IDM_GO_TO_LINE:
        runTextGoToLineDialog(window_, control_);
        return true;
    case IDM_DELETE_LINE:
        deleteLineOrSelection();
        return true;
    case IDM_SCROLL_UP:
        SendMessageA(control_, EM_SCROLL, SB_LINEUP, 0);
        return true;
    case IDM_SCROLL_DOWN:
        SendMessageA(control_, EM_SCROLL, SB_LINEDOWN, 0);
        return true;
    case IDM_FONT:
        changeFont();
        return true;
    case IDM_HELP:
        showHelpContext(kTextEditorHelpContext);
        return true;
    default:
        return false;
    }
}

void TextEditorBase::deleteLineOrSelection() {
    CHARRANGE selection{};
    SendMessageA(control_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMin == selection.cpMax) {
        // With lines starting at 0, 10 and 25 and the caret at 12, line is 1 and the selection
        // becomes 10 to 25, which takes the line break along. On the last line EM_LINEINDEX gives
        // -1 for the next one.
        const LRESULT line = SendMessageA(control_, EM_EXLINEFROMCHAR, 0, selection.cpMin);
        const LRESULT start = SendMessageA(control_, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        const LRESULT next = SendMessageA(control_, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0);
        // The last line has no next one: its end is the text's.
        SendMessageA(control_, EM_SETSEL, static_cast<WPARAM>(start), next < 0 ? -1 : next);
    }
    SendMessageA(control_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
}

void TextEditorBase::changeFont() {
    TextStyle style = readEditorFontStyle();
    if (!chooseTextFont(window_, style))
        return;
    // Nothing is touched until the new font exists, so a failure leaves the settings, the control
    // and font_ as they were.
    HFONT font = createEditorFont(control_, style);
    if (!font)
        return;
    writeEditorFontStyle(style);
    // WM_SETFONT does not take the font over, so the editor deletes the old one itself, and only
    // after the control has been given the new one.
    SendMessageA(control_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    InvalidateRect(control_, nullptr, TRUE);
}

// When one text window gives way to another, the one losing activation is told first, so the menu
// and accelerators set by the new one are those that stay.
void TextEditorBase::onActivate(bool activated) {
    if (activated) {
        showTextMenu();
        useAccelerators(AcceleratorKind::text);
        setMainShortcutContext();
    } else {
        showDocumentMenu(false);
        useAccelerators(AcceleratorKind::frame);
    }
    showStatusText(IDS_DEFAULT_STATUS);
}

LRESULT TextEditorBase::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // This message and WM_SETFOCUS must still reach DefMDIChildProcA, which does its own MDI work
    // on them; hence break and not return.
    case WM_SIZE:
        MoveWindow(control_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_SETFOCUS:
        SetFocus(control_);
        break;
    case WM_GETMINMAXINFO: {
        auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
        info.ptMinTrackSize = {kMinTrackSize, kMinTrackSize};
        return 0;
    }
    case WM_COMMAND:
        return command(wParam, lParam) ? 0 : kCommandNotAnswered;
    case WM_INITMENU:
        updateMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_MDIACTIVATE:
        // Both the child losing activation and the one gaining it get this message; lParam names
        // the one gaining it, so the comparison tells which side this window is on.
        onActivate(reinterpret_cast<HWND>(lParam) == window_);
        return 0;
    case kMsgRefreshTitle:
        SetWindowTextA(window_, title_.c_str());
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window_, message, wParam, lParam);
}

// Judged by the class name, ignoring case; if the call fails the name stays empty and the answer
// is false.
bool hasParagraphFormats(HWND control) {
    char name[32] = "";
    GetClassNameA(control, name, sizeof name);
    return lstrcmpiA(name, "RichEdit20A") == 0;
}

// The pointer is the one stored on WM_CREATE; it is null before that, after WM_DESTROY and once
// openWindow has given the window up.
TextEditorBase* textEditorOf(HWND window) {
    return reinterpret_cast<TextEditorBase*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK textEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // For an MDI child lpCreateParams points to the MDICREATESTRUCT, so the editor that
        // openWindow passed lies one step further, in its lParam.
        auto* editor = reinterpret_cast<TextEditorBase*>(
            static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams)->lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editor));
        // A window without its control is taken down by openWindow.
        editor->createChildren(window);
        return 0;
    }
    TextEditorBase* editor = textEditorOf(window);
    // Some messages, such as WM_NCCREATE, come before WM_CREATE, and WM_NCDESTROY comes after the
    // editor is gone.
    if (!editor)
        return DefMDIChildProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        // WM_DESTROY reaches a window before its children are destroyed, so close can still read
        // the control. The user data is cleared before the delete so that later messages do not
        // reach a deleted object.
        editor->close();
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete editor;
        return 0;
    }
    return editor->handleMessage(message, wParam, lParam);
}
