#include "valuation/list_totals.h"

#include "core/expr/expr_errors.h"
#include "core/expr/expr_eval.h"
#include "core/expr/propagation.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool deferringListUpdates = false;

// Adds what the record adds to the total of the list or sublist that holds
// it; a sublist whose children are costed apart adds both, in this order.
// Every sum of a list goes through here, so that one summed in pieces ends
// as one summed at once.
void addRecord(double& total, const ItemRecord& record) {
    if (record.hasFlag(kItemExcluded))
        return;
    total += record.totalCost;
    if (record.isSublist() && record.hasFlag(kItemChildCostsSeparate))
        total += record.extras().childrenTotal;
}

double contributionOf(const ItemRecord& record) {
    double contribution = 0.0;
    addRecord(contribution, record);
    return contribution;
}

// A long list is summed after a command has walked far past its first
// records, so the walk asks for the record likely to follow while it waits
// on each link. Asking for all of it, as the total lies near its end, made
// an edit that every item's cost reads slower, not faster.
void addRecordsFrom(double& total, const ItemRecord* first) {
    for (const ItemRecord* record = first; record; record = record->next.get()) {
        prefetchLikelyFollower(*record);
        addRecord(total, *record);
    }
}

double sumOfRecords(const ItemRecord* first) {
    double total = 0.0;
    addRecordsFrom(total, first);
    return total;
}

int totalsBatchDepth = 0;
int summedAsChangedDepth = 0; // the open scopes that let lists be summed so

// A list to total when the batch ends. Summed as its records change (see
// BatchedListTotals), each record is summed while it is still in the caches.
// The records between two changed ones are summed as the second comes, and
// the rest at the end. A record changed again right after is summed anew; a
// change to any record already summed, a change while a scope that does not
// sum so is open, or a record joining or leaving the list, leaves the whole
// list to be summed at the end.
struct PendingTotal {
    SheetListRecord* list; // not owned, nor are the sheet and the records
    CharacterSheet* sheet;
    bool inOrder = true;
    const ItemRecord* lastSummed = nullptr; // the records up to it are in sum
    double sumBeforeLast = 0.0;
    double sum = 0.0;
};
std::vector<PendingTotal> pendingTotals;

void sumInOrder(PendingTotal& pending, const ItemRecord& changed) {
    if (summedAsChangedDepth < totalsBatchDepth)
        pending.inOrder = false;
    if (!pending.inOrder)
        return;
    if (&changed == pending.lastSummed) {
        pending.sum = pending.sumBeforeLast;
        addRecord(pending.sum, changed);
        return;
    }
    const ItemRecord* record =
        pending.lastSummed ? pending.lastSummed->next.get() : pending.list->firstItem.get();
    double sum = pending.sum;
    for (; record && record != &changed; record = record->next.get())
        addRecord(sum, *record);
    if (record == nullptr) {
        pending.inOrder = false;
        return;
    }
    pending.sumBeforeLast = sum;
    addRecord(sum, changed);
    pending.sum = sum;
    pending.lastSummed = &changed;
}

void totalWhenBatchEnds(SheetListRecord& list, CharacterSheet* sheet, const ItemRecord& changed) {
    const auto same = [&](const PendingTotal& pending) { return pending.list == &list; };
    auto pending = std::find_if(pendingTotals.begin(), pendingTotals.end(), same);
    if (pending == pendingTotals.end())
        pending = pendingTotals.insert(pendingTotals.end(), {&list, sheet});
    sumInOrder(*pending, changed);
}

// The list's total as the batch leaves it.
double batchedListTotal(const PendingTotal& pending) {
    if (!pending.inOrder || pending.lastSummed == nullptr)
        return sumOfRecords(pending.list->firstItem.get());
    double sum = pending.sum;
    addRecordsFrom(sum, pending.lastSummed->next.get());
    return sum;
}

void publishListTotal(CharacterSheet* sheet, SheetListRecord& list) {
    if (sheet && sheet->symbols && list.variable)
        setVariableValue(*sheet->symbols, list.variable, ExprValue(list.total));
}

// While the sum of the magnitudes stays below this, every partial sum of
// whole numbers is exact, in whatever order they are added.
constexpr double kExactSumLimit = 4503599627370496.0; // 2^52

