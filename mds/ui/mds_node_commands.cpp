// The commands that add, remove and move nodes of the macro data sheet
// editor, and the clipboard that carries nodes as their .mds text.

#include "core/host.h"
#include "core/io_exception.h"
#include "core/string_ids.h"
#include "core/ui/global_memory.h"
#include "core/ui/program_context.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "valuation/ui/option_clipboard.h"

#include <new>

namespace {

// The grid's selected row when the folder is the one shown.
int selectionFor(const MdsEditor& editor, const MdsFolderNode& folder) {
    // The grid's rows belong to shownFolder alone, so its selected row says nothing about a
    // position in another folder. insertNode then gets kFolderNotShown instead of a row.
    return editor.shownFolder == &folder ? selectedRow(editor) : kFolderNotShown;
}

// The lookup uses find, so a folder with no tree item is left alone; operator[] would add an empty
// entry for it. A new folder therefore needs its tree item before this call.
void startLabelEdit(MdsEditor& editor, MdsFolderNode& folder) {
    const auto found = editor.treeItems.find(&folder);
    if (found != editor.treeItems.end())
        TreeView_EditLabel(editor.tree, found->second);
}

void showClipboardError(bool writing, int code) {
    showMessageCaption(nullptr, "Error", kMessageExclamation,
                       "An error occurred %s the clipboard data (%d).",
                       writing ? "writing" : "reading", code);
}

// An empty result covers each way of getting no text, and pasteNodes stops on it. A clipboard that
// can't be opened gives it without a message, while missing data or a failed lock is reported
// here.
std::string clipboardText() {
    std::string text;
    if (!OpenClipboard(programContext().frameWindow))
        return text;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) {
        showMessageCaption(nullptr, "Error", kMessageExclamation, "%s",
                           "Couldn't get data from clipboard");
    } else if (const char* locked = static_cast<const char*>(GlobalLock(data))) {
        // A global block can be larger than its text and need not end in a null, so the search for
        // the end stops at the block's size. The text is copied while the block is locked, since
        // the data is not ours after CloseClipboard.
        text.assign(locked, strnlen(locked, GlobalSize(data)));
        GlobalUnlock(data);
    } else {
        showMessageCaption(nullptr, "Error", kMessageExclamation, "%s",
                           "Unable to lock clipboard data.");
    }
    CloseClipboard();
    return text;
}

// IsClipboardFormatAvailable works without opening the clipboard, so the menus can ask this each
// time they are built.
bool clipboardHasNodeText() {
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(mdsClipboardFormat());
}

} // namespace

void expandFolder(MdsEditor& editor, MdsFolderNode& folder) {
    const auto found = editor.treeItems.find(&folder);
    if (found != editor.treeItems.end())
        TreeView_Expand(editor.tree, found->second, TVE_EXPAND);
}

// The document takes the node first, because the index it returns is also the row in the grid. A
// row is added and selected only when the target is the folder shown; otherwise the grid shows
// other nodes and must stay as it is. The document is marked modified either way, so callers need
// not do it.
int insertNodeRow(MdsEditor& editor, MdsFolderNode& target, std::unique_ptr<MdsNode> node) {
    // Taken before the move, after which node is empty. The row is given this address.
    MdsNode& inserted = *node;
    const auto index = static_cast<int>(
        insertNode(editor.document, &target, std::move(node), selectionFor(editor, target)));
    if (editor.shownFolder == &target) {
        SendMessageA(editor.grid, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(&inserted));
        selectRow(editor, index);
    }
    markModified(editor);
    return index;
}

// The static registers the name once, at the first call. Windows gives the same number for the
// same name in every program of the session, so nodes can pass between two running editors.
UINT mdsClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("VornMDSMacroFormat");
    return format;
}

// Options held by the option clipboard count as well as text. pasteNodes tries the two in this
// same order.
bool clipboardHasNodes() {
    return clipboardOptions() || clipboardHasNodeText();
}

