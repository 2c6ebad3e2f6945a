/*
 * Shows a group file as an MDI child: a list box of sheet files with commands to add, open,
 * rename, print and export them. GroupFileWindow owns the paths in entries_, and the list's item
 * data points at those strings, so addFile, removeEntry and load change both together.
 * GroupFileListBox subclasses the list box for tooltips, the right button and Enter, and hands the
 * results to its owner. load fills the window from the file; write builds the file from the list
 * and the window's present place. The group windows share one set of menus, loaded at first use
 * and dropped by freeGroupFileMenu.
 */
#include "shell/ui/group_file_window.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/ui/document_window_class.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/file_name_question.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "core/window_geometry.h"
#include "files/file_kinds.h"
#include "files/group_file.h"
#include "files/sheet_file_set.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/group_save_request.h"
#include "shell/new_file_request.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/group_filter_dialog.h"
#include "shell/ui/group_info_dialog.h"
#include "shell/ui/mdi_document_window.h"
#include "shell/ui/new_document.h"
#include "shell/ui/new_file_dialog.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kFileListId = 1;
constexpr DWORD kGroupHelpContext = 247;
constexpr DWORD kRenameHelpContext = 249;
constexpr DWORD kSaveAsHelpContext = 250;
constexpr DWORD kAddFilesHelpContext = 251;
constexpr DWORD kNewSheetHelpContext = 252;
constexpr WORD kMaxFileNameOffset = 260;
// One buffer takes the folder and the names of all files picked in a multiple selection, hence far
// more than one path's length.
constexpr std::size_t kAddFilesBuffer = 32000;
// Pairs of description and patterns, each ended by a null. The list must end with two nulls; the
// second is the literal's own terminator.
constexpr const char* kSheetFilter = "Character Sheet\0*.chr;\0Data Sheet\0*.cds;*.mds\0";

// The two menus are owned. windowList is a submenu inside menu and goes with it, and the
// accelerator table comes from a resource, which the system frees itself.
struct GroupMenus {
    UniqueMenu menu;
    HMENU windowList = nullptr;
    UniqueMenu popup;
    HACCEL accelerators = nullptr;
};
GroupMenus groupMenus;

// The frame frees every menu when it goes; a later frame loads them again.
GroupMenus& loadedGroupMenus() {
    if (!groupMenus.menu) {
        groupMenus.menu.reset(LoadMenuA(shell.instance, "VornFileList"));
        // Positions count from 0, so this is the sixth submenu. The MDI client appends the titles
        // of the open windows to it once installMenu passes it on.
        groupMenus.windowList = groupMenus.menu ? GetSubMenu(groupMenus.menu.get(), 5) : nullptr;
        groupMenus.popup.reset(LoadMenuA(shell.instance, "FileListTools"));
        groupMenus.accelerators = LoadAcceleratorsA(shell.instance, "VornFileList");
    }
    return groupMenus;
}