bool wholeNumber(double value) {
    return std::fabs(value) < kExactSumLimit && std::floor(value) == value;
}

// A list counted record by record while RunningListTotals is open.
struct RunningTotal {
    CharacterSheet* sheet = nullptr; // not owned
    bool exact = false;              // every counted contribution a whole number
    double magnitude = 0.0;          // the sum of their magnitudes
    std::unordered_map<const ItemRecord*, double> counted;
};

int runningDepth = 0;
std::unordered_map<SheetListRecord*, RunningTotal> runningTotals;

void countListAfresh(SheetListRecord& list, RunningTotal& running) {
    running.counted.clear();
    running.exact = true;
    running.magnitude = 0.0;
    for (const ItemRecord* record = list.firstItem.get(); record; record = record->next.get()) {
        const double contribution = contributionOf(*record);
        running.counted[record] = contribution;
        running.exact = running.exact && (contribution == 0.0 || wholeNumber(contribution));
        running.magnitude += std::fabs(contribution);
    }
    running.exact = running.exact && running.magnitude < kExactSumLimit;
    list.total = sumOfRecords(list.firstItem.get());
}

// The list's total after the top-level record changed, by the difference it
// makes when that is exact.
void storeRunningListTotal(CharacterSheet* sheet, SheetListRecord& list, const ItemRecord& item) {
    RunningTotal& running = runningTotals[&list];
    running.sheet = sheet;
    const auto counted = running.counted.find(&item);
    const double now = contributionOf(item);
    if (counted != running.counted.end() && running.exact && wholeNumber(now)) {
        const double magnitude = running.magnitude - std::fabs(counted->second) + std::fabs(now);
        if (magnitude < kExactSumLimit) {
            list.total += now - counted->second;
            running.magnitude = magnitude;
            counted->second = now;
            publishListTotal(sheet, list);
            return;
        }
    }
    countListAfresh(list, running);
    publishListTotal(sheet, list);
}

void storeListTotal(CharacterSheet* sheet, SheetListRecord& list, double total) {
    if (runningDepth > 0)
        if (const auto running = runningTotals.find(&list); running != runningTotals.end())
            running->second.counted.clear();
    list.total = total;
    publishListTotal(sheet, list);
}

void storeListTotal(CharacterSheet* sheet, SheetListRecord& list) {
    storeListTotal(sheet, list, sumOfRecords(list.firstItem.get()));
}

// The sublist's own total from its children, without climbing further.
void sumSublist(ItemRecord& sublist) {
    sublist.setExtra(&ItemExtras::childrenTotal, sumOfRecords(sublist.firstChild.get()));
    if (!sublist.hasFlag(kItemSetListCost)) {
        const std::string* formula = activeCostFormula(sublist);
        if (!formula) {
            sublist.cost = sublist.extras().childrenTotal;
        } else if (sublist.sheet) {
            ExprValue cost;
            if (evaluateForItem(sublist.sheet->symbols.get(), &sublist, nullptr, *formula, cost) <
                0) {
                showExprError(formula->c_str());
            } else {
                forceDouble(cost);
                sublist.cost = cost.real();
            }
        }
    }
    computeTotalCost(sublist);
    redrawItemLine(sublist);
}

// An empty sublist keeps the cost it was bound with, as no child ever
// totalled it.
void sumSublistsInnermostFirst(ItemRecord* first) {
    for (ItemRecord* record = first; record; record = record->next.get())
        if (record->isSublist() && record->firstChild) {
            sumSublistsInnermostFirst(record->firstChild.get());
            sumSublist(*record);
        }
}

} // namespace

DeferredListUpdates::DeferredListUpdates() : previous_(std::exchange(deferringListUpdates, true)) {}

DeferredListUpdates::~DeferredListUpdates() {
    deferringListUpdates = previous_;
}

bool listUpdatesDeferred() {
    return deferringListUpdates;
}