// The category is inserted without a parent, so it doesn't go through insertNodeRow and has to
// mark the document modified itself. The tree item must exist before the folder is selected and
// its label opened for editing.
void newCategory(MdsEditor& editor) {
    SetFocus(editor.tree);
    std::string name = "Untitled";
    makeUniqueName(editor.document.categories, name);
    auto category = std::make_unique<MdsCategoryNode>(name, 0);
    MdsCategoryNode& added = *category;
    insertNode(editor.document, nullptr, std::move(category));
    addTreeItems(editor, added, TVI_ROOT);
    selectFolder(editor, added);
    startLabelEdit(editor, added);
    markModified(editor);
}

// The sublist goes into the document first, because the place of its tree item is worked out from
// its index there. Only then can the tree select it and open its label.
void newSublist(MdsEditor& editor) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target)
        return;
    SetFocus(editor.tree);
    std::string name = "Untitled";
    makeUniqueName(target->children, name);
    auto sublist = std::make_unique<MdsSublistNode>(name, target->depth + 1);
    MdsSublistNode& added = *sublist;
    insertNodeRow(editor, *target, std::move(sublist));
    // The tree lists the sublists of a folder in their order.
    TVINSERTSTRUCTA insert{};
    insert.hParent = editor.treeItems[target];
    const int index = indexInParent(editor.document, added);
    // At index 2 the new item goes after the tree item of children[1]. Index 0 has no sibling
    // before it, hence TVI_FIRST.
    insert.hInsertAfter =
        index == 0
            ? TVI_FIRST
            : editor.treeItems[static_cast<MdsFolderNode*>(target->children[index - 1].get())];
    // The tree copies the text while inserting and only reads it, which is why the const_cast is
    // harmless. lParam keeps the node's bare address, so the item must not be used once the node
    // is gone.
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(added.name.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(&added);
    editor.treeItems[&added] = TreeView_InsertItem(editor.tree, &insert);
    expandFolder(editor, *target);
    selectFolder(editor, added);
    startLabelEdit(editor, added);
}

// An empty name makes a row still to be named: it is flagged isNew and the name editor opens on
// it. A given name is resolved before the argument editor opens, because isTypedArgument answers
// false for a macro without a definition.
void newItem(MdsEditor& editor, const std::string& name) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target)
        return;
    SetFocus(editor.grid);
    auto node = std::make_unique<MdsMacroNode>(name, target->depth + 1);
    MdsMacroNode& added = *node;
    expandFolder(editor, *target);
    const int row = insertNodeRow(editor, *target, std::move(node));
    if (name.empty()) {
        added.isNew = true;
        openNameEditor(editor, row);
    } else {
        resolveMacro(added, editor.document);
        showInHeader(editor, &added);
        openArgumentEditor(editor, row, 0);
    }
}

void newTextLine(MdsEditor& editor, bool comment) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target)
        return;
    SetFocus(editor.grid);
    std::unique_ptr<MdsNode> node;
    if (comment)
        node = std::make_unique<MdsCommentNode>("", target->depth + 1);
    else
        node = std::make_unique<MdsTextNode>("", target->depth + 1);
    expandFolder(editor, *target);
    editCell(editor, insertNodeRow(editor, *target, std::move(node)), 0);
}

