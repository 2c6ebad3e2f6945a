#pragma once
// Many records leaving or joining the sibling chains of a list in one
// command. Each change would renumber the records after it, and each record
// leaving would be looked for from the head of its chain: square time for a
// command over a long list. While a batch is open the records that leave are
// looked for from where the last one left, and renumbering waits until the
// outermost batch closes. Indexes read meanwhile go through chainIndex.

#include <memory>

struct ItemRecord;
struct SheetListRecord;

class BatchedChainChanges {
  public:
    BatchedChainChanges();
    ~BatchedChainChanges();
    BatchedChainChanges(const BatchedChainChanges&) = delete;
    BatchedChainChanges& operator=(const BatchedChainChanges&) = delete;
};
bool chainChangesBatched();

// Where a record is in the chain from head: the slot holding it and the
// record before it (none for the first). No slot when the chain does not
// hold it.
struct ChainPlace {
    std::unique_ptr<ItemRecord>* slot = nullptr;
    ItemRecord* previous = nullptr; // not owned
};
ChainPlace findInChain(std::unique_ptr<ItemRecord>& head, const ItemRecord& item);

// After the record left the chain from head at place (whose slot now holds
// the record that followed it): renumbers the records after it, or notes it
// for the batch.
void chainRecordLeft(std::unique_ptr<ItemRecord>& head, const ChainPlace& place, ItemRecord& left);
// After the record joined the chain from head, the record before it being
// previous (none when first): numbers it and those after it, or notes the
// chain for the batch.
void chainRecordJoined(std::unique_ptr<ItemRecord>& head, ItemRecord* previous, ItemRecord& joined);

// After a walk numbered the chain from head from 0 on: nothing waits to be
// done to it.
void chainNumbered(std::unique_ptr<ItemRecord>& head);

// The record's position in its chain, whatever waits to be renumbered.
int chainIndex(const ItemRecord& record);
