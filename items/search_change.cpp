// Changing what Search and Change found: the field's text, or the item's
// options. The item's effects are withdrawn before and bound again after the
// change, as an entry dialog does, and the sheet is marked modified; a
// change the item does not bind with is taken back. A data sheet's items are
// definitions: their texts change alone.
#include "core/host.h"
#include "core/string_ids.h"
#include "expr/expr_errors.h"
#include "items/cost_text.h"
#include "items/item_entry_apply.h"
#include "items/search_and_change.h"
#include "sheet/item_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

namespace {

// The fields the item's variables are defined from: they are defined anew.
bool bindsVariables(int row) {
    return row == kFieldVariableName || row == kFieldCostExpression || row == kFieldDefaultFormula;
}

// The fields that Add extends with ";" and the new value.
bool isListField(int row) {
    return row == kFieldCategory || row == kFieldAdjustment || row == kFieldAutomaticItems;
}

std::unique_ptr<OptionRecord>* linkHolding(ItemRecord& item, const OptionRecord* option) {
    for (std::unique_ptr<OptionRecord>* link = &item.editExtras().options; *link;
         link = &(*link)->next) {
        if (link->get() == option)
            return link;
    }
    return nullptr;
}

std::unique_ptr<OptionRecord>* lastLink(ItemRecord& item) {
    std::unique_ptr<OptionRecord>* link = &item.editExtras().options;
    while (*link)
        link = &(*link)->next;
    return link;
}

// The record's quiet flag stays set while the change runs and is then put
// back as it was.
class QuietItem {
  public:
    explicit QuietItem(ItemRecord& item) : item_(item), wasQuiet_(item.hasFlag(kItemQuiet)) {
        item_.flags |= kItemQuiet;
    }
    ~QuietItem() {
        if (!wasQuiet_)
            item_.flags &= ~kItemQuiet;
    }
    QuietItem(const QuietItem&) = delete;
    QuietItem& operator=(const QuietItem&) = delete;

  private:
    ItemRecord& item_;
    bool wasQuiet_;
};

} // namespace

int SearchRun::targetRow() const {
    if (settings_.action == kSearchReplace || settings_.targetLabel == IDS_SAME_FIELD_LABEL)
        return row_;
    if (settings_.targetLabel == IDS_OPTION_TARGET_LABEL)
        return kSearchAllFields;
    return searchFieldRowOfLabel(settings_.targetLabel);
}

bool SearchRun::wholeFieldChanges() const {
    return settings_.action != kSearchReplace || settings_.matchAnything ||
           settings_.searchText.empty();
}

int SearchRun::changeFound() {
    if (!found_ || !item_) {
        showMessage("No current item");
        return 0;
    }
    const int row = targetRow();
    const int changed = row == kSearchAllFields ? changeOptions() : changeField(row);
    if (changed)
        markSheetModified(&sheet_, 1);
    return changed;
}

int SearchRun::changeField(int row) {
    if (!searchFieldExists(*item_, option_, row)) {
        showMessage("Unable to obtain address for field %d",
                    static_cast<int>(searchFieldLabelId(row)));
        return 0;
    }
    const std::optional<std::string> old = searchFieldText(*item_, option_, row);
    std::string text;
    switch (settings_.action) {
    case kSearchDelete:
        if (row == kFieldOptionName) {
            showMessage("Can't delete the option name.");
            return 0;
        }
        break;
    case kSearchAdd:
        text = isListField(row) && old && !old->empty() ? *old + ";" + settings_.newValue
                                                        : settings_.newValue;
        break;
    case kSearchReplace:
        text = wholeFieldChanges() || !old ? settings_.newValue
                                           : replaceAllMatches(pattern_, *old, settings_.newValue);
        if (patternFailed(pattern_)) {
            patternFailed_ = true;
            return 0;
        }
        break;
    default:
        text = settings_.newValue;
        break;
    }
    if (row == kFieldName && text.empty()) {
        showMessageId(kMessageExclamation, IDS_EMPTY_NAME);
        return 0;
    }
    if (row == kFieldValue || row == kFieldCost)
        return changeLevelOrCost(row, text);
    return changeWithEffectsWithdrawn(
        [&] {
            setFieldText(row, text);
            return 1;
        },
        [&] { setFieldText(row, old ? *old : std::string()); });
}

