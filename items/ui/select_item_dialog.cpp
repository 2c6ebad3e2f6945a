/*
 * Lets the user pick one item of a category from an owner-drawn list box, shown either as a tree
 * of sublists or as a flat list. The list lines lead to the category's own ItemRecords, and each
 * record's line field leads back to its line. Commands from buttons, keys and the context menu
 * meet in onCommand, mostly act on the current line, and finish in onItemChosen or close. The view
 * depends on request_.displayCategory, showingAlphabetically and the active rules, so a change to
 * one of them must be followed by fillList and then updateButtons.
 */
#include "items/ui/select_item_dialog.h"

#include "core/dice.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/string_ids.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/help.h"
#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_ops.h"
#include "items/item_finder.h"
#include "items/item_help_keyword.h"
#include "items/list_type_ahead.h"
#include "items/open_parent_sublists.h"
#include "items/random_pick.h"
#include "items/ui/item_find_dialog.h"
#include "items/ui/item_list_box_window.h"
#include "items/ui/list_line_drawing.h"
#include "resources/resource.h"
#include "rules/category_tally.h"
#include "rules/rule_offer_test.h"
#include "rules/rule_set.h"
#include "rules/ui/requirements_dialog.h"
#include "rules/ui/selection_rules_dialog.h"
#include "rules/ui/unsatisfied_requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSelectItemHelpContext = 113;
constexpr std::size_t kTypeAheadSize = 16;
// This text exists only in the combo box. In request_.displayCategory the same choice is an empty
// string, and chooseDisplayCategory and fillCategoryCombo translate between the two.
constexpr const char* kAllCategories = "(All)";

// Shared by every SelectItem dialog of the run.
bool showingAlphabetically = false;

// Each entry joins a control id and its resize flags in one number, and the 0 at the end closes
// the table, so new controls go before it.
constexpr unsigned kSelectItemLayout[] = {
    IDC_SELECT_CATEGORY | kLayoutGrowWidth,
    IDC_SELECT_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_SELECT_ALPHABETICAL | kLayoutMoveDown,
    IDC_SELECT_CHECK_REQ | kLayoutMoveDown,
    IDC_SELECT_APPLY_RULES | kLayoutMoveDown,
    IDOK | kLayoutMoveRight,
    IDC_SELECT_OPEN | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveRight,
    IDC_SELECT_INFO | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveRight,
    IDC_SELECT_FIND | kLayoutMoveRight,
    IDC_SELECT_NEXT | kLayoutMoveRight,
    IDC_SELECT_REQUIREMENTS | kLayoutMoveRight,
    IDC_SELECT_CHECK_ALL | kLayoutMoveRight,
    IDC_SELECT_RANDOM | kLayoutMoveRight,
    IDC_SELECT_RULES | kLayoutMoveRight,
    0,
};

using UniqueMenu = UniqueHandle<HMENU, DestroyMenu>;

// Gives randomNumber() the unsigned signature that the random pickers are handed as their number
// source.
uint32_t drawRandomNumber() {
    return static_cast<uint32_t>(randomNumber());
}

void enableItem(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on);
}

} // namespace

// The dialog's list box: Backspace to the parent sublist, type-ahead, and
// the context menu.
class SelectionListBox : public SubclassedWindow {
  public:
    SelectionListBox(HWND listBox, SelectItemDialog& dialog)
        : SubclassedWindow(listBox), lines_(listBox), dialog_(dialog) {}

    ItemListBoxWindow& lines() { return lines_; }

