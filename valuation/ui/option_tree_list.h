#pragma once
// A game system's master option tree shown as a flat, owner-drawn list box:
// each row holds a tree node, and the rows of an open folder's children
// follow it, indented by their depth. The open bit and the depth live in the
// node's flags while the tree is shown.

#include <windows.h>

#include <string_view>

struct OptionTreeNode;

constexpr uint32_t kOptionNodeOpen = 1u << 1;
constexpr int kOptionNodeDepthShift = 2;
constexpr uint32_t kOptionNodeDepthMask = 0xFFu << kOptionNodeDepthShift;

int optionNodeDepth(const OptionTreeNode& node);

// The node the row holds; null for a row that holds none.
OptionTreeNode* optionTreeNodeOfRow(HWND list, int row);
// Shows the node, closed and at the depth, in a new row at the place; the
// row it got.
int insertOptionTreeRow(HWND list, int row, OptionTreeNode& node, int depth);

// Fills the list with the chain's nodes at depth 0, every folder closed.
void fillOptionTreeList(HWND list, OptionTreeNode* first);
// Clears the open bits of every row's node.
void closeOptionTreeRows(HWND list);

void drawOptItem(const DRAWITEMSTRUCT& draw, HWND owner);
// What a dialog showing the list does with the list's own messages: it
// draws the rows (WM_DRAWITEM) and selects by a typed character
// (WM_CHARTOITEM). True, with the dialog procedure's result, for those.
bool handleOptionTreeListMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                 INT_PTR& result);
// Opens a closed folder in place (its children's rows follow it) or closes
// an open one.
void toggleOptionFolder(HWND list, int row, OptionTreeNode& node);
// Opens the folders down to the first folder, depth first, whose name begins
// the given name (without case). Its row, or -1 when there is none, the
// search went too deep or the list does not match the tree (after a
// message).
int openOptionFolderPath(HWND list, std::string_view name);
// Selects the next row, wrapping, whose name begins with the character.
void optionTreeTypeAhead(HWND list, char character);
