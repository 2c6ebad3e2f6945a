#include "valuation/list_totals.h"

#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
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
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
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
    // Within the limit the conversion is exact for whole numbers and defined.
    return std::fabs(value) < kExactSumLimit &&
           static_cast<double>(static_cast<std::int64_t>(value)) == value;
}

// What a record adds to the sum of its chain, and whether the sum stays
// exact with it: its parts, added one by one as addRecord adds them, must be
// whole numbers, and the magnitudes of all the chain's parts must stay below
// kExactSumLimit.
struct Share {
    double contribution = 0.0;
    double magnitude = 0.0;
    bool whole = true;
};

Share shareOf(const ItemRecord& record) {
    Share share;
    if (record.hasFlag(kItemExcluded))
        return share;
    const auto addPart = [&](double part) {
        share.contribution += part;
        share.magnitude += std::fabs(part);
        share.whole = share.whole && wholeNumber(part);
    };
    addPart(record.totalCost);
    if (record.isSublist() && record.hasFlag(kItemChildCostsSeparate))
        addPart(record.extras().childrenTotal);
    return share;
}

// A chain of records, a list's or a sublist's children, counted record by
// record while RunningListTotals is open.
struct RunningTotal {
    struct Counted {
        const ItemRecord* record;
        Share share;
    };
    bool exact = false;           // every counted share whole, their magnitudes in range
    double magnitude = 0.0;       // the sum of their magnitudes
    std::vector<Counted> counted; // in chain order
    // A loop changes records in chain order: the next change is most likely
    // the record counted here or the one after it. The places of the others
    // are indexed when a change is found elsewhere.
    std::size_t lastFound = 0;
    std::unordered_map<const ItemRecord*, std::size_t> places;

    Counted* find(const ItemRecord& record) {
        for (std::size_t at = lastFound; at < counted.size() && at <= lastFound + 1; ++at)
            if (counted[at].record == &record) {
                lastFound = at;
                return &counted[at];
            }
        if (places.empty())
            for (std::size_t at = 0; at < counted.size(); ++at)
                places.emplace(counted[at].record, at);
        const auto place = places.find(&record);
        if (place == places.end())
            return nullptr;
        lastFound = place->second;
        return &counted[lastFound];
    }

    void forget() {
        counted.clear();
        places.clear();
        lastFound = 0;
        exact = false;
    }
};

// The sum of the chain from first, counted afresh.
double countAfresh(RunningTotal& running, const ItemRecord* first) {
    running.forget();
    running.exact = true;
    running.magnitude = 0.0;
    double total = 0.0;
    for (const ItemRecord* record = first; record; record = record->next.get()) {
        prefetchLikelyFollower(*record);
        const Share share = shareOf(*record);
        running.counted.push_back({record, share});
        running.exact = running.exact && share.whole;
        running.magnitude += share.magnitude;
        addRecord(total, *record);
    }
    running.exact = running.exact && running.magnitude < kExactSumLimit;
    return total;
}

// Moves the total by the difference the changed record makes; false, the
// total untouched, where that would not be the very sum a full pass gives.
bool moveByDifference(RunningTotal& running, double& total, const ItemRecord& changed) {
    if (!running.exact)
        return false;
    RunningTotal::Counted* counted = running.find(changed);
    const Share now = shareOf(changed);
    if (counted == nullptr || !now.whole)
        return false;
    const double magnitude = running.magnitude - counted->share.magnitude + now.magnitude;
    if (magnitude >= kExactSumLimit)
        return false;
    total += now.contribution - counted->share.contribution;
    running.magnitude = magnitude;
    counted->share = now;
    return true;
}

struct RunningListTotal {
    CharacterSheet* sheet = nullptr; // not owned
    RunningTotal running;
};

// A sublist's children counted so. The walk of a list changes the children
// of one sublist after another, and of its enclosing sublists meanwhile, so
// the sublists changed last are kept, a few: records that join or leave a
// chain anywhere, which may free a sublist, drop them all.
struct RunningSublistTotal {
    const ItemRecord* sublist = nullptr; // not owned
    double childrenTotal = 0.0;          // as this count left it
    RunningTotal running;
};
constexpr std::size_t kRunningSublists = 16;