// Without a screen context the structure keeps its default values.
ScreenResolution screenResolution() {
    ScreenResolution screen;
    if (HDC dc = GetDC(nullptr)) {
        screen.pixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
        screen.pixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    return screen;
}

// MF_BYCOMMAND also searches submenus, so the same call serves the menu bar and the popup.
void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The sheet window that shows the path, if any.
HWND sheetWindowOfPath(const std::string& path) {
    // Each search goes on after the child found last. A window that has no sheet is passed over.
    for (HWND child = FindWindowExA(shell.mdiClient, nullptr, kSheetWindowClass, nullptr); child;
         child = FindWindowExA(shell.mdiClient, child, kSheetWindowClass, nullptr)) {
        const CharacterSheet* sheet = getWindowSheet(child);
        if (sheet && equalTextNoCase(sheet->path, path))
            return child;
    }
    return nullptr;
}

class GroupFileListBox;

class GroupFileWindow final : public MdiDocumentWindow {
  public:
    // A new group gets its names here. For an opened one they are empty, since load replaces
    // contents_ as a whole.
    GroupFileWindow(std::string gameSystem, std::string templateName) {
        contents_.gameSystem = std::move(gameSystem);
        contents_.templateName = std::move(templateName);
    }
    ~GroupFileWindow() override = default;

    void createChildren(HWND window) override;
    std::vector<std::string> paths() const;
    // The new entry's index; -1 when the path is listed already (without
    // case) or the list is full. No scan: drops and pastes of many files stay
    // linear.
    int addFile(const std::string& path);
    void showPopup(POINT screen);
    void updateMenu(HMENU menu) override;

  protected:
    void copy() override;
    // The copy comes first, because clear removes the entries from which the text is made.
    void cut() override {
        copy();
        clear();
    }
    void clear() override;
    void paste() override;
    void installMenu() override;
    bool command(WPARAM wParam, LPARAM lParam) override;
    void help() override { showHelpContext(kGroupHelpContext); }
    LRESULT dropFiles(HDROP drop) override;
    void takeFocus() override { SetFocus(list_); }
    void resize(int width, int height) override { MoveWindow(list_, 0, 0, width, height, TRUE); }
    bool load() override;
    bool write(const std::string& path) override;
    const char* saveAsTitle() const override { return "Save Group File As"; }
    const char* saveAsFilter() const override {
        return "Group File\0*.group;*.clist\0Data Sheet File List\0*.dlist\0";
    }
    const char* defaultExtension() const override { return "group"; }
    DWORD saveAsHelpContext() const override { return kSaveAsHelpContext; }

  private:
    int count() const { return static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0)); }
    bool full() const { return entries_.size() >= kMaxGroupEntries; }
    // The string belongs to entries_, so the pointer ends with its entry. Callers that remove
    // entries or open files copy the path first. An index outside the list gives null.
    const std::string* entryPath(int index) const {
        const LRESULT data = SendMessageA(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        return data == LB_ERR ? nullptr : reinterpret_cast<const std::string*>(data);
    }
    std::vector<int> selected() const;
    void removeEntry(int index);
    std::string directory() const { return untitled() ? std::string() : groupDirectoryOf(path()); }
    void addFiles();
    void openFile(const std::string& path);
    void openFiles();
    void rename();
    void addNewFile();
    void saveThroughFilter(std::vector<std::string> arguments);
    void runGroupDialog(int mode, bool preview);
    void editInfo();
    void placeAsSaved(const GroupWindowPlacement& place);

    HWND list_ = nullptr;
    GroupFileListBox* listBox_ = nullptr; // owned by the list box's window
    // Holds the names that go with the group. Its own entry list stays empty, as the paths live in
    // entries_ and write collects them from the list box.
    GroupFileContents contents_;
    // The entries' paths by path (without case); the list's item data
    // points at the owned strings.
    std::unordered_map<std::string, std::unique_ptr<std::string>, TextNoCaseHash, TextNoCaseEqual>
        entries_;
};