    // Messages answered with 0 here never reach the list box's own procedure, which would
    // otherwise run its built-in character search as well. The others go on to the base class,
    // among them WM_KILLFOCUS after the typed text has been dropped.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_BACK) {
                selectParentLine();
                return 0;
            }
            break;
        case WM_CHAR:
            // The cast keeps accented characters in the search where char is signed: 0xE9 is 233
            // and passes the test, while as a signed char it would be -23 and fail. Control
            // characters such as Backspace (8) fall through.
            if (static_cast<unsigned char>(wParam) >= ' ') {
                listTypeAheadSearch(lines_, static_cast<char>(wParam), dialog_.typeAhead_,
                                    kTypeAheadSize);
                // The search can move the current line without a click in the list, so the buttons
                // are brought up to date here.
                dialog_.updateButtons();
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            dialog_.typeAhead_.clear();
            break;
        case WM_RBUTTONDOWN:
            showContextMenuAt(window, lParam);
            return 0;
        default:
            break;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    // Works only in the tree view, since a flat list has no sublist lines to go up to. A parent
    // with a negative line is not in the list box, and the selection then stays where it is.
    void selectParentLine() {
        if (showingAlphabetically || !dialog_.request_.displayCategory.empty())
            return;
        const int line = lines_.currentLine();
        const ItemRecord* record = line >= 0 ? lines_.itemData(line) : nullptr;
        if (record && record->parent && record->parent->line >= 0) {
            lines_.select(record->parent->line);
            dialog_.updateButtons();
        }
    }

    void showContextMenuAt(HWND window, LPARAM lParam) {
        // LB_ITEMFROMPOINT returns the nearest line in the low word and a nonzero high word when
        // the point is outside the client area. The line is selected before the menu opens because
        // the menu's commands act on the current line.
        const LRESULT hit = SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0) {
            lines_.select(LOWORD(hit));
            dialog_.updateButtons();
        }
        // Mouse coordinates are signed 16-bit values: 0xFFFB means -5, and without the cast to
        // short it would become 65531. TrackPopupMenu wants screen coordinates, hence the
        // conversion that follows.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        dialog_.showContextMenu(point);
    }

    ItemListBoxWindow lines_;
    SelectItemDialog& dialog_;
};

SelectItemDialog::SelectItemDialog(const SelectItemRequest& request, bool modal)
    : DialogBase("SelectItem", request.owner, kSelectItemHelpContext), request_(request),
      modal_(modal) {}

SelectItemDialog::~SelectItemDialog() = default;

// Built anew for each use, because both the preference and ruleSet_ can change while the dialog is
// open. With the preference off the result is an empty test, which callers must check for before
// calling it.
ItemOfferTest SelectItemDialog::activeRules() const {
    return preferences().applyRules ? ruleOfferTest(ruleSet_.get()) : ItemOfferTest();
}

// The order matters: lines_ must be set before fillList and updateButtons use it, and ruleSet_
// must be built before the combo box and the list are filled from it.
BOOL SelectItemDialog::onInitDialog() {
    HWND listBox = getItem(IDC_SELECT_LIST);
    lines_ = &subclassWindow<SelectionListBox>(listBox, *this).lines();
    // The list box is measured before the dialog knows this object.
    const LRESULT height = SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0);
    // Takes the larger of the current height and the bitmap height plus 2, so neither text nor
    // picture is cut off. With a 16-pixel bitmap, a height of 13 becomes 18, while a height of 20
    // stays.
    SendMessageA(listBox, LB_SETITEMHEIGHT, 0,
                 std::max<LRESULT>(height, listLineBitmapHeight() + 2));
    if (modal_)
        setItemText(IDCANCEL, "Cancel");
    // Without a sheet ruleSet_ stays null, and updateButtons then greys the box that applies the
    // rules.
    if (request_.sheet)
        ruleSet_ = buildSheetRuleSet(*request_.sheet, category().name);
    setCheck(IDC_SELECT_APPLY_RULES, preferences().applyRules ? BST_CHECKED : BST_UNCHECKED);
    setWaitCursor(true);
    fillCategoryCombo();
    fillList();
    setWaitCursor(false);
    SetFocus(listBox);
    // A title in the request is used as it stands. Otherwise the window's own caption serves as a
    // pattern, and its first "%s" is replaced by the category name: "Pick %s" would become "Pick
    // Armor" for a category called Armor.
    std::string caption = request_.title;
    if (caption.empty()) {
        getWindowTextString(window_, caption);
        if (const std::size_t at = caption.find("%s"); at != std::string::npos)
            caption.replace(at, 2, category().name);
    }
    SetWindowTextA(window_, caption.c_str());
    setCheck(IDC_SELECT_ALPHABETICAL, showingAlphabetically ? BST_CHECKED : BST_UNCHECKED);
    setCheck(IDC_SELECT_CHECK_REQ, preferences().checkReq ? BST_CHECKED : BST_UNCHECKED);
    enableLayout(kSelectItemLayout);
    updateButtons();
    if (request_.centre)
        centerDialog();
    return FALSE;
}

