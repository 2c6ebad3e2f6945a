#pragma once
// Items and sublists: every entry of a sheet list, of a list inside a sheet
// dialog and of a data sheet's catalogue. A sublist is a folder of further
// records. Sibling chains own their records through next; a sublist owns its
// children through firstChild.

#include "expr/expr_value.h"
#include "sheet/data_sheet_id.h"
#include "sheet/item_extras.h"
#include "sheet/item_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

struct CharacterSheet;
struct ExprSymbol;
class ItemListBox;
struct SheetListRecord;

enum ItemKind : int8_t {
    kItemKindItem = 0,
    kItemKindSublist = 1,
};

// The bits of the two flag words, from sheet/item_flags.def: a flag is its
// bit, a field of several bits has its lowest bit (...Shift) and its mask
// (...Mask).
enum ItemFlag : uint32_t {};  // of flags
enum ItemFlag2 : uint32_t {}; // of flags2

template <int word>
using ItemFlagOfWord = std::conditional_t<word == 1, ItemFlag, ItemFlag2>;

#define VELL_ITEM_FLAG(name, word, bit, keyword, form, property, compared)                         \
    inline constexpr ItemFlagOfWord<word> name{1u << (bit)};
#define VELL_ITEM_FIELD(name, word, bit, width, keyword, form, property, compared)                 \
    inline constexpr int name##Shift = bit;                                                        \
    inline constexpr ItemFlagOfWord<word> name##Mask{((1u << (width)) - 1) << (bit)};
#include "sheet/item_flags.def"
#undef VELL_ITEM_FLAG
#undef VELL_ITEM_FIELD

// Where a flag or a field sits in the flag words.
struct ItemFlagBits {
    int word; // 1 flags, 2 flags2
    int shift;
    uint32_t mask;
    bool isSigned = false; // a field holding a two's-complement number
};

// Records nest at most this deep (the top of a list is depth 0): a sublist
// stands above this depth less one, since it is written with the list of
// its children even when that is empty. The file readers refuse anything
// deeper, so that no file can exhaust their stack, and nothing is placed
// deeper, so that every sheet written can be read again.
constexpr int kMaxItemDepth = 64;
static_assert(kMaxItemDepth <= INT16_MAX);

struct ItemRecord {
    ItemRecord() = default;
    // Frees the rest of the sibling chain and the children without deep
    // recursion, so long lists cannot exhaust the stack.
    ~ItemRecord();
    ItemRecord(const ItemRecord&) = delete;
    ItemRecord& operator=(const ItemRecord&) = delete;
    // Records come from a pool of their own: sheets hold them by the ten
    // thousand, made and freed together.
    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size) noexcept;

    // The numbers and links come first, packed without gaps: a sheet holds
    // its records by the ten thousand.
    std::unique_ptr<ItemRecord> next;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int32_t reevaluationGuard = 0;
    int32_t dataSheetSerial = 0;
    int32_t index = 0;
    int32_t line = -1;
    int16_t depth = 0; // at most kMaxItemDepth
    int8_t kind = kItemKindItem;
    DataSheetId dataSheetId;         // "dsid"
    ItemRecord* parent = nullptr;    // not owned
    CharacterSheet* sheet = nullptr; // not owned
    SheetListRecord* list = nullptr; // not owned; null inside a sublist
    ItemListBox* listBox = nullptr;  // not owned
    // The texts nearly every item of a sheet sets; the rest are extras.
    ItemText name;
    ItemText category; // "cat"
    ItemText varName;
    ItemText levelText;   // "level"
    ItemText costFormula; // "formula"
    ItemText notes;
    ItemText requirement; // "prereq"
    double baseLevel = 0.0;
    ExprValue value;
    ExprSymbol* valueVariable = nullptr; // owned by the sheet's table
    double cost = 0.0;
    ExprSymbol* costVariable = nullptr; // owned by the sheet's table
    double totalCost = 0.0;
    std::unique_ptr<ItemRecord> firstChild;

    // The fields few items set: a record without them reads them as missing,
    // empty or zero, and makes them on the first write.
    const ItemExtras& extras() const { return extras_ ? *extras_ : noExtras(); }
    ItemExtras& editExtras();
    // Makes the extras only for a value other than the field's default, so
    // that results reset on every recalculation stay out of line.
    template <typename Value>
    void setExtra(Value ItemExtras::*field, Value value) {
        if (extras_ || !(value == noExtras().*field))
            editExtras().*field = value;
    }
    bool hasExtras() const { return extras_ != nullptr; }
    void dropExtras() noexcept { extras_.reset(); }
    void swapExtras(ItemRecord& other) noexcept { extras_.swap(other.extras_); }

    bool isSublist() const { return kind == kItemKindSublist; }
    bool hasFlag(ItemFlag flag) const { return (flags & flag) != 0; }
    bool hasFlag2(ItemFlag2 flag) const { return (flags2 & flag) != 0; }

  private:
    static const ItemExtras& noExtras();

    std::unique_ptr<ItemExtras> extras_;
};

// A text field of a record, one of its own or one of its extras: what
// tables of fields hold.
class ItemTextField {
  public:
    constexpr ItemTextField(ItemText ItemRecord::*field) : own_(field) {}
    constexpr ItemTextField(ItemText ItemExtras::*field) : extra_(field) {}

    const ItemText& of(const ItemRecord& item) const {
        return own_ ? item.*own_ : item.extras().*extra_;
    }
    // Makes the record's extras when the field is one of them.
    ItemText& editOf(ItemRecord& item) const {
        return own_ ? item.*own_ : item.editExtras().*extra_;
    }

  private:
    ItemText ItemRecord::*own_ = nullptr;
    ItemText ItemExtras::*extra_ = nullptr;
};

// Any flag or field: 0 or 1 for a flag, the field's value for a field. The
// setter keeps the low bits of the value that fit.
int itemFlagBits(const ItemRecord& item, const ItemFlagBits& bits);
void setItemFlagBits(ItemRecord& item, const ItemFlagBits& bits, int value);

// The multi-bit fields of the flag words.
int itemEditDlg(const ItemRecord& item);
void setItemEditDlg(ItemRecord& item, int mode);
int itemRand(const ItemRecord& item); // signed 9-bit
void setItemRand(ItemRecord& item, int value);
int itemSortMode(const ItemRecord& item);
void setItemSortMode(ItemRecord& item, int mode);
int itemPriority(const ItemRecord& item);
void setItemPriority(ItemRecord& item, int priority);

// Keeps the first 4 characters of a data-sheet id.
void setDataSheetId(ItemRecord& item, const std::string& id);

// Releases everything the record owns (texts, extras with options and
// alternate formats, children) and leaves it as a new record; links and the
// next record stay.
void freeItemContents(ItemRecord& item);

// Flag queries of the record and its direct parent.
bool allowsDuplicates(const ItemRecord& item);      // "dupexpected"
bool skipsAdjustments(const ItemRecord& item);      // "noadj"
bool skipsRequirementCheck(const ItemRecord& item); // "noprereq"