// The list box sends the group its right-button menu and Enter, and shows
// an entry's full path in a tooltip once the pointer rests on it.
class GroupFileListBox final : public SubclassedWindow {
  public:
    GroupFileListBox(HWND window, GroupFileWindow& owner)
        : SubclassedWindow(window), owner_(owner) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_MOUSEMOVE:
            // Tooltips appear only while the list has the focus, so a pointer passing over an
            // inactive group shows none.
            if (GetFocus() == window)
                onMouseMove(window, pointOf(lParam));
            break;
        case WM_TIMER:
            if (wParam == kTipTimer) {
                onTimer(window);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            hideTip(window);
            break;
        case WM_RBUTTONDOWN:
            hideTip(window);
            // The list box does not select on the right button, so the selection is set here
            // before the menu appears on release.
            selectEntryUnder(window, lParam);
            return 0;
        case WM_RBUTTONUP: {
            POINT point = pointOf(lParam);
            ClientToScreen(window, &point);
            owner_.showPopup(point);
            return 0;
        }
        case WM_GETDLGCODE:
            // Asking for all keys keeps a dialog-style message loop from taking Enter, which then
            // arrives below as WM_KEYDOWN.
            return callPrevious(window, message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                hideTip(window);
                // Enter takes the same path as the menu command, so openFiles also handles an
                // empty selection.
                SendMessageA(owner_.window(), WM_COMMAND, IDM_OPEN_FILES, 0);
                return 0;
            }
            break;
        case WM_DESTROY:
            // Neither the timer nor the tooltip may outlast the list.
            hideTip(window);
            break;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

    // Stops the timer in either of its roles and forgets the entry. The tooltip window is shared
    // with others, so it is hidden only while it is still the one this list showed.
    void hideTip(HWND window) {
        KillTimer(window, kTipTimer);
        if (tip_ && tip_ == currentTooltipWindow())
            hideTooltipWindow();
        tip_ = nullptr;
        tipIndex_ = -1;
    }

  private:
    // One timer has two uses: a single wait of 1000 ms until the tip appears, then a check each
    // 250 ms whether the pointer has left the list.
    static constexpr UINT_PTR kTipTimer = 1;
    static constexpr UINT kTipDelay = 1000;
    static constexpr UINT kTipPoll = 250;

    static POINT pointOf(LPARAM lParam) {
        // The cast to short keeps the sign: the word 0xFFFF means -1, left of or above the client
        // area, and not 65535.
        return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    }

    // The entry under the point in the list's client area, or -1.
    static int entryAt(HWND window, POINT point) {
        const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        // LB_ITEMFROMPOINT names the nearest entry even for a point outside; a high word other
        // than 0 marks that case.
        return HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
    }

    bool tipShown() const { return tip_ && tip_ == currentTooltipWindow(); }

    // While a tip is shown it follows the pointer from entry to entry. Otherwise each real
    // movement starts the wait again from the new resting point.
    void onMouseMove(HWND window, POINT point) {
        if (tipShown()) {
            const int index = entryAt(window, point);
            if (index < 0)
                hideTip(window);
            else if (index != tipIndex_)
                showTip(window, index);
            return;
        }
        // Windows also sends WM_MOUSEMOVE when the pointer has not moved. Such messages must not
        // restart the wait, and after a click has hidden the tip they do not bring it back.
        if (point.x == rest_.x && point.y == rest_.y)
            return;
        hideTip(window);
        rest_ = point;
        SetTimer(window, kTipTimer, kTipDelay, nullptr);
    }

    void onTimer(HWND window) {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        if (tipShown()) {
            // Once the pointer is outside, the list gets no more mouse moves, so the timer has to
            // notice it.
            RECT client;
            GetClientRect(window, &client);
            if (!PtInRect(&client, cursor))
                hideTip(window);
            return;
        }
        KillTimer(window, kTipTimer);
        // The wait counts only if the pointer is still where it began and the list still has the
        // focus. Otherwise the next movement starts a new one.
        if (GetFocus() != window || cursor.x != rest_.x || cursor.y != rest_.y)
            return;
        const int index = entryAt(window, cursor);
        if (index < 0)
            return;
        showTip(window, index);
        SetTimer(window, kTipTimer, kTipPoll, nullptr);
    }

    void showTip(HWND window, int index) {
        KillTimer(window, kTipTimer);
        const LRESULT data = SendMessageA(window, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        RECT entry{};
        // An entry without a path or a rectangle cannot have a tip, so an older one is taken down
        // as well.
        if (data == LB_ERR || !data ||
            SendMessageA(window, LB_GETITEMRECT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&entry)) == LB_ERR) {
            hideTip(window);
            return;
        }
        // The tip goes two pixels above the entry's top. The list's coordinates are converted to
        // the frame's before the call.
        POINT place{entry.left, entry.top - 2};
        MapWindowPoints(window, shell.frameWindow, &place, 1);
        tip_ = showTooltipWindow(reinterpret_cast<const std::string*>(data)->c_str(), place);
        tipIndex_ = index;
    }

    // Right-clicking a selected entry keeps the whole selection, so the menu can act on several
    // files. Any other entry becomes the only one selected: with 2, 3 and 5 selected, a click on 3
    // keeps all three, a click on 7 leaves just 7.
    static void selectEntryUnder(HWND window, LPARAM lParam) {
        const int index = entryAt(window, pointOf(lParam));
        if (index < 0)
            return;
        if (SendMessageA(window, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0)
            return;
        // The index -1 addresses all entries, so this clears the selection.
        SendMessageA(window, LB_SETSEL, FALSE, -1);
        SendMessageA(window, LB_SETSEL, TRUE, index);
        SendMessageA(window, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    }

    GroupFileWindow& owner_;
    // The tooltip this list showed last. Another tooltip may have replaced it since, so tipShown
    // compares it with the current one.
    HWND tip_ = nullptr;
    int tipIndex_ = -1;
    // Where the pointer came to rest, in client coordinates; the start value stands for no place
    // yet.
    POINT rest_{-1, -1};
};

void GroupFileWindow::createChildren(HWND window) {
    MdiDocumentWindow::createChildren(window);
    RECT client;
    GetClientRect(window, &client);
    // LBS_SORT orders the entries by the text shown, so an entry's index is known only after it is
    // added. LBS_NOINTEGRALHEIGHT lets the list fill the client area exactly instead of shrinking
    // to whole lines.
    list_ = CreateWindowExA(0, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT |
                                LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                            0, 0, client.right, client.bottom, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileListId)),
                            shell.instance, nullptr);
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(shell.sharedFont.get()), FALSE);
    // command uses listBox_ without a check, so the subclass has to be in place before commands
    // arrive.
    listBox_ = &subclassWindow<GroupFileListBox>(list_, *this);
    DragAcceptFiles(window, TRUE);
}

