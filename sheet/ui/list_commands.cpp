/*
 * Carries out the menu commands of an item list. listProcCommand finds the lines behind the list
 * box, drops a command that is not available, and bundles what the helpers need into a
 * ListCommand, which runListCommand passes on according to the id. Helpers that act on one item
 * ask currentRecord for it and give up when there is none. A chosen alternate format is set in the
 * list and also stored in the settings by name, where rememberedAltFormat looks it up again.
 */
#include "sheet/ui/list_commands.h"

#include "core/messages.h"
#include "core/settings_store.h"
#include "core/ui/help.h"
#include "dialogs/ui/dialog_list_box.h"
#include "items/item_help_keyword.h"
#include "items/item_list_lines.h"
#include "items/line_format.h"
#include "items/line_step.h"
#include "items/list_totals.h"
#include "items/ui/alt_format_dialog.h"
#include "items/ui/list_summary_dialog.h"
#include "items/ui/requirements_dialog.h"
#include "items/ui/sort_dialog.h"
#include "resources/resource.h"
#include "rules/ui/selection_window.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/list_menu_state.h"
#include "sheet/sheet_modified.h"
#include "sheet/ui/sheet_commands.h"
#include "sheet/undo_history.h"

#include <string>

namespace {

constexpr int kShiftStepFactor = 5;
constexpr int kLastListFormatCommand = IDM_FIRST_LIST_FORMAT + 99;
constexpr std::size_t kAltFormatNameSize = 64;

// Holds references to the caller's objects, so it must not outlive the listProcCommand call that
// builds it.
struct ListCommand {
    HWND window;
    CharacterSheet& sheet;
    SheetListRecord& list;
    HWND listBox;
    ItemListBoxWindow& lines;
};

// The line is handed out even when the result is null; a negative one means that no line is
// current.
ItemRecord* currentRecord(const ListCommand& command, int& line) {
    line = command.lines.currentLine();
    return line >= 0 ? command.lines.itemData(line) : nullptr;
}

// The choice is kept per game system, under the list's name.
std::string altFormatSettingSection(const CharacterSheet& sheet) {
    return "AltFormat\\" + sheet.gameSystemName;
}

void undoLastChange(CharacterSheet& sheet) {
    // The stack is made by the first recorded change, so a sheet may have none yet.
    if (sheet.undoStack)
        performUndo(*sheet.undoStack, sheet);
}

// This command and showCurrentRequirements divide the lines between them: this one acts only on
// sublists, the other only on records that are not sublists.
void toggleCurrentSublist(const ListCommand& command) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (record && record->isSublist())
        toggleSublistOpen(command.lines, line, *record, {}, {});
}

void showCurrentRequirements(const ListCommand& command) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (record && !record->isSublist())
        showItemRequirements(command.window, &command.sheet, &command.list, *record, false,
                             nullptr);
}

void addItems(const ListCommand& command, int id) {
    addListItem(command.window, command.sheet, command.list, command.lines,
                command.lines.currentLine(), id, {});
    // Runs whether or not anything was added. The total comes before the footer is invalidated, so
    // that the repaint finds the new sum.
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
    // The source name takes precedence; the item's own name serves only when there is no source
    // name.
    const std::string& name =
        hasText(record->sourceName) ? *record->sourceName : textOrEmpty(record->name);
    const ItemRecord* source =
        category ? findItemByNameOrSource(category->firstItem.get(), name) : nullptr;
    const std::string helpFile =
        source ? itemHelpFile(gameSystem, &command.sheet, *source) : std::string();
    // A missing game system, category or source item ends here as well, since each leaves the file
    // name empty. Past this test both category and source are non-null, which the lines below
    // depend on.
    if (helpFile.empty()) {
        showMessage("Information not available for this item.");
        return;
    }
    // No keyword index is read here: Windows Help looks the keyword up.
    const std::string sourceName = textOrEmpty(source->name);
    std::string keyword;
    if (showItemInfo(command.window, helpFile, category->name, sourceName, {}, keyword))
        showHelpKeyword(helpFile, category->name, sourceName);
}

