/*
 * Shows shortcut entries in an owner-drawn list box beside a splitter and a close box, and runs
 * the entry that is clicked. setShortcutContext picks a file, section, kind and sheet. When the
 * first three change, fillList reads the files through a per-window cache, builds the lines and
 * has showLines store each line's index as list item data. A click travels from ShortcutList as a
 * WM_COMMAND to onListSelection and on to runLine, which acts by the entry's kind. The window's
 * object is reached through GWLP_USERDATA from WM_CREATE to WM_DESTROY, while the context, the
 * width and the window handle are file-level state that outlives it.
 */
#include "shell/ui/shortcut_window.h"

#include "core/host.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_case.h"
#include "core/text_compare.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "dialogs/ui/sheet_window_state.h"
#include "scripts/script_file.h"
#include "scripts/script_menus.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/sheet_list_record.h"
#include "sheetwindows/ui/field_notifications.h"
#include "shell/shortcut_context.h"
#include "shell/shortcut_file.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/shell_state.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kListId = 100;
constexpr int kSplitterWidth = 5;
constexpr const char* kSection = "Shortcuts";
constexpr const char* kMainStatusSection = "Shortcuts\\MainStatus";

// What the list currently shows. File, section and kind together decide in setShortcutContext
// whether the list must be filled again; the sheet is what script entries run on.
struct ShortcutContext {
    CharacterSheet* sheet = nullptr; // not owned; null in the main context
    std::string gameSystem;          // empty in the main context
    std::string sheetFile;           // the sheet's own shortcut file, if any
    std::string file;
    std::string section;
    // "List" or "Dialog" for a sheet's windows, empty for the main and group sections.
    std::string kind;
};

// The window's object: what it draws with and the files it has read.
struct ShortcutWindow {
    HWND window = nullptr;
    HWND list = nullptr;
    // In client coordinates, set by onSize to the rightmost kSplitterWidth pixels.
    RECT splitter{};
    // Where the inverted line now stands during a drag; it must match what is on the screen, or
    // inverting again would leave marks behind.
    RECT drag{};
    int dragState = 0; // 0 idle, 1 dragging the splitter, 2 pressing the close box
    UniqueBitmap closeBitmap;
    BITMAP closeSize{};
    // The top left pixel of the close bitmap, read in onCreate and left out when the image is
    // drawn.
    COLORREF transparent = 0;
    // Worked out by drawCloseBox and used by onMouse for hit tests, so it stays empty until the
    // first paint.
    RECT closeBox{};
    bool closePressed = false;
    UniqueBitmap plusBitmap;
    BITMAP plusSize{};
    UniqueBitmap minusBitmap;
    BITMAP minusSize{};
    // By lower-case name; null for a file looked for and not found.
    std::unordered_map<std::string, std::unique_ptr<ShortcutFile>> files;
    // The list box items hold indexes into this vector, so whatever changes it must be followed by
    // showLines.
    std::vector<ShortcutLine> lines;
    UniqueHandle<HFONT, DeleteObject> underlinedFont;
};

// Set in onCreate and cleared in onDestroy; null means that there is no window and no object to
// fetch.
HWND windowHandle = nullptr;
bool shown = true;
// The outer width in pixels, from the settings or the last finished drag. It is kept while the
// window is closed, so reopening brings back the same width.
int width = 200;
std::string mainFile = "main.sct";
ShortcutContext context;