void SelectItemDialog::showCheckRequirements(bool on) {
    setCheck(IDC_SELECT_CHECK_REQ, on ? BST_CHECKED : BST_UNCHECKED);
}

// Rebuilds the combo box from the category's items and selects the filter in force. The rule set
// takes part only while the preference is on, so the names offered can change whenever the rules
// do.
void SelectItemDialog::fillCategoryCombo() {
    HWND combo = getItem(IDC_SELECT_CATEGORY);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kAllCategories));
    std::vector<std::string> names;
    addCategoryNamesSorted(category().firstItem.get(), names,
                           preferences().applyRules ? ruleSet_.get() : nullptr);
    for (const std::string& name : names)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The conditional yields a temporary string, whose life the const reference extends to the end
    // of the method, so the c_str() calls below stay valid.
    const std::string& shown =
        request_.displayCategory.empty() ? std::string(kAllCategories) : request_.displayCategory;
    // The start index -1 makes the search cover the whole combo box from the top.
    LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(shown.c_str()));
    // The filter in force may be missing from the names just added, for example after the rules
    // have changed. It is added then, so that the combo box still shows what the list is filtered
    // by.
    if (index == CB_ERR)
        index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void SelectItemDialog::fillList() {
    ItemRecord* first = category().firstItem.get();
    forgetItemListBox(first);
    HWND listBox = getItem(IDC_SELECT_LIST);
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    // The tree appears only when neither the alphabetical view nor a category filter is on. A
    // filter alone is enough to make the list flat, even while showingAlphabetically is false.
    if (!showingAlphabetically && request_.displayCategory.empty())
        fillItemListBox(*lines_, first, activeRules(), {});
    else
        fillFlatItemListBox(*lines_, first, activeRules(), request_.displayCategory);
    // A filled list starts with a current line, since most commands need one. The buttons are left
    // to the caller, which has to run updateButtons afterwards.
    if (lines_->count() > 0) {
        lines_->select(0);
        lines_->setTopLine(0);
    }
    InvalidateRect(listBox, nullptr, TRUE);
}

void SelectItemDialog::refill() {
    fillCategoryCombo();
    fillList();
    updateButtons();
}

// Derives the state of the buttons from the current line and the request. An empty list or a line
// without a record gives a null record, which greys the commands that need an item.
void SelectItemDialog::updateButtons() {
    const int line = lines_->currentLine();
    const ItemRecord* record = line >= 0 ? lines_->itemData(line) : nullptr;
    // Checking requirements and picking at random from the button are offered only when there is
    // both a sheet and a target list on it.
    const bool forList = request_.sheet && request_.targetList;
    enableItem(window_, IDC_SELECT_ALPHABETICAL, request_.displayCategory.empty());
    enableItem(window_, IDC_SELECT_REQUIREMENTS,
               forList && record && !record->isSublist() && hasText(record->requirement));
    enableItem(window_, IDC_SELECT_OPEN, record && record->isSublist());
    enableItem(window_, IDC_SELECT_APPLY_RULES, ruleSet_ && request_.sheet);
    enableItem(window_, IDC_SELECT_CHECK_ALL, forList);
    enableItem(window_, IDC_SELECT_RANDOM, forList);
}

