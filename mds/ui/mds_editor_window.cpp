/*
 * Opens a macro data sheet in its own MDI window and runs that window from creation to
 * destruction. openMacroDataSheetWindow fills the document from a file, a template or a game
 * system before it sends WM_MDICREATE, because onCreate builds the tree, header and grid from that
 * document at once. From then on tabbedDataSheetWndProc finds the MdsEditor in the window's user
 * data and hands messages to layout, notices, menus and commands. Choosing a folder in the tree
 * leads through its notices to showFolder, which refills the grid. Tree items, grid rows and
 * treeItems hold raw node pointers, so they must be rebuilt when nodes go away. WM_DESTROY deletes
 * the editor.
 */
#include "mds/ui/mds_editor_window.h"

#include "core/host.h"
#include "core/recent_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/document_window_class.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/used_data_sheets.h"
#include "items/ui/selection_window.h"
#include "mds/mds_document.h"
#include "mds/mds_file.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Columns the grid has until a folder is shown: showFolder deletes them and applies the folder's
// stored widths. A document without categories keeps them.
constexpr int kInitialColumns = 10;

// Sort order of a master sublist: bits 26 to 29 of its first flag word.
int16_t sublistSortOrder(const ItemRecord& item) {
    // The mask keeps four bits, so the result is 0 to 15 and fits the narrower type. Flags of
    // 0x0C000000, for example, shift down to 3.
    return static_cast<int16_t>((item.flags >> 26) & 15);
}

// A new document starts with the game system's categories and sublists.
void seedFromGameSystem(MdsEditor& editor) {
    // Walks each category's items with a queue and creates a sublist node for each sublist item.
    // An item that is not a sublist is dropped along with anything below it. Without a game system
    // the document stays empty.
    MacroDataSheet& document = editor.document;
    if (!document.gameSystem)
        return;
    for (const DataSheetCategory& master : document.gameSystem->categories) {
        auto category = std::make_unique<MdsCategoryNode>(master.name, 0);
        category->sortOrder = master.sortMode;
        // Breadth first: siblings keep their order.
        std::deque<std::pair<const ItemRecord*, MdsFolderNode*>> pending;
        for (const ItemRecord* item = master.firstItem.get(); item; item = item->next.get())
            pending.emplace_back(item, category.get());
        while (!pending.empty()) {
            // The pair is copied out, so it stays valid after pop_front removes the queue's entry.
            auto [item, folder] = pending.front();
            pending.pop_front();
            if (!item->isSublist())
                continue;
            auto sublist = std::make_unique<MdsSublistNode>(textOrEmpty(item->name), 0);
            sublist->sortOrder = sublistSortOrder(*item);
            // Taken before the move: the unique_ptr changes hands but the node stays at its
            // address, so the queued children can still name it as their parent.
            MdsFolderNode& added = *sublist;
            insertNode(document, folder, std::move(sublist));
            for (const ItemRecord* child = item->firstChild.get(); child; child = child->next.get())
                pending.emplace_back(child, &added);
        }
        // The category joins the document last, with its sublists already in place. A null parent
        // stands for the top level here.
        insertNode(document, nullptr, std::move(category));
    }
}

HFONT makeEditorFont(MacroDataSheet& document) {
    // The defaults go into the document itself, not just into this font, so later readers of the
    // document's font fields see the font that is really in use.
    if (document.faceName.empty()) {
        document.faceName = "MS Sans Serif";
        document.pointSize = 8;
        document.pitch = 34;
    }
    HDC screen = GetDC(nullptr);
    // Turns points into pixels at the screen's resolution; 8 points at 96 dpi give 10.67, rounded
    // to 11. The minus sign makes CreateFontA take it as the height of the characters without
    // internal leading.
    const int height = -MulDiv(document.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, 500, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, static_cast<BYTE>(document.pitch),
                       document.faceName.c_str());
}