// The paths come in the list's order, sorted by file name. Saved files, printing and export
// therefore follow that order, not the one in which files were added.
std::vector<std::string> GroupFileWindow::paths() const {
    std::vector<std::string> all;
    const int total = count();
    all.reserve(static_cast<std::size_t>(std::max(0, total)));
    for (int i = 0; i < total; ++i)
        if (const std::string* path = entryPath(i))
            all.push_back(*path);
    return all;
}

int GroupFileWindow::addFile(const std::string& path) {
    // Tested before the limit, so adding a listed file to a full group stays silent.
    if (entries_.count(path))
        return -1;
    if (full()) {
        showMessageCaption(window(), "Group Full", kMessageExclamation,
                           "A group holds at most %u files.",
                           static_cast<unsigned>(kMaxGroupEntries));
        return -1;
    }
    // The string has its own allocation: moving its owner into the map leaves its address
    // unchanged, and the list's item data relies on that address.
    auto owned = std::make_unique<std::string>(path);
    // Only the file name is shown, so files of the same name from different folders look alike in
    // the list; the tooltip tells them apart.
    const std::string name(fileNamePart(path));
    const LRESULT index =
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // On failure nothing has reached the map yet, and the string is freed on return.
    if (index < 0) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return -1;
    }
    SendMessageA(list_, LB_SETITEMDATA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(owned.get()));
    entries_.emplace(path, std::move(owned));
    setModified();
    return static_cast<int>(index);
}

