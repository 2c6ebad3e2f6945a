#include "sheet/item_record.h"

#include "sheet/block_pool.h"

void* ItemRecord::operator new(std::size_t size) {
    if (size != sizeof(ItemRecord))
        return ::operator new(size);
    return blockPoolOf<sizeof(ItemRecord)>().allocate();
}

void ItemRecord::operator delete(void* record, std::size_t size) noexcept {
    if (size != sizeof(ItemRecord))
        ::operator delete(record);
    else
        blockPoolOf<sizeof(ItemRecord)>().release(record);
}

ItemRecord::~ItemRecord() {
    // Sibling chains can be long: unlink them one record at a time. Children
    // recurse only as deep as sublists nest.
    std::unique_ptr<ItemRecord> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

static uint32_t field(uint32_t word, uint32_t mask, int shift) {
    return (word & mask) >> shift;
}

static uint32_t withField(uint32_t word, uint32_t mask, int shift, int value) {
    return (word & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask);
}

int itemEditDlg(const ItemRecord& item) {
    return static_cast<int>(field(item.flags, kItemEditDlgMask, kItemEditDlgShift));
}

void setItemEditDlg(ItemRecord& item, int mode) {
    item.flags = withField(item.flags, kItemEditDlgMask, kItemEditDlgShift, mode);
}

int itemRand(const ItemRecord& item) {
    const int raw = static_cast<int>(field(item.flags, kItemRandMask, kItemRandShift));
    return raw >= 0x100 ? raw - 0x200 : raw;
}

void setItemRand(ItemRecord& item, int value) {
    item.flags = withField(item.flags, kItemRandMask, kItemRandShift, value);
}

int itemSortMode(const ItemRecord& item) {
    return static_cast<int>(field(item.flags, kItemSortMask, kItemSortShift));
}

void setItemSortMode(ItemRecord& item, int mode) {
    item.flags = withField(item.flags, kItemSortMask, kItemSortShift, mode);
}

int itemPriority(const ItemRecord& item) {
    return static_cast<int>(field(item.flags2, kItem2PriorityMask, kItem2PriorityShift));
}

void setItemPriority(ItemRecord& item, int priority) {
    item.flags2 = withField(item.flags2, kItem2PriorityMask, kItem2PriorityShift, priority);
}

void setDataSheetId(ItemRecord& item, const std::string& id) {
    item.dataSheetId = id.substr(0, kMaxDataSheetId);
}

void freeItemContents(ItemRecord& item) {
    item.name.reset();
    item.sourceName.reset();
    item.sourceCategory.reset();
    item.category.reset();
    item.className.reset();
    item.lookupArray.reset();
    item.script.reset();
    item.format.reset();
    item.shortFormat.reset();
    item.varName.reset();
    item.checkExp.reset();
    item.checkMsg.reset();
    item.levelText.reset();
    item.defaultText.reset();
    item.defaultCostFormula.reset();
    item.value = ExprValue();
    item.costFormula.reset();
    item.totalCostFormula.reset();
    item.notes.reset();
    item.options.reset();
    item.adjustments.reset();
    item.requirement.reset();
    item.autoItems.reset();
    item.alias.reset();
    item.altFormats.clear();
    item.firstChild.reset();
}

static bool hasFlag2InSelfOrParent(const ItemRecord& item, ItemFlag2 flag) {
    return item.hasFlag2(flag) || (item.parent && item.parent->hasFlag2(flag));
}

bool allowsDuplicates(const ItemRecord& item) {
    return hasFlag2InSelfOrParent(item, kItem2DupExpected);
}

bool skipsAdjustments(const ItemRecord& item) {
    return hasFlag2InSelfOrParent(item, kItem2NoAdj);
}

bool skipsRequirementCheck(const ItemRecord& item) {
    return hasFlag2InSelfOrParent(item, kItem2NoPrereq);
}