int fontHeight(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    // The font must be deselected before the screen DC is given back, as a font that is still
    // selected into a DC cannot be deleted properly later.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}

// Stacks tree, splitter gap, header and grid from top to bottom over the given client size.
// treeHeight is kept between calls, so the user's split survives resizing as long as it fits.
void layOut(MdsEditor& editor, int width, int height) {
    // When tree and header leave less than 8 pixels, tree and grid share the room equally. With
    // height 300, header 20 and tree 280, 300 is below 308, so the tree becomes (300 - 4 - 20) / 2
    // = 138 and the grid, starting at 162, is 138 high too.
    if (height < editor.treeHeight + editor.headerHeight + 8)
        editor.treeHeight = (height - kMdsSplitterHeight - editor.headerHeight) / 2;
    const int headerTop = editor.treeHeight + kMdsSplitterHeight;
    const int gridTop = headerTop + editor.headerHeight;
    MoveWindow(editor.tree, 0, 0, width, editor.treeHeight, TRUE);
    const int scroll = gridScroll(editor);
    // The header moves left by the grid's scroll offset so that its titles stay over their
    // columns, and is widened by the same amount to still reach the right edge. With scroll 50 and
    // width 400 it runs from -50 to 400.
    MoveWindow(editor.header, -scroll, headerTop, width + scroll, editor.headerHeight, TRUE);
    MoveWindow(editor.grid, 0, gridTop, width, std::max(0, height - gridTop), TRUE);
    // Comes last, since an open cell editor has to be placed over the grid's new position.
    cellEditorFollowGrid(editor);
}

// Creates font, tree, grid and header from the document and shows the first category. It is used
// both for a new window and by rebuildChildWindows, so it expects the child handles, treeItems and
// columnEdges to be empty. editor.window must be set already.
void buildChildWindows(MdsEditor& editor) {
    HWND window = editor.window;
    HINSTANCE instance = programContext().instance;
    editor.font = makeEditorFont(editor.document);
    // Set before the grid exists: an owner-drawn list box with fixed rows sends WM_MEASUREITEM to
    // its parent while it is being created, and the window procedure answers with this value.
    editor.rowHeight = fontHeight(editor.font) + 4;
    RECT client{};
    GetClientRect(window, &client);
    // Half the client height less half of the 4-pixel splitter, as a first split between the tree
    // and what lies below it.
    editor.treeHeight = client.bottom / 2 - 2;
    editor.tree =
        CreateWindowExA(0, WC_TREEVIEWA, "Tree View",
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS |
                            TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                        0, 0, client.right, editor.treeHeight, window,
                        reinterpret_cast<HMENU>(kMdsTreeId), instance, nullptr);
    SendMessageA(editor.tree, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), 0);
    // The cell editors are the grid's children: its painting must leave them
    // be, or an editor shows blank until it draws itself again.
    editor.grid = CreateWindowExA(
        0, "listbox", "Listbox",
        WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_CLIPCHILDREN | LBS_NOTIFY |
            LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
        0, 0, 0, 0, window, reinterpret_cast<HMENU>(kMdsGridId), instance, nullptr);
    SendMessageA(editor.grid, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), 0);
    SendMessageA(editor.grid, LB_SETITEMHEIGHT, 0, editor.rowHeight);
    editor.header =
        CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_BORDER | WS_VISIBLE, 0, 0, 0, 0, window,
                        reinterpret_cast<HMENU>(kMdsHeaderId), instance, nullptr);
    SendMessageA(editor.header, WM_SETFONT, reinterpret_cast<WPARAM>(editor.font), 0);
    RECT area = client;
    WINDOWPOS position{};
    HDLAYOUT headerLayout{&area, &position};
    // Asks the header control which height it wants for its font; it writes the answer to position
    // and does not move itself. If it gives none, the row height plus 6 is used.
    SendMessageA(editor.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&headerLayout));
    editor.headerHeight = position.cy > 0 ? position.cy : editor.rowHeight + 6;
    createGridColumns(editor, kInitialColumns);
    // The grid was created without WS_VISIBLE and appears once its columns are there.
    ShowWindow(editor.grid, SW_SHOW);
    attachGridHooks(editor);
    attachTreeHook(editor);
    for (const auto& category : editor.document.categories)
        addTreeItems(editor, *category, TVI_ROOT);
    layOut(editor, client.right, client.bottom);
    SetFocus(editor.tree);
    editor.focusWindow = editor.tree;
    // Needs the tree items, the columns and the layout from the steps above, because showing a
    // folder fills the grid and sets the header's titles.
    if (!editor.document.categories.empty())
        selectFolder(editor, *editor.document.categories.front());
}

} // namespace

void layOutEditor(MdsEditor& editor) {
    RECT client{};
    GetClientRect(editor.window, &client);
    layOut(editor, client.right, client.bottom);
    InvalidateRect(editor.window, nullptr, TRUE);
}

