#pragma once
// Merging a second data sheet of the same game system into one open for
// editing: items and sublists by name into the item tree, options and option
// groups into the option tree, asking the user how each conflict ends.

#include <functional>
#include <memory>
#include <string>

class ItemListBox;
struct ItemRecord;
struct OptionTreeNode;

// The buttons of the conflict question, which are its answers.
enum MergeAnswer : int {
    kMergeCancel = 2,
    kMergeKeepOriginal = 100,
    kMergeOverwrite = 101,
    kMergeKeepBoth = 102,
    kMergeKeepAllOriginals = 103,
    kMergeOverwriteAll = 104,
    kMergeKeepAll = 106,
};

// What an answer does with the two entries of a conflict.
struct MergeDecision {
    bool insertNew = false;
    bool removeOriginal = false;
    bool forAll = false;
};
MergeDecision mergeDecision(int answer);

// Asks about the entry of that name; answers a MergeAnswer.
using MergeConflictQuestion = std::function<int(const std::string& name)>;

// Shared by the item merge and the option merge that follows it, so that an
// answer given for all conflicts also settles the options.
struct MergeState {
    int depth = 0;
    int lastAnswer = -1;
    bool allAnswers = false;
    bool modified = false; // the target changed
};

// The answer for the conflict of that name: the question's, or the last one
// again once an answer for all was given.
int mergeConflictChoice(MergeState& state, const MergeConflictQuestion& ask,
                        const std::string& name, MergeDecision& decision);

// The target of an item merge: the tree with the list box showing it.
struct MergeTarget {
    std::unique_ptr<ItemRecord>& topLevel;
    ItemListBox* listBox; // not owned; none when the tree is not shown
};

// Merges the source chain into the children of the target parent (none: the
// top level). False when a Cancel answer or a failed copy stopped it; what
// was merged before stays.
bool mergeItemLists(MergeTarget& target, ItemRecord* targetParent, const ItemRecord* source,
                    MergeState& state, const MergeConflictQuestion& ask);

// Merges the source option tree into the target one; a Cancel answer stops
// it without a message.
void mergeOptionLists(std::unique_ptr<OptionTreeNode>& target, const OptionTreeNode* source,
                      MergeState& state, const MergeConflictQuestion& ask);
