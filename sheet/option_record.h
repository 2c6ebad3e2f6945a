#pragma once
// Options: modifiers, adjustments and texts that change an item's cost or
// the sheet. Options form singly linked chains owned by their item.

#include "sheet/item_text.h"

#include <cstdint>
#include <memory>
#include <string_view>

// Option kinds are the keyword ids of the sheet format.
enum OptionKind : int32_t {
    kOptionAdj = 18,
    kOptionText = 29,
    kOptionExp = 56,
    kOptionFrac = 60,
    kOptionMult = 61,
    kOptionAdd = 62,
    kOptionPercent = 63,
    kOptionAuxCost = 65,
    kOptionAdjDistLevel = 121,
    kOptionAdjDistCost = 122,
};

enum OptionFlag : uint32_t {
    kOptionNoPrint = 1u << 0,
    kOptionNoEdit = 1u << 2,
    kOptionKeepOld = 1u << 3,
    kOptionUseMsg = 1u << 4,
    kOptionNoInherit = 1u << 5,
    kOptionEditDlgShift = 6,
    kOptionEditDlgMask = 7u << kOptionEditDlgShift,
};

struct OptionRecord {
    OptionRecord() = default;
    ~OptionRecord();
    OptionRecord(const OptionRecord&) = delete;
    OptionRecord& operator=(const OptionRecord&) = delete;
    OptionRecord(OptionRecord&&) noexcept = default;
    OptionRecord& operator=(OptionRecord&&) noexcept = default;

    std::unique_ptr<OptionRecord> next;
    int32_t dataSheetSerial = 0;
    int32_t kind = 0;
    uint32_t optionFlags = 0;
    ItemText name;
    ItemText sourceName; // "original"
    ItemText expression; // "exp"
    ItemText value;
    ItemText check;           // "checkexp": an expression, ';' and a message
    ItemText itemRef;         // variable name of another item
    ItemText itemRefCategory; // "itemrefcat"
    ItemText displayExp;      // "dispexp"
    ItemText alias;
    ItemText category;  // "cat"
    ItemText qualifier; // "qual"
    ItemText selItem;   // "selitem"
};

// Whether the kind carries name, expression and value in its file form
// (the others carry name and value).
bool optionKindHasExpression(int32_t kind);
bool isOptionKind(int32_t kind);

inline int optionEditDlg(const OptionRecord& option) {
    return static_cast<int>((option.optionFlags & kOptionEditDlgMask) >> kOptionEditDlgShift);
}
inline void setOptionEditDlg(OptionRecord& option, int mode) {
    option.optionFlags =
        (option.optionFlags & ~kOptionEditDlgMask) |
        ((static_cast<uint32_t>(mode) << kOptionEditDlgShift) & kOptionEditDlgMask);
}

// A node of a data sheet's option folder tree: an option, or a folder with a
// name and children.
struct OptionTreeNode {
    OptionTreeNode() = default;
    ~OptionTreeNode();
    OptionTreeNode(const OptionTreeNode&) = delete;
    OptionTreeNode& operator=(const OptionTreeNode&) = delete;

    static constexpr uint32_t kFolder = 1;

    std::unique_ptr<OptionTreeNode> next;
    uint32_t nodeFlags = 0;
    ItemText folderName;                        // folders only
    std::unique_ptr<OptionTreeNode> firstChild; // folders only
    OptionRecord option;                        // options only

    bool isFolder() const { return (nodeFlags & kFolder) != 0; }
};

// Deep copies. copyOptionFields copies the kind, the flag bits 0, 2-8, the
// name and the value (both must be present: false otherwise) and every other
// text that is present; not the serial nor the next link.
bool copyOptionFields(const OptionRecord& from, OptionRecord& to);
// A new option equal to the given one (serial included, next empty); null
// after "Insufficient memory.".
std::unique_ptr<OptionRecord> duplicateOption(const OptionRecord& option);
// A copy of the whole chain; null for an empty chain or after a failure.
std::unique_ptr<OptionRecord> copyOptionList(const OptionRecord* first);
// The same for callers that report failures themselves: throws
// std::bad_alloc.
std::unique_ptr<OptionRecord> cloneOptionList(const OptionRecord* first);
// Copies the node (a folder's name with all its children, or an option's
// fields) and appends the copy to the chain; the copy, or null after
// "Insufficient memory." (the chain is then unchanged).
OptionTreeNode* copyOptionTree(const OptionTreeNode& node, std::unique_ptr<OptionTreeNode>& chain);

// The first option of the tree, depth first through folders, whose name is
// the given one without case; null when none is.
const OptionRecord* findOptionInTree(const OptionTreeNode* first, std::string_view name);

// Same kind, and the same name, expression and value texts (exact).
bool optionsEqual(const OptionRecord& a, const OptionRecord& b);