// Through the entry dialog's step, which checks and prices the item and
// takes a refused value back.
int SearchRun::changeLevelOrCost(int row, const std::string& text) {
    if (!list_)
        return changeDefinitionLevelOrCost(row, text.empty() ? "0" : text);
    QuietItem quiet(*item_);
    ItemEntryInput input;
    input.levelText = row == kFieldValue ? text : textOrEmpty(item_->levelText);
    input.costText = text.empty() ? "0" : text;
    input.focus = row == kFieldCost ? EntryField::cost : EntryField::level;
    input.previousLevelText = textOrEmpty(item_->levelText);
    ItemEntryResult result;
    if (!applyItemEntry(sheet_, list_, *item_, input, result))
        return 0;
    item_->levelText = result.levelText;
    return 1;
}

// A definition's cost is the value of its formula, which may use no
// variable; its level is only text.
int SearchRun::changeDefinitionLevelOrCost(int row, const std::string& text) {
    if (row == kFieldValue) {
        setFieldText(row, text);
        return 1;
    }
    double cost = 0;
    if (!evaluateCostText(text, cost)) {
        showExprError(text.c_str());
        return 0;
    }
    item_->cost = cost;
    item_->totalCost = cost;
    return 1;
}

void SearchRun::setFieldText(int row, const std::string& text) {
    ItemText* slot = searchFieldSlot(*item_, option_, row);
    if (text.empty())
        slot->reset();
    else
        *slot = text;
    if (list_ && bindsVariables(row))
        releaseItemSymbols(sheet_, *item_);
}

// The item's adjustments and bonuses go before the change and come back
// after it, bound to whatever the change made of the item. When the item
// does not bind as changed (the error has been shown), the change is taken
// back and the item bound as it was: a sheet that could not be read again
// is never left to be saved.
template <typename Change, typename TakeBack>
int SearchRun::changeWithEffectsWithdrawn(Change&& change, TakeBack&& takeBack) {
    if (!list_)
        return change();
    QuietItem quiet(*item_);
    applyItemEffects(sheet_, list_, *item_, false, item_->value, item_->totalCost, false);
    const int changed = change();
    const std::string levelText = textOrEmpty(item_->levelText);
    if (setItemValue(sheet_, list_, *item_, levelText, false, false))
        return changed;
    if (changed) {
        takeBack();
        setItemValue(sheet_, list_, *item_, levelText, false, false);
    }
    return 0;
}

int SearchRun::changeOptions() {
    if (settings_.action != kSearchDelete && !settings_.heldOption) {
        showMessage("You must first create or select an option.");
        return 0;
    }
    const bool onOption = option_ && isOptionRow(row_);
    if (onOption && !linkHolding(*item_, option_)) {
        showMessage("Could not find option %s in item %s", textOrEmpty(option_->name).c_str(),
                    textOrEmpty(item_->name).c_str());
        return 0;
    }
    // An option that cannot be expanded is reported when the item binds, and
    // the item binds all the same: there is nothing to take back.
    return changeWithEffectsWithdrawn(
        [&] {
            switch (settings_.action) {
            case kSearchAdd:
                return addHeldOption(onOption);
            case kSearchSet:
                return setHeldOption(onOption);
            default:
                return deleteOptions(onOption);
            }
        },
        [] {});
}

int SearchRun::addHeldOption(bool onOption) {
    std::unique_ptr<OptionRecord> copy = duplicateOption(*settings_.heldOption);
    if (!copy)
        return 0;
    std::unique_ptr<OptionRecord>* link =
        onOption ? linkHolding(*item_, option_) : lastLink(*item_);
    copy->next = std::move(*link);
    *link = std::move(copy);
    return 1;
}

int SearchRun::setHeldOption(bool onOption) {
    std::unique_ptr<OptionRecord> copy = duplicateOption(*settings_.heldOption);
    if (!copy)
        return 0;
    if (!onOption) {
        item_->editExtras().options = std::move(copy);
        return 1;
    }
    std::unique_ptr<OptionRecord>* link = linkHolding(*item_, option_);
    copy->next = std::move((*link)->next);
    if (nextOption_ == option_)
        nextOption_ = copy.get();
    option_ = copy.get();
    *link = std::move(copy);
    return 1;
}

int SearchRun::deleteOptions(bool onOption) {
    if (!onOption) {
        if (item_->hasExtras())
            item_->editExtras().options.reset();
        return 1;
    }
    std::unique_ptr<OptionRecord>* link = linkHolding(*item_, option_);
    std::unique_ptr<OptionRecord> removed = std::move(*link);
    *link = std::move(removed->next);
    // The search goes on with the option that followed.
    nextOption_ = link->get();
    nextRow_ = kFieldOptionName;
    option_ = nullptr;
    return 1;
}
