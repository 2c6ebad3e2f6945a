/*
 * Runs the menu commands of a list that is shown in a list box. listProcCommand gets the item
 * lines from the list box's subclass and bundles them with the window, the sheet and the list; a
 * switch on the command id then picks the helper. Helpers that work on the current line fetch its
 * record first and do nothing without one. After adding, cutting, pasting, deleting, moving or
 * editing an item the list's total is computed again. The chosen alternate format is stored as a
 * setting, which rememberedAltFormat reads back.
 */
#include "sheetwindows/ui/list_commands.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "core/ui/help.h"
#include "dialogs/ui/dialog_list_box.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/item_help_keyword.h"
#include "items/line_step.h"
#include "items/list_item_commands.h"
#include "items/ui/alt_format_dialog.h"
#include "items/ui/item_entry_edit.h"
#include "items/ui/item_notes_dialog.h"
#include "items/ui/search_dialog.h"
#include "items/ui/selection_window.h"
#include "items/ui/sort_dialog.h"
#include "resources/resource.h"
#include "rules/ui/list_summary_dialog.h"
#include "rules/ui/requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"
#include "sheetwindows/list_menu_state.h"
#include "sheetwindows/ui/item_properties_command.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "valuation/item_list_lines.h"
#include "valuation/line_format.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kShiftStepFactor = 5;
// The hundred ids from the first one on stand for formats 0 to 99.
constexpr int kLastListFormatCommand = IDM_FIRST_LIST_FORMAT + 99;
constexpr std::size_t kAltFormatNameSize = 64;

// Holds references and is built for a single command, so it must not be kept after listProcCommand
// returns.
struct ListCommand {
    HWND window;
    CharacterSheet& sheet;
    SheetListRecord& list;
    HWND listBox;
    ItemListBoxWindow& lines;
};

// The line is written in either case; a line below 0 gives null without asking the list box for
// data.
ItemRecord* currentRecord(const ListCommand& command, int& line) {
    line = command.lines.currentLine();
    return line >= 0 ? command.lines.itemData(line) : nullptr;
}

// The choice is kept per game system, under the list's name.
std::string altFormatSettingSection(const CharacterSheet& sheet) {
    return "AltFormat\\" + sheet.gameSystemName;
}

void undoLastChange(CharacterSheet& sheet) {
    if (sheet.undoStack)
        performUndo(*sheet.undoStack, sheet);
}

void editItemOnLine(const ListCommand& command, int line, ItemRecord& record) {
    bool cancelled = false;
    editListItem(command.window, command.sheet, &command.list, &command.lines, line, record,
                 cancelled, false);
    // Computed whether or not the edit was cancelled.
    computeListTotal(command.sheet, command.list);
}

void editCurrentLine(const ListCommand& command) {
    int line = -1;
    if (ItemRecord* record = currentRecord(command, line))
        editItemOnLine(command, line, *record);
}

ListCommandTarget commandTarget(const ListCommand& command) {
    return {command.sheet, command.list, &command.lines, command.window};
}

std::vector<int> selectedLines(HWND listBox) {
    const LRESULT count = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0);
    // LB_ERR means a single-selection list box, whose one selected line is asked for instead. A
    // multiple-selection box with nothing selected answers 0 and gives an empty vector.
    if (count == LB_ERR) {
        const LRESULT line = SendMessageA(listBox, LB_GETCURSEL, 0, 0);
        return line == LB_ERR ? std::vector<int>{} : std::vector<int>{static_cast<int>(line)};
    }
    std::vector<int> lines(static_cast<std::size_t>(count));
    if (count > 0)
        SendMessageA(listBox, LB_GETSELITEMS, static_cast<WPARAM>(count),
                     reinterpret_cast<LPARAM>(lines.data()));
    return lines;
}

// The window refreshes what it shows of the focus.
void refocus() {
    HWND focus = GetFocus();
    // Setting the focus to the window that already has it sends no messages, so it is taken away
    // first.
    SetFocus(nullptr);
    SetFocus(focus);
}

// Cut and Copy, with the question whether the items that the selected ones
// added to other lists go along.
void transferToClipboard(const ListCommand& command, bool cut) {
    int line = -1;
    // The current line only decides whether the command runs at all; what is cut or copied are the
    // selected lines.
    if (!currentRecord(command, line))
        return;
    // The set lives on the heap because copyListItems and cutListItems take over its ownership.
    auto set = std::make_unique<ItemTransferSet>(itemTransferSetInit(command.sheet));
    if (!collectSelectedItems(*set, command.sheet, command.lines, selectedLines(command.listBox)))
        return;
    const int answer = askAboutAssociatedItems(
        command.window, cut ? AssociatedItemsCommand::cut : AssociatedItemsCommand::copy, *set);
    // Yes takes the associated items along and No leaves them out; any other answer gives up
    // before the clipboard or the list is touched.
    if (answer != kAnswerYes && answer != kAnswerNo)
        return;
    const bool withAssociated = answer == kAnswerYes;
    // A copy changes nothing in the sheet, so it skips the refocus, the new total and the modified
    // mark that a cut needs.
    if (!cut) {
        copyListItems(commandTarget(command), std::move(set), withAssociated);
        return;
    }
    cutListItems(commandTarget(command), std::move(set), withAssociated);
    refocus();
    computeListTotal(command.sheet, command.list);
    markSheetModified(&command.sheet, 1);
}