namespace {

// The editor pointer comes in two steps: the create parameters of an MDI child point to the
// MDICREATESTRUCTA, whose lParam was set by openMacroDataSheetWindow. Returning -1 makes Windows
// give up creating the window.
LRESULT onCreate(HWND window, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
    auto* editor = reinterpret_cast<MdsEditor*>(mdi->lParam);
    if (!editor)
        return -1;
    editor->window = window;
    readEditCellsAsText();
    // Must come before the children are built: they send notices and WM_MEASUREITEM to this window
    // while they are created, and the window procedure passes messages to the default handler as
    // long as the user data is null.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editor));
    buildChildWindows(*editor);
    SendMessageA(window, kMsgRefreshTitle, 0, 0);
    return 0;
}

// Both the window that loses activation and the one that gains it get this message, with the
// gaining window's handle in lParam. So one function sets up this editor's menu, accelerators and
// tip, or puts back the frame's accelerators and the document menu.
void onMdiActivate(MdsEditor& editor, LPARAM lParam) {
    const bool activated = reinterpret_cast<HWND>(lParam) == editor.window;
    useAccelerators(activated ? AcceleratorKind::macroDataSheet : AcceleratorKind::frame);
    if (activated) {
        closeSelectionWindowIfOverlapping(editor.window);
        showMacroDataSheetMenu();
        setMainShortcutContext();
        constexpr int kMacroDataSheetTip = 9;
        constexpr int kMacroDataSheetHelpContext = 215;
        selectTip(kMacroDataSheetTip, kMacroDataSheetHelpContext);
    } else {
        showDocumentMenu(false);
    }
    showStatusText(IDS_DEFAULT_STATUS);
}

// The sort hands over the lParam of each tree item, which addTreeItems set to the folder, so the
// comparison reads the document's names and not the labels in the tree.
int CALLBACK compareFolderNames(LPARAM first, LPARAM second, LPARAM) {
    return lstrcmpiA(reinterpret_cast<const MdsFolderNode*>(first)->name.c_str(),
                     reinterpret_cast<const MdsFolderNode*>(second)->name.c_str());
}

// A renamed folder takes its place by name among its siblings in the tree.
void sortTreeSiblings(MdsEditor& editor, const MdsFolderNode& folder) {
    // Moves tree items only; the document's own order of children is left alone. A folder without
    // a parent is sorted among the root items, and one whose parent has no tree item is not
    // sorted.
    TVSORTCB sort{};
    sort.hParent = TVI_ROOT;
    if (folder.parent) {
        const auto found = editor.treeItems.find(folder.parent);
        if (found == editor.treeItems.end())
            return;
        sort.hParent = found->second;
    }
    sort.lpfnCompare = compareFolderNames;
    TreeView_SortChildrenCB(editor.tree, &sort, FALSE);
}

LRESULT onTreeNotify(MdsEditor& editor, NMHDR& notice) {
    switch (notice.code) {
    // The last chance to store the widths of the folder being left, as showFolder deletes the
    // columns. shownFolder is null after rebuildTree has cleared it, and then nothing is stored.
    // FALSE lets the selection change.
    case TVN_SELCHANGINGA:
        if (editor.shownFolder)
            saveColumnWidths(editor, *editor.shownFolder);
        return FALSE;
    case TVN_SELCHANGEDA: {
        const auto& change = reinterpret_cast<NMTREEVIEWA&>(notice);
        showFolder(editor, reinterpret_cast<MdsFolderNode*>(change.itemNew.lParam));
        return 0;
    }
    case TVN_KEYDOWN: {
        const auto& key = reinterpret_cast<NMTVKEYDOWN&>(notice);
        if (key.wVKey == VK_TAB) {
            SetFocus(editor.grid);
            return TRUE;
        }
        if (key.wVKey == VK_DELETE) {
            deleteNode(editor, true);
            return TRUE;
        }
        return FALSE;
    }
    case NM_SETFOCUS:
        editor.focusWindow = editor.tree;
        return 0;
    // While this flag is set, forwardEditCommand sends the edit commands to the label's edit
    // control. FALSE allows the editing to start.
    case TVN_BEGINLABELEDITA:
        editor.labelEditing = true;
        return FALSE;
    case TVN_ENDLABELEDITA: {
        editor.labelEditing = false;
        const auto& edit = reinterpret_cast<NMTVDISPINFOA&>(notice);
        auto* folder = reinterpret_cast<MdsFolderNode*>(edit.item.lParam);
        // The text is null when the user cancelled. FALSE keeps the old label here and for a name
        // that is empty or taken; TRUE makes the tree adopt the typed text.
        if (!edit.item.pszText || !folder || folder->name == edit.item.pszText)
            return FALSE;
        const std::string name = edit.item.pszText;
        // A folder's name is unique among its siblings, without case.
        bool taken = false;
        if (folder->parent) {
            for (const auto& sibling : folder->parent->children)
                taken =
                    taken || (sibling->isFolder() &&
                              equalTextNoCase(static_cast<MdsFolderNode&>(*sibling).name, name));
        } else {
            taken = findMdsCategory(editor.document.categories, name) != nullptr;
        }
        if (taken || name.empty())
            return FALSE;
        // The name is stored before sorting, because compareFolderNames reads it from the folder;
        // the tree's own label changes only after TRUE is returned.
        folder->name = name;
        sortTreeSiblings(editor, *folder);
        markModified(editor);
        return TRUE;
    }
    default:
        return 0;
    }
}

LRESULT onNotify(MdsEditor& editor, LPARAM lParam) {
    auto& notice = *reinterpret_cast<NMHDR*>(lParam);
    if (notice.idFrom == kMdsTreeId)
        return onTreeNotify(editor, notice);
    LRESULT result = 0;
    if (notice.idFrom == kMdsHeaderId &&
        onHeaderNotify(editor, reinterpret_cast<NMHEADERA&>(notice), result))
        return result;
    return 0;
}

// Runs on WM_INITMENU, just before a menu is used, so the entries follow the state of the moment:
// the selected folder, the child that last had the focus, and whether a cell is being edited.
void enableMenu(MdsEditor& editor, HMENU menu) {
    const auto enable = [menu](int id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    MdsFolderNode* folder = selectedFolder(editor);
    const bool hasChildren = folder && !folder->children.empty();
    const bool treeFocused = editor.focusWindow == editor.tree;
    const bool editing = editor.cellEditor != nullptr;
    // Cut, Copy and Clear depend on where they would act: in an open cell editor, on the selected
    // folder when the tree had the focus, or on a grid row, which takes a folder with children.
    const bool selection = editing || (treeFocused ? folder != nullptr : hasChildren);
    for (const int id : {IDM_CUT, IDM_COPY, IDM_CLEAR})
        enable(id, selection);
    enable(IDM_PASTE, editing || (folder && clipboardHasNodes()));
    for (const int id : {IDM_NEW_ITEM, IDM_NEW_SUBLIST, IDM_INSERT_TEXT_LINE, IDM_INSERT_COMMENT})
        enable(id, folder != nullptr);
    enable(IDM_DELETE_ITEM, treeFocused ? folder != nullptr : hasChildren);
    enable(IDM_MODIFY_ITEM, hasChildren);
    enable(IDM_NODE_PROPERTIES, folder != nullptr);
    for (const int id : {IDM_INSERT_OPTION, IDM_NEW_OPTION})
        enable(id, selectedRowTakesOptions(editor));
    for (const int id :
         {IDM_NEW_CATEGORY, IDM_SAVE, IDM_SAVE_AS, IDM_SEARCH, IDM_SEARCH_AGAIN, IDM_GO_TO_LINE,
          IDM_EDIT_CELLS_AS_TEXT, IDM_LOAD_THIS_DATA_SHEET, IDM_UNLOAD_THIS_DATA_SHEET,
          IDM_DATA_SHEET_FONT, IDM_MERGE_DATA_SHEET, IDM_DATA_SHEET_INFO, IDM_DATA_SHEET_OPTIONS})
        enable(id, true);
    CheckMenuItem(menu, IDM_EDIT_CELLS_AS_TEXT,
                  MF_BYCOMMAND | (editCellsAsText() ? MF_CHECKED : MF_UNCHECKED));
}

// Undo, Cut, Copy, Paste and Clear go to the edit control that has them.
bool forwardEditCommand(MdsEditor& editor, int id) {
    // Returns false when no edit control is concerned, and the command then acts on nodes. Clear
    // reaches a label being edited but not a cell editor: with one open, it goes on to runCommand
    // and deletes the node.
    HWND target = nullptr;
    if (editor.labelEditing)
        target = TreeView_GetEditControl(editor.tree);
    else if (editor.cellEditor && id != IDM_CLEAR)
        target = GetFocus();
    if (!target || id < IDM_UNDO || id > IDM_CLEAR)
        return false;
    // Indexed by the distance from IDM_UNDO, so the command ids from IDM_UNDO to IDM_CLEAR must be
    // consecutive and in the order of this table.
    static constexpr UINT kMessages[] = {WM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
    SendMessageA(target, kMessages[id - IDM_UNDO], 0, 0);
    return true;
}

void modifySelected(MdsEditor& editor) {
    const int row = selectedRow(editor);
    MdsNode* node = rowNode(editor, row);
    if (!node)
        return;
    // Scrolls the row to the top first, so that the editor then opens over the cell's final place.
    SendMessageA(editor.grid, LB_SETTOPINDEX, row, 0);
    if (node->kind == kMdsMacro)
        openNameEditor(editor, row);
    else
        editCell(editor, row, 0);
}

// True means the file now holds what the window shows, and callers may go on to use it. False
// means that the check before saving held it back or that saving failed. A sheet never saved is
// written even when unmodified.
bool saveIfModified(MdsEditor& editor) {
    if (!editor.document.modified && !editor.document.neverSaved)
        return true;
    if (validateBeforeSaving(editor))
        return false;
    return saveDocument(editor);
}

// The registry reads the file, so what the window shows is saved first.
void loadThisDataSheet(MdsEditor& editor) {
    if (saveIfModified(editor))
        loadDataSheetFile(editor.document.path, editor.document.fileName);
}

bool runCommand(MdsEditor& editor, int id) {
    switch (id) {
    case IDM_SAVE:
        // validateBeforeSaving answers true when saving should not go ahead, hence the negation.
        if (!validateBeforeSaving(editor))
            saveDocument(editor);
        return true;
    case IDM_SAVE_AS:
        if (!validateBeforeSaving(editor))
            saveDocumentAs(editor);
        return true;
    case IDM_CUT:
        // Copying comes first because the next step deletes the node. Cut passes false and so asks
        // no question, while Clear and Delete ask for confirmation.
        copyNode(editor);
        deleteNode(editor, false);
        return true;
    case IDM_COPY:
        copyNode(editor);
        return true;
    case IDM_PASTE:
        pasteNodes(editor);
        return true;
    case IDM_CLEAR:
    case IDM_DELETE_ITEM:
        deleteNode(editor, true);
        return true;
    case IDM_SEARCH:
        runFindDialog(editor);
        return true;
    case IDM_SEARCH_AGAIN:
        findAgain(editor);
        return true;
    case IDM_GO_TO_LINE:
        runGoToLineDialog(editor);
        return true;
    case IDM_NEW_ITEM:
        newItem(editor, {});
        return true;
    case IDM_NEW_SUBLIST:
        newSublist(editor);
        return true;
    case IDM_NEW_CATEGORY:
        newCategory(editor);
        return true;
    case IDM_INSERT_TEXT_LINE:
        newTextLine(editor, false);
        return true;
    case IDM_INSERT_COMMENT:
        newTextLine(editor, true);
        return true;
    case IDM_MODIFY_ITEM:
        modifySelected(editor);
        return true;
    case IDM_EDIT_CELLS_AS_TEXT:
        setEditCellsAsText(!editCellsAsText());
        return true;
    case IDM_NODE_PROPERTIES:
        showFolderProperties(editor);
        return true;
    case IDM_EDIT_CELL:
        editCellAtPopupPoint(editor);
        return true;
    case IDM_DATA_SHEET_FONT:
        chooseEditorFont(editor);
        return true;
    case IDM_LOAD_THIS_DATA_SHEET:
        loadThisDataSheet(editor);
        return true;
    case IDM_MERGE_DATA_SHEET:
        mergeDocument(editor);
        return true;
    case IDM_DATA_SHEET_INFO:
        runInfoSheet(editor);
        return true;
    case IDM_DATA_SHEET_OPTIONS:
        runOptionsDialog(editor);
        return true;
    case IDM_INSERT_OPTION:
        insertOption(editor);
        return true;
    case IDM_NEW_OPTION:
        insertNewOption(editor);
        return true;
    case IDM_UNLOAD_THIS_DATA_SHEET:
        unloadDataSheet(editor.document.gameSystemName, editor.document.fileName);
        return true;
    default:
        return false;
    }
}

// Receives menu commands and the notifications of child controls alike, told apart by the id in
// the low word. The order of the tests matters: notifications and help return before open editors
// are closed, and edit commands are offered to the edit control while it still exists.
LRESULT onCommand(MdsEditor& editor, WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (id == kMdsGridId) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            showInHeader(editor, selectedNode(editor));
        else if (HIWORD(wParam) == LBN_SETFOCUS)
            editor.focusWindow = editor.grid;
        return 0;
    }
    // Returns early so that a cell editor's own notifications do not reach closeAllEditors below
    // and close it while the user types.
    if (id == kMdsArgumentEditId || id == kMdsTextEditId || id == kMdsNameEditId)
        return 0;
    if (id == IDM_GAME_SYSTEM_INFO) {
        showMacroHelp(editor);
        return 0;
    }
    if (forwardEditCommand(editor, id))
        return 0;
    // The commands below may delete, insert or reorder rows, so no editor may stay open over a
    // cell that is about to change.
    closeAllEditors(editor);
    if (runCommand(editor, id))
        return 0;
    return kCommandNotAnswered;
}

} // namespace

MdsEditor::~MdsEditor() {
    if (font)
        DeleteObject(font);
    if (folderBitmap)
        DeleteObject(folderBitmap);
}

// Checks the class before reading the user data, as another kind of window may keep something else
// there. Callers must expect null: for other windows, for an invalid handle, which leaves
// className empty, and for an editor window that is being destroyed.
MdsEditor* mdsEditorOf(HWND window) {
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, kTabbedDataSheetClass) != 0)
        return nullptr;
    return reinterpret_cast<MdsEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