// The high word of wParam is the notification code, which matters only for the list and the combo
// box. Commands sent by showContextMenu have 0 there and take the same cases as the buttons.
BOOL SelectItemDialog::onCommand(int id, WPARAM wParam, LPARAM) {
    const int notification = HIWORD(wParam);
    switch (id) {
    case IDOK:
    case IDC_SELECT_OPEN:
    case IDC_SELECT_RANDOM:
        takeRecord(id);
        return TRUE;
    case IDCANCEL:
        close();
        return TRUE;
    case IDC_SELECT_LIST:
        if (notification == LBN_SELCHANGE) {
            updateButtons();
        } else if (notification == LBN_DBLCLK) {
            typeAhead_.clear();
            // A double click acts as OK and not as Open, so a sublist with kItem2AddWholeList is
            // chosen whole instead of being opened.
            takeRecord(IDOK);
        }
        return TRUE;
    case IDC_SELECT_REQUIREMENTS: {
        const int line = lines_->currentLine();
        ItemRecord* record = line >= 0 ? lines_->itemData(line) : nullptr;
        if (record && !record->isSublist())
            showItemRequirements(window_, request_.sheet, request_.targetList, *record, false,
                                 nullptr);
        return TRUE;
    }
    case IDC_SELECT_CHECK_ALL:
        if (request_.sheet)
            showUnsatisfiedRequirements(window_, *request_.sheet);
        return TRUE;
    case IDC_SELECT_ALPHABETICAL:
        showingAlphabetically = getCheck(IDC_SELECT_ALPHABETICAL) == BST_CHECKED;
        fillList();
        updateButtons();
        return TRUE;
    case IDC_SELECT_CHECK_REQ:
        // The preference changes at once, so it stays changed even when the dialog is then
        // cancelled.
        preferences().checkReq = getCheck(IDC_SELECT_CHECK_REQ) == BST_CHECKED;
        return TRUE;
    case IDC_SELECT_INFO:
        showInfo();
        return TRUE;
    case IDC_HELP_KEY: // Shift+F1: the help on the list items are added to
        if (request_.sheet && request_.targetList)
            showHelpKeyword(request_.sheet->helpFile, "List", request_.targetList->name);
        return TRUE;
    case IDC_SELECT_FIND:
    case IDC_SELECT_NEXT:
        find(id == IDC_SELECT_NEXT);
        return TRUE;
    case IDC_SELECT_RULES:
        editRules();
        return TRUE;
    case IDC_SELECT_APPLY_RULES:
        // Without a rule set the preference keeps its value and the list needs no refill. With
        // one, the preference must be set before fillList, because activeRules reads it.
        if (ruleSet_) {
            preferences().applyRules = getCheck(IDC_SELECT_APPLY_RULES) == BST_CHECKED;
            fillList();
        }
        fillCategoryCombo();
        updateButtons();
        return TRUE;
    case IDC_SELECT_CATEGORY:
        if (notification == CBN_SELCHANGE)
            chooseDisplayCategory();
        return TRUE;
    case IDM_SELECT_SHOW_ALPHABETICAL:
    case IDM_SELECT_SHOW_FOLDERS:
        showAlphabetically(id == IDM_SELECT_SHOW_ALPHABETICAL);
        return TRUE;
    default:
        return FALSE;
    }
}

// Carries out OK, Open and Random for the current line, and does nothing when there is none.
// Random branches off first because pickRandom finds its own record and resolves references
// itself.
void SelectItemDialog::takeRecord(int id) {
    const int line = lines_->currentLine();
    if (line < 0)
        return;
    ItemRecord* record = lines_->itemData(line);
    if (id == IDC_SELECT_RANDOM) {
        pickRandom();
        return;
    }
    // A reference is never chosen itself. The item it refers to takes its place for the rest of
    // the method, and a null result means that resolveReference has already shown a sublist or a
    // message.
    if (record && record->hasFlag2(kItem2See)) {
        record = resolveReference(*record);
        if (!record)
            return;
    }
    if (!record) {
        showMessageCaption(window_, "No Items Available", kMessageInformation,
                           "There are no more items available in this list satisfying the "
                           "current rules.");
        return;
    }
    // A sublist with kItem2AddWholeList is opened or closed by Open but chosen by OK; without that
    // flag both commands open or close it. A plain item is chosen by either command.
    if (record->isSublist() && (id == IDC_SELECT_OPEN || !record->hasFlag2(kItem2AddWholeList)))
        toggleSublist(*record);
    else
        onItemChosen(*record);
}

