/*
 * Makes deep copies of items in two manners. copyItem and copySublist keep the original's sheet,
 * list and line, and turn a lack of memory into a message and null; cloneItemChain copies a whole
 * chain with its descendants, cuts those ties and lets bad_alloc through to its caller. Both build
 * on copyCommonFields, which leaves the next and firstChild links to them. prefetchCopiedTexts
 * changes nothing and merely warms the cache for a copy to come.
 */
#include "itemtree/item_copy.h"

#include "core/host.h"
#include "core/string_ids.h"

#include <new>
#include <vector>

// Everything a copied sublist shares with a copied item: all but the name,
// the level, the texts a sublist copy leaves behind and the children.
static void copyCommonFields(const ItemRecord& from, ItemRecord& to) {
    const ItemExtras& source = from.extras();
    ItemExtras& extras = to.editExtras();
    to.kind = from.kind;
    to.flags = from.flags;
    to.flags2 = from.flags2;
    to.reevaluationGuard = from.reevaluationGuard;
    extras.dialogWidth = source.dialogWidth;
    extras.dialogHeight = source.dialogHeight;
    // Still the original's parent; the functions that link a copy under a copied sublist must
    // replace it afterwards.
    to.parent = from.parent;
    to.dataSheetSerial = from.dataSheetSerial;
    to.dataSheetId = from.dataSheetId;
    to.sheet = from.sheet;
    to.list = from.list;
    to.index = from.index;
    to.listBox = from.listBox;
    to.line = from.line;
    to.depth = from.depth;
    // Without a recorded source name the present name becomes it, so a "Sword" copied under the
    // name "Old Sword" still tells where it came from. A name already recorded is carried on
    // through further copies.
    extras.sourceName = source.sourceName ? source.sourceName : from.name;
    extras.sourceCategory = source.sourceCategory;
    to.category = from.category;
    extras.className = source.className;
    extras.script = source.script;
    extras.format = source.format;
    extras.shortFormat = source.shortFormat;
    extras.checkExp = source.checkExp;
    to.baseLevel = from.baseLevel;
    to.value = from.value;
    to.valueVariable = from.valueVariable;
    to.cost = from.cost;
    to.costVariable = from.costVariable;
    to.costFormula = from.costFormula;
    extras.multiplier = source.multiplier;
    extras.additions = source.additions;
    extras.auxiliaryCost = source.auxiliaryCost;
    to.totalCost = from.totalCost;
    extras.totalCostFormula = source.totalCostFormula;
    extras.childrenTotal = source.childrenTotal;
    to.notes = from.notes;
    // The record owns its option chain, so the copy needs a chain of its own.
    extras.options = cloneOptionList(source.options.get());
    extras.adjustments = source.adjustments;
    to.requirement = from.requirement;
    extras.autoItems = source.autoItems;
    extras.alias = source.alias;
    extras.autoId = source.autoId;
    extras.autoParent = source.autoParent;
    extras.altFormats = source.altFormats;
}

static std::unique_ptr<ItemRecord> cloneSublist(const ItemRecord& sublist, bool withChildren);

static std::unique_ptr<ItemRecord> cloneItem(const ItemRecord& item, const ItemText& newName,
                                             const ItemText& newLevel) {
    // A sublist is copied with its children under its own name; newName and newLevel are not used
    // for it.
    if (item.isSublist())
        return cloneSublist(item, true);
    auto copy = std::make_unique<ItemRecord>();
    copyCommonFields(item, *copy);
    copy->name = newName;
    // An unset level falls back to the item's own, whereas the name is taken as given, even when
    // unset.
    copy->levelText = newLevel ? newLevel : item.levelText;
    copy->editExtras().lookupArray = item.extras().lookupArray;
    copy->varName = item.varName;
    copy->editExtras().checkMsg = item.extras().checkMsg;
    copy->editExtras().defaultText = item.extras().defaultText;
    copy->editExtras().defaultCostFormula = item.extras().defaultCostFormula;
    return copy;
}

static std::unique_ptr<ItemRecord> cloneSublist(const ItemRecord& sublist, bool withChildren) {
    auto copy = std::make_unique<ItemRecord>();
    copyCommonFields(sublist, *copy);
    copy->name = sublist.name;
    // The copy starts closed, and so do the sublists nested in it, as they pass through here too.
    copy->flags &= ~kItemOpen;
    if (!withChildren)
        return copy;
    // Points at the link that the next copy fills: first firstChild, then the next of the child
    // just added. Children A and B thus keep their order without a walk to the end.
    std::unique_ptr<ItemRecord>* tail = &copy->firstChild;
    for (const ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        *tail = child->isSublist() ? cloneSublist(*child, true)
                                   : cloneItem(*child, child->name, child->levelText);
        ItemRecord& childCopy = **tail;
        // The copied fields still refer to the original's variables and parent. Children drop the
        // variables and are tied to the new sublist; the top record keeps what copyCommonFields
        // gave it.
        childCopy.valueVariable = nullptr;
        childCopy.costVariable = nullptr;
        childCopy.parent = copy.get();
        tail = &childCopy.next;
    }
    return copy;
}