MacroDataSheet* macroDataSheetOfWindow(HWND window) {
    MdsEditor* editor = mdsEditorOf(window);
    return editor ? &editor->document : nullptr;
}

void markModified(MdsEditor& editor) {
    editor.document.modified = true;
}

// Inserts the folder and the folders below it, using a stack instead of recursion, and records
// each item in treeItems, which selectFolder and sortTreeSiblings search. Nodes that are not
// folders appear only in the grid.
void addTreeItems(MdsEditor& editor, MdsFolderNode& top, HTREEITEM parent) {
    std::vector<std::pair<MdsFolderNode*, HTREEITEM>> pending{{&top, parent}};
    while (!pending.empty()) {
        auto [folder, under] = pending.back();
        pending.pop_back();
        TVINSERTSTRUCTA insert{};
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(folder->name.c_str());
        insert.item.lParam = reinterpret_cast<LPARAM>(folder);
        HTREEITEM item = TreeView_InsertItem(editor.tree, &insert);
        editor.treeItems[folder] = item;
        // Pushed in reverse because the stack hands out the last entry first. For children A and
        // B, B is pushed before A, so A is inserted first and TVI_LAST keeps the document's order.
        for (auto child = folder->children.rbegin(); child != folder->children.rend(); ++child)
            if ((*child)->isFolder())
                pending.emplace_back(static_cast<MdsFolderNode*>(child->get()), item);
    }
}