// A reference keeps the name of its target in the requirement field. When that is empty, the
// reference leads to a sublist named in its category field, which is shown in the list instead.
// Null means there is nothing to choose, and the user has already been shown the sublist or the
// reason.
ItemRecord* SelectItemDialog::resolveReference(ItemRecord& record) {
    if (!hasText(record.requirement)) {
        showReferencedSublist(record);
        return nullptr;
    }
    const std::string& name = *record.requirement;
    ItemRecord* referred = findItemByName(category().firstItem.get(), name, false);
    const ItemOfferTest rules = activeRules();
    // The empty test stands for no rules in force, so it is checked before it is called. An item
    // that the active rules refuse is reported the same way as a missing one.
    if (!referred || (rules && !rules(*referred, nullptr))) {
        showMessageCaption(window_, "Item Not Found", kMessageExclamation,
                           "This item is actually a reference to another item.\r\n\r\nThe "
                           "referenced item, %s, is not currently loaded or active.",
                           name.c_str());
        return nullptr;
    }
    return referred;
}

void SelectItemDialog::showReferencedSublist(const ItemRecord& record) {
    if (!hasText(record.category)) {
        showMessageCaption(window_, "Error", kMessageOk,
                           "There is no sublist specified for this reference.");
        return;
    }
    const std::string& name = *record.category;
    ItemRecord* sublist = findSublistByName(category().firstItem.get(), name);
    if (!sublist) {
        showMessageCaption(window_, "Error", kMessageOk,
                           "The sublist referenced by this item, %s, does not exist and cannot "
                           "be opened.",
                           name.c_str());
        return;
    }
    // The sublist may lie inside closed sublists and so have no line yet. Its parents are opened
    // first, and if its line is still negative afterwards there is nothing to select.
    openParentSublists(*lines_, *sublist, activeRules(), {});
    if (sublist->line < 0)
        return;
    // toggleSublistOpen works both ways, so calling it on a sublist that is already open would
    // close it.
    if (!sublist->hasFlag(kItemOpen))
        toggleSublistOpen(*lines_, sublist->line, *sublist, activeRules(), {});
    lines_->select(sublist->line);
    lines_->setTopLine(sublist->line);
    updateButtons();
}

void SelectItemDialog::toggleSublist(ItemRecord& sublist) {
    // Read before the toggle, which changes the open state; afterwards the flag would give the
    // opposite answer.
    const bool opening = !sublist.hasFlag(kItemOpen);
    toggleSublistOpen(*lines_, sublist.line, sublist, activeRules(), request_.displayCategory);
    // At least 1, so that the division below cannot be by zero.
    const int lineHeight = std::max(lines_->lineHeight(), 1);
    const int visible = lines_->clientHeight() / lineHeight;
    if (opening && sublist.line >= lines_->topLine() + visible - 2)
        lines_->setTopLine(sublist.line);
    updateButtons();
}

// Draws an item and passes it on as if the user had chosen it. In the tree view the current line
// decides where the draw starts; in a flat view, or without a current record, the draw is made
// from the lines in the list box.
void SelectItemDialog::pickRandom() {
    const int line = lines_->currentLine();
    ItemRecord* current = line >= 0 ? lines_->itemData(line) : nullptr;
    ItemRecord* picked = nullptr;
    if (!showingAlphabetically && request_.displayCategory.empty() && current) {
        // An open sublist starts the draw at its own first child. A closed sublist or a plain item
        // starts it at the first item of the sublist around it, and an item at the top level gives
        // a null start.
        ItemRecord* start = current->isSublist() && current->hasFlag(kItemOpen)
                                ? current->firstChild.get()
                                : (current->parent ? current->parent->firstChild.get() : nullptr);
        // A missing target list and one without items both give null here.
        ItemRecord* target = request_.targetList ? request_.targetList->firstItem.get() : nullptr;
        picked = selectRandomItem(category().firstItem.get(), start, activeRules(), true, target,
                                  drawRandomNumber);
    } else {
        picked = pickRandomShownItem(*lines_, drawRandomNumber);
    }
    if (!picked) {
        showMessageCaption(window_, "No More Items Available", kMessageInformation,
                           "There are no more unique items available in this list satisfying "
                           "the current rules.");
        return;
    }
    // The assignment inside the condition replaces a reference by its target. When that fails the
    // user has already been told or shown the sublist, so the method just ends.
    if (picked->hasFlag2(kItem2See) && !(picked = resolveReference(*picked)))
        return;
    onItemChosen(*picked);
}