ShortcutWindow* objectOf(HWND window) {
    return reinterpret_cast<ShortcutWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void writeShown(bool on) {
    SettingsBatch settings;
    writeSettingInt(settings, kSection, "Show", on ? 1 : 0);
}

void layoutFrameNow() {
    RECT client;
    GetClientRect(shell.frameWindow, &client);
    layoutFrame(client.right, client.bottom);
}

std::string lowered(const std::string& text) {
    std::string lower = text;
    lowerLocaleText(lower);
    return lower;
}

// The cached file, read once; null when it does not exist. Found says
// whether it was looked for with success.
const ShortcutFile* shortcutFile(ShortcutWindow& object, const std::string& name, bool& found) {
    // The lower-case key lets names that differ only in case share one entry.
    std::string key = lowered(name);
    auto cached = object.files.find(key);
    if (cached != object.files.end()) {
        found = cached->second != nullptr;
        return cached->second.get();
    }
    std::string path;
    // Stays null when the name is not located, and that null is cached as well: a file added to
    // the folder later is seen only after the window has been closed and opened again.
    std::unique_ptr<ShortcutFile> file;
    if (locateSourceFile(name, path, nullptr)) {
        file = std::make_unique<ShortcutFile>();
        file->name = name;
        loadShortcutFile(*file, path);
    }
    found = file != nullptr;
    // The map holds pointers, so a file's address stays the same when later insertions rehash the
    // map.
    return object.files.emplace(key, std::move(file)).first->second.get();
}

bool menuOpen(const std::string& section, const std::string& menu) {
    SettingsBatch settings;
    // The default of 1 makes a group that has never been toggled open.
    return readSettingInt(settings, section, menu, 1) != 0;
}

void addSection(ShortcutWindow& object, const ShortcutSection& section,
                const std::string& stateSection) {
    appendShortcutLines(section.entries, stateSection, menuOpen, object.lines);
}

void showLines(ShortcutWindow& object) {
    HWND list = object.list;
    // Remembered before the reset so that toggling a group far down does not throw the list back
    // to its start.
    LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    // Drawing is off while the items are replaced, which avoids flicker; the InvalidateRect at the
    // end then repaints the whole list once.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < object.lines.size(); ++i) {
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(object.lines[i].entry->name.c_str()));
        // drawLine and onListSelection get back to the line through this index, not through the
        // item's text, which may occur twice.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The old top is kept if it still exists. With an old top of 12 and 8 lines left, the list
    // starts again at 0.
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top < count ? top : 0), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Rebuilds the lines from the current context: first the common sections, then the section itself.
// A missing file or section of the context is reported, while a missing common one is passed over.
void fillList(ShortcutWindow& object) {
    object.lines.clear();
    bool found = false;
    const ShortcutFile* file = shortcutFile(object, context.file, found);
    if (!file) {
        showMessageCaption(nullptr, "Shortcut File Not Found", kMessageExclamation,
                           "The shortcut file %s cannot be found in the %s directory.",
                           context.file.c_str(), shellDirectories().source.c_str());
        // The lines were cleared above, so this empties the list box too and no item keeps an
        // index from the previous context.
        showLines(object);
        return;
    }
    const ShortcutSection* section = file->findSection(context.section);
    if (!section) {
        showMessageCaption(nullptr, "Section Not Found", kMessageExclamation,
                           "The section %s was not found in the shortcut file %s",
                           context.section.c_str(), context.file.c_str());
        showLines(object);
        return;
    }
    // Open and closed groups are remembered per game system, so a group of the same name can be
    // open in one and closed in another. For a game system "Abc" the state lies under
    // Shortcuts\Status\Abc.
    std::string stateSection = context.gameSystem.empty()
                                   ? std::string(kMainStatusSection)
                                   : "Shortcuts\\Status\\" + context.gameSystem;
    for (const ShortcutSectionName& common :
         commonShortcutSections(context.gameSystem, context.sheetFile, context.kind, mainFile)) {
        bool commonFound = false;
        const ShortcutFile* commonFile = shortcutFile(object, common.file, commonFound);
        if (const ShortcutSection* shared =
                commonFile ? commonFile->findSection(common.section) : nullptr)
            addSection(object, *shared, stateSection);
    }
    addSection(object, *section, stateSection);
    showLines(object);
}

// A menu entry opens or closes its group and remembers which.
void toggleMenu(ShortcutWindow& object, std::size_t lineIndex) {
    const ShortcutLine& line = object.lines[lineIndex];
    bool open = menuOpen(line.stateSection, line.entry->name);
    SettingsBatch settings;
    writeSettingInt(settings, line.stateSection, line.entry->name, open ? 0 : 1);
    // fillList clears object.lines, so neither the line reference nor lineIndex may be used after
    // this call.
    fillList(object);
}