void rebuildTree(MdsEditor& editor) {
    MdsFolderNode* selected = selectedFolder(editor);
    // Cleared first, so that selection notices sent while the items are deleted do not store
    // column widths in a folder that may be gone. The grid is emptied for the same reason: its
    // rows point to nodes.
    editor.shownFolder = nullptr;
    SendMessageA(editor.grid, LB_RESETCONTENT, 0, 0);
    SendMessageA(editor.tree, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(editor.tree);
    editor.treeItems.clear();
    for (const auto& category : editor.document.categories)
        addTreeItems(editor, *category, TVI_ROOT);
    SendMessageA(editor.tree, WM_SETREDRAW, TRUE, 0);
    // The old pointer is only looked up, not followed, until the new map confirms that the folder
    // is still in the document. Otherwise the first category is shown.
    if (selected && editor.treeItems.count(selected))
        selectFolder(editor, *selected);
    else if (!editor.document.categories.empty())
        selectFolder(editor, *editor.document.categories.front());
}

// Editors go first, since they are children of the grid, and the font goes after the windows that
// use it. The handles and lists that describe the old children are then reset, because
// buildChildWindows adds to them and does not clear them.
void rebuildChildWindows(MdsEditor& editor) {
    closeAllEditors(editor);
    for (HWND child : {editor.tree, editor.grid, editor.header})
        if (child)
            DestroyWindow(child);
    if (editor.font)
        DeleteObject(editor.font);
    editor.tree = editor.grid = editor.header = nullptr;
    editor.font = nullptr;
    editor.focusWindow = nullptr;
    editor.shownFolder = nullptr;
    editor.treeItems.clear();
    editor.columnEdges.clear();
    editor.headerMacro.clear();
    buildChildWindows(editor);
}

MdsFolderNode* selectedFolder(MdsEditor& editor) {
    HTREEITEM item = TreeView_GetSelection(editor.tree);
    if (!item)
        return nullptr;
    // data starts zeroed, so the result is null if the tree cannot deliver the item.
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    TreeView_GetItem(editor.tree, &data);
    return reinterpret_cast<MdsFolderNode*>(data.lParam);
}

void selectFolder(MdsEditor& editor, MdsFolderNode& folder) {
    const auto found = editor.treeItems.find(&folder);
    if (found == editor.treeItems.end())
        return;
    // The tree sends no change notice for an item that is already selected, so the grid is
    // refilled directly. In the other case TVN_SELCHANGED leads to showFolder. A folder without a
    // tree item is ignored.
    if (TreeView_GetSelection(editor.tree) == found->second)
        showFolder(editor, &folder);
    else
        TreeView_SelectItem(editor.tree, found->second);
}

// Fills the grid with the folder's children, one row each in document order, so a row's index
// equals the child's index. A null folder leaves grid and columns empty. Redrawing is off during
// the refill to avoid flicker.
void showFolder(MdsEditor& editor, MdsFolderNode* folder) {
    SendMessageA(editor.grid, WM_SETREDRAW, FALSE, 0);
    SendMessageA(editor.grid, LB_RESETCONTENT, 0, 0);
    // The list box is owner-drawn and has no LBS_HASSTRINGS style, so it stores the pointer itself
    // as the row's data and copies no text. Rows are valid only as long as their nodes live.
    if (folder)
        for (const auto& child : folder->children)
            SendMessageA(editor.grid, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(child.get()));
    SendMessageA(editor.grid, WM_SETREDRAW, TRUE, 0);
    deleteAllColumns(editor);
    editor.columnsResized = false;
    editor.headerMacro.clear();
    // A folder without widths of its own takes a copy of its parent's, looking one level up and no
    // further. Later changes to either do not affect the other.
    if (folder && !folder->columnWidths && folder->parent && folder->parent->columnWidths)
        folder->columnWidths = folder->parent->columnWidths;
    if (folder && folder->columnWidths)
        for (std::size_t i = 0; i < folder->columnWidths->size(); ++i)
            setColumnWidth(editor, static_cast<int>(i), (*folder->columnWidths)[i]);
    editor.shownFolder = folder;
    if (folder && !folder->children.empty()) {
        selectRow(editor, 0);
        // The titles name the arguments of the folder's calls from the start,
        // even when its first row is a sublist or a comment.
        MdsNode* titled = folder->children.front().get();
        for (const auto& child : folder->children)
            if (child->kind == kMdsMacro) {
                titled = child.get();
                break;
            }
        showInHeader(editor, titled);
    }
    InvalidateRect(editor.grid, nullptr, TRUE);
}

// A top-level category is shown in the tree; any other node, sublists included, is shown as a row
// in its parent's grid.
void showNode(MdsEditor& editor, MdsNode& node, bool takeFocus) {
    const auto focus = [&editor, takeFocus](HWND child) {
        if (takeFocus)
            SetFocus(child);
        else
            editor.focusWindow = child;
    };
    if (node.kind == kMdsCategory && !node.parent) {
        selectFolder(editor, static_cast<MdsFolderNode&>(node));
        focus(editor.tree);
        return;
    }
    // The parent has to be shown before the row is selected, because the index found below counts
    // rows of the parent's grid.
    if (node.parent && node.parent != selectedFolder(editor))
        selectFolder(editor, *node.parent);
    focus(editor.grid);
    const int index = indexInParent(editor.document, node);
    selectRow(editor, index);
    showInHeader(editor, &node);
}

bool registerTabbedDataSheetClass(HINSTANCE instance) {
    return registerDocumentWindowClass(instance, kTabbedDataSheetClass, tabbedDataSheetWndProc, 7,
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

namespace {

// Reads the whole file and parses it into the document; false means that the document must not be
// opened. The file is read in binary mode so that line ends and control bytes reach the parser
// unchanged.
bool readDocumentFile(MacroDataSheet& document, const std::string& path,
                      const std::string& fileName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        showMessageId(kMessageExclamation, IDS_CANNOT_OPEN_DATA_SHEET, fileName.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MessageCaptionScope damagedFile(fileName);
    if (!readMacroDataSheetBytes(document, bytes, false))
        return false;
    // A negative level marks a game system whose level is not known yet, and it takes over the
    // file's. When both levels are known and differ, the user is warned but the file still opens.
    GameSystemRecord* gameSystem = document.gameSystem;
    if (gameSystem && gameSystem->level >= 0 && gameSystem->level != document.level)
        showMessageCaption(nullptr, "Level Mismatch", kMessageExclamation, "%s",
                           "The level of the game system loaded does match the level of this "
                           "file.There may be incompatibilities between the macros defines for "
                           "the game system and the macros used in this file.");
    else if (gameSystem && gameSystem->level < 0)
        gameSystem->level = document.level;
    return true;
}

} // namespace

// Handles three cases: an existing file, a new sheet read from a template, and a new empty sheet
// seeded from the game system. Returns null when the file cannot be read or the window cannot be
// created.
HWND openMacroDataSheetWindow(const std::string& fileName, const std::string& path, bool untitled,
                              const std::string& gameSystemName, const std::string& templatePath) {
    auto editor = std::make_unique<MdsEditor>();
    MacroDataSheet& document = editor->document;
    document.untitled = untitled;
    document.neverSaved = untitled;
    document.fileName = fileName;
    // For a template this is just the place to read from; the path is replaced by the new file
    // name below, so that saving does not aim at the template.
    document.path = untitled ? templatePath : path;
    if (!untitled || !templatePath.empty()) {
        if (!readDocumentFile(document, document.path, fileName))
            return nullptr;
    } else {
        document.gameSystemName = gameSystemName;
        if (!gameSystemName.empty()) {
            document.gameSystem = findOrAddGameSystem(gameSystemName, gameSystemList);
            document.level = document.gameSystem->level;
        }
        addDefineMacroDescription(document.macros);
        seedFromGameSystem(*editor);
    }
    if (untitled) {
        // A template's title and copyright are not the new sheet's.
        document.path = fileName;
        document.title.clear();
        document.copyright.clear();
    }
    MDICREATESTRUCTA create{};
    create.szClass = kTabbedDataSheetClass;
    create.szTitle = document.fileName.c_str();
    create.hOwner = programContext().instance;
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    create.lParam = reinterpret_cast<LPARAM>(editor.get());
    // WM_CREATE runs inside this call, so the document has to be complete by now; changes made
    // afterwards would not show in the tree or the grid.
    HWND window = reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&create)));
    if (!window)
        return nullptr;
    MdsEditor* opened = editor.release(); // the window owns it now
    InvalidateRect(window, nullptr, TRUE);
    for (const std::string& name : opened->document.dataFileNames)
        loadDataSheetByName(nullptr, name, false);
    return window;
}

// Returning 0 here ends a message, while break passes it on to DefMDIChildProcA as well. Until
// onCreate has stored the editor, and again once WM_DESTROY has cleared it, messages get the
// default handling.
LRESULT CALLBACK tabbedDataSheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    MdsEditor* editor = reinterpret_cast<MdsEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!editor)
        return DefMDIChildProcA(window, message, wParam, lParam);
    // The splitter is asked first, so it can take mouse messages while it is dragged before the
    // cases below see them.
    if (onSplitterMessage(*editor, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_SIZE:
        layOut(*editor, LOWORD(lParam), HIWORD(lParam));
        // DefMDIChildProcA has to see WM_SIZE too, as it keeps the state of maximized MDI
        // children.
        break;
    case WM_SETFOCUS:
        closeSelectionWindowIfOverlapping(window);
        // The window itself shows no caret or selection, so it passes the focus to the tree or
        // grid, whichever had it last or was chosen by showNode.
        if (editor->focusWindow)
            SetFocus(editor->focusWindow);
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = editor->rowHeight;
        return TRUE;
    case WM_DRAWITEM:
        drawGridRow(*editor, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_NOTIFY:
        return onNotify(*editor, lParam);
    case WM_INITMENU:
        enableMenu(*editor, reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MDIACTIVATE:
        onMdiActivate(*editor, lParam);
        return 0;
    case WM_COMMAND:
        return onCommand(*editor, wParam);
    case kMsgContinueTypedEditing:
        continueEditing(*editor, static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case kMsgInsertLikeRow:
        insertLikeRow(*editor, static_cast<int>(wParam));
        return 0;
    case kMsgRefreshTitle:
        SetWindowTextA(window, editor->document.fileName.c_str());
        return 0;
    case kMsgSaveIfModified:
        saveIfModified(*editor);
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        closeAllEditors(*editor);
        // Returning 0 keeps the window open on WM_CLOSE and refuses the end of the session on
        // WM_QUERYENDSESSION.
        if (!askToSaveOnClose(*editor))
            return 0;
        // Only a sheet that has been saved under a path goes on the recent list; a new one has no
        // file to open again.
        if (!editor->document.neverSaved && !editor->document.path.empty())
            addRecentFile(editor->document.path);
        if (message == WM_QUERYENDSESSION)
            return 1;
        // On WM_CLOSE the default handler goes on to destroy the window, which brings WM_DESTROY.
        // For the end of a session the function has already returned 1, and the window stays until
        // Windows closes it.
        break;
    case WM_DESTROY:
        // Cleared before the delete, because the children are destroyed after this message and may
        // still send notices, which must not reach the freed editor.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete editor;
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}
