#include "items/loaded_category_sort.h"

#include "core/host.h"
#include "core/shell_sort.h"
#include "core/string_ids.h"
#include "items/item_sort.h"
#include "sheet/category_index.h"
#include "sheet/data_sheet_category.h"
#include "sheet/item_record.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

namespace {

enum RecordKind : char { kKept, kAdded };

std::unique_ptr<ItemRecord>& chainOf(DataSheetCategory& category, ItemRecord* folder) {
    return folder ? folder->firstChild : category.firstItem;
}

int chainMode(const DataSheetCategory& category, const ItemRecord* folder) {
    return folder ? itemSortMode(*folder) : category.sortMode;
}

bool sortsInside(const ItemRecord& record) {
    return record.isSublist() && !record.hasFlag2(kItem2AddWholeList);
}

// Notes the chain under folder (null: the category's own) and every chain
// below it as they stand, without recursion.
void noteChains(DataSheetCategory& category, SortedChains& sorted, ItemRecord* top) {
    std::vector<ItemRecord*> folders{top};
    while (!folders.empty()) {
        ItemRecord* folder = folders.back();
        folders.pop_back();
        SortedChain& chain = sorted.chains[folder];
        chain.mode = chainMode(category, folder);
        chain.records.clear();
        if (!folder)
            sorted.topFolders.clear();
        for (ItemRecord* record = chainOf(category, folder).get(); record;
             record = record->next.get()) {
            chain.records.push_back(record);
            if (!folder && record->isSublist())
                sorted.topFolders.push_back(record);
            if (sortsInside(*record))
                folders.push_back(record);
        }
    }
}

void forgetChains(SortedChains& sorted, ItemRecord& top) {
    std::vector<ItemRecord*> folders{&top};
    while (!folders.empty()) {
        ItemRecord* folder = folders.back();
        folders.pop_back();
        sorted.chains.erase(folder);
        if (folder->isSublist())
            for (ItemRecord* child = folder->firstChild.get(); child; child = child->next.get())
                if (child->isSublist())
                    folders.push_back(child);
    }
}

void sortWholeCategory(DataSheetCategory& category, bool dropDuplicates, CategoryIndex* index) {
    category.sorted.reset();
    sortSublistRemovingDuplicates(category.firstItem, category.sortMode, dropDuplicates, index);
    try {
        auto sorted = std::make_unique<SortedChains>();
        sorted->droppedDuplicates = dropDuplicates;
        noteChains(category, *sorted, nullptr);
        category.sorted = std::move(sorted);
    } catch (const std::bad_alloc&) {
        // Not noted: the next load sorts the whole category again.
    }
}

// The records appended to one noted chain, merged in beside their
// neighbours. From the first noted record that an added one does not go
// after, the chain's records are laid out anew as pointers; only the links
// that change and the records after the first change are written.
class ChainMerge {
  public:
    ChainMerge(std::unique_ptr<ItemRecord>& chain, SortedChain& noted, bool dropDuplicates)
        : chain_(chain), noted_(noted), dropDuplicates_(dropDuplicates) {}

    // Lays out the merge; nothing of the chain changes yet.
    void plan() {
        std::vector<ItemRecord*>& old = noted_.records;
        appendLink_ = old.empty() ? &chain_ : &old.back()->next;
        for (ItemRecord* record = appendLink_->get(); record; record = record->next.get())
            added_.push_back(record);
        const int mode = noted_.mode;
        shellSort(added_, [mode](const ItemRecord* a, const ItemRecord* b) {
            return compareCatalogueItems(*a, *b, mode);
        });
        const auto before = [mode](const ItemRecord* a, const ItemRecord* b) {
            return compareCatalogueItems(*a, *b, mode) < 0;
        };
        first_ = static_cast<std::size_t>(
            std::lower_bound(old.begin(), old.end(), added_.front(), before) - old.begin());
        std::size_t next = first_;
        for (ItemRecord* record : added_) {
            const auto at = std::upper_bound(old.begin() + static_cast<std::ptrdiff_t>(next),
                                             old.end(), record, before);
            const auto to = static_cast<std::size_t>(at - old.begin());
            appendMerged(old, next, to, kKept);
            merged_.push_back(record);
            kinds_.push_back(kAdded);
            next = to;
        }
        appendMerged(old, next, old.size(), kKept);
        dropped_.assign(merged_.size(), 0);
        if (dropDuplicates_ && mode == kCatalogueByName)
            markDuplicatesBesideAdded();
        old.reserve(first_ + merged_.size());
        changed_.reserve(merged_.size() + 1);
        freed_.reserve(static_cast<std::size_t>(std::count(dropped_.begin(), dropped_.end(), 1)));
    }

