#pragma once
// The points spent: a sublist sums its children, a list its records, and the
// list's total variable lets the sheet's formulas see the sum.

#include <memory>

struct CharacterSheet;
struct ItemRecord;
struct RecomputationHooks;
struct SheetListRecord;

// While one of these is open, a changed item neither re-totals its list nor
// re-evaluates the items that depend on it: whoever opened it (reading or
// recalculating a sheet) does both once per list, since doing them for every
// item makes long lists take square time. Scopes nest.
class DeferredListUpdates {
  public:
    DeferredListUpdates();
    ~DeferredListUpdates();
    DeferredListUpdates(const DeferredListUpdates&) = delete;
    DeferredListUpdates& operator=(const DeferredListUpdates&) = delete;

  private:
    bool previous_;
};
bool listUpdatesDeferred();

// While one of these is open, a changed item's list is totalled once, when
// the outermost closes, and the items that may depend on others are found
// once per list instead of by a walk of the list per changed item: what a
// command that changes many items of a list does (Search and Change all, a
// variable that many costs read, deleting, restoring or pasting many items).
// Sublists are still totalled as their children change. Scopes nest.
//
// A command that changes records in list order and neither adds, removes
// nor moves records but through the item tree's linking (Search and Change
// all, a variable that every item's cost reads) may have each list summed
// as its records change instead: summed only at the end, a list larger than
// the caches is read from memory once more. The total is the same sum,
// added in the same order.
enum class BatchSumming { atEnd, asRecordsChange };
class BatchedListTotals {
  public:
    explicit BatchedListTotals(BatchSumming summing = BatchSumming::atEnd);
    ~BatchedListTotals();
    BatchedListTotals(const BatchedListTotals&) = delete;
    BatchedListTotals& operator=(const BatchedListTotals&) = delete;

  private:
    bool summedAsChanged_;
};
bool listTotalsBatched();

// The hooks a sheet's symbol table takes: the item costs that one changed
// variable's recomputation changes have their lists totalled once, as in
// a BatchedListTotals summed as records change, when it ends.
const RecomputationHooks& listTotalsRecomputationHooks();

// While one of these is open, a record's change moves the total of its list,
// or of its sublist and those enclosing it, by the difference the record
// makes instead of summing the list or sublist again: what a script loop
// setting a value on every item of a long list or sublist needs to stay
// linear. The difference is taken only where it gives the very sum a full
// pass gives (whole numbers within a double's exact range); a record joining
// or leaving a chain, or any other number, sums the chain in full. When the
// outermost scope closes, every list and sublist changed so is summed in full
// once more, which takes in records changed without a total update
// meanwhile. Scopes nest.
class RunningListTotals {
  public:
    RunningListTotals();
    ~RunningListTotals();
    RunningListTotals(const RunningListTotals&) = delete;
    RunningListTotals& operator=(const RunningListTotals&) = delete;
};
// After a record joined or left the chain from head: a running total of the
// list it heads counts its records afresh at the next change.
void listChainChanged(const std::unique_ptr<ItemRecord>& head);

// After a record's total cost changed: the total of its list, or of its
// parent sublist and so on up to the list. Nothing while a sheet is read or
// list updates are deferred.
void updateListTotals(ItemRecord& item);
// Sums the list's top-level records into its total and its total variable.
void computeListTotal(CharacterSheet& sheet, SheetListRecord& list);
// Totals every sublist of the list, innermost first, and then the list: what
// a sheet read does once at its end.
void computeWholeListTotal(CharacterSheet& sheet, SheetListRecord& list);
// Sums the children; the sublist's cost follows unless it is typed
// ("setlistcost"); then the change climbs on.
void computeSublistTotal(ItemRecord& sublist);

// Through the sheet's view; nothing for a sheet without windows.
void redrawItemLine(ItemRecord& item);
void invalidateListFooter(SheetListRecord& list);