void pasteFromClipboard(const ListCommand& command) {
    // Captures the command by reference, so it may be called only while this paste runs.
    const RequirementsQuestion requirements = [&](ItemRecord& item) {
        return showItemRequirements(command.window, &command.sheet, &command.list, item, false,
                                    nullptr);
    };
    const int line = pasteListItems(commandTarget(command), requirements);
    computeListTotal(command.sheet, command.list);
    // A result below 0 leaves the sheet's modified mark alone, though the total is computed either
    // way.
    if (line >= 0)
        markSheetModified(&command.sheet, 1);
}

void deleteSelectedItems(const ListCommand& command) {
    int line = -1;
    // As with Cut, a current record is required, but the deletion covers all the selected lines.
    if (!currentRecord(command, line))
        return;
    deleteListItemsWithAssociated(commandTarget(command), selectedLines(command.listBox));
    refocus();
    computeListTotal(command.sheet, command.list);
}

// The direction is -1 for up and 1 for down.
void moveCurrentItem(const ListCommand& command, int direction) {
    int line = -1;
    if (ItemRecord* record = currentRecord(command, line)) {
        moveListItem(commandTarget(command), *record, direction);
        computeListTotal(command.sheet, command.list);
    }
}

// A sublist opens or closes; an item gets its entry dialog.
void openCurrentLine(const ListCommand& command) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
    // A sublist is toggled without an edit, so the total is not computed again for it.
    if (record->isSublist())
        toggleSublistOpen(command.lines, line, *record, {}, {});
    else
        editItemOnLine(command, line, *record);
}

void showCurrentRequirements(const ListCommand& command) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (record && !record->isSublist())
        showItemRequirements(command.window, &command.sheet, &command.list, *record, false,
                             nullptr);
}

// Serves New Item, New Sublist and Select from Master List alike; the command id tells addListItem
// which one it is.
void addItems(const ListCommand& command, int id) {
    addListItem(command.window, command.sheet, command.list, command.lines,
                command.lines.currentLine(), id, {});
    computeListTotal(command.sheet, command.list);
    invalidateListFooter(command.list);
}

// The help entry of the data-sheet item the current line came from.
void showCurrentItemInfo(const ListCommand& command) {
    int line = -1;
    const ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
    GameSystemRecord* gameSystem = command.sheet.gameSystem;
    DataSheetCategory* category =
        gameSystem ? findGameSystemCategory(*gameSystem, command.list.category, true) : nullptr;
    // The source name stored with the item comes first in the lookup; the item's own name serves
    // only when there is none.
    const std::string& name = hasText(record->extras().sourceName) ? *record->extras().sourceName
                                                                   : textOrEmpty(record->name);
    const ItemRecord* source =
        category ? findItemByNameOrSource(category->firstItem.get(), name) : nullptr;
    // A missing game system, category or source item ends here as an empty file name, so one
    // message covers each of these cases.
    const std::string helpFile =
        source ? itemHelpFile(gameSystem, &command.sheet, *source) : std::string();
    if (helpFile.empty()) {
        showMessage("Information not available for this item.");
        return;
    }
    // Neither the source nor the category can be null from here on: a help file name needs a
    // source, and a source is looked for only in a category.
    const std::string sourceName = textOrEmpty(source->name);
    std::string keyword;
    // The keyword goes in empty and is used only if showItemInfo returns true.
    if (showItemInfo(command.window, helpFile, category->name, sourceName,
                     helpFileKeywordLookup(helpFile), keyword))
        showHelpAtKeyword(helpFile, keyword);
}

// Add 1 and Subtract 1: five at a time with Shift held.
void stepCurrentLine(const ListCommand& command, int direction) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
    // GetKeyState is negative while Shift is down, so Subtract 1 with Shift gives -1 times 5, a
    // step of -5.
    const int step = direction * (GetKeyState(VK_SHIFT) < 0 ? kShiftStepFactor : 1);
    stepListLine(command.sheet, command.list, *record, step);
}