// The value typed last in the sheet's active window counts before the script
// reads it.
void commitActiveSheetEdit(const CharacterSheet& sheet) {
    HWND active = reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    // An edit is committed only when the active MDI child is this sheet's own window; a value
    // being typed in another window is left alone.
    if (active && active == sheetWindowOf(sheet))
        commitFocusedEdit(active);
}

void runInlineScript(CharacterSheet& sheet, const ShortcutInlineScript& entry) {
    commitActiveSheetEdit(sheet);
    execScript(sheet, nullptr, entry.name, entry.scriptText, nullptr, nullptr);
}

// A script file of the source folder, run as a whole, or one command of it:
// an item of its script menu by name, or statements run after its body.
void runScriptFile(CharacterSheet& sheet, const ShortcutScriptFile& entry) {
    std::string path;
    std::string text;
    // Checked before anything is committed or run, so a refused path leaves the sheet's edit as it
    // was.
    if (!scriptFilePath(entry.scriptFile, path)) {
        showMessageCaption(nullptr, "Script File", kMessageExclamation,
                           "The script file %s must lie in the %s directory.",
                           entry.scriptFile.c_str(), shellDirectories().source.c_str());
        return;
    }
    commitActiveSheetEdit(sheet);
    // With a command, the entry's name and command go to runScriptFileCommand. Without one, the
    // whole text is loaded and executed, and nothing runs if loading fails.
    if (!entry.command.empty()) {
        runScriptFileCommand(sheet, entry.scriptFile, entry.name, entry.command);
        return;
    }
    if (loadScriptText(path, text))
        execScript(sheet, nullptr, entry.scriptFile, text, nullptr, nullptr);
}

// Acts on one line by its kind. The static casts rely on kind matching the entry's real type.
// Script entries do nothing when the context has no sheet.
void runLine(ShortcutWindow& object, std::size_t lineIndex) {
    const ShortcutCommand& entry = *object.lines[lineIndex].entry;
    switch (entry.kind) {
    case ShortcutKind::menu:
        toggleMenu(object, lineIndex);
        return;
    case ShortcutKind::menuItem: {
        const auto& item = static_cast<const ShortcutMenuItem&>(entry);
        // This record lives on the stack and its address travels in lParam. That works because
        // SendMessageA returns after the command has been handled; a posted message would leave a
        // dangling pointer.
        CommandArguments arguments{kCommandArgumentsSignature, &item.arguments};
        LPARAM parameter = item.arguments.empty() ? 0 : reinterpret_cast<LPARAM>(&arguments);
        // commandArgumentsOf ignores arguments when the high word of wParam is set, so commandId
        // has to fit in 16 bits for them to arrive.
        SendMessageA(shell.frameWindow, WM_COMMAND, static_cast<WPARAM>(item.commandId), parameter);
        return;
    }
    case ShortcutKind::inlineScript:
        if (context.sheet)
            runInlineScript(*context.sheet, static_cast<const ShortcutInlineScript&>(entry));
        return;
    case ShortcutKind::scriptFile:
        if (context.sheet)
            runScriptFile(*context.sheet, static_cast<const ShortcutScriptFile&>(entry));
        return;
    }
}