// The window noted in focusWindow decides what goes: the selected folder for the tree, the
// selected row's node otherwise. Only folders are asked about, and only when confirm is set.
void deleteNode(MdsEditor& editor, bool confirm) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target)
        return;
    const bool fromTree = editor.focusWindow == editor.tree;
    MdsNode* node = fromTree ? target : selectedNode(editor);
    if (!node)
        return;
    if (node->isFolder() && confirm &&
        showMessageCaption(editor.window, "Delete?", kMessageQuestion | kMessageYesNo,
                           "Are you sure you want to delete the %s folder?",
                           static_cast<MdsFolderNode*>(node)->name.c_str()) != kAnswerYes)
        return;
    if (fromTree) {
        // The grid's rows hold addresses of nodes in the shown folder, so the grid is emptied
        // before the folder leaves the document.
        editor.shownFolder = nullptr;
        SendMessageA(editor.grid, LB_RESETCONTENT, 0, 0);
        // The detached folder stays alive in removed until the function returns, so it outlasts
        // the rebuilding of the tree, whose old items still refer to it.
        std::unique_ptr<MdsNode> removed = detachNode(editor.document, *target);
        if (!removed) {
            showMessageCaption(nullptr, "Error", kMessageExclamation, "Unable to delete %s",
                               target->name.c_str());
            return;
        }
        rebuildTree(editor);
        markModified(editor);
        return;
    }
    // Read before the row is deleted, since the list box loses its selection with that row.
    const int row = selectedRow(editor);
    std::unique_ptr<MdsNode> removed = detachNode(editor.document, *node);
    if (!removed)
        return;
    SendMessageA(editor.grid, LB_DELETESTRING, row, 0);
    if (removed->isFolder())
        rebuildTree(editor);
    // The selection stays at the same place where it can. Deleting row 1 of 5 selects row 1 again,
    // now the node that followed; deleting row 4 of 5 leaves a count of 4 and selects row 3, the
    // new last one.
    const int count = static_cast<int>(SendMessageA(editor.grid, LB_GETCOUNT, 0, 0));
    if (count > 0)
        selectRow(editor, std::min(row, count - 1));
    showInHeader(editor, selectedNode(editor));
    markModified(editor);
}

void copyNode(MdsEditor& editor) {
    const bool fromTree = editor.focusWindow == editor.tree;
    MdsNode* node = fromTree ? selectedFolder(editor) : selectedNode(editor);
    if (!node)
        return;
    // The text is written in full before the clipboard is opened, so a failure here leaves the
    // clipboard's present contents alone.
    std::string text;
    try {
        text = writeText(*node);
    } catch (IOException code) {
        showClipboardError(true, code);
        return;
    } catch (const std::bad_alloc&) {
        showClipboardError(true, kIoOutOfMemory);
        return;
    }
    if (text.empty())
        return;
    if (!OpenClipboard(programContext().frameWindow)) {
        showMessageId(kMessageStop, IDS_CANT_OPEN_CLIPBOARD);
        return;
    }
    EmptyClipboard();
    // Each format gets a block of its own, because a block accepted by SetClipboardData belongs to
    // the system from then on. If one format fails, UniqueGlobal frees its block and the loop
    // still goes on to the other.
    for (const UINT format : {mdsClipboardFormat(), static_cast<UINT>(CF_TEXT)})
        if (UniqueGlobal block = stringToGlobal(text);
            block && SetClipboardData(format, block.get()))
            block.release(); // the clipboard owns it now
    CloseClipboard();
}

// Options on the option clipboard win over text: once pasteOptions returns true, the text is not
// looked at. Text is read into separate nodes, resolved and then merged into the selected folder.
void pasteNodes(MdsEditor& editor) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target || pasteOptions(editor, *target) || !clipboardHasNodeText())
        return;
    const std::string text = clipboardText();
    if (text.empty())
        return;
    // The nodes are collected outside the document's tree, so a read that fails halfway merges
    // nothing.
    MdsNodes nodes;
    try {
        nodes = readNodesFromText(editor.document, text);
    } catch (IOException code) {
        // kIoReported ends the paste without a message from here; other codes are shown.
        if (code != kIoReported)
            showClipboardError(false, code);
        return;
    } catch (const std::bad_alloc&) {
        showClipboardError(false, kIoOutOfMemory);
        return;
    }
    // Done before the merge, which empties this list. A folder resolves the macros below it, and
    // the remaining kinds need no definition.
    for (auto& node : nodes) {
        if (node->kind == kMdsMacro)
            resolveMacro(static_cast<MdsMacroNode&>(*node), editor.document);
        else if (node->isFolder())
            resolveAllMacros(static_cast<MdsFolderNode&>(*node), editor.document);
    }
    mergeNodesInto(editor.document, std::move(nodes), target);
    markModified(editor);
    // The pasted text may bring folders, so the tree is rebuilt as a whole and the target is
    // selected again afterwards.
    rebuildTree(editor);
    selectFolder(editor, *target);
}