// Leaves marking the group as modified to the caller.
void GroupFileWindow::removeEntry(int index) {
    if (const std::string* path = entryPath(index)) {
        // The key is copied because the string behind the pointer is freed by the erase. The list
        // entry goes first, so its item data never points at a freed string.
        const std::string key = *path;
        SendMessageA(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        entries_.erase(key);
    }
}

std::vector<int> GroupFileWindow::selected() const {
    const LRESULT total = SendMessageA(list_, LB_GETSELCOUNT, 0, 0);
    // The count is negative on an error; both that and an empty selection give no indexes.
    if (total <= 0)
        return {};
    std::vector<int> indexes(static_cast<std::size_t>(total));
    SendMessageA(list_, LB_GETSELITEMS, static_cast<WPARAM>(total),
                 reinterpret_cast<LPARAM>(indexes.data()));
    return indexes;
}

// The file is read into a separate structure, so a failed read leaves the list and the names as
// they were.
bool GroupFileWindow::load() {
    GroupFileContents read;
    if (!readGroupFile(path(), title(), screenResolution(), read))
        return false;
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    // The list is emptied before the strings its entries point at are freed.
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    entries_.clear();
    read.entries.forEachPath([this](std::string_view entry) { addFile(std::string(entry)); });
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    if (read.placement.hasSize || read.placement.hasLocation)
        placeAsSaved(read.placement);
    // From here the paths live in entries_, so the second copy is dropped before the names are
    // taken over.
    read.entries = GroupEntryList();
    contents_ = std::move(read);
    return true;
}

// The file's size is of the client area; any value, however large or
// negative, leaves the window in sight within the frame.
void GroupFileWindow::placeAsSaved(const GroupWindowPlacement& place) {
    const HWND client = GetParent(window());
    RECT area;
    GetClientRect(client, &area);
    RECT current;
    GetWindowRect(window(), &current);
    // Two points convert the whole rectangle from screen to MDI client coordinates, in which the
    // file keeps the location.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&current), 2);
    // Growing an empty rectangle gives the borders alone, with left and top negative. If they come
    // out as -8 and 8, a saved client width of 300 makes a window width of 300 + 8 + 8 = 316.
    RECT borders{0, 0, 0, 0};
    AdjustWindowRectEx(&borders, static_cast<DWORD>(GetWindowLongA(window(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window(), GWL_EXSTYLE)));
    // The sum is made in 64 bits, as a width near the limit of int would overflow once the borders
    // are added.
    const long long width = place.hasSize
                                ? static_cast<long long>(place.width) + borders.right - borders.left
                                : current.right - current.left;
    const long long height =
        place.hasSize ? static_cast<long long>(place.height) + borders.bottom - borders.top
                      : current.bottom - current.top;
    // A size or a location the file lacks is replaced by the window's present one, each on its
    // own.
    const PixelRect placed = placeInsideArea(place.hasLocation ? place.left : current.left,
                                             place.hasLocation ? place.top : current.top, width,
                                             height, {area.left, area.top, area.right, area.bottom},
                                             GetSystemMetrics(SM_CXMINTRACK));
    SetWindowPos(window(), nullptr, placed.left, placed.top, placed.width(), placed.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the file's contents afresh: the names from contents_, the paths from the list and the
// placement from the window.
bool GroupFileWindow::write(const std::string& target) {
    GroupFileContents written;
    written.gameSystem = contents_.gameSystem;
    written.templateName = contents_.templateName;
    written.filterName = contents_.filterName;
    written.printTemplateName = contents_.printTemplateName;
    for (const std::string& entry : paths())
        written.entries.add(entry);
    RECT client;
    GetClientRect(window(), &client);
    RECT place;
    GetWindowRect(window(), &place);
    // The size saved is that of the client area, but the location is the outer corner of the
    // window relative to the MDI client. placeAsSaved expects just this pair.
    POINT corner{place.left, place.top};
    ScreenToClient(shell.mdiClient, &corner);
    written.placement = {true,
                         client.right,
                         client.bottom,
                         true,
                         static_cast<int>(corner.x),
                         static_cast<int>(corner.y)};
    return writeGroupFile(target, written, screenResolution());
}

void GroupFileWindow::copy() {
    std::string text;
    // One full path to a line, which is the form paste reads back.
    for (int index : selected())
        if (const std::string* path = entryPath(index))
            text += *path + "\r\n";
    if (text.empty())
        return;
    // SetClipboardData needs movable memory, and CF_TEXT a terminating null, hence the extra byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!memory) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return;
    }
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        GlobalFree(memory);
        showMessage("Unable to lock memory.");
        return;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (!OpenClipboard(window())) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // After a successful call the memory belongs to the system and must not be freed here; only a
    // refused block is still ours.
    if (!SetClipboardData(CF_TEXT, memory))
        GlobalFree(memory);
    CloseClipboard();
}

void GroupFileWindow::clear() {
    const std::vector<int> indexes = selected();
    if (indexes.empty())
        return;
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    // Goes from the back so that the indexes still to come stay right. With 2 and 5 selected,
    // removing 2 first would turn 5 into 4.
    for (auto at = indexes.rbegin(); at != indexes.rend(); ++at)
        removeEntry(*at);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redrawing was off, so the whole list is drawn again.
    InvalidateRect(list_, nullptr, TRUE);
    setModified();
}

// Copies the text, since the handle belongs to the clipboard and may not be used after it is
// closed. The result is empty when there is no text or the clipboard cannot be opened.
std::string clipboardText(HWND owner) {
    std::string text;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            // Bounded by the block's size, in case the text has no terminating null.
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Adds the files named on the clipboard, one to a line, and ends with at most one message. Missing
// files come first, even if others were added; then the case that each file was listed already;
// then that no names were found.
void GroupFileWindow::paste() {
    const std::string text = clipboardText(window());
    std::vector<std::string> missing;
    int lines = 0;
    int added = 0;
    const std::string folder = directory();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // A carriage return with its line feed counts as one line end, either alone counts too. In
        // "a.chr\r\nb.chr" the first line ends at 5, so the next starts at 7 rather than 6.
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
        if (line.empty())
            continue;
        ++lines;
        const std::string path = resolveGroupEntryPath(folder, line);
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            missing.push_back(line);
        } else if (!entries_.count(path)) {
            // Listed paths were sorted out above, so a failure here is one addFile has already
            // reported. The files added before it stay.
            if (addFile(path) < 0)
                return; // the group is full, and said so
            ++added;
        }
    }
    if (!missing.empty()) {
        std::string message =
            "The following files do not exist and could not be added to the group:\r\n";
        for (const std::string& line : missing)
            message += "\r\n" + line;
        // The text goes in as an argument of "%s", so a percent sign in a file name is not taken
        // for a format.
        showMessageCaption(window(), "Files Don't Exist", kMessageInformation, "%s",
                           message.c_str());
    } else if (lines > 0 && added == 0) {
        showMessageCaption(window(), "No Files Added", kMessageInformation, "%s",
                           "All the files pasted already exist in the group.");
    } else if (lines == 0) {
        showMessageCaption(window(), "No Files Added", kMessageInformation, "%s",
                           "No file names found to paste.");
    }
}

LRESULT GroupFileWindow::dropFiles(HDROP drop) {
    const UINT total = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < total; ++i) {
        char path[MAX_PATH] = "";
        // addFile also returns -1 for a file already listed, which must not end the run. Only a
        // full group does.
        if (DragQueryFileA(drop, i, path, sizeof path) && addFile(path) < 0 && full())
            break;
    }
    DragFinish(drop);
    return 0;
}

void GroupFileWindow::installMenu() {
    const GroupMenus& menus = loadedGroupMenus();
    if (menus.menu) {
        // The MDI client replaces the frame's menu, but the bar shows the change only after
        // DrawMenuBar.
        SendMessageA(shell.mdiClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menus.menu.get()),
                     reinterpret_cast<LPARAM>(menus.windowList));
        DrawMenuBar(shell.frameWindow);
    }
    shell.currentAccelerators = menus.accelerators;
    showGroupShortcuts();
}