void onListSelection(ShortcutWindow& object) {
    LRESULT selected = SendMessageA(object.list, LB_GETCURSEL, 0, 0);
    // The frame is disabled while a modal dialog is up, for instance; a click then beeps and runs
    // nothing.
    if (!IsWindowEnabled(shell.frameWindow)) {
        MessageBeep(MB_OK);
    } else if (selected != LB_ERR) {
        LRESULT index = SendMessageA(object.list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
        if (index >= 0 && static_cast<std::size_t>(index) < object.lines.size())
            runLine(object, static_cast<std::size_t>(index));
    }
    if (IsWindow(object.list))
        SendMessageA(object.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Hot tracking: an entry runs only when the button goes down and up on it.
class ShortcutList : public SubclassedWindow {
  public:
    using SubclassedWindow::SubclassedWindow;

    LRESULT handleMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_LBUTTONDOWN:
        // A quick second click arrives as a double click, so it has to count as a new press.
        case WM_LBUTTONDBLCLK: {
            // This gives the nearest item, with the high word set for a point outside the client
            // area. Whether the pointer is really on the item is tested by inside().
            LRESULT nearest = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
            if (HIWORD(nearest) == 0) {
                pressed_ = LOWORD(nearest);
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(pressed_), 0);
                tracking_ = true;
                // With the capture held, the release is seen even if it happens outside the list,
                // so tracking does not stay on.
                SetCapture(list);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (tracking_)
                SendMessageA(list, LB_SETCURSEL, inside(list, lParam) ? pressed_ : -1, 0);
            return 0;
        case WM_LBUTTONUP:
            if (tracking_) {
                // Tracking and capture end before the command is sent, since the command may open
                // a dialog or take long.
                tracking_ = false;
                ReleaseCapture();
                if (inside(list, lParam)) {
                    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(pressed_), 0);
                    // LB_SETCURSEL sends no notification, so the parent is told here. The command
                    // can do anything, even close this window, so no member is used after it.
                    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(kListId, LBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(list));
                } else {
                    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                }
            }
            return 0;
        default:
            return SubclassedWindow::handleMessage(list, message, wParam, lParam);
        }
    }

  private:
    bool inside(HWND list, LPARAM lParam) const {
        RECT item;
        if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(pressed_),
                         reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            return false;
        // With the capture held, coordinates can be negative: -3 arrives as 65533 in the word, and
        // the cast to short turns it back into -3.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return PtInRect(&item, point);
    }

    bool tracking_ = false;
    int pressed_ = -1;
};

UniqueBitmap loadBitmap(const char* name, BITMAP& size) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageA(shell.instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // Zeroed first, so a bitmap that cannot be loaded counts as 0 by 0 in the layout sums that use
    // its size.
    size = BITMAP{};
    if (bitmap)
        GetObjectA(bitmap.get(), sizeof size, &size);
    return bitmap;
}

// Takes the attributes of the shared font and changes only the underline, so selected and plain
// lines have the same height and face.
void makeUnderlinedFont(ShortcutWindow& object) {
    LOGFONTA font{};
    GetObjectA(shell.sharedFont.get(), sizeof font, &font);
    font.lfUnderline = TRUE;
    object.underlinedFont.reset(CreateFontIndirectA(&font));
}

LRESULT onCreate(HWND window, LPARAM lParam) {
    auto* object =
        static_cast<ShortcutWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (!object)
        return 0;
    object->window = window;
    // Set before the list box exists: it asks for its line height at once.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    object->list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                                       LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                   0, 0, 10, 10, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                   shell.instance, nullptr);
    SendMessageA(object->list, WM_SETFONT, reinterpret_cast<WPARAM>(shell.sharedFont.get()), FALSE);
    subclassWindow<ShortcutList>(object->list);
    // Must come before layoutFrameNow, because placeShortcutWindow does nothing while the handle
    // is null.
    windowHandle = window;
    if (object->closeBitmap) {
        // Declared before the selection so that it is destroyed after it: the bitmap is deselected
        // before the device context goes. The other drawing functions here use the same order.
        UniqueDc dc(CreateCompatibleDC(nullptr));
        SelectedObject selected(dc.get(), object->closeBitmap.get());
        object->transparent = GetPixel(dc.get(), 0, 0);
    }
    layoutFrameNow();
    return 0;
}

void onDestroy(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    {
        SettingsBatch settings;
        // Saved while the window still has its size; reopening in the same session uses the
        // variable instead.
        writeSettingInt(settings, kSection, "Width", outer.right - outer.left);
    }
    windowHandle = nullptr;
    // Takes back the ownership given up in openShortcutWindow and frees the object when the
    // function ends. The list box is still alive at this point, and messages it sends later find a
    // null object and go to DefWindowProcA.
    std::unique_ptr<ShortcutWindow> object(objectOf(window));
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

void onSize(ShortcutWindow& object) {
    RECT client;
    GetClientRect(object.window, &client);
    object.splitter = RECT{client.right - kSplitterWidth, 0, client.right, client.bottom};
    InvalidateRect(object.window, &object.splitter, TRUE);
    // The close box starts at 4 and is the bitmap's height plus 6, so 14 leaves a gap of 4 under
    // it. A bitmap 10 high gives a box from 4 to 20 and a list starting at 24.
    int top = object.closeSize.bmHeight + 14;
    // The third value is a width. In a client area 200 wide the splitter starts at 195, so the
    // list is 189 wide and ends at 193, 2 pixels short of it.
    MoveWindow(object.list, 4, top, object.splitter.left - 6, client.bottom - top, TRUE);
}

// Works out the box from the splitter and stores it, then draws it. It serves both onPaint and
// redrawCloseBox, so the hit area and the picture agree.
void drawCloseBox(HDC dc, ShortcutWindow& object) {
    RECT& box = object.closeBox;
    box.right = object.splitter.left - 6;
    box.left = box.right - (object.closeSize.bmWidth + 6);
    box.top = 4;
    box.bottom = box.top + object.closeSize.bmHeight + 6;
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &box, object.closePressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (!object.closeBitmap)
        return;
    UniqueDc images(CreateCompatibleDC(dc));
    SelectedObject selected(images.get(), object.closeBitmap.get());
    // The 6 extra pixels leave 3 on each side of the image; when pressed, it moves one pixel right
    // and down.
    int offset = object.closePressed ? 4 : 3;
    TransparentBlt(dc, box.left + offset, box.top + offset, object.closeSize.bmWidth,
                   object.closeSize.bmHeight, images.get(), 0, 0, object.closeSize.bmWidth,
                   object.closeSize.bmHeight, object.transparent);
}

void onPaint(ShortcutWindow& object) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(object.window, &paint);
    RECT client;
    GetClientRect(object.window, &client);
    FillRect(dc, &object.splitter, GetSysColorBrush(COLOR_BTNFACE));
    // The pens outlive the blocks in which they are selected, because a pen must not be deleted
    // while a device context still holds it.
    UniqueHandle<HPEN, DeleteObject> light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    UniqueHandle<HPEN, DeleteObject> dark(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    {
        SelectedObject pen(dc, light.get());
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, client.right, 0);
        MoveToEx(dc, object.splitter.left, 0, nullptr);
        LineTo(dc, object.splitter.left, client.bottom);
    }
    {
        SelectedObject pen(dc, dark.get());
        MoveToEx(dc, object.splitter.right - 1, 0, nullptr);
        LineTo(dc, object.splitter.right - 1, client.bottom);
    }
    // Must run before the caption is laid out, since the caption ends 8 pixels left of the box
    // computed here.
    drawCloseBox(dc, object);
    RECT caption{4, object.closeBox.top, object.closeBox.left - 8, object.closeBox.bottom};
    SelectedObject font(dc, shell.sharedFont.get());
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "Shortcuts", -1, &caption,
              DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_WORD_ELLIPSIS);
    EndPaint(object.window, &paint);
}

