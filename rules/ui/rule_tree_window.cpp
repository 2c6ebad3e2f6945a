/*
 * Shows rules and category folders as tree items and flips a rule's tick on a click or the space
 * key. Each item's lParam points to its node and the node's treeItem holds the item, so either is
 * found from the other without a search; a node must therefore stay at its address while its item
 * exists. Ticks and open folders are shown purely by the choice of image. Clicks arrive through
 * the subclassed window procedure, keys and folder changes through onNotify, which the dialog has
 * to call.
 */
#include "rules/ui/rule_tree_window.h"

#include "core/ui/program_context.h"

#include <string>

namespace {

HTREEITEM itemOf(const RuleTreeNode& node) {
    return static_cast<HTREEITEM>(node.treeItem);
}

int addBitmap(HIMAGELIST images, const char* name) {
    HBITMAP bitmap = LoadBitmapA(programContext().instance, name);
    // The image list copies the bitmap, so it can be deleted right after. The null mask fits a
    // list created without ILC_MASK.
    const int index = ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    return index;
}

} // namespace

// "openlist" is loaded once just to measure it. All four bitmaps must have its size, because
// ImageList_Add derives the number of images from the width: a bitmap twice as wide would add two.
RuleTreeWindow::RuleTreeWindow(HWND tree) : SubclassedWindow(tree) {
    BITMAP size{};
    HBITMAP open = LoadBitmapA(programContext().instance, "openlist");
    GetObjectA(open, sizeof size, &size);
    DeleteObject(open);
    images_ = ImageList_Create(size.bmWidth, size.bmHeight, ILC_COLOR24, kImageCount, 0);
    indexes_[kTicked] = addBitmap(images_, "RULECHECKED");
    indexes_[kUnticked] = addBitmap(images_, "RULEUNCHECKED");
    indexes_[kOpenCategory] = addBitmap(images_, "openlist");
    indexes_[kClosedCategory] = addBitmap(images_, "closlist");
    TreeView_SetImageList(tree, images_, TVSIL_NORMAL);
}

RuleTreeWindow::~RuleTreeWindow() {
    // A tree view does not destroy the image list it was given.
    ImageList_Destroy(images_);
}

RuleTreeNode* RuleTreeWindow::nodeOf(HWND tree, HTREEITEM item) {
    if (!item)
        return nullptr;
    TVITEMA data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (!TreeView_GetItem(tree, &data))
        return nullptr;
    return reinterpret_cast<RuleTreeNode*>(data.lParam);
}

// The parent must already be in the tree, since a null parent item puts the node at the root.
// Folders start with the closed image.
void RuleTreeWindow::insertNode(RuleTreeNode& node, RuleTreeNode* parent) {
    const std::string text = node.getText();
    const int image = node.isGroup()    ? indexes_[kClosedCategory]
                      : node.isTicked() ? indexes_[kTicked]
                                        : indexes_[kUnticked];
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent ? itemOf(*parent) : TVI_ROOT;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.iImage = image;
    // The selected image is set to the same index, or selecting a node would change its picture.
    insert.item.iSelectedImage = image;
    insert.item.lParam = reinterpret_cast<LPARAM>(&node);
    node.treeItem = TreeView_InsertItem(getWindowHandle(), &insert);
}

// Deleting an item also deletes its children, whose nodes would keep their old handles. The node
// itself is not freed.
void RuleTreeWindow::removeNode(RuleTreeNode& node) {
    TreeView_DeleteItem(getWindowHandle(), itemOf(node));
    node.treeItem = nullptr;
}

void RuleTreeWindow::setImage(HTREEITEM item, int image) {
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    data.hItem = item;
    data.iImage = image;
    data.iSelectedImage = image;
    TreeView_SetItem(getWindowHandle(), &data);
}

void RuleTreeWindow::updateTick(RuleTreeNode& node) {
    // A rule can be attached to the tree before it is inserted, as a new one is while being
    // edited; it has no item to redraw yet.
    if (node.treeItem)
        setImage(itemOf(node), indexes_[node.isTicked() ? kTicked : kUnticked]);
}

void RuleTreeWindow::expandNode(RuleTreeNode& node, UINT action) {
    TreeView_Expand(getWindowHandle(), itemOf(node), action);
}

RuleTreeNode* RuleTreeWindow::selectedNode() const {
    HWND tree = getWindowHandle();
    return nodeOf(tree, TreeView_GetSelection(tree));
}

void RuleTreeWindow::selectNode(RuleTreeNode& node) {
    TreeView_SelectItem(getWindowHandle(), itemOf(node));
}

void RuleTreeWindow::refreshNode(RuleTreeNode& node) {
    const std::string text = node.getText();
    TVITEMA data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = itemOf(node);
    data.pszText = const_cast<char*>(text.c_str());
    HWND tree = getWindowHandle();
    TreeView_SetItem(tree, &data);
    // Changing the text leaves the item in its old place, so the siblings are sorted again.
    TreeView_SortChildren(tree, TreeView_GetParent(tree, itemOf(node)), FALSE);
}

void RuleTreeWindow::flipTick(RuleTreeNode& node) {
    // The image is taken from isTicked() afterwards, so a change the node refuses is not shown.
    node.setTicked(!node.isTicked());
    updateTick(node);
}

void RuleTreeWindow::onNotify(const NMHDR& header) {
    switch (header.code) {
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN&>(header).wVKey == VK_SPACE) {
            RuleTreeNode* node = selectedNode();
            if (node && node->isGroup())
                expandNode(*node, TVE_TOGGLE);
            else if (node)
                flipTick(*node);
        }
        break;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
        // The notification comes before the folder opens or closes, so the image follows the
        // announced action, not the present state.
        setImage(change.itemNew.hItem,
                 indexes_[change.action == TVE_EXPAND ? kOpenCategory : kClosedCategory]);
        break;
    }
    default:
        break;
    }
}

LRESULT RuleTreeWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        TVHITTESTINFO hit{};
        // The coordinates are signed: 0xFFFF means -1, not 65535.
        hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        HTREEITEM item = TreeView_HitTest(window, &hit);
        // Only the image flips the tick; a click on the text just selects. The message goes on to
        // the tree in both cases.
        RuleTreeNode* node = (hit.flags & TVHT_ONITEMICON) ? nodeOf(window, item) : nullptr;
        if (node && !node->isGroup())
            flipTick(*node);
    }
    return SubclassedWindow::handleMessage(window, message, wParam, lParam);
}
