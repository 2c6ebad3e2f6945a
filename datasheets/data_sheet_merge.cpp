/*
 * Copies what a source tree has and a target tree lacks into the target, for items and then for
 * options. The item walk goes down the source sublist by sublist and hands plain entries to a
 * helper that compares, asks and inserts; the option walk does all this itself. Both pass
 * conflicts through one shared state, which remembers an answer given for all. The outermost item
 * call resets those answers and the option merge does not, so items must go first for their answer
 * to settle the options.
 */
#include "datasheets/data_sheet_merge.h"

#include "core/text_compare.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_tree.h"
#include "itemtree/item_compare.h"
#include "itemtree/item_copy.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"

namespace {

// Siblings match on kind and name, ignoring case; an item and a sublist of the same name only meet
// if their kinds agree. The first match wins.
ItemRecord* findSameEntry(ItemRecord* chain, const ItemRecord& entry) {
    for (ItemRecord* record = chain; record; record = record->next.get())
        if (record->kind == entry.kind &&
            equalTextNoCase(textOrEmpty(record->name), textOrEmpty(entry.name)))
            return record;
    return nullptr;
}

const std::string& optionOrGroupName(const OptionTreeNode& node) {
    return node.isFolder() ? textOrEmpty(node.folderName) : textOrEmpty(node.option.name);
}

// Answers the owning link, not the node, so that the caller can unlink the match without searching
// for its predecessor.
std::unique_ptr<OptionTreeNode>* findSameOption(std::unique_ptr<OptionTreeNode>& list,
                                                const OptionTreeNode& entry) {
    for (std::unique_ptr<OptionTreeNode>* link = &list; *link; link = &(*link)->next)
        if ((*link)->isFolder() == entry.isFolder() &&
            equalTextNoCase(optionOrGroupName(**link), optionOrGroupName(entry)))
            return link;
    return nullptr;
}

// One source item against the target chain; false stops the merge.
bool mergeItem(MergeTarget& target, ItemRecord* parent, const ItemRecord& item, MergeState& state,
               const MergeConflictQuestion& ask) {
    ItemRecord* chain = parent ? parent->firstChild.get() : target.topLevel.get();
    ItemRecord* match = findSameEntry(chain, item);
    MergeDecision decision{true, false, false};
    if (match) {
        // The source name is cleared on both sides before the comparison, so that two entries
        // differing only in it raise no question. The source is const, hence the scratch copy.
        if (match->hasExtras())
            match->editExtras().sourceName.reset();
        std::unique_ptr<ItemRecord> candidate = copyItem(item, item.name, item.levelText);
        if (!candidate)
            return false;
        candidate->editExtras().sourceName.reset();
        if (itemsEqual(*match, *candidate))
            return true;
        if (mergeConflictChoice(state, ask, textOrEmpty(item.name), decision) == kMergeCancel)
            return false;
    }
    if (match && decision.removeOriginal) {
        state.modified = true;
        takeDataSheetItemOut(target.topLevel, target.listBox, *match);
    }
    if (!decision.insertNew)
        return true;
    // A fresh copy, since the candidate above had its source name cleared and is gone by now.
    std::unique_ptr<ItemRecord> copy = copyItem(item, item.name, item.levelText);
    if (!copy)
        return false;
    insertDataSheetItem(target.topLevel, target.listBox, parent, std::move(copy));
    state.modified = true;
    return true;
}

} // namespace

// The fields are insertNew, removeOriginal and forAll, in that order: 104 gives true, true, true.
// Keep Original and Cancel both end in the default, which changes nothing.
MergeDecision mergeDecision(int answer) {
    switch (answer) {
    case kMergeOverwrite:
        return {true, true, false};
    case kMergeKeepBoth:
        return {true, false, false};
    case kMergeKeepAllOriginals:
        return {false, false, true};
    case kMergeOverwriteAll:
        return {true, true, true};
    case kMergeKeepAll:
        return {true, false, true};
    default:
        return {};
    }
}

// Cancel never counts for all. After 106 on one conflict, allAnswers is set and the next conflict
// gets 106 again without a question.
int mergeConflictChoice(MergeState& state, const MergeConflictQuestion& ask,
                        const std::string& name, MergeDecision& decision) {
    const int answer = state.allAnswers ? state.lastAnswer : ask(name);
    state.lastAnswer = answer;
    decision = mergeDecision(answer);
    if (decision.forAll)
        state.allAnswers = true;
    return answer;
}

// Nesting follows the source tree, whose depth the readers bound.
bool mergeItemLists(MergeTarget& target, ItemRecord* targetParent, const ItemRecord* source,
                    MergeState& state, const MergeConflictQuestion& ask) {
    if (state.depth == 0) {
        state.lastAnswer = -1;
        state.allAnswers = false;
    }
    // Failures leave the loop by break, not return, so that this count is back at its old value
    // for the next merge; only a depth of 0 resets the answers.
    ++state.depth;
    bool complete = true;
    for (const ItemRecord* entry = source; entry && complete; entry = entry->next.get()) {
        if (!entry->isSublist()) {
            complete = mergeItem(target, targetParent, *entry, state, ask);
            continue;
        }
        // Read anew for each entry, because an insertion may have changed the head of the chain.
        ItemRecord* chain = targetParent ? targetParent->firstChild.get() : target.topLevel.get();
        ItemRecord* sublist = findSameEntry(chain, *entry);
        if (!sublist) {
            std::unique_ptr<ItemRecord> made = copySublist(*entry, false);
            if (!made) {
                complete = false;
                break;
            }
            sublist =
                insertDataSheetItem(target.topLevel, target.listBox, targetParent, std::move(made));
            state.modified = true;
            if (!sublist) {
                complete = false;
                break;
            }
        }
        // A sublist found by name raises no question itself; only its contents are merged. A newly
        // made one is filled the same way.
        complete = mergeItemLists(target, sublist, entry->firstChild.get(), state, ask);
    }
    --state.depth;
    return complete;
}

void mergeOptionLists(std::unique_ptr<OptionTreeNode>& target, const OptionTreeNode* source,
                      MergeState& state, const MergeConflictQuestion& ask) {
    for (const OptionTreeNode* entry = source; entry; entry = entry->next.get()) {
        std::unique_ptr<OptionTreeNode>* match = findSameOption(target, *entry);
        if (entry->isFolder()) {
            OptionTreeNode* group = match ? match->get() : nullptr;
            if (!group) {
                auto made = std::make_unique<OptionTreeNode>();
                made->nodeFlags = OptionTreeNode::kFolder;
                made->folderName = entry->folderName;
                group = insertOptionSorted(target, std::move(made));
                state.modified = true;
            }
            mergeOptionLists(group->firstChild, entry->firstChild.get(), state, ask);
            continue;
        }
        MergeDecision decision{true, false, false};
        if (match) {
            if (optionsEqual((*match)->option, entry->option))
                continue;
            if (mergeConflictChoice(state, ask, optionOrGroupName(*entry), decision) ==
                kMergeCancel)
                return;
        }
        // Moving the successor into the link frees the matched node alone; the rest of the list
        // stays attached.
        if (match && decision.removeOriginal)
            *match = std::move((*match)->next);
        if (!decision.insertNew)
            continue;
        auto made = std::make_unique<OptionTreeNode>();
        if (!copyOptionFields(entry->option, made->option))
            continue;
        insertOptionSorted(target, std::move(made));
        state.modified = true;
    }
}
