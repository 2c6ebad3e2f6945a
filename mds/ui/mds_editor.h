#pragma once
// The macro data sheet editor's window object, shared by the files that make
// up the window: the frame of tree, header and grid, the grid's columns and
// drawing, the cell editors, the node commands and the file commands.

#include "macros/macro_arg_types.h"
#include "mds/macro_data_sheet.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kMdsTreeId = 1;
constexpr int kMdsGridId = 2;
constexpr int kMdsHeaderId = 5;
constexpr int kMdsSplitterHeight = 4;
// Cell editors: macro name, argument, text line.
constexpr int kMdsNameEditId = 3;
constexpr int kMdsArgumentEditId = 4;
constexpr int kMdsTextEditId = 7;
// The name editor's drop-down list of macros.
constexpr int kMdsNameListId = 6;
// Sent to an open cell editor: commit; follow the grid after it scrolled or
// was laid out anew.
constexpr UINT kMsgCommitCellEditor = 21516;
constexpr UINT kMsgFollowGrid = 21517;
// Posted to the window: continue editing at a cell (wParam the row, lParam
// the cell), once the editor that was left is gone.
constexpr UINT kMsgContinueTypedEditing = 21522;
// Posted to the window: insert a node like the one on the row (wParam)
// after it, and edit it.
constexpr UINT kMsgInsertLikeRow = 21523;

class MdsCellEditor;
struct MdsError;
struct CharacterSheet;
struct ItemRecord;

struct MdsEditor final : MacroArgContext {
    MacroDataSheet document;
    HWND window = nullptr;
    HWND tree = nullptr;
    HWND grid = nullptr;
    HWND header = nullptr;
    HFONT font = nullptr;
    HBITMAP folderBitmap = nullptr;
    int rowHeight = 16;
    int treeHeight = 0;
    int headerHeight = 0;
    // The child (tree or grid) that last had the focus.
    HWND focusWindow = nullptr;
    MdsFolderNode* shownFolder = nullptr;
    bool labelEditing = false;
    // Grid columns: right edges in grid pixels, and their titles.
    std::vector<int> columnEdges;
    // Set when the user resizes a column of the shown folder: only then do
    // its widths change, so that a file saved unchanged stays as it was.
    bool columnsResized = false;
    // The macro whose argument names the header shows; empty for none.
    std::string headerMacro;
    std::unordered_map<const MdsFolderNode*, HTREEITEM> treeItems;
    MdsCellEditor* cellEditor = nullptr; // owned by its edit control
    POINT popupPoint{};
    // What the option dialogs evaluate against: a sheet of the document's
    // game system holding one item. Made when first needed.
    std::unique_ptr<CharacterSheet> scratchSheet;
    std::unique_ptr<ItemRecord> scratchItem;
    // The splitter bar between tree and header while it is dragged.
    bool draggingSplitter = false;
    RECT dragRect{};

    ~MdsEditor() override;
    GameSystemRecord* gameSystem() override { return document.gameSystem; }
    std::string gameSystemName() override { return document.gameSystemName; }
};

MdsEditor* mdsEditorOf(HWND window);
void markModified(MdsEditor& editor);

// The window (mds_editor_window.cpp).
void showFolder(MdsEditor& editor, MdsFolderNode* folder);
void addTreeItems(MdsEditor& editor, MdsFolderNode& folder, HTREEITEM parent);
void rebuildTree(MdsEditor& editor);
// Places tree, header and grid in the client area.
void layOutEditor(MdsEditor& editor);
// The splitter bar (mds_splitter.cpp): true when it handled the message.
bool onSplitterMessage(MdsEditor& editor, UINT message, WPARAM wParam, LPARAM lParam);
// Makes tree, header and grid anew, in the document's font.
void rebuildChildWindows(MdsEditor& editor);
MdsFolderNode* selectedFolder(MdsEditor& editor);
void selectFolder(MdsEditor& editor, MdsFolderNode& folder);
// Selects the node in the tree or the grid, which takes the focus; without
// it, the focus goes there when the editor next has it.
void showNode(MdsEditor& editor, MdsNode& node, bool takeFocus = true);

// The grid (mds_grid.cpp).
void createGridColumns(MdsEditor& editor, int count);
void ensureColumn(MdsEditor& editor, int column);
int columnLeft(MdsEditor& editor, int column);
int columnRight(MdsEditor& editor, int column);
int columnAt(const MdsEditor& editor, int x);
void setColumnWidth(MdsEditor& editor, int column, int width);
void deleteAllColumns(MdsEditor& editor);
void saveColumnWidths(MdsEditor& editor, MdsFolderNode& folder);
void showInHeader(MdsEditor& editor, MdsNode* node);
void alignHeaderToGrid(MdsEditor& editor);
int gridScroll(const MdsEditor& editor);
void drawGridRow(MdsEditor& editor, const DRAWITEMSTRUCT& draw);
void attachGridHooks(MdsEditor& editor);
int selectedRow(const MdsEditor& editor);
// The row under a grid point, or -1.
int gridRowAt(const MdsEditor& editor, POINT point);
MdsNode* rowNode(const MdsEditor& editor, int row);
MdsNode* selectedNode(const MdsEditor& editor);
void selectRow(MdsEditor& editor, int row);
void invalidateRow(const MdsEditor& editor, int row);
bool onHeaderNotify(MdsEditor& editor, const NMHEADERA& notice, LRESULT& result);

