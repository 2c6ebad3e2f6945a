#pragma once
// A node of the master option tree on the clipboard ("VornOptListFormat"):
// the copy stays in the program, and the clipboard only announces it
// (delayed rendering). Pasting takes the held node while the program owns
// the format.

#include <windows.h>

#include <memory>

struct OptionTreeNode;

UINT optionTreeClipboardFormat();

// Holds the node (with its subtree) and puts the format on the clipboard
// for the program's frame (else the owner). false when the clipboard cannot
// be taken.
bool putOptionTreeNodeOnClipboard(HWND owner, std::unique_ptr<OptionTreeNode> node);

// The held node, or null when the clipboard holds no node of the program.
const OptionTreeNode* clipboardOptionTreeNode();
