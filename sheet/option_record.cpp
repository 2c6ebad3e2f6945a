/*
 * Copies, compares and searches options, held in plain chains or as leaves of a folder tree.
 * cloneOption takes every field but the link into a fresh record, while copyOptionFields merges
 * into an existing one and keeps texts the source lacks. The clone functions let std::bad_alloc
 * through; duplicateOption, copyOptionList and copyOptionTree turn it into a message and a null
 * result. Folder nesting is followed by recursion when copying and by an explicit stack when
 * searching.
 */
#include "sheet/option_record.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"

#include <new>
#include <vector>

OptionRecord::~OptionRecord() {
    // Unlink one at a time so that a long chain does not recurse.
    std::unique_ptr<OptionRecord> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

// The loop covers siblings only; firstChild is freed afterwards as a member, so the call depth
// follows the nesting of folders.
OptionTreeNode::~OptionTreeNode() {
    std::unique_ptr<OptionTreeNode> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

bool optionKindHasExpression(int32_t kind) {
    return kind == kOptionAdj || kind == kOptionAuxCost || kind == kOptionAdjDistLevel ||
           kind == kOptionAdjDistCost;
}

bool isOptionKind(int32_t kind) {
    switch (kind) {
    case kOptionAdj:
    case kOptionText:
    case kOptionExp:
    case kOptionFrac:
    case kOptionMult:
    case kOptionAdd:
    case kOptionPercent:
    case kOptionAuxCost:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        return true;
    default:
        return false;
    }
}

static void copyIfPresent(const ItemText& from, ItemText& to) {
    if (from)
        to = from;
}

bool copyOptionFields(const OptionRecord& from, OptionRecord& to) {
    // Tested before the first write, so a false result leaves the target untouched. A present but
    // empty text passes.
    if (!from.name || !from.value)
        return false;
    constexpr uint32_t kCopiedFlags = kOptionNoPrint | kOptionNoEdit | kOptionKeepOld |
                                      kOptionUseMsg | kOptionNoInherit | kOptionEditDlgMask;
    to.kind = from.kind;
    // The mask is 0x1FD, so bit 1 and the bits from 9 up stay the target's own: 0x206 receiving
    // 0x001 becomes 0x203.
    to.optionFlags = (to.optionFlags & ~kCopiedFlags) | (from.optionFlags & kCopiedFlags);
    to.name = from.name;
    to.value = from.value;
    copyIfPresent(from.sourceName, to.sourceName);
    copyIfPresent(from.expression, to.expression);
    copyIfPresent(from.check, to.check);
    copyIfPresent(from.itemRef, to.itemRef);
    copyIfPresent(from.itemRefCategory, to.itemRefCategory);
    copyIfPresent(from.displayExp, to.displayExp);
    copyIfPresent(from.alias, to.alias);
    copyIfPresent(from.category, to.category);
    copyIfPresent(from.qualifier, to.qualifier);
    copyIfPresent(from.selItem, to.selItem);
    return true;
}

// Copies missing texts as missing, unlike copyOptionFields. A text field added to OptionRecord has
// to be added in both.
static std::unique_ptr<OptionRecord> cloneOption(const OptionRecord& option) {
    auto copy = std::make_unique<OptionRecord>();
    copy->dataSheetSerial = option.dataSheetSerial;
    copy->kind = option.kind;
    copy->optionFlags = option.optionFlags;
    copy->name = option.name;
    copy->sourceName = option.sourceName;
    copy->expression = option.expression;
    copy->value = option.value;
    copy->check = option.check;
    copy->itemRef = option.itemRef;
    copy->itemRefCategory = option.itemRefCategory;
    copy->displayExp = option.displayExp;
    copy->alias = option.alias;
    copy->category = option.category;
    copy->qualifier = option.qualifier;
    copy->selItem = option.selItem;
    return copy;
}

std::unique_ptr<OptionRecord> duplicateOption(const OptionRecord& option) {
    try {
        return cloneOption(option);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

std::unique_ptr<OptionRecord> cloneOptionList(const OptionRecord* first) {
    std::unique_ptr<OptionRecord> head;
    // tail is the empty link that receives the next copy, so order is kept and the first needs no
    // special case. If an allocation throws, head frees the part already built.
    std::unique_ptr<OptionRecord>* tail = &head;
    for (const OptionRecord* option = first; option; option = option->next.get()) {
        *tail = cloneOption(*option);
        tail = &(*tail)->next;
    }
    return head;
}

// An empty chain also gives null, so only null for a non-null first tells of a failure.
std::unique_ptr<OptionRecord> copyOptionList(const OptionRecord* first) {
    try {
        return cloneOptionList(first);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

static std::unique_ptr<OptionTreeNode> cloneTree(const OptionTreeNode& node) {
    auto copy = std::make_unique<OptionTreeNode>();
    copy->nodeFlags = node.nodeFlags;
    if (node.isFolder()) {
        copy->folderName = node.folderName;
        std::unique_ptr<OptionTreeNode>* tail = &copy->firstChild;
        for (const OptionTreeNode* child = node.firstChild.get(); child;
             child = child->next.get()) {
            *tail = cloneTree(*child);
            tail = &(*tail)->next;
        }
    } else {
        // copyOptionFields leaves the serial out, so it is set here.
        copy->option.dataSheetSerial = node.option.dataSheetSerial;
        copyOptionFields(node.option, copy->option);
    }
    return copy;
}

OptionTreeNode* copyOptionTree(const OptionTreeNode& node, std::unique_ptr<OptionTreeNode>& chain) {
    std::unique_ptr<OptionTreeNode> copy;
    try {
        // Built complete before the chain is touched. The copy has no next, since cloneTree does
        // not follow the siblings of the node it is given.
        copy = cloneTree(node);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
    std::unique_ptr<OptionTreeNode>* tail = &chain;
    while (*tail)
        tail = &(*tail)->next;
    *tail = std::move(copy);
    return tail->get();
}

bool optionsEqual(const OptionRecord& a, const OptionRecord& b) {
    // A missing text and an empty one differ here; flags, serial and the remaining texts are not
    // compared.
    return a.kind == b.kind && a.name == b.name && a.expression == b.expression &&
           a.value == b.value;
}

// With a stack of its own: the tree comes from data sheets.
const OptionRecord* findOptionInTree(const OptionTreeNode* first, std::string_view name) {
    std::vector<const OptionTreeNode*> pending{first};
    while (!pending.empty()) {
        const OptionTreeNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next.get()) {
            if (node->isFolder()) {
                // The children are pushed last and so popped first: a folder holding x, followed
                // by y, is searched x, then y. Either pointer may be null, which the inner loop
                // skips.
                pending.push_back(node->next.get());
                pending.push_back(node->firstChild.get());
                break;
            }
            if (equalTextNoCase(textOrEmpty(node->option.name), name))
                return &node->option;
        }
    }
    return nullptr;
}
