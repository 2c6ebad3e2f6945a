/*
 * Shows a tree of option nodes as the rows of one list box and keeps the two in step. Each row's
 * item data points at its node, and the node's flags carry its depth and open state, which drawing
 * and closing read back. Opening a folder inserts its children's rows right below it; closing
 * deletes the deeper rows that follow. openOptionFolderPath searches the tree itself by name, then
 * walks the rows and opens the folders on the way. The list owns no nodes, so they must outlive
 * their rows.
 */
#include "valuation/ui/option_tree_list.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "core/ui/bitmap_drawing.h"
#include "sheet/option_record.h"
#include "valuation/option_values.h"

#include <cctype>
#include <vector>

namespace {

constexpr int kTextLeft = 4;
constexpr int kIndentPerLevel = 16;
constexpr int kBitmapGap = 4;
// Folders deeper than this are not searched: the file decides the depth.
constexpr std::size_t kMaxSearchDepth = 20;

struct FolderMark {
    UniqueBitmap bitmap;
    BITMAP size{};
};

const FolderMark& folderMark(bool open) {
    static FolderMark marks[2];
    FolderMark& mark = marks[open ? 1 : 0];
    if (!mark.bitmap)
        mark.bitmap = loadBitmapInfo(open ? "openlist" : "closlist", mark.size);
    return mark;
}

// Replaces only the eight depth bits: depth 3 is stored as 3 << 2 = 12, beside the open bit's 2.
// The mask cuts off higher bits, so 256 would read back as 0.
void setDepth(OptionTreeNode& node, int depth) {
    node.nodeFlags =
        (node.nodeFlags & ~kOptionNodeDepthMask) |
        ((static_cast<uint32_t>(depth) << kOptionNodeDepthShift) & kOptionNodeDepthMask);
}

int rowCount(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

const std::string& nodeName(const OptionTreeNode& node) {
    return textOrEmpty(node.isFolder() ? node.folderName : node.option.name);
}

// An empty prefix matches nothing, so findFolderPath passes over a folder without a name.
bool beginsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.size() >= prefix.size() &&
           equalTextNoCase(text.substr(0, prefix.size()), prefix);
}

// The row text of an option; false for a kind the list cannot show.
bool optionRowText(const OptionRecord& option, std::string& text) {
    const std::string& name = textOrEmpty(option.name);
    switch (option.kind) {
    case kOptionAdj:
    case kOptionExp:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        text = name;
        return true;
    case kOptionText:
    case kOptionFrac:
    case kOptionMult:
    case kOptionAdd:
    case kOptionPercent:
        text = name + ": " + skipValuePrefix(textOrEmpty(option.value).c_str());
        return true;
    case kOptionAuxCost:
        text = name + ": " + textOrEmpty(option.expression);
        return true;
    default:
        return false;
    }
}

// The folders from the top down to the first folder, depth first, whose
// name begins the name; empty when there is none or the search went too
// deep (after its message).
std::vector<OptionTreeNode*> findFolderPath(OptionTreeNode* first, std::string_view name) {
    // Holds the folders above the current node, so the walk needs no recursion. When a chain of
    // siblings ends, the last folder is popped and the walk goes on with that folder's next
    // sibling; an empty path at that point means the whole tree was seen.
    std::vector<OptionTreeNode*> path;
    OptionTreeNode* node = first;
    while (true) {
        if (!node) {
            if (path.empty())
                return path;
            node = path.back()->next.get();
            path.pop_back();
            continue;
        }
        if (node->isFolder()) {
            // The folder's name must begin the searched one: "Armor, heavy" finds a folder
            // "Armor", not the reverse. A folder is tested before its children, so the shallower
            // match on a branch wins.
            if (beginsWith(name, nodeName(*node))) {
                path.push_back(node);
                return path;
            }
            if (node->firstChild) {
                // With 19 folders above, this one would be the twentieth, and the whole search
                // ends here, even if a later sibling would match.
                if (path.size() + 1 >= kMaxSearchDepth) {
                    showMessage("Recursed too far in option list search");
                    return {};
                }
                path.push_back(node);
                node = node->firstChild.get();
                continue;
            }
        }
        node = node->next.get();
    }
}

} // namespace

int optionNodeDepth(const OptionTreeNode& node) {
    return static_cast<int>((node.nodeFlags & kOptionNodeDepthMask) >> kOptionNodeDepthShift);
}

OptionTreeNode* optionTreeNodeOfRow(HWND list, int row) {
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<OptionTreeNode*>(data);
}

int insertOptionTreeRow(HWND list, int row, OptionTreeNode& node, int depth) {
    setDepth(node, depth);
    node.nodeFlags &= ~kOptionNodeOpen;
    // The list box has to be owner-drawn without LBS_HASSTRINGS: then the pointer passed as the
    // string is itself stored as the item data, which optionTreeNodeOfRow and drawOptItem read
    // back.
    return static_cast<int>(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                                         reinterpret_cast<LPARAM>(&node)));
}

void fillOptionTreeList(HWND list, OptionTreeNode* first) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int row = 0;
    for (OptionTreeNode* node = first; node; node = node->next.get())
        insertOptionTreeRow(list, row++, *node, 0);
}