// Needs a named item and a help file. The help opens only when showItemInfo returns true, at the
// keyword it was given to fill in.
void SelectItemDialog::showInfo() {
    const int line = lines_->currentLine();
    const ItemRecord* record = line >= 0 ? lines_->itemData(line) : nullptr;
    if (!record || !hasText(record->name))
        return;
    const std::string helpFile = itemHelpFile(request_.gameSystem, request_.sheet, *record);
    if (helpFile.empty()) {
        showMessageCaption(window_, "Information Not Available", kMessageInformation,
                           "No information is available for this item because no help file is "
                           "specified.");
        return;
    }
    std::string keyword;
    if (showItemInfo(window_, helpFile, category().name, *record->name,
                     helpFileKeywordLookup(helpFile), keyword))
        showHelpAtKeyword(helpFile, keyword);
}

void SelectItemDialog::find(bool next) {
    // A new finder for each search takes in the rules, filter and view as they are now, so that
    // nothing is left over from before the user changed them.
    ItemFinder finder(window_, *lines_, category().firstItem.get(), activeRules(),
                      request_.displayCategory, showingAlphabetically);
    const bool found = next ? findNextItem(window_, finder) : runFindDialog(window_, finder);
    // The focus goes to the list only after a hit, so the keyboard can act on the found line at
    // once.
    if (found)
        SetFocus(getItem(IDC_SELECT_LIST));
    updateButtons();
}

// Edits the sheet's rule choice, then rebuilds the rule set before refill, because both the combo
// box and the list are filtered through it. The refill also happens when the dialog was accepted
// without a change.
void SelectItemDialog::editRules() {
    CharacterSheet* sheet = request_.sheet;
    if (!sheet || !request_.gameSystem)
        return;
    // Kept beforehand because the dialog is given the address of the sheet's own field. The
    // comparison at the end marks the sheet as modified only when the choice really differs.
    const ItemText before = sheet->ruleSet;
    if (!showSelectionRulesDialog(window_, *request_.gameSystem, category().name, &sheet->ruleSet))
        return;
    ruleSet_ = buildSheetRuleSet(*sheet, category().name);
    refill();
    if (sheet->ruleSet != before)
        markSheetModified(sheet, 1);
}

void SelectItemDialog::chooseDisplayCategory() {
    std::string text;
    getItemText(IDC_SELECT_CATEGORY, text);
    request_.displayCategory = text == kAllCategories ? std::string() : text;
    fillList();
    updateButtons();
}

// The category filter has to go first: while one is set the list is flat whatever the flag says,
// so the folders could not be shown. The combo box is refilled to return to the entry for all
// categories.
void SelectItemDialog::showAlphabetically(bool on) {
    request_.displayCategory.clear();
    fillCategoryCombo();
    showingAlphabetically = on;
    setCheck(IDC_SELECT_ALPHABETICAL, on ? BST_CHECKED : BST_UNCHECKED);
    fillList();
    updateButtons();
}

