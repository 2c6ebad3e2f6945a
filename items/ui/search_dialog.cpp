/*
 * Runs the search-and-change dialog over a SearchRun, which finds and changes, and the
 * SearchSettings, which hold what the user entered. The entry points build both into a
 * SearchDialog on their stack; runSearch then repeats the last search without a dialog or opens
 * one with that state in DWLP_USER. Choices go into the settings as they are made, while the texts
 * are read by takeTexts before a search, a change and closing. updateControls derives the enabled
 * controls from the settings, and afterChanges brings the totals or the data sheet's window up to
 * date.
 */
#include "items/ui/search_dialog.h"

#include "core/host.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/search_and_change.h"
#include "items/search_dialog_state.h"
#include "items/ui/item_list_box_window.h"
#include "itemtree/item_list_box.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "valuation/list_totals.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/new_option_dialog.h"
#include "valuation/ui/option_chooser.h"
#include "valuation/ui/option_edit_dialog.h"

#include <optional>
#include <string>

namespace {

// onCommand passes a radio button's id to chooseAction as the action, and showSettings checks the
// radio whose id is settings.action, so the two sets of numbers must agree.
static_assert(IDC_SEARCH_REPLACE == kSearchReplace && IDC_SEARCH_ADD == kSearchAdd &&
                  IDC_SEARCH_SET == kSearchSet && IDC_SEARCH_DELETE == kSearchDelete,
              "the action radios' ids are the actions");

constexpr DWORD kSearchHelpContext = 144;

// Refers to objects of the entry point and its caller, so it must not outlive the modal run.
struct SearchDialog {
    SearchRun& run;
    SearchSettings& settings;
    ItemListBox& listBox;
    CharacterSheet& sheet;
    SheetListRecord* list; // none in a data sheet; not owned
    HWND listWindow;       // redrawn after changes in a data sheet
    // Called before the data sheet's window is redrawn; may be empty.
    std::function<void()> afterDataSheetChange = {};
};

SearchDialog& dialogOf(HWND dialog) {
    return *reinterpret_cast<SearchDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

std::string controlText(HWND dialog, int id) {
    // Holds kMaxSearchText characters and the terminating null, the same limit that showSettings
    // sets on both edit fields.
    char text[kMaxSearchText + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void addChoice(HWND combo, StringId labelId) {
    // A string that cannot be found still gets a row, with an empty label, so the rows after it
    // keep their numbers.
    const std::string label = findResourceString(labelId).value_or(std::string());
    const LRESULT row =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(labelId));
}

// The combo lists the choices in the order added; its rows carry their
// labels' string ids.
void fillChoices(HWND combo, StringId firstLabel, std::optional<StringId> lastLabel) {
    // The order matters for the search field, which is stored as a row number in searchRow. The
    // target is stored as a label id and may stand in any row.
    addChoice(combo, firstLabel);
    for (int row = kFieldName; row <= kSearchFieldRows; ++row)
        addChoice(combo, searchFieldLabelId(row));
    if (lastLabel)
        addChoice(combo, *lastLabel);
}

// Looks for the row by its label id; when no row carries it, the selection stays as it was.
void selectChoice(HWND combo, StringId labelId) {
    const LRESULT rows = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) {
        if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0) ==
            static_cast<LRESULT>(labelId)) {
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
            return;
        }
    }
}