std::unique_ptr<ItemRecord> copyItem(const ItemRecord& item, const ItemText& newName,
                                     const ItemText& newLevel) {
    try {
        return cloneItem(item, newName, newLevel);
    } catch (const std::bad_alloc&) {
        // What was copied before the failure is freed as the exception unwinds, so the caller gets
        // the whole copy or null.
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

std::unique_ptr<ItemRecord> copySublist(const ItemRecord& sublist, bool withChildren) {
    try {
        return cloneSublist(sublist, withChildren);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

static void copyDetachedRecord(const ItemRecord& from, ItemRecord& to) {
    copyCommonFields(from, to);
    // Undoes the fallback to the item's name in copyCommonFields, so an unset source name stays
    // unset; it must therefore come after that call.
    to.editExtras().sourceName = from.extras().sourceName;
    to.name = from.name;
    to.levelText = from.levelText;
    to.editExtras().lookupArray = from.extras().lookupArray;
    to.varName = from.varName;
    to.editExtras().checkMsg = from.extras().checkMsg;
    to.editExtras().defaultText = from.extras().defaultText;
    to.editExtras().defaultCostFormula = from.extras().defaultCostFormula;
    // Cleared last, since copyCommonFields has just filled them in. The parent is left for the
    // caller to set, and the open flag is kept as it was.
    to.sheet = nullptr;
    to.list = nullptr;
    to.listBox = nullptr;
    to.line = -1;
    to.valueVariable = nullptr;
    to.costVariable = nullptr;
}

// Works from a stack of pending chains instead of recursion, so deep nesting uses no call stack
// here. For A with children C and D, followed by B, it copies A and B first, then hangs C and D
// under the copy of A. A null first gives null.
std::unique_ptr<ItemRecord> cloneItemChain(const ItemRecord* first) {
    // A chain still to copy, where its copy goes and the sublist it is in.
    struct Pending {
        const ItemRecord* source;
        std::unique_ptr<ItemRecord>* tail;
        ItemRecord* parent;
    };
    std::unique_ptr<ItemRecord> head;
    std::vector<Pending> pending{{first, &head, nullptr}};
    while (!pending.empty()) {
        // Taken by value, because the push_back below may move the vector's elements.
        Pending chain = pending.back();
        pending.pop_back();
        for (const ItemRecord* from = chain.source; from; from = from->next.get()) {
            *chain.tail = std::make_unique<ItemRecord>();
            ItemRecord& copy = **chain.tail;
            copyDetachedRecord(*from, copy);
            copy.parent = chain.parent;
            chain.tail = &copy.next;
            // These addresses stay valid while the stack grows, as each copied record has its own
            // heap allocation.
            if (from->firstChild)
                pending.push_back({from->firstChild.get(), &copy.firstChild, &copy});
        }
    }
    return head;
}

// The address of a text is its shared block, and the count a copy writes
// follows it there, possibly on the next line.
static void prefetchSharedText(const ItemText& text) {
    if (!text)
        return;
    // Takes the address without reading the text, which would cause the very cache miss to be
    // avoided. The 1 asks for the line for writing.
    const std::string* block = &*text;
    __builtin_prefetch(block, 1);
    __builtin_prefetch(block + 1, 1);
}

// Meant to run shortly before the item is copied. The two tables are kept by hand beside the copy
// functions; a text field missing from them costs time but does not alter the copy.
void prefetchCopiedTexts(const ItemRecord& item) {
    static constexpr ItemText ItemRecord::*kOwn[] = {
        &ItemRecord::name,       &ItemRecord::category,    &ItemRecord::varName,
        &ItemRecord::levelText,  &ItemRecord::costFormula, &ItemRecord::notes,
        &ItemRecord::requirement};
    static constexpr ItemText ItemExtras::*kExtra[] = {&ItemExtras::sourceName,
                                                       &ItemExtras::sourceCategory,
                                                       &ItemExtras::className,
                                                       &ItemExtras::lookupArray,
                                                       &ItemExtras::script,
                                                       &ItemExtras::format,
                                                       &ItemExtras::shortFormat,
                                                       &ItemExtras::checkExp,
                                                       &ItemExtras::checkMsg,
                                                       &ItemExtras::defaultText,
                                                       &ItemExtras::defaultCostFormula,
                                                       &ItemExtras::totalCostFormula,
                                                       &ItemExtras::adjustments,
                                                       &ItemExtras::autoItems,
                                                       &ItemExtras::alias};
    for (ItemText ItemRecord::*field : kOwn)
        prefetchSharedText(item.*field);
    // Without extras there are no further texts to fetch.
    if (!item.hasExtras())
        return;
    const ItemExtras& extras = item.extras();
    for (ItemText ItemExtras::*field : kExtra)
        prefetchSharedText(extras.*field);
}