void SelectItemDialog::showContextMenu(POINT screen) {
    // The popup belongs to the loaded menu and is destroyed with it when the method returns, so
    // only the outer handle is owned here.
    UniqueMenu menu(LoadMenuA(programContext().instance, "SelectionContext"));
    HMENU popup = menu ? GetSubMenu(menu.get(), 0) : nullptr;
    if (!popup)
        return;
    const int line = lines_->currentLine();
    const ItemRecord* record = line >= 0 ? lines_->itemData(line) : nullptr;
    auto enable = [popup](int id, bool on) {
        EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDC_SELECT_REQUIREMENTS, record && hasText(record->requirement));
    enable(IDC_SELECT_INFO, record && !record->isSublist());
    enable(IDC_SELECT_OPEN, record && record->isSublist());
    CheckMenuItem(popup, IDC_SELECT_OPEN,
                  MF_BYCOMMAND | (record && record->hasFlag(kItemOpen) ? MF_CHECKED : 0));
    // With a category filter on, the list is in neither of the two views the menu names, so
    // neither entry is checked.
    if (request_.displayCategory.empty())
        CheckMenuItem(
            popup, showingAlphabetically ? IDM_SELECT_SHOW_ALPHABETICAL : IDM_SELECT_SHOW_FOLDERS,
            MF_BYCOMMAND | MF_CHECKED);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, with 0 when
    // the menu is dismissed. Sending the id as WM_COMMAND then runs the same code as the button
    // with that id.
    const int id = TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, 0,
                                  window_, nullptr);
    if (id != 0)
        SendMessageA(window_, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Ends with 2, which runSelectItemDialog treats as no choice, as it does every result other than
// 1.
void SelectItemDialog::close() {
    ruleSet_.reset();
    end(2);
}

void SelectItemDialog::onItemChosen(ItemRecord& record) {
    // Points to the category's own record and not to a copy, so it is good only as long as that
    // record exists. It is set before end(1), since the caller reads it once the modal loop is
    // over.
    chosen_ = &record;
    end(1);
}

void SelectItemDialog::onDestroy() {
    ruleSet_.reset();
    forgetItemListBox(category().firstItem.get());
    const std::string mainSection = findResourceString(IDS_MAIN_SECTION).value_or(std::string());
    SettingsBatch settings;
    // The rules preference is stored here, when the window is destroyed, so it is kept after
    // Cancel as well as after a choice.
    writeSettingInt(settings, mainSection, "ApplyRules", preferences().applyRules ? 1 : 0);
}

void SelectItemDialog::onDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlType == ODT_LISTBOX)
        drawListLine(item, request_.gameSystem, true, false, 0);
}

int runSelectItemDialog(const SelectItemRequest& request, ItemRecord*& item) {
    // Cleared first, so that every return of 2 leaves the caller with a null item.
    item = nullptr;
    if (!request.gameSystem) {
        showMessageCaption(request.owner, "Internal Error", kMessageExclamation,
                           "The game system is not set in the GetItem dialog.");
        return 2;
    }
    // Tested before the dialog is built, because its methods use category() throughout without a
    // check.
    if (!request.category) {
        showMessageCaption(request.owner, "No Data Available", kMessageInformation,
                           "No data sheets are are loaded with data for this category.\r\n\r\n"
                           "Load data sheets for the %s game system with File | Load Data "
                           "Sheet... or open a character for this game system.",
                           request.gameSystem->name.c_str());
        return 2;
    }
    SelectItemDialog dialog(request, true);
    if (dialog.doModal() != 1 || !dialog.chosenItem())
        return 2;
    item = dialog.chosenItem();
    return 1;
}

// Returns only the name of the chosen item. After a cancel or a failure the result is false and
// name keeps its old value.
bool chooseCategoryItem(HWND owner, CharacterSheet& sheet, const std::string& category,
                        const std::string& title, std::string& name) {
    SelectItemRequest request;
    request.owner = owner;
    request.gameSystem = sheet.gameSystem;
    request.sheet = &sheet;
    // Without a game system the request goes on with none, and runSelectItemDialog shows the
    // message for that case.
    if (sheet.gameSystem) {
        request.category = findGameSystemCategory(*sheet.gameSystem, category, true);
        if (!request.category)
            request.category = findGameSystemCategory(*sheet.gameSystem, category, false);
    }
    request.title = title;
    ItemRecord* chosen = nullptr;
    if (runSelectItemDialog(request, chosen) != 1 || !chosen)
        return false;
    name = textOrEmpty(chosen->name);
    return true;
}