    // Relinks the chain as planned; allocates nothing. Answers the records
    // dropped, to be freed by the caller.
    std::vector<std::unique_ptr<ItemRecord>> apply(std::vector<ItemRecord*>& keptOut,
                                                   std::vector<ItemRecord*>& newFolders) {
        std::vector<ItemRecord*>& old = noted_.records;
        // Every added record leaves its place after the chain's end.
        (void)appendLink_->release();
        for (ItemRecord* record : added_)
            (void)record->next.release();
        // The links that change: a link whose target is not the record that
        // follows it in the chain as it was.
        std::unique_ptr<ItemRecord>* link = first_ == 0 ? &chain_ : &old[first_ - 1]->next;
        bool linkKeeps = true; // the link still points at merged_[position]
        for (std::size_t position = 0; position < merged_.size(); ++position) {
            ItemRecord* record = merged_[position];
            if (dropped_[position]) {
                if (kinds_[position] == kKept)
                    (void)record->next.release();
                linkKeeps = false;
                continue;
            }
            const bool keeps = linkKeeps && kinds_[position] == kKept;
            if (!keeps)
                changed_.push_back({link, record});
            keptOut.push_back(record);
            if (kinds_[position] == kAdded && sortsInside(*record))
                newFolders.push_back(record);
            link = &record->next;
            // A noted record's link still points at the next noted one.
            linkKeeps = kinds_[position] == kKept;
        }
        changed_.push_back({link, nullptr});
        for (const Change& change : changed_)
            (void)change.link->release();
        for (const Change& change : changed_)
            change.link->reset(change.target);
        for (std::size_t position = 0; position < merged_.size(); ++position)
            if (dropped_[position])
                freed_.emplace_back(merged_[position]);
        return std::move(freed_);
    }

    std::size_t first() const { return first_; }
    const std::vector<ItemRecord*>& merged() const { return merged_; }
    // A folder (whole list or not) that was added and stays.
    bool isAddedFolder(std::size_t position) const {
        return kinds_[position] == kAdded && !dropped_[position] && merged_[position]->isSublist();
    }
    bool changesAt(std::size_t position) const {
        return kinds_[position] == kAdded || dropped_[position];
    }

  private:
    struct Change {
        std::unique_ptr<ItemRecord>* link;
        ItemRecord* target;
    };

    void appendMerged(const std::vector<ItemRecord*>& old, std::size_t from, std::size_t to,
                      RecordKind kind) {
        merged_.insert(merged_.end(), old.begin() + static_cast<std::ptrdiff_t>(from),
                       old.begin() + static_cast<std::ptrdiff_t>(to));
        kinds_.insert(kinds_.end(), to - from, kind);
    }

    bool sameName(std::size_t a, std::size_t b) const {
        return compareCatalogueItems(*merged_[a], *merged_[b], kCatalogueByName) == 0;
    }

    // Only a run of equal names that gained a record can hold a duplicate:
    // the rest were weeded when they were sorted.
    void markDuplicatesBesideAdded() {
        std::size_t done = 0;
        for (std::size_t position = 0; position < merged_.size(); ++position) {
            if (kinds_[position] != kAdded || position < done)
                continue;
            std::size_t start = position;
            while (start > done && sameName(start - 1, position))
                --start;
            std::size_t end = position + 1;
            while (end < merged_.size() && sameName(end, position))
                ++end;
            markLowerPriorityDuplicates(merged_, start, end, dropped_);
            done = end;
        }
    }