// Serves the menu bar and the popup alike. Commands on the whole group need an entry, those on
// files a selection, and renaming exactly one file.
void GroupFileWindow::updateMenu(HMENU menu) {
    const bool empty = count() <= 0;
    for (int id : {IDM_SAVE_GROUP_THROUGH_FILTER, IDM_FILTER_COPY, IDM_PRINT_THROUGH_FILTER,
                   IDM_PRINT, IDM_PRINT_PREVIEW})
        enable(menu, id, !empty);
    const std::size_t chosen = selected().size();
    for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR, IDM_OPEN_FILES})
        enable(menu, id, chosen > 0);
    enable(menu, IDM_RENAME_FILE, chosen == 1);
    enable(menu, IDM_UNDO, false);
}

void GroupFileWindow::showPopup(POINT screen) {
    const GroupMenus& menus = loadedGroupMenus();
    if (!menus.popup)
        return;
    // A menu loaded from a resource is a bar, and TrackPopupMenu needs the submenu inside it. The
    // chosen command arrives at this window as WM_COMMAND and so in command.
    HMENU popup = GetSubMenu(menus.popup.get(), 0);
    updateMenu(popup);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window(),
                   nullptr);
}

void GroupFileWindow::addFiles() {
    // Filled with nulls, so the dialog starts without a suggested name.
    std::string names(kAddFilesBuffer, '\0');
    char initial[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof initial, initial);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = window();
    request.lpstrFilter = kSheetFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = names.data();
    request.nMaxFile = static_cast<DWORD>(names.size());
    request.lpstrInitialDir = initial;
    request.lpstrTitle = "Select Files";
    request.Flags =
        OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP;
    setCommonDialogHelpContext(kAddFilesHelpContext);
    DWORD error = 0;
    if (!askOpenFileName(request, error)) {
        // An error of 0 means that the user cancelled, which needs no message.
        if (error)
            showMessage("Can't get file names (error %ld)", static_cast<long>(error));
        return;
    }
    if (request.nFileOffset > kMaxFileNameOffset) {
        showMessage("Illegal file name.");
        return;
    }
    // With several files the buffer holds the folder and the names separated by nulls, so it is
    // passed whole and not as one C string.
    for (const std::string& path : splitChosenFiles(names).paths)
        if (addFile(path) < 0 && full())
            break;
}

// A sheet that is open already is brought to the front instead of being loaded a second time.
// Otherwise the current directory moves to the file's folder before it is opened.
void GroupFileWindow::openFile(const std::string& entry) {
    if (HWND open = sheetWindowOfPath(entry)) {
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(open), 0);
        return;
    }
    const std::string folder = getDirectoryPart(entry);
    if (!folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    std::string path = entry;
    HWND opened = nullptr;
    openFileByType(window(), path, std::string(fileNamePart(path)), opened);
}

void GroupFileWindow::openFiles() {
    const std::vector<int> indexes = selected();
    if (indexes.empty()) {
        showMessageCaption(window(), "No Files Selected", kMessageInformation, "%s",
                           "At least one file must be selected in the group.");
        return;
    }
    // Opening changes the active window and may close this one's list.
    std::vector<std::string> chosen;
    for (int index : indexes)
        if (const std::string* path = entryPath(index))
            chosen.push_back(*path);
    for (const std::string& path : chosen)
        openFile(path);
}

// A Save dialog over the group's sheets; false when nothing was chosen.
bool askSheetName(HWND owner, const char* title, const char* filter, DWORD options,
                  DWORD helpContext, std::string& path) {
    // The path passed in supplies the starting folder; without one the dialog chooses its own.
    const std::string folder = getDirectoryPart(path);
    setCommonDialogHelpContext(helpContext);
    const FileNameAnswer answer =
        askFileNameToSave({.owner = owner,
                           .filter = filter,
                           .caption = title,
                           .defaultExtension = "chr",
                           .initialDirectory = folder.empty() ? nullptr : folder.c_str(),
                           .flags = options | OFN_HIDEREADONLY | OFN_SHOWHELP},
                          path);
    if (!answer.chosen) {
        if (answer.error)
            showMessageCaption(owner, "Error", kMessageExclamation,
                               "Can't get new file name (error %ld)",
                               static_cast<long>(answer.error));
        return false;
    }
    if (answer.fileOffset > kMaxFileNameOffset) {
        showMessageCaption(owner, "Error", kMessageExclamation, "%s", "Illegal file name.");
        return false;
    }
    path = answer.path;
    return true;
}