// Add 1 and Subtract 1: five at a time with Shift held.
void stepCurrentLine(const ListCommand& command, int direction) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
    // GetKeyState is negative while the key is down. Subtract 1 with Shift held gives -1 * 5 = -5.
    const int step = direction * (GetKeyState(VK_SHIFT) < 0 ? kShiftStepFactor : 1);
    // Only a step that reports success marks the sheet. The mark is a plain change, so it also
    // empties the undo history.
    if (stepListLine(command.sheet, command.list, *record, step))
        markSheetModified(&command.sheet, 1);
}

// Format 0 is the list's own; a number beyond its alternate formats changes
// nothing.
void chooseListFormat(const ListCommand& command, int number) {
    SheetListRecord& list = command.list;
    // The number cannot be negative, because runListCommand checks the id's range first. With
    // three alternate formats 0 to 3 pass and 4 is ignored.
    if (number > static_cast<int>(list.altFormats.size()))
        return;
    list.altFormat = number;
    // Numbers are one ahead of the vector's index: number 1 is altFormats[0]. Format 0 has no
    // entry there and is stored as an empty name.
    const std::string name = number > 0 ? textOrEmpty(list.altFormats[number - 1].name) : "";
    SettingsBatch settings;
    // The name is stored, not the number, because rememberedAltFormat searches the alternate
    // formats by name.
    writeSetting(settings, altFormatSettingSection(command.sheet), list.name, name.c_str());
    InvalidateRect(command.window, nullptr, TRUE);
    InvalidateRect(command.listBox, nullptr, TRUE);
}

void runListCommand(const ListCommand& command, int id) {
    switch (id) {
    case IDM_UNDO:
        undoLastChange(command.sheet);
        return;
    case IDM_SELECT_ALL:
        // Index -1 makes LB_SETSEL apply to every line of a multiple-selection list box.
        SendMessageA(command.listBox, LB_SETSEL, TRUE, -1);
        return;
    case IDM_SORT:
        sortListCommand(command.sheet, command.lines, command.window);
        return;
    case IDM_OPEN_CLOSE_SUBLIST:
        toggleCurrentSublist(command);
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
        showAltFormatPopup(command.list);
        return;
    case IDM_NEW_ITEM:
    case IDM_NEW_SUBLIST:
    case IDM_SELECT_FROM_MASTER_LIST:
        addItems(command, id);
        return;
    case IDM_ITEM_INFO:
        showCurrentItemInfo(command);
        return;
    case IDM_SELECTION_RULES:
        closeSelectionWindow();
        editSheetSelectionRules(command.window, command.sheet, command.list.category);
        return;
    default:
        break;
    }
    // The format ids are a run of 100. The first one stands for format 0, the list's own, and the
    // first plus 2 for altFormats[1].
    if (id >= IDM_FIRST_LIST_FORMAT && id <= kLastListFormatCommand)
        chooseListFormat(command, id - IDM_FIRST_LIST_FORMAT);
    else
        showMessage("Error in listProcCommand");
}

} // namespace

void listProcCommand(HWND window, int id, CharacterSheet& sheet, SheetListRecord& list,
                     HWND listBox) {
    // Both tests end without a message, whereas an available id that runListCommand does not know
    // brings up its error message.
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBox);
    if (!subclass || !listCommandAvailable(id))
        return;
    runListCommand({window, sheet, list, listBox, subclass->lines()}, id);
}

int rememberedAltFormat(const CharacterSheet& sheet, const SheetListRecord& list) {
    if (list.altFormats.empty())
        return 0;
    SettingsBatch settings;
    // Section and key must stay the same as in chooseListFormat. Lists of the same name under one
    // game system therefore share a remembered choice.
    const std::string name =
        readSetting(settings, altFormatSettingSection(sheet), list.name, "", kAltFormatNameSize);
    return findAltFormatIndex(list.altFormats, name);
}
