/*
 * Manages the memory of item records and packs their flags and small numbers into two 32-bit
 * words. Records and extras come from block pools; a record without extras reads one shared
 * constant object until editExtras makes its own. The named accessors go through one getter and
 * one setter, supplying only the ItemFlagBits of their field. Compile-time checks over
 * kItemFlagRows stop the build when two rows share a bit or a keyword.
 */
#include "sheet/item_record.h"

#include "sheet/block_pool.h"
#include "sheet/item_flag_table.h"

void* ItemRecord::operator new(std::size_t size) {
    // A derived type of another size goes to the global heap, since the pool is set up for this
    // size alone. operator delete repeats the test, and the two must agree or a block returns to
    // the wrong allocator.
    if (size != sizeof(ItemRecord))
        return ::operator new(size);
    return blockPoolOf<sizeof(ItemRecord), alignof(ItemRecord)>().allocate();
}

void ItemRecord::operator delete(void* record, std::size_t size) noexcept {
    if (size != sizeof(ItemRecord))
        ::operator delete(record);
    else
        blockPoolOf<sizeof(ItemRecord), alignof(ItemRecord)>().release(record);
}

void* ItemExtras::operator new(std::size_t size) {
    if (size != sizeof(ItemExtras))
        return ::operator new(size);
    return blockPoolOf<sizeof(ItemExtras), alignof(ItemExtras)>().allocate();
}

void ItemExtras::operator delete(void* block, std::size_t size) noexcept {
    if (size != sizeof(ItemExtras))
        ::operator delete(block);
    else
        blockPoolOf<sizeof(ItemExtras), alignof(ItemExtras)>().release(block);
}

namespace {

// The extras of every record without its own, read for each of their
// fields: made when the program is built, so that reading it asks no guard,
// and never taken down, so that records taken down late at exit still read
// it.
union NoExtras {
    constexpr NoExtras() : extras() {}
    ~NoExtras() {}
    ItemExtras extras;
};
constinit const NoExtras kNoExtras;

} // namespace

const ItemExtras& ItemRecord::noExtras() {
    return kNoExtras.extras;
}

// The reference ends with dropExtras, which freeItemContents also calls.
ItemExtras& ItemRecord::editExtras() {
    if (!extras_)
        extras_ = std::make_unique<ItemExtras>();
    return *extras_;
}

ItemRecord::~ItemRecord() {
    // Sibling chains can be long: unlink them one record at a time. Children
    // recurse only as deep as sublists nest.
    std::unique_ptr<ItemRecord> rest = std::move(next);
    // Move assignment empties rest->next before it deletes the old record, so each destructor run
    // from here finds no next and does not recurse along the chain.
    while (rest)
        rest = std::move(rest->next);
}

// Each bit of a flag word belongs to one row at most.
static constexpr bool flagBitsAreDistinct() {
    uint32_t used[2] = {};
    for (const ItemFlagRow& row : kItemFlagRows) {
        if (row.bits.word != 1 && row.bits.word != 2)
            return false;
        uint32_t& word = used[row.bits.word - 1];
        // A row with mask 0x0C followed by one with 0x04 in the same word overlaps in 0x04 and
        // fails here.
        if ((word & row.bits.mask) != 0)
            return false;
        word |= row.bits.mask;
    }
    return true;
}
static_assert(flagBitsAreDistinct());

// A row is in files under a keyword of its own, or is run-time state.
static constexpr bool eachFlagKeywordIsItsOwn() {
    for (const ItemFlagRow& row : kItemFlagRows) {
        if ((row.keyword == 0) != (row.form == ItemFlagForm::runTime))
            return false;
        // The count includes the row itself, so a keyword used once gives 1; run-time rows, with
        // keyword 0, give 0.
        int uses = 0;
        for (const ItemFlagRow& other : kItemFlagRows)
            uses += row.keyword != 0 && other.keyword == row.keyword;
        if (uses > 1)
            return false;
    }
    return true;
}
static_assert(eachFlagKeywordIsItsOwn());

int itemFlagBits(const ItemRecord& item, const ItemFlagBits& bits) {
    const uint32_t word = bits.word == 1 ? item.flags : item.flags2;
    const uint32_t value = (word & bits.mask) >> bits.shift;
    if (!bits.isSigned)
        return static_cast<int>(value);
    // For a 9-bit field ones is 0x1FF and signBit 0x100. A stored 0x1FF then reads as 511 - 512 =
    // -1, while 255 lacks the sign bit and stays 255.
    const uint32_t ones = bits.mask >> bits.shift;
    const uint32_t signBit = ones ^ (ones >> 1);
    return (value & signBit) ? static_cast<int>(value) - static_cast<int>(signBit << 1)
                             : static_cast<int>(value);
}

void setItemFlagBits(ItemRecord& item, const ItemFlagBits& bits, int value) {
    uint32_t& word = bits.word == 1 ? item.flags : item.flags2;
    // Bits outside the field keep their value, and excess bits of the value are cut off without an
    // error: 300 in a signed 9-bit field reads back as 300 - 512 = -212.
    word = (word & ~bits.mask) | ((static_cast<uint32_t>(value) << bits.shift) & bits.mask);
}

constexpr ItemFlagBits kEditDlgBits{1, kItemEditDlgShift, kItemEditDlgMask};
// Of these four only this one is signed; -1 stored in another reads back as that field's largest
// value.
constexpr ItemFlagBits kRandBits{1, kItemRandShift, kItemRandMask, true};
constexpr ItemFlagBits kSortBits{1, kItemSortShift, kItemSortMask};
constexpr ItemFlagBits kPriorityBits{2, kItem2PriorityShift, kItem2PriorityMask};

int itemEditDlg(const ItemRecord& item) {
    return itemFlagBits(item, kEditDlgBits);
}

void setItemEditDlg(ItemRecord& item, int mode) {
    setItemFlagBits(item, kEditDlgBits, mode);
}

int itemRand(const ItemRecord& item) {
    return itemFlagBits(item, kRandBits);
}

void setItemRand(ItemRecord& item, int value) {
    setItemFlagBits(item, kRandBits, value);
}

int itemSortMode(const ItemRecord& item) {
    return itemFlagBits(item, kSortBits);
}

void setItemSortMode(ItemRecord& item, int mode) {
    setItemFlagBits(item, kSortBits, mode);
}

int itemPriority(const ItemRecord& item) {
    return itemFlagBits(item, kPriorityBits);
}

void setItemPriority(ItemRecord& item, int priority) {
    setItemFlagBits(item, kPriorityBits, priority);
}

void setDataSheetId(ItemRecord& item, const std::string& id) {
    item.dataSheetId = id.substr(0, kMaxDataSheetId);
}

void freeItemContents(ItemRecord& item) {
    item.name.reset();
    item.category.reset();
    item.varName.reset();
    item.levelText.reset();
    item.costFormula.reset();
    item.notes.reset();
    item.requirement.reset();
    item.value = ExprValue();
    item.dropExtras();
    item.firstChild.reset();
}

static bool hasFlag2InSelfOrParent(const ItemRecord& item, ItemFlag2 flag) {
    // A flag on a grandparent does not count: the lookup stops one level up.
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
