#include "sheet/ui/list_commands.h"

#include "core/messages.h"
#include "core/settings_store.h"
#include "dialogs/ui/dialog_list_box.h"
#include "items/item_list_lines.h"
#include "items/line_format.h"
#include "items/line_step.h"
#include "items/list_totals.h"
#include "items/ui/alt_format_dialog.h"
#include "items/ui/item_entry_edit.h"
#include "items/ui/list_summary_dialog.h"
#include "items/ui/requirements_dialog.h"
#include "items/ui/sort_dialog.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/list_menu_state.h"
#include "sheet/sheet_modified.h"
#include "sheet/ui/sheet_commands.h"
#include "sheet/undo_history.h"

#include <string>

namespace {

constexpr int kShiftStepFactor = 5;
constexpr int kLastListFormatCommand = IDM_FIRST_LIST_FORMAT + 99;
constexpr std::size_t kAltFormatNameSize = 64;

struct ListCommand {
    HWND window;
    CharacterSheet& sheet;
    SheetListRecord& list;
    HWND listBox;
    ItemListBoxWindow& lines;
};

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
    computeListTotal(command.sheet, command.list);
}

void editCurrentLine(const ListCommand& command) {
    int line = -1;
    if (ItemRecord* record = currentRecord(command, line))
        editItemOnLine(command, line, *record);
}

// A sublist opens or closes; an item gets its entry dialog.
void openCurrentLine(const ListCommand& command) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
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

// Add 1 and Subtract 1: five at a time with Shift held.
void stepCurrentLine(const ListCommand& command, int direction) {
    int line = -1;
    ItemRecord* record = currentRecord(command, line);
    if (!record)
        return;
    const int step = direction * (GetKeyState(VK_SHIFT) < 0 ? kShiftStepFactor : 1);
    if (stepListLine(command.sheet, command.list, *record, step))
        markSheetModified(&command.sheet, 1);
}

// Format 0 is the list's own; a number beyond its alternate formats changes
// nothing.
void chooseListFormat(const ListCommand& command, int number) {
    SheetListRecord& list = command.list;
    if (number > static_cast<int>(list.altFormats.size()))
        return;
    list.altFormat = number;
    const std::string name = number > 0 ? textOrEmpty(list.altFormats[number - 1].name) : "";
    SettingsBatch settings;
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
        SendMessageA(command.listBox, LB_SETSEL, TRUE, -1);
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
    case IDM_SELECTION_RULES:
        editSheetSelectionRules(command.window, command.sheet, command.list.category);
        return;
    default:
        break;
    }
    if (id >= IDM_FIRST_LIST_FORMAT && id <= kLastListFormatCommand)
        chooseListFormat(command, id - IDM_FIRST_LIST_FORMAT);
    else
        showMessage("Error in listProcCommand");
}

} // namespace

void listProcCommand(HWND window, int id, CharacterSheet& sheet, SheetListRecord& list,
                     HWND listBox) {
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBox);
    if (!subclass || !listCommandAvailable(id))
        return;
    runListCommand({window, sheet, list, listBox, subclass->lines()}, id);
}

int rememberedAltFormat(const CharacterSheet& sheet, const SheetListRecord& list) {
    if (list.altFormats.empty())
        return 0;
    SettingsBatch settings;
    const std::string name =
        readSetting(settings, altFormatSettingSection(sheet), list.name, "", kAltFormatNameSize);
    return findAltFormatIndex(list.altFormats, name);
}
