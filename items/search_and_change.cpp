/*
 * Walks a list record by record and field by field, keeping its place between calls so that a
 * search can stop at a find and go on later. start() sets the place and preparePattern() builds
 * the pattern that findNext() tries on the fields. Each record is entered once a round, which
 * fixes its successor and rewinds the row and option cursors; the cursors then move past a field
 * before it is tried. changeAll() alternates findNext() with changeFound(), which may adjust the
 * same cursors when it alters the options.
 */
#include "items/search_and_change.h"

#include "core/host.h"
#include "core/regexp.h"
#include "items/search_walk.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/list_totals.h"

SearchSettings& searchSettings() {
    static SearchSettings settings;
    return settings;
}

SearchRun::SearchRun(CharacterSheet& sheet, SheetListRecord& list, SearchSettings& settings)
    : sheet_(sheet), list_(&list), settings_(settings) {}

// list_ stays null here, and that is how the change methods recognize a data sheet.
SearchRun::SearchRun(CharacterSheet& dataSheet, ItemRecord* firstCategory, SearchSettings& settings)
    : sheet_(dataSheet), firstCategory_(firstCategory), settings_(settings) {}

// Defined here because the header only forward-declares RegexpProgram, and unique_ptr needs the
// complete type to delete it.
SearchRun::~SearchRun() = default;

ItemRecord* SearchRun::listFirst() const {
    return list_ ? list_->firstItem.get() : firstCategory_;
}

ItemRecord* SearchRun::successorOf(ItemRecord* item) const {
    return nextSearchItem(item, listFirst(), start_, settings_.currentListOnly);
}

bool SearchRun::start(ItemRecord* lineItem, bool afterLine) {
    ItemRecord* line = lineItem ? lineItem : listFirst();
    // Cleared first because successorOf() hands start_ to the walk, and an earlier search's start
    // must not bound this one.
    start_ = nullptr;
    item_ = line && (afterLine || line->isSublist()) ? successorOf(line) : line;
    if (!item_ && settings_.currentListOnly) {
        // The flag is cleared in the settings themselves, so the wider search lasts beyond this
        // call.
        settings_.currentListOnly = false;
        item_ = line && (afterLine || line->isSublist()) ? successorOf(line) : line;
    }
    start_ = item_;
    entered_ = false;
    found_ = false;
    patternFailed_ = false;
    return item_ != nullptr;
}

bool SearchRun::preparePattern() {
    regexp_.reset();
    patternFailed_ = false;
    // The pattern holds a plain pointer to the program that regexp_ owns, so both are renewed
    // together.
    pattern_ = {settings_.searchText, settings_.matchAnything, settings_.ignoreCase, nullptr};
    if (!settings_.regularExpression || settings_.matchAnything)
        return true;
    regexp_ = compileRegexp(settings_.searchText.c_str());
    pattern_.regexp = regexp_.get();
    // After a false result the pattern has no program and would be searched as plain text, so
    // findNext() must not follow.
    return regexp_ != nullptr;
}

void SearchRun::enterItem() {
    nextItem_ = successorOf(item_);
    nextRow_ = kFieldName;
    optionsBegun_ = false;
    oneFieldTried_ = false;
    // A search of all fields takes up the options only after the item's own rows, so it sees
    // options changed in the meantime.
    nextOption_ = allFields() ? nullptr : item_->extras().options.get();
    entered_ = true;
}

bool SearchRun::tryField(int row, OptionRecord* option) {
    if (patternFailed_ || !searchFieldExists(*item_, option, row))
        return false;
    const std::optional<std::string> text = searchFieldText(*item_, option, row);
    if (!fieldMatches(pattern_, text ? &*text : nullptr)) {
        // No match and a failed expression both come back as false; only the flag tells them
        // apart.
        patternFailed_ = patternFailed(pattern_);
        return false;
    }
    row_ = row;
    option_ = option;
    return true;
}

// Rows 1 to 19 once, then rows 20 to 22 for each option in turn.
bool SearchRun::searchAllFields() {
    while (nextRow_ < kFieldOptionName) {
        if (tryField(nextRow_++, nullptr))
            return true;
    }
    if (!optionsBegun_) {
        nextOption_ = item_->extras().options.get();
        optionsBegun_ = true;
    }
    while (OptionRecord* option = nextOption_) {
        while (nextRow_ <= kFieldOptionExpression) {
            if (!tryField(nextRow_++, option))
                continue;
            // A find in row 22 moves on to the next option at once, while one in row 20 leaves row
            // 21 of the same option to be tried next.
            if (nextRow_ > kFieldOptionExpression) {
                nextRow_ = kFieldOptionName;
                nextOption_ = option->next.get();
            }
            return true;
        }
        nextRow_ = kFieldOptionName;
        nextOption_ = option->next.get();
    }
    return false;
}

bool SearchRun::searchOneField() {
    const int row = settings_.searchRow;
    if (!isOptionRow(row)) {
        if (oneFieldTried_)
            return false;
        oneFieldTried_ = true;
        return tryField(row, nullptr);
    }
    while (OptionRecord* option = nextOption_) {
        // Advanced before the try, so that a find resumes at the following option.
        nextOption_ = option->next.get();
        if (tryField(row, option))
            return true;
    }
    return false;
}

bool SearchRun::searchItem() {
    return allFields() ? searchAllFields() : searchOneField();
}

int SearchRun::findNext() {
    found_ = false;
    if (!item_)
        return 0;
    // Guards a walk whose start is off its cycle (the current-list flag
    // changed under it): it ends on coming round to where it began.
    const ItemRecord* began = item_;
    for (;;) {
        if (!entered_)
            enterItem();
        if (searchItem()) {
            found_ = true;
            return 1;
        }
        ItemRecord* successor = nextItem_;
        entered_ = false;
        // With records A, B, C and a start at B, the round is B, C, A and ends when B comes up
        // again.
        if (patternFailed_ || !successor || successor == start_ || successor == began) {
            item_ = start_;
            return patternFailed_ ? -1 : 0;
        }
        item_ = successor;
    }
}

int SearchRun::changeAll() {
    if (!found_)
        return 0;
    if (settings_.currentListOnly) {
        start_ = item_;
        // The successor was worked out with the former start, so it is found again for the new
        // one.
        nextItem_ = successorOf(item_);
    }
    // Each change would total the list again.
    BatchedListTotals batch(BatchSumming::asRecordsChange);
    if (!changeFound())
        return 0;
    int changes = 1;
    showHourglass(true);
    // A refused change ends the run uncounted: if the third of five finds is refused, the result
    // is 2.
    while (findNext() > 0 && changeFound())
        ++changes;
    showHourglass(false);
    found_ = false;
    return changes;
}