StringId chosenLabel(HWND combo) {
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_ERR must not be used as a row, so no selection gives the zero id.
    return row == CB_ERR ? StringId{}
                         : static_cast<StringId>(
                               SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

void showNewValue(HWND dialog, const SearchSettings& settings) {
    std::string text = settings.newValue;
    // For an option target the field shows a summary of the held option, or nothing without one.
    // settings.newValue is not touched, so the plain text can be shown again later.
    if (searchTargetIsOption(settings))
        text = settings.heldOption ? searchOptionSummary(*settings.heldOption) : std::string();
    SetDlgItemTextA(dialog, IDC_SEARCH_NEW_VALUE, text.c_str());
}

// A control that is disabled while it has the focus keeps it and takes no keys, so a disabled
// focus window counts as none.
bool focusInDialog(HWND dialog) {
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) && IsWindowEnabled(focus);
}

void updateControls(HWND dialog) {
    const SearchSettings& settings = dialogOf(dialog).settings;
    const SearchControlStates states = searchControlStates(settings);
    enable(dialog, IDC_SEARCH_TEXT, states.searchText);
    enable(dialog, IDC_SEARCH_TEXT_LABEL, states.searchText);
    enable(dialog, IDC_SEARCH_IGNORE_CASE, states.ignoreCase);
    // A target that cannot be chosen is shown as the same field. Selecting by message sends no
    // CBN_SELCHANGE, so settings.targetLabel keeps its value here.
    if (!states.target)
        selectChoice(GetDlgItem(dialog, IDC_SEARCH_TARGET), IDS_SAME_FIELD_LABEL);
    enable(dialog, IDC_SEARCH_TARGET, states.target);
    enable(dialog, IDC_SEARCH_TARGET_LABEL, states.target);
    enable(dialog, IDC_SEARCH_NEW_VALUE, states.newValue);
    enable(dialog, IDC_SEARCH_NEW_VALUE_LABEL, states.newValue);
    enable(dialog, IDC_SEARCH_OPTION_LABEL, states.optionButtons);
    enable(dialog, IDC_SEARCH_SELECT_OPTION, states.optionButtons);
    enable(dialog, IDC_SEARCH_NEW_OPTION, states.optionButtons);
    enable(dialog, IDC_SEARCH_EDIT_OPTION, states.editOption);
    // The held option may have changed, so its summary is shown again. Plain text is left alone,
    // because the field may hold typing that settings.newValue does not have yet.
    if (searchTargetIsOption(settings))
        showNewValue(dialog, settings);
    // Comes after the enabling above, which may have disabled the focused control. OK then gets
    // the focus and becomes the default button, so the keyboard goes on working.
    if (!focusInDialog(dialog)) {
        SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
        SetFocus(GetDlgItem(dialog, IDOK));
    }
}

void showFind(HWND dialog) {
    const SearchFindLines lines = searchFindLines(&dialogOf(dialog).run);
    SetDlgItemTextA(dialog, IDC_SEARCH_FOUND_ITEM, lines.item.c_str());
    SetDlgItemTextA(dialog, IDC_SEARCH_FOUND_FIELD, lines.field.c_str());
    SetDlgItemTextA(dialog, IDC_SEARCH_FOUND_TEXT, lines.text.c_str());
}

void enableChanges(HWND dialog, bool on) {
    enable(dialog, IDC_SEARCH_CHANGE, on);
    enable(dialog, IDC_SEARCH_CHANGE_ALL, on);
}

// Shows the search's outcome: the find, selected in the list, or none.
// Whether there was a find.
bool showOutcome(HWND dialog, bool found) {
    SearchDialog& search = dialogOf(dialog);
    enableChanges(dialog, found);
    showFind(dialog);
    // foundItem is dereferenced on the strength of found alone, so callers pass true only right
    // after a successful findNext.
    if (found)
        selectSearchFind(search.listBox, *search.run.foundItem());
    return found;
}

void takeTexts(HWND dialog) {
    SearchSettings& settings = dialogOf(dialog).settings;
    settings.searchText = controlText(dialog, IDC_SEARCH_TEXT);
    // For an option target the field holds a summary, which must not replace the plain text kept
    // in the settings.
    if (!searchTargetIsOption(settings))
        settings.newValue = controlText(dialog, IDC_SEARCH_NEW_VALUE);
}

// The list's total follows the items the search changed; a data sheet has
// no totals, only lines to draw again.
void afterChanges(SearchDialog& search) {
    if (!search.list) {
        if (search.afterDataSheetChange)
            search.afterDataSheetChange();
        InvalidateRect(search.listWindow, nullptr, TRUE);
        return;
    }
    computeListTotal(search.sheet, *search.list);
    invalidateListFooter(*search.list);
}

void findNext(HWND dialog) {
    takeTexts(dialog);
    SearchRun& run = dialogOf(dialog).run;
    // Without a usable pattern nothing is searched, and the last find and the change buttons stay
    // as they were.
    if (!run.preparePattern())
        return;
    // Above 0 is a find and 0 is no match, which gets a message. A negative result disables the
    // change buttons as 0 does, but no message is shown for it here.
    const int found = run.findNext();
    if (!showOutcome(dialog, found > 0) && found == 0)
        showMessageId(kMessageInformation, IDS_NO_MATCH);
}

void changeAndFindNext(HWND dialog) {
    takeTexts(dialog);
    SearchDialog& search = dialogOf(dialog);
    if (!search.run.preparePattern())
        return;
    const bool changed = search.run.changeFound() != 0;
    afterChanges(search);
    // When nothing was changed the search does not move on; the current find is only shown again.
    if (!changed) {
        showFind(dialog);
        return;
    }
    const int found = search.run.findNext();
    if (!showOutcome(dialog, found > 0) && found == 0)
        showMessage("No more matches found.");
}

void changeAll(HWND dialog) {
    takeTexts(dialog);
    SearchDialog& search = dialogOf(dialog);
    if (!search.run.preparePattern())
        return;
    const int changes = search.run.changeAll();
    // Done before the message, whose box runs its own message loop and lets windows repaint while
    // it is open.
    afterChanges(search);
    showMessageId(kMessageInformation, IDS_CHANGES_MADE, changes);
    // The change buttons stay off until another search finds something.
    enableChanges(dialog, false);
    showFind(dialog);
}

// The option chooser and editor work for the item and sheet of the option
// editing context while they run.
class OptionEditScope {
  public:
    // The old context is saved in the initialiser, before the body overwrites it, and the
    // destructor puts it back on every way out, early returns included.
    explicit OptionEditScope(SearchDialog& search) : saved_(optionEditContext()) {
        optionEditContext() = {search.run.foundItem(), &search.sheet, -1};
    }
    ~OptionEditScope() { optionEditContext() = saved_; }
    // A copy would put the saved context back a second time, perhaps over a newer one.
    OptionEditScope(const OptionEditScope&) = delete;
    OptionEditScope& operator=(const OptionEditScope&) = delete;

  private:
    OptionEditContext saved_;
};

void selectOption(HWND dialog) {
    SearchDialog& search = dialogOf(dialog);
    const OptionRecord* chosen = nullptr;
    {
        // The block ends the scope before the dialog's own controls are updated, so the context is
        // already restored by then.
        OptionEditScope scope(search);
        if (runOptionChooser(dialog, nullptr, &chosen) != 1 || !chosen)
            return;
    }
    // The settings own their option, so they get a duplicate of the chosen one. If duplicating
    // fails, the option held before stays.
    if (std::unique_ptr<OptionRecord> copy = duplicateOption(*chosen))
        search.settings.heldOption = std::move(copy);
    updateControls(dialog);
}

void newHeldOption(HWND dialog) {
    SearchDialog& search = dialogOf(dialog);
    OptionEditBuffer buffer;
    {
        OptionEditScope scope(search);
        // The editor opens only after the first dialog has ended with 1. Leaving either one keeps
        // the option held before.
        if (runNewOptionDialog(dialog, buffer, false) != 1 ||
            editOption(dialog, buffer, false) != 1)
            return;
    }
    auto made = std::make_unique<OptionRecord>();
    // The new record takes the held option's place only once the buffer has been converted, so a
    // failure leaves the old one whole.
    if (!editBufferToOption(buffer, *made))
        return;
    search.settings.heldOption = std::move(made);
    updateControls(dialog);
}

void editHeldOption(HWND dialog) {
    SearchDialog& search = dialogOf(dialog);
    if (!search.settings.heldOption)
        return;
    // The editor works on a buffer, so the held option is unchanged while it is open and stays so
    // after a cancel.
    OptionEditBuffer buffer;
    if (!optionToEditBuffer(*search.settings.heldOption, buffer))
        return;
    {
        OptionEditScope scope(search);
        if (editOption(dialog, buffer, false) != 1)
            return;
    }
    // Converted into a fresh record rather than the held one, which a failed conversion could
    // leave half written.
    auto edited = std::make_unique<OptionRecord>();
    if (!editBufferToOption(buffer, *edited))
        return;
    search.settings.heldOption = std::move(edited);
    updateControls(dialog);
}

void chooseAction(HWND dialog, int action) {
    SearchSettings& settings = dialogOf(dialog).settings;
    // Asked before the action changes, because the answer depends on the settings and would be
    // lost afterwards.
    const bool wasOption = searchTargetIsOption(settings);
    settings.action = action;
    // Replacing works on the field that matched, so an earlier choice of target is dropped.
    if (action == kSearchReplace)
        settings.targetLabel = IDS_SAME_FIELD_LABEL;
    // The field still shows the option's summary, so the plain text kept in the settings is put
    // back.
    if (wasOption && !searchTargetIsOption(settings))
        showNewValue(dialog, settings);
    updateControls(dialog);
}

void chooseTarget(HWND dialog) {
    SearchSettings& settings = dialogOf(dialog).settings;
    const bool wasOption = searchTargetIsOption(settings);
    // Saves the typed text before the target changes: if the new target is the option,
    // updateControls writes a summary over the field. Typing "Sword", choosing the option and then
    // a field again brings "Sword" back.
    if (!wasOption)
        settings.newValue = controlText(dialog, IDC_SEARCH_NEW_VALUE);
    settings.targetLabel = chosenLabel(GetDlgItem(dialog, IDC_SEARCH_TARGET));
    if (wasOption && !searchTargetIsOption(settings))
        showNewValue(dialog, settings);
    updateControls(dialog);
}

void takeCheckBoxes(HWND dialog) {
    // All four boxes are read whichever was clicked, so one handler serves them all.
    SearchSettings& settings = dialogOf(dialog).settings;
    settings.matchAnything = checked(dialog, IDC_SEARCH_MATCH_ANYTHING);
    settings.ignoreCase = checked(dialog, IDC_SEARCH_IGNORE_CASE);
    settings.currentListOnly = checked(dialog, IDC_SEARCH_CURRENT_LIST);
    settings.regularExpression = checked(dialog, IDC_SEARCH_REGEXP);
    updateControls(dialog);
}

void showSettings(HWND dialog, const SearchSettings& settings) {
    HWND fields = GetDlgItem(dialog, IDC_SEARCH_FIELD);
    fillChoices(fields, IDS_ALL_FIELDS_LABEL, std::nullopt);
    SendMessageA(fields, CB_SETCURSEL, static_cast<WPARAM>(settings.searchRow), 0);
    HWND targets = GetDlgItem(dialog, IDC_SEARCH_TARGET);
    fillChoices(targets, IDS_SAME_FIELD_LABEL, IDS_OPTION_TARGET_LABEL);
    selectChoice(targets, settings.targetLabel);
    CheckRadioButton(dialog, IDC_SEARCH_REPLACE, IDC_SEARCH_DELETE, settings.action);
    SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_LIMITTEXT, kMaxSearchText, 0);
    SendDlgItemMessageA(dialog, IDC_SEARCH_NEW_VALUE, EM_LIMITTEXT, kMaxSearchText, 0);
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, settings.searchText.c_str());
    showNewValue(dialog, settings);
    CheckDlgButton(dialog, IDC_SEARCH_MATCH_ANYTHING, settings.matchAnything);
    CheckDlgButton(dialog, IDC_SEARCH_IGNORE_CASE, settings.ignoreCase);
    CheckDlgButton(dialog, IDC_SEARCH_CURRENT_LIST, settings.currentListOnly);
    CheckDlgButton(dialog, IDC_SEARCH_REGEXP, settings.regularExpression);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // dialogOf reads this slot, so it must be set before any of the helpers below runs.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const SearchSettings& settings = dialogOf(dialog).settings;
    showSettings(dialog, settings);
    enableChanges(dialog, false);
    showFind(dialog);
    centerWindow(dialog);
    // When anything matches there is no text to look for, so typing starts in the new value.
    const int focus = settings.matchAnything ? IDC_SEARCH_NEW_VALUE : IDC_SEARCH_TEXT;
    SetFocus(GetDlgItem(dialog, focus));
    SendDlgItemMessageA(dialog, focus, EM_SETSEL, 0, -1);
    // Runs after SetFocus on purpose: if the field just focused gets disabled here, the focus
    // moves on to OK.
    updateControls(dialog);
    // FALSE keeps the focus chosen above.
    return FALSE;
}

