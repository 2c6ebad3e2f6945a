#pragma once
// Items and sublists: every entry of a sheet list, of a list inside a sheet
// dialog and of a data sheet's catalogue. A sublist is a folder of further
// records. Sibling chains own their records through next; a sublist owns its
// children through firstChild.

#include "core/expr/expr_value.h"
#include "sheet/alt_format.h"
#include "sheet/item_text.h"
#include "sheet/option_record.h"

#include <cstdint>
#include <memory>
#include <string>

struct CharacterSheet;
struct ExprSymbol;
class ItemListBox;
struct SheetListRecord;

enum ItemKind : int32_t {
    kItemKindItem = 0,
    kItemKindSublist = 1,
};

// The first flag word.
enum ItemFlag : uint32_t {
    kItemUseDefault = 1u << 0,
    kItemExcluded = 1u << 1, // "intotal" 0
    kItemOpen = 1u << 2,
    kItemQuiet = 1u << 3,
    kItemNearestLevel = 1u << 4,
    kItemAutoAdded = 1u << 6,
    kItemDontMarkAuto = 1u << 7,
    kItemGeneric = 1u << 8,
    kItemEditDlgShift = 9,
    kItemEditDlgMask = 7u << kItemEditDlgShift,
    kItemAddAsList = 1u << 12,
    kItemAutoChargeCost = 1u << 13,
    kItemUniqueVar = 1u << 14,
    kItemKeepCost = 1u << 15,
    kItemRandShift = 16,
    kItemRandMask = 0x1FFu << kItemRandShift,
    kItemInheritOpts = 1u << 25,
    kItemSortShift = 26,
    kItemSortMask = 0xFu << kItemSortShift,
    kItemSetListCost = 1u << 30,
    kItemChildCostsSeparate = 1u << 31,
};

// The second flag word.
enum ItemFlag2 : uint32_t {
    kItem2CheckFailed = 1u << 0,
    kItem2Evaluated = 1u << 1,
    kItem2AddWholeList = 1u << 2,
    kItem2DeleteAuto = 1u << 3,
    kItem2NoAutoDup = 1u << 4,
    kItem2UseDefVarName = 1u << 5,
    kItem2BoundInDefault = 1u << 6,
    kItem2DefBased = 1u << 7,
    kItem2DefBaseable = 1u << 8,
    kItem2NoViolation = 1u << 9,
    kItem2DupExpected = 1u << 10,
    kItem2See = 1u << 11,
    kItem2PriorityShift = 12,
    kItem2PriorityMask = 0xFu << kItem2PriorityShift,
    kItem2CheckOnInsert = 1u << 16,
    kItem2NoCheckOnInsert = 1u << 17,
    kItem2NoAdj = 1u << 18,
    kItem2NoPrereq = 1u << 19,
    kItem2DisallowSat = 1u << 20,
};

constexpr std::size_t kMaxDataSheetId = 4;

// Records nest at most this deep (the top of a list is depth 0): a sublist
// stands above this depth less one, since it is written with the list of
// its children even when that is empty. The file readers refuse anything
// deeper, so that no file can exhaust their stack, and nothing is placed
// deeper, so that every sheet written can be read again.
constexpr int kMaxItemDepth = 64;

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

    std::unique_ptr<ItemRecord> next;
    int32_t kind = kItemKindItem;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int32_t reevaluationGuard = 0;
    int16_t dialogWidth = 0; // "size"; 0 = template size
    int16_t dialogHeight = 0;
    ItemRecord* parent = nullptr; // not owned
    int32_t dataSheetSerial = 0;
    std::string dataSheetId;         // "dsid", at most 4 characters
    CharacterSheet* sheet = nullptr; // not owned
    SheetListRecord* list = nullptr; // not owned; null inside a sublist
    int32_t index = 0;
    ItemListBox* listBox = nullptr; // not owned
    int32_t line = -1;
    int32_t depth = 0;
    ItemText name;
    ItemText sourceName;     // "original"
    ItemText sourceCategory; // "origcat"
    ItemText category;       // "cat"
    ItemText className;      // "class"
    ItemText lookupArray;
    ItemText script;
    ItemText format;
    ItemText shortFormat; // "sformat"
    ItemText varName;
    ItemText checkExp;
    ItemText checkMsg;
    double baseLevel = 0.0;
    ItemText levelText;          // "level"
    ItemText defaultText;        // "default"
    ItemText defaultCostFormula; // "defFormula"
    ExprValue value;
    ExprSymbol* valueVariable = nullptr; // owned by the sheet's table
    double cost = 0.0;
    ExprSymbol* costVariable = nullptr; // owned by the sheet's table
    ItemText costFormula;               // "formula"
    double multiplier = 1.0;
    double additions = 0.0;
    double auxiliaryCost = 0.0;
    double totalCost = 0.0;
    ItemText totalCostFormula;
    double childrenTotal = 0.0;
    ItemText notes;
    std::unique_ptr<OptionRecord> options;
    ItemText adjustments; // "adj"
    ItemText requirement; // "prereq"
    ItemText autoItems;
    ItemText alias;
    int32_t autoId = 0;
    int32_t autoParent = 0;
    // The automatic id of the item a "defbaseable" default was taken from;
    // 0 for none. Kept for the run only.
    int32_t basedOnId = 0;
    AltFormatList altFormats;
    std::unique_ptr<ItemRecord> firstChild;

    bool isSublist() const { return kind == kItemKindSublist; }
    bool hasFlag(ItemFlag flag) const { return (flags & flag) != 0; }
    bool hasFlag2(ItemFlag2 flag) const { return (flags2 & flag) != 0; }
};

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

// Releases everything the record owns (texts, options, alternate formats,
// children) and leaves it as a new record; links and the next record stay.
void freeItemContents(ItemRecord& item);

// Flag queries of the record and its direct parent.
bool allowsDuplicates(const ItemRecord& item);      // "dupexpected"
bool skipsAdjustments(const ItemRecord& item);      // "noadj"
bool skipsRequirementCheck(const ItemRecord& item); // "noprereq"