    std::unique_ptr<ItemRecord>& chain_;
    SortedChain& noted_;
    bool dropDuplicates_;
    std::unique_ptr<ItemRecord>* appendLink_ = nullptr;
    std::vector<ItemRecord*> added_;
    std::size_t first_ = 0;
    std::vector<ItemRecord*> merged_;
    std::vector<char> kinds_;
    std::vector<char> dropped_;
    std::vector<Change> changed_;
    std::vector<std::unique_ptr<ItemRecord>> freed_;
};

// Merges what was appended to one noted chain. A new folder is sorted whole
// and noted at once, so that a folder dropped later takes its notes along.
void mergeAppended(DataSheetCategory& category, SortedChains& sorted, ItemRecord* folder,
                   bool dropDuplicates, CategoryIndex* index) {
    SortedChain& noted = sorted.chains[folder];
    std::unique_ptr<ItemRecord>& chain = chainOf(category, folder);
    if (!(noted.records.empty() ? chain : noted.records.back()->next))
        return;
    ChainMerge merge(chain, noted, dropDuplicates);
    merge.plan();
    std::vector<ItemRecord*> kept;
    std::vector<ItemRecord*> newFolders;
    kept.reserve(merge.merged().size());
    newFolders.reserve(merge.merged().size());
    if (!folder)
        sorted.topFolders.reserve(sorted.topFolders.size() + merge.merged().size());
    const std::vector<std::unique_ptr<ItemRecord>> freed = merge.apply(kept, newFolders);
    if (index)
        for (const std::unique_ptr<ItemRecord>& record : freed)
            removeItemTreeFromIndex(*index, *record);
    for (const std::unique_ptr<ItemRecord>& record : freed)
        if (record->isSublist()) {
            forgetChains(sorted, *record);
            if (!folder)
                std::erase(sorted.topFolders, record.get());
        }
    if (!folder)
        for (std::size_t position = 0; position < merge.merged().size(); ++position)
            if (merge.isAddedFolder(position))
                sorted.topFolders.push_back(merge.merged()[position]);
    // Positions before the first change hold.
    std::size_t unchanged = 0;
    while (unchanged < merge.merged().size() && !merge.changesAt(unchanged))
        ++unchanged;
    std::vector<ItemRecord*>& records = noted.records;
    records.resize(merge.first());
    records.insert(records.end(), kept.begin(), kept.end());
    for (std::size_t position = merge.first() + unchanged; position < records.size(); ++position)
        records[position]->index = static_cast<int32_t>(position);
    for (ItemRecord* added : newFolders) {
        sortSublistRemovingDuplicates(added->firstChild, itemSortMode(*added), dropDuplicates,
                                      index);
        noteChains(category, sorted, added);
    }
}

void mergeIntoNotedChains(DataSheetCategory& category, SortedChains& sorted, bool dropDuplicates,
                          CategoryIndex* index) {
    std::vector<ItemRecord*> folders;
    folders.reserve(sorted.chains.size());
    for (const auto& [folder, chain] : sorted.chains) {
        if ((folder && !sortsInside(*folder)) || chain.mode != chainMode(category, folder)) {
            // Made a whole list or given another order by the load.
            sortWholeCategory(category, dropDuplicates, index);
            return;
        }
        folders.push_back(folder);
    }
    for (ItemRecord* folder : folders)
        // A folder dropped as a duplicate took its noted chains with it.
        if (sorted.chains.count(folder))
            mergeAppended(category, sorted, folder, dropDuplicates, index);
}

} // namespace

void sortLoadedCategory(DataSheetCategory& category, bool dropDuplicates) {
    CategoryIndex* index = dropDuplicates ? &categoryIndexOf(category) : nullptr;
    SortedChains* sorted = category.sorted.get();
    if (!sorted || sorted->droppedDuplicates != dropDuplicates) {
        sortWholeCategory(category, dropDuplicates, index);
        return;
    }
    try {
        mergeIntoNotedChains(category, *sorted, dropDuplicates, index);
    } catch (const std::bad_alloc&) {
        // Every chain is whole: a merge allocates before it relinks.
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        category.sorted.reset();
    }
}