// The texts are kept although the result is a cancel, so a later Search Again can use them without
// the dialog.
void close(HWND dialog) {
    takeTexts(dialog);
    EndDialog(dialog, IDCANCEL);
}

INT_PTR onCommand(HWND dialog, int id, int code) {
    switch (id) {
    // IDOK is the find button and leaves the dialog open; only IDCANCEL ends it.
    case IDOK:
        findNext(dialog);
        return TRUE;
    case IDC_SEARCH_CHANGE:
        changeAndFindNext(dialog);
        return TRUE;
    case IDC_SEARCH_CHANGE_ALL:
        changeAll(dialog);
        return TRUE;
    case IDCANCEL:
        close(dialog);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kSearchHelpContext);
        return TRUE;
    case IDC_SEARCH_FIELD:
        if (code == CBN_SELCHANGE)
            dialogOf(dialog).settings.searchRow =
                static_cast<int>(SendDlgItemMessageA(dialog, IDC_SEARCH_FIELD, CB_GETCURSEL, 0, 0));
        return TRUE;
    case IDC_SEARCH_TARGET:
        if (code == CBN_SELCHANGE)
            chooseTarget(dialog);
        return TRUE;
    case IDC_SEARCH_REPLACE:
    case IDC_SEARCH_ADD:
    case IDC_SEARCH_SET:
    case IDC_SEARCH_DELETE:
        chooseAction(dialog, id);
        return TRUE;
    case IDC_SEARCH_MATCH_ANYTHING:
    case IDC_SEARCH_IGNORE_CASE:
    case IDC_SEARCH_CURRENT_LIST:
    case IDC_SEARCH_REGEXP:
        takeCheckBoxes(dialog);
        return TRUE;
    case IDC_SEARCH_SELECT_OPTION:
        selectOption(dialog);
        return TRUE;
    case IDC_SEARCH_NEW_OPTION:
        newHeldOption(dialog);
        return TRUE;
    case IDC_SEARCH_EDIT_OPTION:
        editHeldOption(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// Search Again: the next match after the line, found and selected without
// the dialog.
void searchAgain(SearchRun& run, ItemListBox& listBox) {
    if (!run.preparePattern())
        return;
    const int found = run.findNext();
    if (found > 0)
        selectSearchFind(listBox, *run.foundItem());
    else if (found == 0)
        showMessageId(kMessageInformation, IDS_NO_MATCH);
}

} // namespace

INT_PTR CALLBACK searchDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

namespace {

void runSearch(HWND owner, SearchDialog& search, bool openDialog) {
    const int line = search.listBox.currentLine();
    // A negative line means there is no current one, and the run is started with a null item.
    ItemRecord* lineItem = line >= 0 ? search.listBox.itemData(line) : nullptr;
    const SearchSettings& settings = search.settings;
    // Repeating needs something to look for. With openDialog false, an empty search text and
    // matchAnything off, again is false and the dialog opens after all.
    const bool again = !openDialog && (settings.matchAnything || !settings.searchText.empty());
    // Both paths need a started run, so this comes before the choice between them.
    if (!search.run.start(lineItem, again)) {
        showMessageId(kMessageInformation, IDS_NOTHING_TO_SEARCH);
        return;
    }
    if (again) {
        searchAgain(search.run, search.listBox);
        return;
    }
    runModalDialog(owner, "SearchDlg", searchDlg, reinterpret_cast<LPARAM>(&search));
}

} // namespace

void runSearchDialog(HWND owner, ItemListBox& listBox, CharacterSheet& sheet, SheetListRecord& list,
                     bool openDialog) {
    SearchSettings& settings = searchSettings();
    SearchRun run(sheet, list, settings);
    // With a list set, afterChanges returns before it would use the window, so a null one will do.
    SearchDialog search{run, settings, listBox, sheet, &list, nullptr};
    runSearch(owner, search, openDialog);
}

void runDataSheetSearchDialog(HWND owner, ItemListBoxWindow& lines, CharacterSheet& dataSheet,
                              ItemRecord* firstCategory, bool openDialog,
                              const std::function<void()>& afterChange) {
    SearchSettings& settings = searchSettings();
    SearchRun run(dataSheet, firstCategory, settings);
    // The null list marks a data sheet: changes call the copied afterChange and redraw the window
    // given here instead of computing totals.
    SearchDialog search{run, settings, lines, dataSheet, nullptr, lines.window(), afterChange};
    runSearch(owner, search, openDialog);
}