void GroupFileWindow::rename() {
    const std::vector<int> indexes = selected();
    if (indexes.size() != 1) {
        showMessageCaption(window(), "Must Select One File", kMessageInformation, "%s",
                           "Exactly one file must be selected for renaming.");
        return;
    }
    const std::string* entry = entryPath(indexes[0]);
    if (!entry)
        return;
    // Copied because removeEntry frees the string it comes from.
    const std::string oldPath = *entry;
    HWND open = sheetWindowOfPath(oldPath);
    std::string newPath = oldPath;
    if (!askSheetName(window(), "Rename File", kSheetFilter, 0, kRenameHelpContext, newPath))
        return;
    // MoveFileA fails if the new name exists, so a rename cannot replace another file, although
    // the dialog asks no overwrite question.
    if (!MoveFileA(oldPath.c_str(), newPath.c_str())) {
        showMessageCaption(window(), "Unable to Rename", kMessageExclamation,
                           "An error occurred renaming %s to %s", oldPath.c_str(),
                           std::string(fileNamePart(newPath)).c_str());
        return;
    }
    // The old entry goes first. If only the case of the name changes, addFile would otherwise find
    // the path listed and refuse it.
    removeEntry(indexes[0]);
    const int index = addFile(newPath);
    // addFile marks the group only when it succeeds, but the old entry is gone in either case.
    setModified();
    SendMessageA(list_, LB_SETSEL, FALSE, -1);
    if (index >= 0)
        SendMessageA(list_, LB_SETSEL, TRUE, index);
    // A sheet open under the old name follows the file, so sheetWindowOfPath still finds its
    // window by the new path.
    if (open) {
        if (CharacterSheet* sheet = getWindowSheet(open)) {
            sheet->path = newPath;
            sheet->title = std::string(fileNamePart(newPath));
            refreshSheetTitles(*sheet);
        }
    }
}

// Creates a sheet from the group's template, or from one the user picks if the group names none.
// The sheet is opened from the template, given the chosen path, generated and saved.
void GroupFileWindow::addNewFile() {
    std::string templateName = contents_.templateName;
    if (templateName.empty()) {
        NewFileRequest request;
        initNewFileRequest(request, kFileCharacterSheet, contents_.gameSystem, "");
        if (runNewFileDialog(window(), request, {kFileCharacterSheet}) != IDOK ||
            request.kind != kFileCharacterSheet)
            return;
        templateName = request.templateName;
    }
    std::string path = joinFilePath(directory(), "");
    if (!askSheetName(window(), "Name of New Character Sheet", "Character Sheet\0*.chr;\0",
                      OFN_OVERWRITEPROMPT, kNewSheetHelpContext, path))
        return;
    std::string templatePath;
    // The result is not tested here; a template that was not found shows when the file cannot be
    // opened.
    locateSourceFile(templateName, templatePath, nullptr);
    HANDLE file = CreateFileA(templatePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        showMessageCaption(window(), "Cannot Create Character Sheet", kMessageExclamation,
                           "A new character sheet cannot be created. The character sheet "
                           "template \"%s\" cannot be found.",
                           templateName.c_str());
        return;
    }
    closeSelectionWindow();
    HWND sheetWindow =
        openCharacterSheet(file, std::string(fileNamePart(path)), path, true, kFileCharacterSheet);
    CloseHandle(file);
    CharacterSheet* sheet = sheetWindow ? getWindowSheet(sheetWindow) : nullptr;
    if (!sheet)
        return;
    reopenSheetWindows(*sheet);
    // The sheet was read from the template; from here on it stands for the chosen file and no
    // longer counts as untitled.
    sheet->path = path;
    sheet->title = std::string(fileNamePart(path));
    sheet->flags &= ~kSheetUntitled;
    runNewSheetGeneration(*sheet);
    // Only a sheet that was saved joins the group; otherwise it is discarded.
    if (saveCharsheet(sheetWindow, *sheet, false))
        addFile(path);
    else
        freeCharsheet(sheetWindow, sheet);
}

void GroupFileWindow::saveThroughFilter(std::vector<std::string> arguments) {
    const std::vector<std::string> all = paths();
    if (all.empty()) {
        showMessageCaption(window(), "No Files Present", kMessageExclamation, "%s",
                           "Before you can save the text through the filters you must add some "
                           "character sheets to the group.");
        return;
    }
    // Hands over the command's arguments with the group's filter, title and path; groupSaveRequest
    // works out from them what the save dialog starts with.
    GroupSaveSource source{std::move(arguments),
                           contents_.filterName,
                           shellDirectories().source,
                           untitled(),
                           title(),
                           path()};
    const GroupSaveRequest request = groupSaveRequest(source);
    runGroupSaveDialog(window(), all, request.filterName, request.kind, request.initialFolder,
                       request.outputName);
}