// Format 0 is the list's own; a number beyond its alternate formats changes
// nothing.
void chooseListFormat(const ListCommand& command, int number) {
    SheetListRecord& list = command.list;
    // The number equal to the count is still valid, because alternate formats count from 1: with
    // three of them 3 is accepted and 4 is ignored.
    if (number > static_cast<int>(list.altFormats.size()))
        return;
    list.altFormat = number;
    // Number 2 is the vector's element 1. The format's name is stored rather than its number, and
    // rememberedAltFormat looks that name up among the list's formats.
    const std::string name = number > 0 ? textOrEmpty(list.altFormats[number - 1].name) : "";
    SettingsBatch settings;
    writeSetting(settings, altFormatSettingSection(command.sheet), list.name, name.c_str());
    InvalidateRect(command.window, nullptr, TRUE);
    // The list box is a window of its own, so it is invalidated along with the window around it.
    InvalidateRect(command.listBox, nullptr, TRUE);
}

void runListCommand(const ListCommand& command, int id) {
    switch (id) {
    case IDM_UNDO:
        undoLastChange(command.sheet);
        return;
    case IDM_CUT:
        transferToClipboard(command, true);
        return;
    case IDM_COPY:
        transferToClipboard(command, false);
        return;
    case IDM_PASTE:
        pasteFromClipboard(command);
        return;
    case IDM_CLEAR:
    case IDM_DELETE_ITEM:
        deleteSelectedItems(command);
        return;
    case IDM_MOVE_UP:
        moveCurrentItem(command, -1);
        return;
    case IDM_MOVE_DOWN:
        moveCurrentItem(command, 1);
        return;
    case IDM_SELECT_ALL:
        // Index -1 applies the selection to every line; LB_SETSEL works only on a
        // multiple-selection list box.
        SendMessageA(command.listBox, LB_SETSEL, TRUE, -1);
        return;
    case IDM_SEARCH:
    case IDM_SEARCH_AGAIN:
        // The last argument is true for Search and false for Search Again.
        runSearchDialog(command.window, command.lines, command.sheet, command.list,
                        id == IDM_SEARCH);
        return;
    case IDM_SORT:
        sortListCommand(command.sheet, command.lines, command.window);
        return;
    case IDM_OPEN_CLOSE_SUBLIST:
        openCurrentLine(command);
        return;
    case IDM_MODIFY_ITEM:
        editCurrentLine(command);
        return;
    case IDM_EDIT_PROPERTIES:
        // The current line goes in unchecked, since showItemProperties returns at once for a line
        // below 0.
        showItemProperties(command.window, command.sheet, command.list, command.lines,
                           command.lines.currentLine());
        return;
    case IDM_SHOW_REQUIREMENTS:
        showCurrentRequirements(command);
        return;
    case IDM_LIST_SUMMARY:
        showListSummary(command.window, command.list);
        return;
    case IDM_ADD_ONE:
        stepCurrentLine(command, 1);
        return;
    case IDM_SUBTRACT_ONE:
        stepCurrentLine(command, -1);
        return;
    case IDM_LIST_FORMAT_POPUP:
        // The popup belongs to the window that listWindowOf gives for the list, which need not be
        // the command's window.
        showAltFormatPopup(listWindowOf(command.list), command.list);
        return;
    case IDM_NEW_ITEM:
    case IDM_NEW_SUBLIST:
    case IDM_SELECT_FROM_MASTER_LIST:
        addItems(command, id);
        return;
    case IDM_ITEM_INFO:
        showCurrentItemInfo(command);
        return;
    case IDM_ITEM_NOTES: {
        int line = -1;
        if (ItemRecord* record = currentRecord(command, line))
            editItemNotes(command.window, *record, &command.sheet);
        return;
    }
    case IDM_SELECTION_RULES:
        // Closed first, so that the selection window does not stay open while the rules are being
        // edited.
        closeSelectionWindow();
        editSheetSelectionRules(command.window, command.sheet, command.list.category);
        return;
    default:
        break;
    }
    // The first id of the range is format 0, the list's own, and the first id plus 3 is format 3.
    // The range cannot be a case label of the switch, so it is tested after it.
    if (id >= IDM_FIRST_LIST_FORMAT && id <= kLastListFormatCommand)
        chooseListFormat(command, id - IDM_FIRST_LIST_FORMAT);
    else
        showMessage("Error in listProcCommand");
}

} // namespace

void listProcCommand(HWND window, int id, CharacterSheet& sheet, SheetListRecord& list,
                     HWND listBox) {
    // The subclass owns access to the item lines; a list box without one has no lines to work on,
    // and the command is dropped without a message.
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBox);
    if (!subclass)
        return;
    runListCommand({window, sheet, list, listBox, subclass->lines()}, id);
}

// Gives a number in the sense of the list's altFormat. A list without alternate formats gets 0,
// its own format, and the settings are not read.
int rememberedAltFormat(const CharacterSheet& sheet, const SheetListRecord& list) {
    if (list.altFormats.empty())
        return 0;
    SettingsBatch settings;
    const std::string name =
        readSetting(settings, altFormatSettingSection(sheet), list.name, "", kAltFormatNameSize);
    return findAltFormatIndex(list.altFormats, name);
}