void drawLine(ShortcutWindow& object, const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    // The saved state brings back the list box's own font and colours after the item is drawn.
    int saved = SaveDC(dc);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    FillRect(dc, &draw.rcItem, GetSysColorBrush(COLOR_WINDOW));
    // An empty list can ask for item -1, just for the focus. The index is checked because fillList
    // clears the lines before the list box is emptied, and a repaint in between would read past
    // the end.
    if (draw.itemID != static_cast<UINT>(-1) && draw.itemData < object.lines.size()) {
        const ShortcutLine& line = object.lines[draw.itemData];
        int level = line.entry->level;
        // One level of indentation. With a plus image 9 wide the step is 13: a group at level 1
        // has its mark box at 15 and its text at 28, which is also where a plain entry at level 2
        // starts its text.
        int step = object.plusSize.bmWidth + 4;
        if (line.entry->isMenu) {
            bool open = menuOpen(line.stateSection, line.entry->name);
            HBITMAP mark = open ? object.minusBitmap.get() : object.plusBitmap.get();
            const BITMAP& size = open ? object.minusSize : object.plusSize;
            if (mark) {
                int left = draw.rcItem.left + step * level + 2;
                int boxWidth = object.plusSize.bmWidth + 2;
                UniqueDc images(CreateCompatibleDC(dc));
                SelectedObject selected(images.get(), mark);
                // Centres the mark both ways: an image 9 wide in the 11 wide box is moved 1 pixel
                // in.
                BitBlt(dc, left + (boxWidth - size.bmWidth) / 2,
                       (draw.rcItem.top + draw.rcItem.bottom - size.bmHeight) / 2, size.bmWidth,
                       size.bmHeight, images.get(), 0, 0, SRCCOPY);
            }
        }
        bool selected = draw.itemState & ODS_SELECTED;
        SelectObject(dc, selected ? object.underlinedFont.get() : shell.sharedFont.get());
        RECT text = draw.rcItem;
        text.left += (level + (line.entry->isMenu ? 1 : 0)) * step + 2;
        DrawTextA(dc, line.entry->name.c_str(), static_cast<int>(line.entry->name.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    }
    RestoreDC(dc, saved);
}

// Inverting the same rectangle twice restores the pixels, so one function both draws and erases
// the line. It draws on the screen's device context because the line may leave this window when
// the strip is being widened.
void invertDragLine(ShortcutWindow& object) {
    RECT screen = object.drag;
    MapWindowPoints(object.window, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    HDC dc = GetDC(nullptr);
    InvertRect(dc, &screen);
    ReleaseDC(nullptr, dc);
}

void moveDrag(ShortcutWindow& object, int x) {
    RECT frame;
    GetClientRect(shell.frameWindow, &frame);
    // Keeps the right edge at least 50 pixels from the frame's right side. The lower bound is
    // applied last, so it wins in a very narrow frame and x is never below 5.
    x = std::max(5, std::min(x, static_cast<int>(frame.right) - 50));
    // The line is erased at the old place before the rectangle changes, then drawn at the new one.
    invertDragLine(object);
    object.drag.left = x - kSplitterWidth;
    object.drag.right = x;
    invertDragLine(object);
}

void endDrag(ShortcutWindow& object) {
    invertDragLine(object);
    ReleaseCapture();
    object.dragState = 0;
    // Dragging almost to the left edge closes the window: a right edge at 9 puts the left at 4 and
    // hides it, while 10 gives 5 and keeps it. The width is not changed in that case, so the
    // window reopens as it was.
    if (object.drag.left < 5) {
        // Posted, not sent, because closing destroys this window and frees the object while the
        // mouse handler is still using it.
        PostMessageA(shell.frameWindow, kMsgHideShortcuts, 0, 0);
        return;
    }
    object.splitter = object.drag;
    width = object.drag.right;
    layoutFrameNow();
    RedrawWindow(shell.mdiClient, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
}

void redrawCloseBox(ShortcutWindow& object, bool pressed) {
    // Mouse moves arrive in quick succession; the box is redrawn only when its state flips.
    if (object.closePressed == pressed)
        return;
    object.closePressed = pressed;
    HDC dc = GetDC(object.window);
    drawCloseBox(dc, object);
    ReleaseDC(object.window, dc);
}

// dragState holds the mode from button down to button up. In state 1 moves drag the line, and in
// state 2 they press or lift the close box as the pointer enters or leaves it.
LRESULT onMouse(ShortcutWindow& object, UINT message, LPARAM lParam) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE);
    switch (message) {
    case WM_MOUSEMOVE:
        if (object.dragState == 1) {
            SetCursor(sizing);
            moveDrag(object, point.x);
        } else if (object.dragState == 2) {
            redrawCloseBox(object, PtInRect(&object.closeBox, point));
        } else if (PtInRect(&object.splitter, point)) {
            SetCursor(sizing);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (PtInRect(&object.splitter, point)) {
            SetCursor(sizing);
            object.drag = object.splitter;
            invertDragLine(object);
            SetCapture(object.window);
            object.dragState = 1;
        } else if (PtInRect(&object.closeBox, point)) {
            object.dragState = 2;
            SetCapture(object.window);
            redrawCloseBox(object, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (object.dragState == 1) {
            endDrag(object);
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        } else if (object.dragState == 2) {
            ReleaseCapture();
            object.dragState = 0;
            // Still pressed means that the pointer was over the box at the last move, so letting
            // go elsewhere cancels the close.
            if (object.closePressed) {
                redrawCloseBox(object, false);
                PostMessageA(shell.frameWindow, kMsgHideShortcuts, 0, 0);
            }
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

bool registerShortcutClass() {
    WNDCLASSA windowClass{};
    // The splitter, caption and close box hang on the right edge, so a change of size has to
    // repaint the whole window.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = shortcutWndProc;
    windowClass.hInstance = shell.instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kShortcutClass;
    return RegisterClassA(&windowClass) != 0;
}

void initShortcutWindow(HWND frame) {
    {
        SettingsBatch settings;
        shown = readSettingInt(settings, kSection, "Show", 1) != 0;
        width = static_cast<int>(readSettingInt(settings, kSection, "Width", 200));
    }
    if (shown)
        openShortcutWindow(frame);
}

void openShortcutWindow(HWND frame) {
    if (windowHandle)
        return;
    writeShown(true);
    shown = true;
    mainFile = mainShortcutFileName(
        findResourceString(StringId::IDS_MAIN_SHORTCUT_FILE).value_or(std::string()));
    // Images and font are made before the window, because WM_CREATE and the list's WM_MEASUREITEM
    // arrive during CreateWindowExA and use them.
    auto object = std::make_unique<ShortcutWindow>();
    object->closeBitmap = loadBitmap("smallclosebox", object->closeSize);
    object->plusBitmap = loadBitmap("plusbox", object->plusSize);
    object->minusBitmap = loadBitmap("minusbox", object->minusSize);
    makeUnderlinedFont(*object);
    // Cleared so that showMainShortcuts below sees a change. With the old context left in place,
    // setShortcutContext could return early and leave the new list empty.
    context = ShortcutContext{};
    HWND window = CreateWindowExA(0, kShortcutClass, "Shortcuts", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                  -1, -1, 100, 100, frame, nullptr, shell.instance, object.get());
    if (!window) {
        showMessageCaption(frame, "Shortcuts Not Available", kMessageExclamation, "%s",
                           "The shortcut window cannot be opened.");
        return;
    }
    object.release(); // the window owns it now
    showMainShortcuts();
}

// Hides the window for good: "Show" becomes 0, and the frame is laid out again without the strip.
// destroyShortcutWindow leaves the setting alone, so a window open at that time comes back at the
// next start.
void closeShortcutWindow() {
    if (windowHandle)
        DestroyWindow(windowHandle);
    shown = false;
    writeShown(false);
    layoutFrameNow();
}

void destroyShortcutWindow() {
    if (windowHandle)
        DestroyWindow(windowHandle);
}

HWND shortcutWindow() {
    return windowHandle;
}

bool shortcutWindowShown() {
    return windowHandle != nullptr;
}

void placeShortcutWindow(RECT& rect) {
    if (!windowHandle)
        return;
    // The window is moved one pixel out at the left and top and made 2 taller, which puts those
    // borders outside the rectangle. With left at 0 and a width of 200 it runs from -1 to 199, and
    // the caller's rectangle then starts at 200.
    MoveWindow(windowHandle, rect.left - 1, rect.top - 1, width, rect.bottom - rect.top + 2, TRUE);
    rect.left += width;
}

void showMainShortcuts() {
    setShortcutContext(nullptr, mainFile.c_str(), "Main", "");
}

void showGroupShortcuts() {
    setShortcutContext(nullptr, mainFile.c_str(), "Group", "");
}

namespace {

void showSheetShortcuts(CharacterSheet& sheet, const char* kind, const std::string& windowName) {
    ShortcutWindow* object = windowHandle ? objectOf(windowHandle) : nullptr;
    // The windows of a sheet being freed come up one last time as the others
    // close.
    if (!object || (sheet.flags & kSheetFreeing))
        return;
    const std::string sheetFile = textOrEmpty(sheet.shortcuts);
    // Candidates are tried in the order given, and the first whose file and section both exist
    // wins. Files looked at on the way stay cached, so switching between windows does not read
    // them again.
    for (const ShortcutSectionName& candidate :
         shortcutSectionSearch(sheet.gameSystemName, sheetFile, kind, windowName, mainFile)) {
        bool found = false;
        const ShortcutFile* file = shortcutFile(*object, candidate.file, found);
        if (file && file->findSection(candidate.section)) {
            setShortcutContext(&sheet, candidate.file.c_str(), candidate.section.c_str(), kind);
            return;
        }
    }
    showMainShortcuts();
}

} // namespace

void showListShortcuts(CharacterSheet& sheet, const SheetListRecord& list) {
    showSheetShortcuts(sheet, "List", list.name);
}

void showDialogShortcuts(CharacterSheet& sheet, const SheetDialogRecord& dialog) {
    showSheetShortcuts(sheet, "Dialog", dialog.name);
}

// Clears the pointer but leaves the list as it is; script entries then do nothing, because runLine
// tests for a null sheet.
void forgetShortcutSheet(const CharacterSheet& sheet) {
    if (context.sheet == &sheet)
        context.sheet = nullptr;
}

void setShortcutContext(CharacterSheet* sheet, const char* file, const char* section,
                        const char* kind) {
    // Replaced even when the list stays as it is, so that script entries run on the sheet passed
    // last and not on the previous one.
    context.sheet = sheet;
    context.gameSystem = sheet ? sheet->gameSystemName : std::string();
    context.sheetFile = sheet ? textOrEmpty(sheet->shortcuts) : std::string();
    if (equalTextNoCase(context.file, file) && equalTextNoCase(context.section, section) &&
        equalTextNoCase(context.kind, kind))
        return;
    context.file = file;
    context.section = section;
    context.kind = kind;
    if (ShortcutWindow* object = windowHandle ? objectOf(windowHandle) : nullptr)
        fillList(*object);
}

LRESULT CALLBACK shortcutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the object is looked up, since onCreate is what stores it.
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    ShortcutWindow* object = objectOf(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_SIZE:
        onSize(*object);
        return 0;
    case WM_PAINT:
        onPaint(*object);
        return 0;
    // Sent while the list box is being created, before it has its font, so the shared font is
    // measured here. Text 16 high with a plus image 9 high gives lines of 18.
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        HDC dc = GetDC(window);
        SelectedObject font(dc, shell.sharedFont.get());
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(window, dc);
        measure->itemHeight =
            static_cast<UINT>(std::max<LONG>(metrics.tmHeight + 2, object->plusSize.bmHeight + 2));
        return TRUE;
    }
    case WM_DRAWITEM:
        drawLine(*object, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE)
            onListSelection(*object);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return onMouse(*object, message, lParam);
    case WM_RBUTTONDOWN: {
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        showBackgroundContextMenu(point.x, point.y);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

std::vector<std::string> commandArgumentsOf(WPARAM wParam, LPARAM lParam) {
    // A control's notification carries its window; only a record of ours,
    // marked by its signature, carries arguments.
    if (!lParam || HIWORD(wParam) != 0 || IsWindow(reinterpret_cast<HWND>(lParam)))
        return {};
    const auto* record = reinterpret_cast<const CommandArguments*>(lParam);
    if (record->signature != kCommandArgumentsSignature || !record->arguments)
        return {};
    // Returned as a copy, because the record lies on the stack of runLine and is gone once the
    // command returns.
    return *record->arguments;
}