struct RunningTotals {
    int depth = 0; // the open scopes
    std::unordered_map<SheetListRecord*, RunningListTotal> lists;
    std::vector<RunningSublistTotal> sublists; // the last changed first
    // Whose children were counted, and the lists they are in: checked once
    // more when the scope closes. Compared by address only: one freed since
    // is not in its list's tree any more.
    std::unordered_set<const ItemRecord*> countedSublists;
    std::unordered_set<SheetListRecord*> listsOfCountedSublists;
};
RunningTotals runningTotals;

// The list's total after the top-level record changed, by the difference it
// makes when that is exact.
void storeRunningListTotal(CharacterSheet* sheet, SheetListRecord& list, const ItemRecord& item) {
    RunningListTotal& total = runningTotals.lists[&list];
    total.sheet = sheet;
    if (!moveByDifference(total.running, list.total, item))
        list.total = countAfresh(total.running, list.firstItem.get());
    publishListTotal(sheet, list);
}

void forgetRunningSublist(const ItemRecord& sublist) {
    std::erase_if(runningTotals.sublists,
                  [&](const RunningSublistTotal& each) { return each.sublist == &sublist; });
}

SheetListRecord* listHolding(const ItemRecord& record) {
    const ItemRecord* top = &record;
    while (top->parent != nullptr)
        top = top->parent;
    return top->list;
}

// The sublist's children total after the child changed, by the difference
// it makes when that is exact and nothing else has set the total since.
double runningChildrenTotal(ItemRecord& sublist, const ItemRecord& child) {
    std::vector<RunningSublistTotal>& kept = runningTotals.sublists;
    const auto same = [&](const RunningSublistTotal& each) { return each.sublist == &sublist; };
    auto found = std::find_if(kept.begin(), kept.end(), same);
    const bool known = found != kept.end();
    if (!known) {
        // The one changed longest ago makes room.
        if (kept.size() < kRunningSublists)
            kept.emplace_back();
        found = std::prev(kept.end());
        found->sublist = &sublist;
        runningTotals.countedSublists.insert(&sublist);
        if (SheetListRecord* list = listHolding(sublist))
            runningTotals.listsOfCountedSublists.insert(list);
    }
    std::rotate(kept.begin(), found, std::next(found));
    RunningSublistTotal& total = kept.front();
    if (known && total.childrenTotal == sublist.extras().childrenTotal &&
        moveByDifference(total.running, total.childrenTotal, child))
        return total.childrenTotal;
    total.childrenTotal = countAfresh(total.running, sublist.firstChild.get());
    return total.childrenTotal;
}

void storeListTotal(CharacterSheet* sheet, SheetListRecord& list, double total) {
    if (runningTotals.depth > 0)
        if (const auto running = runningTotals.lists.find(&list);
            running != runningTotals.lists.end())
            running->second.running.forget();
    list.total = total;
    publishListTotal(sheet, list);
}

void storeListTotal(CharacterSheet* sheet, SheetListRecord& list) {
    storeListTotal(sheet, list, sumOfRecords(list.firstItem.get()));
}