void GroupFileWindow::runGroupDialog(int mode, bool preview) {
    GroupFilterSetup setup;
    setup.mode = mode;
    setup.files = paths();
    setup.preview = preview;
    // Printing through a template uses the group's print template; the other modes use its filter.
    setup.filterName =
        mode == kGroupPrintTemplate ? contents_.printTemplateName : contents_.filterName;
    setup.groupTitle = title();
    runMultiplePrintDialog(window(), setup);
}

void GroupFileWindow::editInfo() {
    // The dialog edits a copy, so cancelling leaves the group's names unchanged.
    GroupNames names{contents_.gameSystem, contents_.templateName, contents_.filterName,
                     contents_.printTemplateName};
    if (!runGroupInfoDialog(window(), names))
        return;
    contents_.gameSystem = names.gameSystem;
    contents_.templateName = names.templateName;
    contents_.filterName = names.filterName;
    contents_.printTemplateName = names.printTemplateName;
    setModified();
}

// Returns false for a command that is not the group's own. A tooltip is taken down first, whatever
// the command.
bool GroupFileWindow::command(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    listBox_->hideTip(list_);
    if (id == kFileListId) {
        // Notifications from the list arrive with its id in the low word and their code in the
        // high word. Those other than the double click are consumed without effect.
        if (HIWORD(wParam) == LBN_DBLCLK) {
            const LRESULT caret = SendMessageA(list_, LB_GETCARETINDEX, 0, 0);
            if (const std::string* path = caret == LB_ERR ? nullptr : entryPath(int(caret)))
                openFile(std::string(*path));
        }
        return true;
    }
    switch (id) {
    case IDM_FILTER_COPY:
        runGroupDialog(kGroupClipboard, false);
        return true;
    case IDM_PRINT_THROUGH_FILTER:
        runGroupDialog(kGroupPrintFilter, false);
        return true;
    case IDM_PRINT_PREVIEW:
        runGroupDialog(kGroupPrintFilter, true);
        return true;
    case IDM_PRINT:
        runGroupDialog(kGroupPrintTemplate, false);
        return true;
    case IDM_SELECT_ALL:
        SendMessageA(list_, LB_SETSEL, TRUE, -1);
        return true;
    case IDM_ADD_FILES:
        addFiles();
        return true;
    case IDM_OPEN_FILES:
        openFiles();
        return true;
    case IDM_RENAME_FILE:
        rename();
        return true;
    case IDM_ADD_NEW_FILE:
        addNewFile();
        return true;
    case IDM_SAVE_GROUP_THROUGH_FILTER:
        saveThroughFilter(commandArgumentsOf(wParam, lParam));
        return true;
    case IDM_GROUP_INFO:
        editInfo();
        return true;
    default:
        return false;
    }
}

// If the window cannot be created, the group is still held here and is freed on return.
HWND showGroup(std::unique_ptr<GroupFileWindow> group, const std::string& title,
               const std::string& path, bool untitled) {
    HWND window = group->create(title, path, untitled, kGroupFileWindowClass, nullptr);
    if (window)
        group.release(); // the window owns it now
    return window;
}

} // namespace

bool registerGroupFileWindowClass(HINSTANCE instance) {
    return registerDocumentWindowClass(instance, kGroupFileWindowClass, documentWndProc, 15,
                                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

void freeGroupFileMenu() {
    groupMenus.menu.reset();
    // The submenu went with its menu. An empty menu handle also makes loadedGroupMenus load the
    // whole set again when it is next needed.
    groupMenus.windowList = nullptr;
    groupMenus.popup.reset();
}

HWND openGroupFileWindow(const std::string& path, const std::string& title) {
    return showGroup(std::make_unique<GroupFileWindow>("", ""), title, path, false);
}

HWND newGroupFileWindow(const std::string& title, const std::string& gameSystem,
                        const std::string& templateName) {
    return showGroup(std::make_unique<GroupFileWindow>(gameSystem, templateName), title, "", true);
}

std::vector<std::string> groupWindowPaths(HWND window) {
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    // The cast below holds only for windows of this class, so any other window, or none, gives an
    // empty list.
    if (lstrcmpiA(className, kGroupFileWindowClass) != 0)
        return {};
    auto* group = static_cast<GroupFileWindow*>(documentOf(window));
    return group ? group->paths() : std::vector<std::string>{};
}