void closeOptionTreeRows(HWND list) {
    const int count = rowCount(list);
    for (int row = 0; row < count; ++row) {
        if (OptionTreeNode* node = optionTreeNodeOfRow(list, row))
            node->nodeFlags &= ~kOptionNodeOpen;
    }
}

void drawOptItem(const DRAWITEMSTRUCT& draw, HWND /*owner*/) {
    if (draw.itemID == static_cast<UINT>(-1))
        return;
    HDC dc = draw.hDC;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &draw.rcItem, nullptr, 0, nullptr);
    const auto* node = reinterpret_cast<const OptionTreeNode*>(draw.itemData);
    if (node) {
        int x = draw.rcItem.left + kTextLeft + kIndentPerLevel * optionNodeDepth(*node);
        std::string text;
        int y = draw.rcItem.top;
        if (node->isFolder()) {
            const FolderMark& mark = folderMark((node->nodeFlags & kOptionNodeOpen) != 0);
            if (mark.bitmap) {
                const int top = draw.rcItem.top +
                                (draw.rcItem.bottom - draw.rcItem.top - mark.size.bmHeight) / 2;
                drawTransparentBitmap(dc, mark.bitmap.get(), x, top, RGB(255, 255, 255));
                x += mark.size.bmWidth + kBitmapGap;
            }
            ++y;
            text = nodeName(*node);
        } else if (!optionRowText(node->option, text)) {
            showMessage("Error: missing case in drawOptItem");
            return;
        }
        TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &draw.rcItem);
}

bool handleOptionTreeListMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                 INT_PTR& result) {
    switch (message) {
    case WM_DRAWITEM:
        drawOptItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), dialog);
        result = TRUE;
        return true;
    case WM_CHARTOITEM:
        optionTreeTypeAhead(reinterpret_cast<HWND>(lParam), static_cast<char>(LOWORD(wParam)));
        // The list box is not to move the selection itself.
        result = -2;
        return true;
    default:
        return false;
    }
}

void toggleOptionFolder(HWND list, int row, OptionTreeNode& node) {
    // Redrawing is off while rows come and go, so the list has to be invalidated once it is on
    // again.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    const int depth = optionNodeDepth(node);
    const bool opening = (node.nodeFlags & kOptionNodeOpen) == 0;
    if (opening) {
        int at = row + 1;
        for (OptionTreeNode* child = node.firstChild.get(); child; child = child->next.get())
            insertOptionTreeRow(list, at++, *child, depth + 1);
    } else {
        // Deleting moves the rows up, so the next candidate is always row + 1. With depths 1, 2,
        // 3, 2, 1 from the folder down, three rows go and the last one stops the loop; rows of
        // nested open folders thus go too, with their open bits cleared.
        while (row + 1 < rowCount(list)) {
            OptionTreeNode* below = optionTreeNodeOfRow(list, row + 1);
            if (!below || optionNodeDepth(*below) <= depth)
                break;
            below->nodeFlags &= ~kOptionNodeOpen;
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row + 1), 0);
        }
    }
    node.nodeFlags ^= kOptionNodeOpen;
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    const auto top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    if (!opening || row == top)
        return;
    RECT rowRect{};
    RECT client{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&rowRect));
    GetClientRect(list, &client);
    // Unless two more rows of this height fit below the folder, it is scrolled to the top to make
    // room for its children. With a row from 74 to 90 and a client bottom of 120, 90 + 32 = 122 is
    // too much.
    if (rowRect.bottom + 2 * (rowRect.bottom - rowRect.top) > client.bottom)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
}

int openOptionFolderPath(HWND list, std::string_view name) {
    if (name.empty() || rowCount(list) == 0)
        return -1;
    const std::vector<OptionTreeNode*> path = findFolderPath(optionTreeNodeOfRow(list, 0), name);
    // The row is not reset between folders: a child's row lies below its parent's and is there
    // only once the parent is open, so the path must be worked from the top down.
    int row = 0;
    for (OptionTreeNode* folder : path) {
        const int count = rowCount(list);
        while (row < count && optionTreeNodeOfRow(list, row) != folder) {
            if (!optionTreeNodeOfRow(list, row)) {
                showMessage("Error setting current option");
                return -1;
            }
            ++row;
        }
        if (row >= count) {
            showMessage("Error finding option list");
            return -1;
        }
        if (!(folder->nodeFlags & kOptionNodeOpen))
            toggleOptionFolder(list, row, *folder);
    }
    return path.empty() ? -1 : row;
}

void optionTreeTypeAhead(HWND list, char character) {
    const int count = rowCount(list);
    if (count == 0)
        return;
    const int start = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    const int wanted = std::toupper(static_cast<unsigned char>(character));
    for (int step = 1; step <= count; ++step) {
        // Without a selection start is -1 and the first step gives row 0. With 5 rows and row 3
        // selected, the order is 4, 0, 1, 2; reaching 3 again ends the search and leaves the
        // selection.
        const int row = ((start < 0 ? -1 : start) + step) % count;
        if (row == start)
            return;
        const OptionTreeNode* node = optionTreeNodeOfRow(list, row);
        const std::string& name = node ? nodeName(*node) : std::string();
        if (!name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == wanted) {
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the dialog gets no notice of this selection.
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            return;
        }
    }
}