// The sublist's cost and total cost from its children's total, without
// climbing further.
void costSublist(ItemRecord& sublist, double childrenTotal) {
    sublist.setExtra(&ItemExtras::childrenTotal, childrenTotal);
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

// The same, the children summed in full.
void sumSublist(ItemRecord& sublist) {
    if (runningTotals.depth > 0)
        forgetRunningSublist(sublist);
    costSublist(sublist, sumOfRecords(sublist.firstChild.get()));
}

// The sublists that have children, each after the sublists inside it and
// otherwise in list order. An empty sublist keeps the cost it was bound
// with, as no child ever totalled it.
std::vector<ItemRecord*> sublistsInnermostFirst(ItemRecord* first) {
    struct Open {
        ItemRecord* sublist;
        ItemRecord* next; // its next sibling
    };
    std::vector<ItemRecord*> order;
    std::vector<Open> open;
    for (ItemRecord* record = first;;) {
        if (record == nullptr) {
            if (open.empty())
                return order;
            order.push_back(open.back().sublist);
            record = open.back().next;
            open.pop_back();
        } else if (record->isSublist() && record->firstChild) {
            open.push_back({record, record->next.get()});
            record = record->firstChild.get();
        } else {
            record = record->next.get();
        }
    }
}

// As a running scope closes: the sublists whose children were counted and
// that a record changed without a total update meanwhile left off are summed
// in full, inner ones first, so that their lists are summed from them next.
void sumSublistsLeftOff(const RunningTotals& closing) {
    for (SheetListRecord* list : closing.listsOfCountedSublists)
        for (ItemRecord* sublist : sublistsInnermostFirst(list->firstItem.get()))
            if (closing.countedSublists.count(sublist) &&
                sumOfRecords(sublist->firstChild.get()) != sublist->extras().childrenTotal)
                sumSublist(*sublist);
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
    if (sheetReadInProgress || deferringListUpdates || totalsBatchDepth > 0 ||
        runningTotals.depth > 0)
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
    ++runningTotals.depth;
}

RunningListTotals::~RunningListTotals() {
    if (--runningTotals.depth > 0)
        return;
    const RunningTotals closing = std::exchange(runningTotals, {});
    sumSublistsLeftOff(closing);
    std::unordered_map<SheetListRecord*, CharacterSheet*> lists;
    for (SheetListRecord* list : closing.listsOfCountedSublists)
        lists[list] = list->sheet;
    for (const auto& [list, total] : closing.lists)
        lists[list] = total.sheet;
    for (const auto& [list, sheet] : lists) {
        const double total = sumOfRecords(list->firstItem.get());
        if (total == list->total)
            continue;
        list->total = total;
        publishListTotal(sheet, *list);
        invalidateListFooter(*list);
    }
}

void listChainChanged(const std::unique_ptr<ItemRecord>& head) {
    for (PendingTotal& pending : pendingTotals)
        if (&pending.list->firstItem == &head)
            pending.inOrder = false;
    if (runningTotals.depth == 0)
        return;
    runningTotals.sublists.clear();
    for (auto& [list, total] : runningTotals.lists)
        if (&list->firstItem == &head) {
            total.running.forget();
            return;
        }
}

void computeListTotal(CharacterSheet& sheet, SheetListRecord& list) {
    storeListTotal(&sheet, list);
}

void computeWholeListTotal(CharacterSheet& sheet, SheetListRecord& list) {
    for (ItemRecord* sublist : sublistsInnermostFirst(list.firstItem.get()))
        sumSublist(*sublist);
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
    // The change climbs through the enclosing sublists to the list.
    ItemRecord* changed = &item;
    for (; changed->list == nullptr && changed->parent != nullptr; changed = changed->parent) {
        ItemRecord& sublist = *changed->parent;
        costSublist(sublist, runningTotals.depth > 0 ? runningChildrenTotal(sublist, *changed)
                                                     : sumOfRecords(sublist.firstChild.get()));
    }
    if (changed->list == nullptr)
        return;
    SheetListRecord& list = *changed->list;
    CharacterSheet* sheet = list.sheet ? list.sheet : changed->sheet;
    if (totalsBatchDepth > 0) {
        totalWhenBatchEnds(list, sheet, *changed);
        return;
    }
    if (runningTotals.depth > 0)
        storeRunningListTotal(sheet, list, *changed);
    else
        storeListTotal(sheet, list);
    if (changed->listBox)
        invalidateListFooter(list);
}

void redrawItemLine(ItemRecord& item) {
    if (item.sheet && item.sheet->view)
        item.sheet->view->redrawItemLine(item);
}

void invalidateListFooter(SheetListRecord& list) {
    if (list.sheet && list.sheet->view)
        list.sheet->view->invalidateListFooter(list);
}