namespace {

void openTotalsBatch(bool summedAsChanged) {
    ++totalsBatchDepth;
    if (summedAsChanged)
        ++summedAsChangedDepth;
}

void closeTotalsBatch(bool summedAsChanged) {
    if (summedAsChanged)
        --summedAsChangedDepth;
    if (--totalsBatchDepth > 0)
        return;
    forgetDependantCandidates();
    // Totalling a list sets its total variable, whose dependants may change
    // items of other lists: those are totalled as they change, the batch
    // being over.
    const std::vector<PendingTotal> pending = std::exchange(pendingTotals, {});
    for (const PendingTotal& each : pending) {
        storeListTotal(each.sheet, *each.list, batchedListTotal(each));
        invalidateListFooter(*each.list);
    }
}

// A recomputation walks the readers of one changed variable in the order
// they were bound, which is list order, and moves no record: what
// BatchSumming::asRecordsChange asks. Where totals are batched, kept
// running or not updated at all already, it leaves them so.
bool beginRecomputationBatch() {
    if (sheetReadInProgress || deferringListUpdates || totalsBatchDepth > 0 || runningDepth > 0)
        return false;
    openTotalsBatch(true);
    return true;
}

void endRecomputationBatch() {
    closeTotalsBatch(true);
}

constexpr RecomputationHooks kRecomputationHooks{beginRecomputationBatch, endRecomputationBatch};

} // namespace

BatchedListTotals::BatchedListTotals(BatchSumming summing)
    : summedAsChanged_(summing == BatchSumming::asRecordsChange) {
    openTotalsBatch(summedAsChanged_);
}

BatchedListTotals::~BatchedListTotals() {
    closeTotalsBatch(summedAsChanged_);
}

const RecomputationHooks& listTotalsRecomputationHooks() {
    return kRecomputationHooks;
}

bool listTotalsBatched() {
    return totalsBatchDepth > 0;
}

RunningListTotals::RunningListTotals() {
    ++runningDepth;
}

RunningListTotals::~RunningListTotals() {
    if (--runningDepth > 0)
        return;
    const auto lists = std::exchange(runningTotals, {});
    for (const auto& [list, running] : lists) {
        const double total = sumOfRecords(list->firstItem.get());
        if (total == list->total)
            continue;
        list->total = total;
        publishListTotal(running.sheet, *list);
        invalidateListFooter(*list);
    }
}

void listChainChanged(const std::unique_ptr<ItemRecord>& head) {
    for (PendingTotal& pending : pendingTotals)
        if (&pending.list->firstItem == &head)
            pending.inOrder = false;
    if (runningDepth == 0)
        return;
    for (auto at = runningTotals.begin(); at != runningTotals.end(); ++at)
        if (&at->first->firstItem == &head) {
            at->second.counted.clear();
            return;
        }
}

void computeListTotal(CharacterSheet& sheet, SheetListRecord& list) {
    storeListTotal(&sheet, list);
}

void computeWholeListTotal(CharacterSheet& sheet, SheetListRecord& list) {
    sumSublistsInnermostFirst(list.firstItem.get());
    storeListTotal(&sheet, list);
}

void computeSublistTotal(ItemRecord& sublist) {
    sumSublist(sublist);
    updateListTotals(sublist);
}

void updateListTotals(ItemRecord& item) {
    // Reading a sheet totals each list once when all its items are bound;
    // totalling after every item would make long lists load in square time.
    if (sheetReadInProgress || deferringListUpdates)
        return;
    if (item.list) {
        SheetListRecord& list = *item.list;
        if (totalsBatchDepth > 0) {
            totalWhenBatchEnds(list, list.sheet ? list.sheet : item.sheet, item);
            return;
        }
        CharacterSheet* sheet = list.sheet ? list.sheet : item.sheet;
        if (runningDepth > 0)
            storeRunningListTotal(sheet, list, item);
        else
            storeListTotal(sheet, list);
        if (item.listBox)
            invalidateListFooter(list);
    } else if (item.parent) {
        computeSublistTotal(*item.parent);
    }
}

void redrawItemLine(ItemRecord& item) {
    if (item.sheet && item.sheet->view)
        item.sheet->view->redrawItemLine(item);
}

void invalidateListFooter(SheetListRecord& list) {
    if (list.sheet && list.sheet->view)
        list.sheet->view->invalidateListFooter(list);
}