// The cell editors (mds_cell_editor.cpp).
bool editCellsAsText();
void readEditCellsAsText();
void setEditCellsAsText(bool on);
void editCell(MdsEditor& editor, int row, int cell);
void editAt(MdsEditor& editor, int row, POINT point);
void openNameEditor(MdsEditor& editor, int row);
void openArgumentEditor(MdsEditor& editor, int row, int cell);
void continueEditing(MdsEditor& editor, int row, int cell);
void insertLikeRow(MdsEditor& editor, int row);
// The text of the open argument or text editor changed.
void fitCellEditorToText(MdsEditor& editor);
// The grid scrolled or moved: the open editor stays over its cell.
void cellEditorFollowGrid(MdsEditor& editor);
void closeAllEditors(MdsEditor& editor);
// Typed arguments (mds_typed_arguments.cpp): whether the cell opens its
// type's page or dialog, and running it; true when the value changed.
bool isTypedArgument(const MdsMacroNode& node, int cell);
bool editTypedArgument(MdsEditor& editor, MdsMacroNode& node, int cell);

// Node commands and the clipboard (mds_node_commands.cpp).
void expandFolder(MdsEditor& editor, MdsFolderNode& folder);
// Inserts a node into the target and gives it a grid row when the target is
// shown; the row's index. Marks the document modified.
int insertNodeRow(MdsEditor& editor, MdsFolderNode& target, std::unique_ptr<MdsNode> node);
void newCategory(MdsEditor& editor);
void newSublist(MdsEditor& editor);
void newItem(MdsEditor& editor, const std::string& name);
void newTextLine(MdsEditor& editor, bool comment);
void deleteNode(MdsEditor& editor, bool confirm);
void copyNode(MdsEditor& editor);
// Options on the clipboard are pasted before any text that is there too.
void pasteNodes(MdsEditor& editor);
// Whether the clipboard holds nodes as text, or options.
bool clipboardHasNodes();
UINT mdsClipboardFormat();

// Saving, finding and going to a line (mds_file_commands.cpp).
bool validateBeforeSaving(MdsEditor& editor);
// The findings dialog (mds_findings_dialog.cpp): true unless the user chose
// to save anyway; the editor is left at the node last shown.
bool reviewFindings(MdsEditor& editor, const std::vector<MdsError>& findings);
bool saveDocument(MdsEditor& editor);
bool saveDocumentAs(MdsEditor& editor);
void runFindDialog(MdsEditor& editor);
void findAgain(MdsEditor& editor);
void runGoToLineDialog(MdsEditor& editor);
bool askToSaveOnClose(MdsEditor& editor);
bool mergeDocument(MdsEditor& editor);

// Options and option nodes (mds_option_commands.cpp): the data sheet's
// option list, inserting a chosen or a new option, editing an option node.
void runOptionsDialog(MdsEditor& editor);
// Options go after a macro call or another option: whether the grid's
// selected row is one.
bool selectedRowTakesOptions(MdsEditor& editor);
void insertOption(MdsEditor& editor);
void insertNewOption(MdsEditor& editor);
void editOptionNode(MdsEditor& editor, MdsOptionNode& node, int row);
// Options copied in an option editor go into the folder as option nodes;
// false when the clipboard holds none.
bool pasteOptions(MdsEditor& editor, MdsFolderNode& target);

// The Info sheet (mds_info_sheet.cpp): changes the document when confirmed.
void runInfoSheet(MdsEditor& editor);

// Folder Properties of the folder in focus (mds_folder_properties.cpp).
void showFolderProperties(MdsEditor& editor);

// The right-button menus (mds_popup_menus.cpp): the grid's, with its entries
// set for a click over a row or below the last; the tree's.
HMENU makeGridToolsMenu(MdsEditor& editor, bool overRow);
HMENU makeTreeToolsMenu(MdsEditor& editor);
void showGridToolsMenu(MdsEditor& editor, bool overRow);
void attachTreeHook(MdsEditor& editor);
void editCellAtPopupPoint(MdsEditor& editor);
// Opens the document's help file at the selected macro call's topic.
void showMacroHelp(MdsEditor& editor);

// The font dialog for the editor's font (mds_font.cpp).
void chooseEditorFont(MdsEditor& editor);
