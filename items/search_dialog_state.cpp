/*
 * Derives what the dialog shows from the settings and the current run, without changing either.
 * The target counts as an option only when the action is not Replace, and that one test decides
 * between the typed value and the option controls. Only selectSearchFind() acts on anything,
 * namely the list box.
 */
#include "items/search_dialog_state.h"

#include "core/string_ids.h"
#include "items/open_parent_sublists.h"
#include "items/search_and_change.h"
#include "sheet/item_record.h"

namespace {

constexpr std::size_t kMaxOptionSummary = 127;

} // namespace

bool searchTargetIsOption(const SearchSettings& settings) {
    return settings.action != kSearchReplace && settings.targetLabel == IDS_OPTION_TARGET_LABEL;
}

SearchControlStates searchControlStates(const SearchSettings& settings) {
    SearchControlStates states;
    const bool option = searchTargetIsOption(settings);
    states.searchText = !settings.matchAnything;
    // findTextMatch() passes the case setting only to the plain search, so it has no effect on a
    // regular expression.
    states.ignoreCase = !settings.regularExpression;
    states.target = settings.action != kSearchReplace;
    states.newValue = settings.action != kSearchDelete && !option;
    states.optionButtons = option;
    states.editOption = option && settings.heldOption != nullptr;
    return states;
}

std::string searchOptionSummary(const OptionRecord& option) {
    std::string summary = textOrEmpty(option.name) + ": " + textOrEmpty(option.value);
    // The limit covers the joined text: a name of 100 characters and a value of 60 make 162, cut
    // to 127.
    if (summary.size() > kMaxOptionSummary)
        summary.resize(kMaxOptionSummary);
    return summary;
}

SearchFindLines searchFindLines(const SearchRun* run) {
    const ItemRecord* item = run ? run->foundItem() : nullptr;
    if (!item)
        return {"(None found)", "", ""};
    const int row = run->foundRow();
    return {textOrEmpty(item->name), searchFieldLabel(row),
            searchFieldText(*item, run->foundOption(), row).value_or(std::string())};
}

void selectSearchFind(ItemListBox& listBox, const ItemRecord& item) {
    openParentSublists(listBox, item, {}, {});
    // Tested after the opening, which can change what the list box shows; an item without a line
    // in this box is left unselected.
    if (item.listBox == &listBox && item.line >= 0)
        selectListBoxLine(listBox, item.line);
}
